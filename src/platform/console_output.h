#pragma once

#include <memory>
#include <string_view>

namespace kelvo::platform {

/// The process's standard output, where the status screen is shown.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  static std::unique_ptr<ConsoleOutput> Create();

  /// True when output goes to a terminal that understands escape sequences.
  virtual bool IsSmartTerminal() const = 0;
  /// True when the terminal's locale takes UTF-8.
  virtual bool IsUtf8() const = 0;
  /// Writes all bytes, retrying short writes; failures are ignored (a screen cannot fail).
  virtual void Write(std::string_view bytes) = 0;
};

}  // namespace kelvo::platform
