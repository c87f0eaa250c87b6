#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kelvo::testing {

/// A FileSystem in memory: each name (taken exactly as written) holds its bytes. No
/// locks, no folders but the names' own: a folder's entries are the names that begin
/// with its text up to the last "\" or "/"; a missing file is 53. Files it hands out
/// must not outlive it.
class MemoryFileSystem : public platform::FileSystem {
 public:
  /// The files by name.
  std::map<std::string, std::string> files;

  /// True when `name` is there.
  bool Has(const std::string& name) const { return files.count(name) != 0; }

  platform::ErrorNumber OpenRead(const std::string& name,
                                 std::unique_ptr<platform::RawFile>* file) override {
    const auto found = files.find(name);
    if (found == files.end()) return platform::kFileNotFound;
    *file = std::make_unique<Reader>(found->second);
    return platform::kNoError;
  }
  using platform::FileSystem::Create;
  /// Written in place whatever the options say.
  platform::ErrorNumber Create(const std::string& name, const platform::CreateOptions&,
                               std::unique_ptr<platform::RawFile>* file) override {
    files[name].clear();
    *file = std::make_unique<Writer>(files[name]);
    return platform::kNoError;
  }
  platform::ErrorNumber Delete(const std::string& name) override {
    return files.erase(name) ? platform::kNoError : platform::kFileNotFound;
  }
  platform::ErrorNumber Rename(const std::string& from, const std::string& to) override {
    const auto found = files.find(from);
    if (found == files.end()) return platform::kFileNotFound;
    std::string bytes = std::move(found->second);
    files.erase(found);
    files[to] = std::move(bytes);
    return platform::kNoError;
  }
  platform::ErrorNumber ReadFolderOf(const std::string& name,
                                     std::vector<platform::FolderEntry>* entries) override {
    entries->clear();
    const std::size_t slash = name.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    for (const auto& [file, bytes] : files) {
      if (file.compare(0, folder.size(), folder) != 0) continue;
      const std::string entry = file.substr(folder.size());
      if (entry.find_first_of("\\/") != std::string::npos) continue;
      entries->push_back({entry, true, bytes.size()});
    }
    return platform::kNoError;
  }

 private:
  // Reads a copy of the bytes the file held when it was opened.
  class Reader : public platform::RawFile {
   public:
    explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
    platform::ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      *got = std::min(capacity, bytes_.size() - at_);
      std::memcpy(buffer, bytes_.data() + at_, *got);
      at_ += *got;
      return platform::kNoError;
    }
    platform::ErrorNumber Rewind() override {
      at_ = 0;
      return platform::kNoError;
    }
    platform::ErrorNumber Write(const char*, std::size_t) override {
      return platform::kBadFileMode;
    }
    platform::ErrorNumber Close() override { return platform::kNoError; }

   private:
    std::string bytes_;
    std::size_t at_ = 0;
  };

  // Appends to the file's bytes in the map (whose nodes stay where they are).
  class Writer : public platform::RawFile {
   public:
    explicit Writer(std::string& bytes) : bytes_(bytes) {}
    platform::ErrorNumber Read(char*, std::size_t, std::size_t* got) override {
      *got = 0;
      return platform::kBadFileMode;
    }
    platform::ErrorNumber Write(const char* data, std::size_t size) override {
      bytes_.append(data, size);
      return platform::kNoError;
    }
    platform::ErrorNumber Close() override { return platform::kNoError; }

   private:
    std::string& bytes_;
  };
};

}  // namespace kelvo::testing
