#pragma once

#include "console/display.h"

namespace kelvo::testing {

/// A display that shows nothing: for runs whose screen the test reads from the model.
class NoDisplay : public console::Display {
 public:
  void Refresh(const console::Screen&) override {}
  void Finish(const console::Screen&) override {}
};

}  // namespace kelvo::testing
