// Listings and configurations that are not what a board should hold: Kelvo reads them as
// it reads any other, without a crash, a hang or memory that grows with a line's length.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/board_run.h"

namespace kelvo::e2e {
namespace {

// The menu row of a directory numbered `number` with `files` and `bytes`, colours left out.
std::string Counts(const std::string& files, const std::string& bytes) {
  return std::string(7 - files.size(), ' ') + files + "    @X07  " +
         std::string(13 - bytes.size(), ' ') + bytes;
}

TEST(BadInputTest, OddLineEndsBinaryBytesAndCtrlZ) {
  ScratchBoard board;
  board.Write("CONF001.CFG",
              "Odd Board\nMENU.TXT,\r1,A.LST,Lone LF and CR\n2,B.LST,Binary\r\n"
              "3,C.LST,Ctrl-Z\r\n");
  // Lone LF, lone CR and CR LF each end a line; the last line has no line end.
  board.Write("A.LST", "ONE.ZIP          100\nTWO.ZIP          200\rTHREE.ZIP        300");
  // NULs and bytes above 127 are just characters; a NUL is not a file line's first byte.
  board.Write("B.LST", std::string("BIN.ZIP          \0\0"
                                   "7\r\n\0NUL.ZIP          100\r\n",
                                   45) +
                           "\xff\xfe\x01\x02\r\nOK.ZIP           50\r\n");
  // A Ctrl-Z ends the listing: what follows it is not read.
  board.Write("C.LST", "FIRST.ZIP         10\r\n\x1aLATER.ZIP        999\r\n");
  EXPECT_EQ(board.Run("CONF001.CFG /M"), 0);
  const std::string menu = board.Read("MENU.TXT");
  EXPECT_NE(menu.find(Counts("3", "600")), std::string::npos) << menu;
  EXPECT_NE(menu.find(Counts("1", "50")), std::string::npos) << menu;
  EXPECT_NE(menu.find(Counts("1", "10")), std::string::npos) << menu;
}

TEST(BadInputTest, AConfigurationOfControlBytesIsReadLikeAnyOther) {
  ScratchBoard board;
  using namespace std::string_literals;
  board.Write("CONF001.CFG",
              "\x01\x02 Board \x7f\r\nMENU.TXT,\r\n;\0M\r\n1,\x03.LST,\x1b[31m red\r\n"s);
  EXPECT_EQ(board.Run("CONF001.CFG /M"), 0);
  EXPECT_EQ(board.output().find('\x1b'), std::string::npos);
  EXPECT_NE(board.Read("MENU.TXT").find("\x01\x02 Board \x7f"), std::string::npos);
}

TEST(BadInputTest, AnEmptyConfigurationShutsDown) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "");
  EXPECT_EQ(board.Run("CONF001.CFG"), 0);
  EXPECT_NE(board.output().find("ERROR! HEADER PATH INFO MISSING IN CONFIG!"), std::string::npos);
  EXPECT_FALSE(board.Exists("MENU.TXT"));
  EXPECT_FALSE(board.Exists("MENU.TXT.NEW"));
}

// Listings of several read buffers, whose backups the system copies while they are counted
// where they are CR LF throughout: any other listing's backup is still its lines, each
// followed by CR LF, up to a Ctrl-Z.
TEST(BadInputTest, ABigListingIsBackedUpAsItsLinesWhateverItsLineEndsAndCtrlZ) {
  std::string lines, lf_lines;
  for (int i = 0; i < 4000; ++i) {
    const std::string line = "FILE" + std::to_string(10000 + i) + ".ZIP        7";
    lines += line + "\r\n";
    lf_lines += line + "\n";
  }
  const std::string tail = "LAST.ZIP        7";
  const struct {
    const char* what;
    std::string listing, backup;
  } cases[] = {
      {"CR LF throughout", lines + tail + "\r\n", lines + tail + "\r\n"},
      {"a lone LF at the end", lines + tail + "\n", lines + tail + "\r\n"},
      {"LF throughout", lf_lines + tail + "\n", lines + tail + "\r\n"},
      {"no line end at the end", lines + tail, lines + tail + "\r\n"},
      {"a Ctrl-Z past the first buffers", lines + "\x1a" + tail + "\r\n", lines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchBoard board;
    board.Write("CONF001.CFG", "Big Board\r\nMENU.TXT,\r\n1,BIG.LST,Big\r\n");
    board.Write("BIG.LST", c.listing);
    ASSERT_EQ(board.Run("CONF001.CFG /M /B"), 0);
    EXPECT_TRUE(board.Read("BIG.LST.BAK") == c.backup) << board.Read("BIG.LST.BAK").size();
  }
}

TEST(BadInputTest, AHundredMegabyteLineDoesNotRaiseMemoryUse) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "Big Board\r\nMENU.TXT,\r\n1,HUGE.LST,Huge\r\n");
  // A file line whose description runs on for 100 MB, then an ordinary one. The file is
  // written in pieces, so that this process stays small: its children's peak memory
  // counts what a child had before it became kelvo.
  {
    std::ofstream out(board.dir() / "HUGE.LST", std::ios::binary);
    out << "HUGE.ZIP          123  ";
    const std::string piece(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) out << piece;
    out << "\r\nNEXT.ZIP           7\r\n";
  }
  EXPECT_EQ(board.Run("CONF001.CFG /M /B"), 0);
  EXPECT_NE(board.Read("MENU.TXT").find(Counts("2", "130")), std::string::npos);
  EXPECT_EQ(std::filesystem::file_size(board.dir() / "HUGE.LST.BAK"),
            std::filesystem::file_size(board.dir() / "HUGE.LST"));
#if !defined(KELVO_SANITIZED)
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 32 * 1024) << "peak resident set in KiB";
#endif
}

}  // namespace
}  // namespace kelvo::e2e
