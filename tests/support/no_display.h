#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"

namespace kelvo::testing {

/// A display that shows nothing: for runs whose screen the test reads from the model.
class NoDisplay : public console::Display {
 public:
  void Refresh(const console::Screen&) override {}
  void Finish(const console::Screen&) override {}
};

/// A display that shows nothing and keeps the lines logged to it, and the messages it is
/// told of as "status: " or "report: " and the text (" (detail)" after it where given).
class LogRecorder : public NoDisplay {
 public:
  void Log(std::string_view line) override { lines.emplace_back(line); }
  void Report(std::string_view line) override { lines.emplace_back(line); }
  void Message(console::MessageKind kind, std::string_view text, std::string_view detail) override {
    std::string message = kind == console::MessageKind::kStatus ? "status: " : "report: ";
    message.append(text);
    if (!detail.empty()) message.append(" (").append(detail).append(")");
    messages.push_back(message);
  }
  std::vector<std::string> lines;
  std::vector<std::string> messages;
};

}  // namespace kelvo::testing
