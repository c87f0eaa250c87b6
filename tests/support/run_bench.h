#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "control/channels.h"
#include "control/error_trap.h"
#include "run/checked.h"
#include "run/run.h"
#include "support/fake_services.h"
#include "support/fault_file_system.h"
#include "support/memory_file_system.h"
#include "support/no_display.h"

namespace kelvo::testing {

/// A step boundary that lets every step through, and whose waits only count.
class OpenBoundary : public control::StepBoundary {
 public:
  std::optional<platform::StopCause> AtBoundary() override { return std::nullopt; }
  std::optional<platform::StopCause> WaitToRetry(const control::StepLabel&, int) override {
    ++waits;
    return std::nullopt;
  }
  int waits = 0;
};

/// The state of one run over a board in memory, for calling the run's procedures one at a
/// time: the files are in `board`, faults go in through `files`, the screen is the model.
/// The run's names are those of a board "BOARD.CFG" with its menu "MENU.TXT"; the status
/// screen is drawn.
struct RunBench {
  RunBench() {
    run.config_name = "BOARD.CFG";
    run.conference_code = "ARD";
    run.colour_file_name = "BOARD.COL";
    run.bbs_name = "Test Board";
    run.menu_path = "MENU.TXT";
    console::DrawStatusScreen(screen);
    screen.Locate(8, 1);  // the first table row, where the menu's opening leaves the cursor
  }

  /// Opens the configuration on its channel, as the run does first.
  void OpenConfig(const std::string& bytes = "Test Board\r\nMENU.TXT,\r\n") {
    board.files["BOARD.CFG"] = bytes;
    ASSERT_TRUE(run::Checked(run, channels.OpenRead(control::kConfigChannel, "BOARD.CFG")).ok());
  }
  /// Opens the new menu on its channel, as the run does before the first directory.
  void OpenMenu() {
    ASSERT_TRUE(run::Checked(run, channels.Create(control::kMenuChannel, "MENU.TXT.NEW")).ok());
  }
  /// Every row of the screen, with line ends between them.
  std::string Screen() const {
    std::string text;
    for (int row = 1; row <= console::kRows; ++row) text += screen.RowText(row) + "\n";
    return text;
  }
  /// True when the screen shows `text` somewhere.
  bool Shows(const std::string& text) const { return Screen().find(text) != std::string::npos; }

  MemoryFileSystem board;
  FaultFileSystem files{board};
  FakePause pause;
  FakeClock clock;
  FakeTone tone;
  console::Screen screen;
  control::ErrorTrap trap;
  OpenBoundary boundary;
  control::Channels channels{files, trap, boundary};
  LogRecorder display;
  run::Run run{channels, screen, display, clock, tone, pause};
};

}  // namespace kelvo::testing
