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

/// A display that shows nothing and keeps the lines logged to it.
class LogRecorder : public NoDisplay {
 public:
  void Log(std::string_view line) override { lines.emplace_back(line); }
  void Report(std::string_view line) override { lines.emplace_back(line); }
  std::vector<std::string> lines;
};

}  // namespace kelvo::testing
