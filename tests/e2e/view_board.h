#pragma once

// The demo board with a header text around a clear, run through kelvo, for the tests of
// kelvo-view; and kelvo-view run on it.

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace kelvo::e2e {

/// The header text the demo board's headers get: a greeting that a clear wipes at once.
inline constexpr const char* kHeaderText = ";HWelcome, caller!@CLS@New files are listed first.";

/// The test files of kelvo-view: every code form, and its text resolved by hand.
const std::filesystem::path kViewFixture =
    std::filesystem::path(KELVO_SOURCE_DIR) / "tests" / "e2e" / "view";

/// A scratch copy of the demo board with kHeaderText, its menu and header files written by
/// kelvo, and the fixture's files beside them.
class ViewBoard : public ScratchBoard {
 public:
  ViewBoard();
  /// Runs kelvo-view in the board with `arguments` (passed through the shell), standard
  /// output and error kept apart; returns its exit status.
  int View(const std::string& arguments);
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }

 private:
  std::string out_;
  std::string err_;
};

}  // namespace kelvo::e2e
