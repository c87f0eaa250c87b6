#include "console/plain_printer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/screen.h"
#include "console/status_screen.h"
#include "platform/console_output.h"
#include "run/directory.h"
#include "run/finish.h"
#include "support/listings.h"
#include "support/run_bench.h"

namespace kelvo::console {
namespace {

// Collects what would go to standard output.
class FakeOutput : public platform::ConsoleOutput {
 public:
  explicit FakeOutput(bool utf8) : utf8_(utf8) {}
  bool IsSmartTerminal() const override { return false; }
  bool IsUtf8() const override { return utf8_; }
  void Write(std::string_view bytes) override {
    text.append(bytes);
    ++writes;
  }
  std::string text;
  int writes = 0;

 private:
  bool utf8_;
};

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

TEST(PlainPrinterTest, MapsCodePage437ToUtf8OrAsciiAndDropsTrailingBlanks) {
  const std::string text = "\xD5\xCD\xB8 \x82t\xE9 \x1B[2J\x07 \xB3\xC4\xC5\xB0  \xFF";
  FakeOutput utf8(true);
  PlainPrinter(utf8).Print(text);
  EXPECT_EQ(utf8.text, "╒═╕ étΘ ←[2J• │─┼░\n");
  FakeOutput ascii(false);
  PlainPrinter(ascii).Print(text);
  EXPECT_EQ(ascii.text, "+=+ ?t? ?[2J? |-+?\n");
  EXPECT_EQ(ascii.writes, 1);
  for (const std::string* out : {&utf8.text, &ascii.text}) {
    for (char ch : *out) {
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << int(ch);
    }
  }
}

// A folder's or a command line's text is the host's own: UTF-8 stays UTF-8.
TEST(PlainPrinterTest, PrintsTheHostsTextAsItIsWithNoControlByte) {
  const std::string text = "/srv/b\xC3\xBCro \x1B[2J\t.";
  FakeOutput utf8(true);
  PlainPrinter(utf8).PrintHost(text);
  EXPECT_EQ(utf8.text, "/srv/büro ?[2J?.\n");
  FakeOutput ascii(false);
  PlainPrinter(ascii).PrintHost(text);
  EXPECT_EQ(ascii.text, "/srv/b??ro ?[2J?.\n");
}

// A message reaches the log as one line, trimmed, with the detail the screen has no room
// for; a blank one is skipped.
TEST(PlainPrinterTest, PrintsAMessageTrimmedWithItsDetailAndSkipsABlankOne) {
  FakeOutput output(false);
  PlainPrinter printer(output);
  printer.PrintMessage(Blanks(19) + "Waiting for File ....  = 59 ", "lists\\DIR1.LST");
  printer.PrintMessage("** ERR: FILE FILES.LST ON OPEN!  ERR:75", {});
  printer.PrintMessage(Blanks(20), {});
  printer.PrintMessage(Blanks(12) + "Directories Updated: /M  Menu: MENU.TXT", {});
  EXPECT_EQ(output.text,
            "Waiting for File ....  = 59 (lists\\DIR1.LST)\n"
            "** ERR: FILE FILES.LST ON OPEN!  ERR:75\n"
            "Directories Updated: /M  Menu: MENU.TXT\n");
}

// A directory and the finish as the run carries them out: the directory's line goes to
// the log, and the display is told of the reports and messages shown on the way, the
// reports counted; the progress is not told.
TEST(PlainPrinterTest, TheRunTellsTheDisplayItsLinesAndMessagesButNotItsProgress) {
  testing::RunBench bench;
  bench.OpenConfig();
  bench.OpenMenu();
  bench.board.files["FILES.LST"] = testing::Listing(2, 500);
  bench.files.Fail(testing::Op::kClose, "KLVARD.001", 57);
  ASSERT_EQ(run::ProcessDirectory(bench.run, {1, "001", "FILES.LST", "New Uploads"}),
            run::Next::kGoOn);
  run::FinishRun(bench.run, run::FinishKind::kComplete);

  ASSERT_EQ(bench.display.lines.size(), 1u);
  EXPECT_EQ(bench.display.lines[0], "    1  FILES.LST" + Blanks(16) + "New Uploads" + Blanks(24) +
                                        "        2           1,000");
  EXPECT_EQ(bench.display.messages,
            (std::vector<std::string>{
                "report: ** ERR: FILE KLVARD.001 ON CLOSE 57",
                "status: " + Blanks(12) + "Directories Updated: 001    Menu: MENU.TXT"}));
  EXPECT_EQ(bench.run.error_reports, 1);
}

}  // namespace
}  // namespace kelvo::console
