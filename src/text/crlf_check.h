#pragma once

#include <cstddef>

namespace kelvo::text {

/// Looks at a file's bytes piece by piece and tells whether copying it line by line, each
/// line followed by CR LF, gives the same bytes: every line ends with CR LF, the last one
/// too, and no Ctrl-Z ends the file early.
class CrLfCheck {
 public:
  /// Looks with the fastest instructions the processor has.
  CrLfCheck();
  /// Looks with the instruction set chosen by `kind` ("avx2", "sse2" or "plain"); a kind
  /// the processor lacks falls back to the next one. For tests, so each kind is checked.
  explicit CrLfCheck(const char* kind);

  /// Looks at the next `size` bytes of the file.
  void Feed(const char* data, std::size_t size);
  /// True when the bytes fed so far, taken as the whole file, would be copied unchanged.
  bool Unchanged() const { return !spoilt_ && last_ == '\n'; }
  /// True when they cannot be, whatever follows.
  bool spoilt() const { return spoilt_; }

 private:
  // True when every LF of `data` follows a CR, every CR but a last byte is followed by a
  // LF and no byte is a Ctrl-Z; the byte before `data` is `before`.
  using Scan = bool (*)(const char* data, std::size_t size, char before);

  Scan scan_;
  bool spoilt_ = false;
  char last_ = '\n';  // the last byte fed; a file of no bytes ends as if after CR LF
};

}  // namespace kelvo::text
