#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvo::text {

/// Looks at a file's bytes piece by piece and tells whether copying it line by line, each
/// line followed by CR LF, gives the same bytes: every line ends with CR LF, the last one
/// too, and no Ctrl-Z ends the file early.
class CrLfCheck {
 public:
  /// Looks at the next `size` bytes of the file.
  void Feed(const char* data, std::size_t size);
  /// True when the bytes fed so far, taken as the whole file, would be copied unchanged.
  bool Unchanged() const;
  /// True when they cannot be, whatever follows.
  bool spoilt() const { return spoilt_; }

 private:
  bool spoilt_ = false;
  std::uint64_t crs_ = 0, lfs_ = 0;
  char last_ = '\n';  // the last byte fed; a file of no bytes ends as if after CR LF
};

}  // namespace kelvo::text
