#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kelvo::testing {

/// Makes a new directory named `prefix` and a random suffix in the system's folder for
/// temporary files (TMPDIR, or /tmp, on POSIX); returns its absolute path, empty if none
/// could be made.
inline std::filesystem::path MakeScratchDirectory(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = base / (prefix + std::to_string(random() % 1000000000));
    if (std::filesystem::create_directory(dir, error)) return std::filesystem::absolute(dir);
  }
  return {};
}

/// A fresh directory for temporary files, removed with everything in it at the end of
/// its scope. With `enter`, it is also the current directory for that scope.
class TempDir {
 public:
  /// Creates the directory and, if `enter`, changes into it.
  explicit TempDir(bool enter = false) {
    path_ = MakeScratchDirectory("kelvo-").string();
    if (path_.empty()) {
      ADD_FAILURE() << "no scratch directory could be made";
      return;
    }
    if (enter) {
      previous_ = std::filesystem::current_path().string();
      std::filesystem::current_path(path_);
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  /// Goes back to the previous current directory and removes the tree.
  ~TempDir() {
    std::error_code ignored;
    if (!previous_.empty()) std::filesystem::current_path(previous_, ignored);
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  /// The directory's absolute path.
  const std::string& path() const { return path_; }
  /// The absolute path of `relative` inside the directory.
  std::string Path(std::string_view relative) const {
    return relative.empty() ? path_ : path_ + "/" + std::string(relative);
  }

  /// Creates directory `relative` and any missing parents.
  void MakeDirs(std::string_view relative) const {
    std::filesystem::create_directories(Path(relative));
  }
  /// Writes `bytes` as the whole of file `relative`, creating parent directories.
  void Write(std::string_view relative, std::string_view bytes) const {
    const std::filesystem::path file = Path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot write " << file;
  }
  /// The whole content of file `relative` ("" and a test failure if it cannot be read).
  std::string Read(std::string_view relative) const {
    std::ifstream in(Path(relative), std::ios::binary);
    if (!in) {
      ADD_FAILURE() << "cannot read " << Path(relative);
      return "";
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  /// True when `relative` names an existing entry (a dangling symlink counts).
  bool Exists(std::string_view relative) const {
    std::error_code error;
    return std::filesystem::symlink_status(Path(relative), error).type() !=
           std::filesystem::file_type::not_found;
  }
  /// The names of the entries of directory `relative`, in byte order.
  std::vector<std::string> List(std::string_view relative = "") const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(Path(relative), error)) {
      names.push_back(item.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace kelvo::testing
