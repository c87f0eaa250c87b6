// Whole runs in-process over a board in memory whose configuration, colour file and
// listings are the input: every run ends normally, whatever the files hold.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/screen.h"
#include "fuzz/fuzz_check.h"
#include "run/board_run.h"
#include "support/fake_services.h"
#include "support/memory_file_system.h"
#include "support/no_display.h"

using kelvo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvo;
  FuzzedDataProvider input(data, size);
  std::vector<std::string> arguments = {"CONF001.CFG"};
  for (const char* option : {"/M", "/B", "/T"}) {
    if (input.ConsumeBool()) arguments.back() += option;
  }
  testing::MemoryFileSystem board;
  board.files["CONF001.CFG"] = input.ConsumeRandomLengthString(4096);
  if (input.ConsumeBool()) board.files["CONF001.COL"] = input.ConsumeRandomLengthString(1024);
  board.files["A.LST"] = input.ConsumeRandomLengthString(4096);
  board.files["B.LST"] = input.ConsumeRemainingBytesAsString();

  testing::FakeClock clock;
  testing::FakeKeyboard keyboard;
  testing::FakePause pause;
  testing::FakeTone tone;
  console::Screen screen;
  testing::NoDisplay display;
  run::Services services{board, clock, keyboard, pause, tone};
  run::RunKelvo(arguments, services, screen, display);
  Check(screen.row() >= 1 && screen.row() <= console::kRows, "the cursor stays on the screen");
  Check(pause.waits.size() < 100, "a board in memory is never waited for");
  return 0;
}
