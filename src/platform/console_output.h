#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace kelvo::platform {

/// The size of a terminal in character cells.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

/// The process's standard output, where the status screen is shown.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;
  /// Standard output.
  static std::unique_ptr<ConsoleOutput> Create();
  /// Standard error, for messages that must not mix with what goes to standard output.
  static std::unique_ptr<ConsoleOutput> CreateForMessages();
  /// True when standard output and standard error go to the same file (as with 2>&1),
  /// where a line written to both would be there twice; false where that cannot be told.
  static bool OutputsShareTheirFile();

  /// True when output goes to a terminal that understands escape sequences.
  virtual bool IsSmartTerminal() const = 0;
  /// True when the terminal's locale takes UTF-8.
  virtual bool IsUtf8() const = 0;
  /// The terminal's size at the moment, where output goes to one that tells it.
  virtual std::optional<TerminalSize> Size() const { return std::nullopt; }
  /// Writes all bytes, retrying short writes; failures are ignored (a screen cannot fail).
  /// Plain output may be gathered for a moment first, to be written in larger pieces.
  virtual void Write(std::string_view bytes) = 0;
  /// True once a write could not be done whole (a log to a full disk, a pipe closed
  /// early); the run goes on all the same.
  virtual bool Failed() const { return false; }
  /// Writes out what Write() has gathered: before a wait, so that the operator sees why.
  virtual void Flush() {}
  /// Writes out what Write() has gathered once it has waited its while: called now and
  /// then during the work, so that no line waits long for the next.
  virtual void FlushIfDue() {}
};

}  // namespace kelvo::platform
