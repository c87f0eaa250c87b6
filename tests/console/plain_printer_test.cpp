#include "console/plain_printer.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"
#include "console/status_screen.h"
#include "platform/console_output.h"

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

// A whole run on a screen: one line per table row, error line and message, nothing of
// the header box, the grey bar or the blank line ends.
TEST(PlainPrinterTest, PrintsOneLinePerRowErrorAndMessageOfARun) {
  FakeOutput output(false);
  PlainPrinter printer(output);
  Screen screen;
  screen.SetListener(&printer);
  DrawStatusScreen(screen);
  screen.SetColours(14, 0);
  screen.Locate(4, 23);
  screen.Write("001");
  screen.Locate(4, 50);
  screen.Write("MENU.TXT");
  screen.Locate(8, 1);

  screen.Locate(0, 3);
  screen.Write("  1");
  screen.Locate(0, 9);
  screen.Write("FILES.LST");
  screen.Locate(0, 33);
  screen.Write("New Uploads");
  screen.SetColours(17, 7);
  ShowProcessing(screen);
  screen.SetColours(14, 0);
  for (const char* files : {"      1", "      2"}) {
    screen.Locate(0, 57);
    screen.Write(files);
    screen.Locate(0, 65);
    screen.Write("        1,000");
  }
  screen.Locate(0, 79);
  screen.Write(" ");
  screen.LineEnd();

  screen.Locate(23, 2);
  screen.Write("** ERR: FILE FILES.LST ON READ57");
  screen.LineEnd();

  screen.SetColours(1, 7);
  ShowStatus(screen, Blanks(12) + "Directories Updated: /M  Menu: MENU.TXT");
  screen.SetRegion(1, 25);
  screen.Locate(24, 78);
  screen.Write(" ");
  screen.LineEnd();
  screen.SetColours(0, 4);
  screen.Locate(25, 2);
  screen.Write(Blanks(77));
  screen.SetColours(14, 4);
  screen.Locate(25, 9);
  screen.Write("Totals:");
  screen.Locate(25, 57);
  screen.Write("      2");
  screen.Locate(25, 65);
  screen.Write("        1,000");
  screen.SetColours(7, 0);
  screen.LineEnd();

  EXPECT_EQ(output.text,
            "Processing...\n"
            "1   FILES.LST" +
                Blanks(15) + "New Uploads" + Blanks(19) + "2" + Blanks(9) +
                "1,000\n"
                "** ERR: FILE FILES.LST ON READ57\n"
                "Directories Updated: /M  Menu: MENU.TXT\n"
                "Totals:" +
                Blanks(47) + "2" + Blanks(9) + "1,000\n");
}

}  // namespace
}  // namespace kelvo::console
