#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/error_number.h"
#include "platform/file_system.h"

namespace kelvo::testing {

/// A file in memory that hands out at most `chunk` bytes a read, so that a reader meets its
/// lines cut at every place; it can fail one read, the first at or past `fail_at`.
class ChunkedFile : public platform::RawFile {
 public:
  ChunkedFile(std::string bytes, std::size_t chunk) : bytes_(std::move(bytes)), chunk_(chunk) {}

  /// Makes the first read at or past byte `at` fail with a device error, once.
  void FailOnceAt(std::size_t at) { fail_at_ = at; }

  platform::ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    if (fail_at_ != std::string::npos && at_ >= fail_at_) {
      fail_at_ = std::string::npos;
      return platform::kDeviceIoError;
    }
    *got = std::min({capacity, chunk_, bytes_.size() - at_});
    bytes_.copy(buffer, *got, at_);
    at_ += *got;
    return platform::kNoError;
  }
  platform::ErrorNumber Write(const char*, std::size_t) override { return platform::kBadFileMode; }
  platform::ErrorNumber Close() override { return platform::kNoError; }

 private:
  std::string bytes_;
  std::size_t chunk_;
  std::size_t at_ = 0;
  std::size_t fail_at_ = std::string::npos;
};

}  // namespace kelvo::testing
