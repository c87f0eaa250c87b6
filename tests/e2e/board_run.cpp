/*
 * Supplies the end-to-end tests with byte-exact file access, a throwaway board directory and the
 * time conversion for a run. A ScratchBoard is filled first, then run, then read back, and its
 * destructor deletes the tree. Run hands the launch to RunKelvo and keeps the output it left in a
 * file.
 */
#include "e2e/board_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace kelvo::e2e {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      // Forward slashes on every system, so that keys from two trees compare equal.
      files[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
    }
  }
  return files;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

ScratchBoard::ScratchBoard() {
  root_ = testing::MakeScratchDirectory("kelvo-e2e-");
  // An empty root would make board_ the relative path "board" in the current directory.
  if (root_.empty()) throw std::runtime_error("no scratch directory could be made");
  board_ = root_ / "board";
  fs::create_directories(board_);
}

ScratchBoard::~ScratchBoard() {
  // With an error_code, remove_all reports a file system failure there instead of throwing out of
  // a destructor.
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void ScratchBoard::CopyFrom(const fs::path& from) {
  fs::copy(from, board_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

int ScratchBoard::Run(const std::string& arguments, const std::string& fake_time) {
  // Beside the board, not in it, so a ReadTree of dir() does not list it.
  const fs::path output_file = root_ / "output.txt";
  const int status = RunKelvo(board_, arguments, fake_time, output_file);
  output_ = ReadFile(output_file);
  return status;
}

std::string EpochSecondsOf(const std::string& utc_time) {
  if (utc_time.empty()) return "";
  int y = 0;
  unsigned m = 0, d = 0, hh = 0, mm = 0, ss = 0;
  if (std::sscanf(utc_time.c_str(), "%d-%u-%u %u:%u:%u", &y, &m, &d, &hh, &mm, &ss) != 6) {
    throw std::invalid_argument("not a date and time: " + utc_time);
  }
  namespace chrono = std::chrono;
  const chrono::sys_days date{chrono::year{y} / chrono::month{m} / chrono::day{d}};
  // For example, 1970-01-02 00:00:05 gives 86400 + 5 = 86405.
  const chrono::seconds since =
      date.time_since_epoch() + chrono::hours{hh} + chrono::minutes{mm} + chrono::seconds{ss};
  return std::to_string(since.count());
}

std::string Bytes(std::initializer_list<int> codes) {
  std::string bytes;
  for (int code : codes) bytes += static_cast<char>(code);
  return bytes;
}

}  // namespace kelvo::e2e
