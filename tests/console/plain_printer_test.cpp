#include "console/plain_printer.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(PlainPrinterTest, PrintsEachLineTrimmedAndSkipsEmptyAndFrameLines) {
  struct Case {
    int row;
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {8, "   1   A.LST   ", "1   A.LST\n"},
      {24, " Processing... ", "Processing...\n"},
      {25, "solid", "solid\n"},
      {8, "", ""},
      {23, Blanks(80), ""},
      {22, std::string("\0 x \xFF", 5), "x\n"},
      {1, "\xD5\xCD\xCD\xB8", ""},  // the screen's frame
      {2, "\xB3    \xB3", ""},
      {4, "Conference Area: 001ERROR!", "Conference Area: 001ERROR!\n"},
  };
  for (const Case& c : cases) {
    FakeOutput output(true);
    PlainPrinter printer(output);
    printer.OnLineEnd(c.row, c.text);
    EXPECT_EQ(output.text, c.want) << "row " << c.row << " '" << c.text << "'";
    EXPECT_LE(output.writes, 1);
  }
}

TEST(PlainPrinterTest, MapsCodePage437ToUtf8OrAscii) {
  const std::string text = "\xD5\xCD\xB8 \x82t\xE9 \x1B[2J\x07 \xB3\xC4\xC5\xB0";
  FakeOutput utf8(true);
  PlainPrinter(utf8).OnLineEnd(10, text);
  EXPECT_EQ(utf8.text, "╒═╕ étΘ ←[2J• │─┼░\n");
  FakeOutput ascii(false);
  PlainPrinter(ascii).OnLineEnd(10, text);
  EXPECT_EQ(ascii.text, "+=+ ?t? ?[2J? |-+?\n");
  for (const std::string* out : {&utf8.text, &ascii.text}) {
    for (char ch : *out) {
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 0x20 && ch != '\n') << int(ch);
    }
  }
}

// The screen of a directory and the finish, as the run writes them: one line per table
// row, error line and message, nothing of the grey bar or the blank line ends.
TEST(PlainPrinterTest, PrintsOneLinePerRowErrorAndMessageOfARun) {
  FakeOutput output(false);
  PlainPrinter printer(output);
  testing::RunBench bench;
  bench.screen.SetListener(&printer);
  bench.OpenConfig();
  bench.OpenMenu();
  bench.board.files["FILES.LST"] = testing::Listing(2, 500);
  bench.files.Fail(testing::Op::kClose, "KLVARD.001", 57);
  bench.run.dir = {1, "001", "FILES.LST", "New Uploads"};
  ASSERT_EQ(run::ProcessDirectory(bench.run), run::Next::kGoOn);
  run::FinishRun(bench.run, run::FinishKind::kComplete);

  EXPECT_EQ(output.text,
            "Processing...\n"
            "1   FILES.LST" +
                Blanks(15) + "New Uploads" + Blanks(19) + "2" + Blanks(9) +
                "1,000\n"
                "Writing: KLVARD.001\n"
                "** ERR: FILE KLVARD.001 ON CLOSE 57\n"
                "Directories Updated: 001    Menu: MENU.TXT\n"
                "Totals:" +
                Blanks(47) + "2" + Blanks(9) + "1,000\n");
}

}  // namespace
}  // namespace kelvo::console
