// The texts of a configuration and a colour file read under "--utf8", and as they are
// without it, through the run's own line readers on a board in memory.
#include <gtest/gtest.h>

#include <string>

#include "output/menu_lines.h"
#include "run/colour_file.h"
#include "run/config_lines.h"
#include "support/run_bench.h"

namespace kelvo::run {
namespace {

// A board name, a directory, a message and a header text, in UTF-8 after a byte-order mark;
// the listing's folder is named in UTF-8 too.
const std::string kConfig =
    "\xEF\xBB\xBF  Müller's ╒═╕ Board  \r\nMENU.TXT,\r\n"
    "1,Dateien/Müller.LST,Grüße, 5 €\r\n"
    ";M  ½ price: ░▒▓\r\n"
    ";H┌ New ┐\r\n";

struct ReadBoard {
  explicit ReadBoard(bool utf8) {
    bench.run.choices.utf8 = utf8;
    bench.OpenConfig(kConfig);
    EXPECT_EQ(ReadConfigHeader(bench.run), Next::kGoOn);
    for (bool found = true; found;) EXPECT_EQ(ProcessNextDirectory(bench.run, &found), Next::kGoOn);
    EXPECT_TRUE(Checked(bench.run, bench.channels.Close(control::kMenuChannel)).ok());
  }
  std::string Menu() { return bench.board.files["MENU.TXT.NEW"]; }
  testing::RunBench bench;
};

TEST(ConfigTextTest, Utf8TextsAreWrittenInCodePage437AndFileNamesKeptAsWritten) {
  ReadBoard board(true);
  const run::Run& run = board.bench.run;
  EXPECT_EQ(run.bbs_name, "M\x81ller's \xD5\xCD\xB8 Board");
  EXPECT_NE(board.Menu().find(output::MenuMessageLine(run.colours, ";M  \xAB price: \xB0\xB1\xB2")),
            std::string::npos);
  EXPECT_EQ(run.header_text, "\xDA New \xBF");
  ASSERT_EQ(board.bench.display.lines.size(), 3u);
  EXPECT_EQ(board.bench.display.lines[0],
            "BOARD.CFG:3: warning: 1 character written as \"?\", for want of a code page 437 "
            "one: U+20AC | Gr\x81\xE1"
            "e, 5 ?");
  // The directory's line names its listing as written and its description in CP437.
  EXPECT_NE(board.bench.display.lines[1].find("Dateien/Müller.LST"), std::string::npos);
  EXPECT_NE(board.bench.display.lines[1].find("Gr\x81\xE1"
                                              "e, 5 ?"),
            std::string::npos);
  // The report of the listing missing shows its line in CP437 too.
  EXPECT_EQ(board.bench.display.lines[2],
            "BOARD.CFG:3: warning: the listing Dateien/Müller.LST is missing: it counts as 0 "
            "files | 1,Dateien/M\x81ller.LST,Gr\x81\xE1"
            "e, 5 ?");
}

TEST(ConfigTextTest, WithoutTheOptionTheBytesAreTakenAsCodePage437) {
  ReadBoard board(false);
  const run::Run& run = board.bench.run;
  EXPECT_EQ(run.bbs_name, "\xEF\xBB\xBF  Müller's ╒═╕ Board");
  EXPECT_NE(board.Menu().find(output::MenuMessageLine(run.colours, ";M  ½ price: ░▒▓")),
            std::string::npos);
  EXPECT_EQ(run.header_text, "┌ New ┐");
  // The findings of the UTF-8 in the file, line by line, and the directory's line.
  const std::vector<std::string>& lines = board.bench.display.lines;
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].rfind("BOARD.CFG:1: warning: a UTF-8 byte-order mark", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("BOARD.CFG:3: warning: text in UTF-8", 0), 0u) << lines[1];
  EXPECT_NE(lines[2].find("Dateien/Müller.LST"), std::string::npos);
  EXPECT_EQ(lines[3].rfind("BOARD.CFG:3: warning: the listing", 0), 0u) << lines[3];
  EXPECT_EQ(lines[4].rfind("BOARD.CFG:4: warning: text in UTF-8", 0), 0u) << lines[4];
  EXPECT_EQ(lines[5].rfind("BOARD.CFG:5: warning: text in UTF-8", 0), 0u) << lines[5];
}

// The cut lengths count the characters as written: 77 of the board name, 80 of a header
// text.
TEST(ConfigTextTest, TextsAreCutAfterTheirMapping) {
  std::string name, header;
  for (int i = 0; i < 80; ++i) name += "é";
  for (int i = 0; i < 90; ++i) header += "═";
  testing::RunBench bench;
  bench.run.choices.utf8 = true;
  bench.OpenConfig(name + "\r\nMENU.TXT,\r\n;H" + header + "\r\n");
  EXPECT_EQ(ReadConfigHeader(bench.run), Next::kGoOn);
  bool found = true;
  EXPECT_EQ(ProcessNextDirectory(bench.run, &found), Next::kGoOn);
  EXPECT_FALSE(found);
  EXPECT_EQ(bench.run.bbs_name, std::string(77, '\x82'));
  EXPECT_EQ(bench.run.header_text, std::string(80, '\xCD'));
}

TEST(ConfigTextTest, AColourFileInUtf8LosesItsByteOrderMark) {
  for (const bool utf8 : {true, false}) {
    testing::RunBench bench;
    bench.run.choices.utf8 = utf8;
    bench.board.files["BOARD.COL"] =
        "\xEF\xBB\xBF"
        "BOXTOP=@X1F\r\nDIRNUMBER=@X0E\r\n";
    ReadColourFile(bench.run);
    EXPECT_EQ(bench.run.colours.box_top, utf8 ? "@X1F" : "@X07") << utf8;
    EXPECT_EQ(bench.run.colours.dir_number, "@X0E") << utf8;
  }
}

}  // namespace
}  // namespace kelvo::run
