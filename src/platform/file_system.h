#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/error_number.h"

namespace kelvo::platform {

/// One open file, read or written sequentially. Buffering is the caller's business.
class RawFile {
 public:
  virtual ~RawFile() = default;
  /// Reads up to `capacity` bytes into `buffer`; `*got` is 0 at the end of the file.
  virtual ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) = 0;
  /// Writes all `size` bytes.
  virtual ErrorNumber Write(const char* data, std::size_t size) = 0;
  /// Releases the file (and its lock). Called once; the object is unusable afterwards.
  virtual ErrorNumber Close() = 0;
};

/// The file operations Kelvo needs, on names written in DOS form ("C:\WORK\KLV001.005").
/// A DOS-form name is resolved to the host's: "\" is "/", a leading drive is dropped,
/// trailing blanks are dropped, and each component is matched exactly or else
/// case-insensitively among the entries of its directory.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// The host's file system.
  static std::unique_ptr<FileSystem> Create();

  /// Opens an existing file for reading, under a shared lock.
  virtual ErrorNumber OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) = 0;
  /// Creates a file for writing (an existing one is emptied), under an exclusive lock.
  virtual ErrorNumber Create(const std::string& name, std::unique_ptr<RawFile>* file) = 0;
  /// Deletes a file that nobody holds locked.
  virtual ErrorNumber Delete(const std::string& name) = 0;
  /// Flushes `from` to disk and gives it the name `to` in one atomic step, replacing
  /// any file of that name.
  virtual ErrorNumber Rename(const std::string& from, const std::string& to) = 0;
};

}  // namespace kelvo::platform
