// The dry run over small boards in memory: every finding it makes, and its status.
#include "run/board_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace kelvo::run {
namespace {

// A board in memory whose folder NODIR does not exist and whose folder RO may not be
// written.
class CheckFiles : public testing::MemoryFileSystem {
 public:
  // A name outside NODIR goes to the base, which answers file not found (53) for one it lacks. The
  // check needs the two answers apart: a missing listing is a warning and counts as 0 files, a
  // missing folder ends a real run with error 76.
  platform::ErrorNumber OpenRead(const std::string& name,
                                 std::unique_ptr<platform::RawFile>* file) override {
    if (name.rfind("NODIR\\", 0) == 0) return platform::kPathNotFound;
    return MemoryFileSystem::OpenRead(name, file);
  }
  // Answers whether a file could be created without creating it, which is how a dry run can ask.
  // NODIR shows up in the findings as error 76 and RO as error 70. RO refuses new files only: a
  // listing in it can still be opened and read.
  platform::ErrorNumber CheckCreatable(const std::string& name) override {
    if (name.rfind("NODIR\\", 0) == 0) return platform::kPathNotFound;
    if (name.rfind("RO\\", 0) == 0) return platform::kLocked;
    return platform::kNoError;
  }
};

// A board and what its check must report. The test adds A.LST to each board, so a line that names
// it finds its listing there.
struct CheckCase {
  const char* name;
  std::string config;   // lines joined by CR LF; line 1 and 2 given
  std::string colours;  // CONF001.COL, none when empty
  // Compared whole and in order, with notes left out.
  std::vector<std::string> findings;
  // Set by the gravest finding: 0 for none or notes only, 1 for warnings, 2 for an error.
  int status;
};

// GoogleTest would otherwise print the struct as raw bytes, which are unreadable and can differ
// from run to run.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

// The lines of `findings` but the note of the colour file used, which comes with every
// board that gets that far.
std::vector<std::string> LinesButNotes(const std::vector<config::Finding>& findings) {
  std::vector<std::string> lines;
  for (const config::Finding& finding : findings) {
    if (finding.severity != config::Severity::kNote) lines.push_back(config::FindingLine(finding));
  }
  return lines;
}

class BoardCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BoardCheckTest, FindsWhatARunWouldMeet) {
  const CheckCase& c = GetParam();
  CheckFiles files;
  files.files["CONF001.CFG"] = c.config;
  files.files["A.LST"] = "FILE.ZIP  100 01-01-95 a file\r\n";
  if (!c.colours.empty()) files.files["CONF001.COL"] = c.colours;
  // Copied before the check, because `files.files` is the very map that a write would change.
  const std::vector<std::string> before_names = [&] {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files.files) names.push_back(name);
    return names;
  }();
  ProgramOptions options;
  // Given in lower case, while the findings must name the file in upper case: the tail is
  // converted before it is used.
  options.dos_tail = {"conf001.cfg"};
  const std::vector<config::Finding> findings = CheckBoard(options, files);
  EXPECT_EQ(LinesButNotes(findings), c.findings);
  // The status is taken from all findings, so the colour file's note is among them and must not
  // raise it.
  EXPECT_EQ(config::CheckStatus(findings), c.status);
  std::vector<std::string> after_names;
  for (const auto& [name, bytes] : files.files) after_names.push_back(name);
  EXPECT_EQ(after_names, before_names) << "the dry run wrote a file";
}

const std::string kHead = "Board\r\nMENU.TXT,\r\n";

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardCheckTest,
    ::testing::Values(
        CheckCase{"Clean", kHead + "1,A.LST,First\r\n;S\r\n\r\n;M  A message\r\n", "", {}, 0},
        CheckCase{"LineTwoWithoutAComma",
                  "Board\r\nMENU.TXT\r\n1,A.LST,First\r\n",
                  "",
                  {"CONF001.CFG:2: error: no comma between the menu and the header folder: a real "
                   "run ends here before it writes anything | MENU.TXT"},
                  2},
        CheckCase{"UnsplitLines",
                  kHead + "1,A.LST\r\n 1,A.LST,Fine\r\n99999999999999999999999999999999999999999,"
                          "A.LST,Big\r\n",
                  "",
                  {"CONF001.CFG:3: error: a directory line needs two commas: a real run ends here "
                   "with error 5 | 1,A.LST",
                   "CONF001.CFG:5: error: the directory number overflows: a real run ends here "
                   "with error 6 | 99999999999999999999999999999999999999999,A.LST,Big"},
                  2},
        CheckCase{"MissingListingAndMissingFolder",
                  kHead + "1,B.LST,Gone\r\n2,NODIR\\C.LST,No folder\r\n",
                  "",
                  {"CONF001.CFG:3: warning: the listing B.LST is missing: it counts as 0 files | "
                   "1,B.LST,Gone",
                   "CONF001.CFG:4: error: the folder of the listing NODIR\\C.LST does not exist: a "
                   "real run ends here with error 76 | 2,NODIR\\C.LST,No folder"},
                  2},
        CheckCase{"FoldersWrittenTo",
                  "Board\r\nNODIR\\MENU.TXT,RO\\\r\n0,A.LST,No header\r\n1,A.LST,Header\r\n"
                  "2,A.LST,Header\r\n",
                  "",
                  {"CONF001.CFG:2: error: the menu: the folder of NODIR\\MENU.TXT.NEW does not "
                   "exist: a real run ends there with error 76 | NODIR\\MENU.TXT,RO\\",
                   "CONF001.CFG:2: error: the header files: the folder of RO\\KLV001.001 may not "
                   "be written: a real run ends there with error 70 | NODIR\\MENU.TXT,RO\\"},
                  2},
        CheckCase{"TextsThatAreCut",
                  std::string(78, 'B') + "\r\nMENU.TXT,\r\n1,A.LST," + std::string(36, 'd') +
                      "\r\n;M  " + std::string(78, 'm') + "\r\n;H" + std::string(81, 'h') +
                      "\r\n;H@CLS@" + std::string(70, 'h') + "\r\n",
                  "",
                  {"CONF001.CFG:1: warning: the board's name (78 characters) is cut to 77 | " +
                       std::string(78, 'B'),
                   "CONF001.CFG:3: warning: the description (36 characters) is cut to 35 in the "
                   "menu | 1,A.LST," +
                       std::string(36, 'd'),
                   "CONF001.CFG:4: warning: the message is cut at column 81 | ;M  " +
                       std::string(78, 'm'),
                   "CONF001.CFG:5: warning: the header text is cut to 80 characters | ;H" +
                       std::string(81, 'h'),
                   "CONF001.CFG:6: warning: the header text is cut to 80 characters | ;H@CLS@" +
                       std::string(70, 'h')},
                  1},
        CheckCase{"Encodings",
                  "\xEF\xBB\xBF"
                  "Board\r\nMENU.TXT,\r\n1,A.LST,Caf\xC3\xA9\r\n2,A.LST,Caf\x82 in CP437\r\n",
                  "",
                  {"CONF001.CFG:1: warning: a UTF-8 byte-order mark: its three bytes are read as "
                   "text (--utf8 reads the file as UTF-8) | \xEF\xBB\xBF"
                   "Board",
                   "CONF001.CFG:3: warning: text in UTF-8, where code page 437 is read: it shows "
                   "as other characters (--utf8 reads the file as UTF-8) | 1,A.LST,Caf\xC3\xA9"},
                  1},
        CheckCase{"ColourLines",
                  kHead + "1,A.LST,First\r\n",
                  "BOXTOP=@X1F\r\nbbsname=@x4e\r\nBOXTOP =@X1F\r\nFILES=@XZZ\r\nBYTES=@X1\r\n"
                  "FRAME=@X1F\r\nCLEAR SCREEN\r\nBOXCHAR=NO\r\n\r\n",
                  {"CONF001.COL:3: warning: a blank before the \"=\": the line names no colour "
                   "setting and is ignored | BOXTOP =@X1F",
                   "CONF001.COL:4: warning: the value of FILES is not a colour code (@X and two "
                   "hexadecimal digits): FILES becomes @X07 | FILES=@XZZ",
                   "CONF001.COL:5: warning: the value of BYTES has fewer than four characters: "
                   "the line is ignored | BYTES=@X1",
                   "CONF001.COL:6: warning: names no colour setting: the line is ignored | "
                   "FRAME=@X1F"},
                  1}),
    [](const auto& test) { return std::string(test.param.name); });

// With /B the backup beside each listing is looked at; without /M the header folder.
TEST(BoardCheckTest, TheTailsOptionsDecideWhichFoldersAreLookedAt) {
  CheckFiles files;
  // RO is both the header folder and the folder of the listing, and so of its backup, while the
  // menu goes to the board's own folder. The text of an error therefore tells which of the two was
  // looked at.
  files.files["CONF001.CFG"] = "Board\r\nMENU.TXT,RO\\\r\n1,RO\\A.LST,Listing\r\n";
  files.files["RO\\A.LST"] = "";
  ProgramOptions options;
  // Checks the same board with another tail and keeps the texts of errors only, without file and
  // line. The shared `options` gets a new tail at each call, so nothing remains of the one before.
  const auto errors = [&](std::string tail) {
    options.dos_tail = {std::move(tail)};
    std::vector<std::string> lines;
    for (const config::Finding& finding : CheckBoard(options, files)) {
      if (finding.severity == config::Severity::kError) lines.push_back(finding.text);
    }
    return lines;
  };
  // /M leaves out the header files and no backup is asked for, so RO is not tried at all.
  EXPECT_EQ(errors("CONF001.CFG/M"), std::vector<std::string>{});
  // The backup's name is the listing's with .BAK added, so it needs a new file in RO.
  EXPECT_EQ(errors("CONF001.CFG/M/B"),
            std::vector<std::string>{"the backup: the folder of RO\\A.LST.BAK may not be written: "
                                     "a real run ends there with error 70"});
  EXPECT_EQ(errors("CONF001.CFG"),
            std::vector<std::string>{"the header files: the folder of RO\\KLV001.001 may not be "
                                     "written: a real run ends there with error 70"});
}

TEST(BoardCheckTest, SaysWhichColourFileIsUsedOrThatTheDefaultsAre) {
  CheckFiles files;
  files.files["CONF001.CFG"] = kHead;
  ProgramOptions options;
  options.dos_tail = {"CONF001.CFG"};
  std::vector<config::Finding> findings = CheckBoard(options, files);
  // With no directory lines the note is the only finding. The size is asserted because the next
  // line reads the first element.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(config::FindingLine(findings[0]),
            "CONF001.CFG: note: no colour file (CONF001.COL nor KELVO.COL): the default colours");
  EXPECT_EQ(config::CheckStatus(findings), 0);
  // The second choice, taken because CONF001.COL is still not there.
  files.files["KELVO.COL"] = "BOXTOP=@X1F\r\n";
  findings = CheckBoard(options, files);
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(config::FindingLine(findings[0]), "KELVO.COL: note: the colour file used");
}

// Read as UTF-8, UTF-8 text is what is expected.
TEST(BoardCheckTest, WithUtf8TheUtf8TextIsNoFinding) {
  CheckFiles files;
  // The byte-order mark and the two-byte letter are what bring the two warnings of the Encodings
  // case, where the option is off.
  files.files["CONF001.CFG"] = "\xEF\xBB\xBF" + kHead + "1,A.LST,Caf\xC3\xA9\r\n";
  files.files["A.LST"] = "";
  ProgramOptions options;
  options.dos_tail = {"CONF001.CFG"};
  options.choices.utf8 = true;
  EXPECT_EQ(config::CheckStatus(CheckBoard(options, files)), 0);
}

// With sizes from disk, the names a listing gives that its folder lacks are warnings.
TEST(BoardCheckTest, WithSizesFromDiskTheFilesAListingNamesAndItsFolderLacksAreNamed) {
  CheckFiles files;
  files.files["CONF001.CFG"] = kHead + "1,AREA\\FILES.BBS,Area\r\n2,AREA\\MORE.BBS,More\r\n";
  files.files["AREA\\FILES.BBS"] = "GAME.ZIP     here\r\nGONE.ZIP     not here\r\n";
  files.files["AREA\\MORE.BBS"] = "GONE.ZIP     named again\r\n";
  // Stored in lower case while the listing says GAME.ZIP: the two must match, or a third warning
  // would appear.
  files.files["AREA\\game.zip"] = "12345";
  ProgramOptions options;
  options.dos_tail = {"CONF001.CFG"};
  options.choices.sizes_from_disk = true;
  EXPECT_EQ(LinesButNotes(CheckBoard(options, files)),
            (std::vector<std::string>{
                "AREA\\FILES.BBS:2: warning: GONE.ZIP is not in the listing's folder: "
                "counted as 0 bytes",
                "AREA\\MORE.BBS:1: warning: GONE.ZIP is not in the listing's folder: "
                "counted as 0 bytes"}));
  // With the option off, the same listings and the same missing file leave nothing above a note.
  options.choices.sizes_from_disk = false;
  EXPECT_EQ(config::CheckStatus(CheckBoard(options, files)), 0);
}

// Read as UTF-8, a text written with characters code page 437 lacks names them; a
// listing's name, kept as written, is no text.
TEST(BoardCheckTest, WithUtf8TheCharactersWrittenAsQuestionMarksAreNamed) {
  CheckFiles files;
  files.files["CONF001.CFG"] =
      kHead + "1,A\xE2\x82\xAC.LST,5 \xE2\x82\xAC\r\n;M  \xE2\x80\x9Chi\r\n";
  // Stored under the UTF-8 bytes of the name. If the name were mapped as texts are, the listing
  // would be looked for as A?.LST and reported missing.
  files.files["A\xE2\x82\xAC.LST"] = "";
  ProgramOptions options;
  options.dos_tail = {"CONF001.CFG"};
  options.choices.utf8 = true;
  EXPECT_EQ(LinesButNotes(CheckBoard(options, files)),
            (std::vector<std::string>{
                "CONF001.CFG:3: warning: 1 character written as \"?\", for want of a "
                "code page 437 one: U+20AC | 1,A?.LST,5 ?",
                "CONF001.CFG:4: warning: 1 character written as \"?\", for want of a "
                "code page 437 one: U+201C | ;M  ?hi"}));
}

// Read as UTF-8, a text is cut by its characters after the mapping, not by its bytes.
TEST(BoardCheckTest, WithUtf8TheCutLengthsCountCharacters) {
  std::string name;
  for (int i = 0; i < 77; ++i) name += "\xC3\xA9";  // 77 characters, 154 bytes
  CheckFiles files;
  files.files["A.LST"] = "";
  ProgramOptions options;
  options.dos_tail = {"CONF001.CFG"};
  options.choices.utf8 = true;
  // The name has 77 characters, the longest that is not cut, and the message has one fewer than
  // the 78 cut in TextsThatAreCut. Counted in bytes, each would be 154 long and bring a warning.
  files.files["CONF001.CFG"] = name + "\r\nMENU.TXT,\r\n;M  " + name + "\r\n";
  EXPECT_EQ(config::CheckStatus(CheckBoard(options, files)), 0);
  // One more letter makes 78 characters, one over the limit.
  files.files["CONF001.CFG"] = name + "\xC3\xA9\r\nMENU.TXT,\r\n";
  const std::vector<config::Finding> findings = CheckBoard(options, files);
  ASSERT_FALSE(findings.empty());
  EXPECT_NE(config::FindingLine(findings[0]).find("(78 characters) is cut to 77"),
            std::string::npos);
}

// A configuration whose reading fails after its first lines.
class FailingReads : public CheckFiles {
 public:
  platform::ErrorNumber OpenRead(const std::string& name,
                                 std::unique_ptr<platform::RawFile>* file) override {
    // Only the configuration fails; other names get the answers of `CheckFiles`.
    if (name != "CONF001.CFG") return CheckFiles::OpenRead(name, file);
    *file = std::make_unique<Reader>();
    return platform::kNoError;
  }

 private:
  class Reader : public platform::RawFile {
   public:
    // The first read hands over 18 bytes, two whole lines, and the next fails with error 57
    // instead of reporting the end of the file.
    platform::ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
      if (done_) return platform::kDeviceIoError;
      done_ = true;
      const std::string bytes = "Board\r\nMENU.TXT,\r\n";
      *got = std::min(capacity, bytes.size());
      std::copy_n(bytes.data(), *got, buffer);
      return platform::kNoError;
    }
    platform::ErrorNumber Write(const char*, std::size_t) override { return 0; }
    platform::ErrorNumber Close() override { return 0; }

   private:
    // Belongs to one open file, so a configuration opened again gives its two lines again before
    // it fails.
    bool done_ = false;
  };
};

TEST(BoardCheckTest, AConfigurationLineThatCannotBeReadEndsTheRun) {
  FailingReads files;
  ProgramOptions options;
  options.dos_tail = {"CONF001.CFG"};
  const std::vector<config::Finding> findings = CheckBoard(options, files);
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(
      config::FindingLine(findings.back()),
      "CONF001.CFG:3: error: cannot be read: device input/output error (57): a real run ends here");
  EXPECT_EQ(config::CheckStatus(findings), 2);
}

TEST(BoardCheckTest, EndsAtOnceWithoutAConfigurationToRead) {
  CheckFiles files;
  ProgramOptions options;
  // A file that is not there, a name with a path, and an empty tail. The second is shown in upper
  // case and whole, because a tail that begins with "/" is not cut at one.
  for (const auto& [tail, line] : std::vector<std::pair<std::string, std::string>>{
           {"NONE.CFG", "NONE.CFG: error: cannot be opened: file not found (53)"},
           {"/srv/bbs/CONF001.CFG",
            "/SRV/BBS/CONF001.CFG: error: a name that begins with \"/\" is not opened: run "
            "Kelvo in the board's folder (or give it with -C) and name the configuration "
            "without its path"},
           {"", "kelvo: error: no configuration named"}}) {
    options.dos_tail = {tail};
    const std::vector<config::Finding> findings = CheckBoard(options, files);
    // Exactly one finding: the check stops before it looks for a colour file, so not even that
    // note is added.
    ASSERT_EQ(findings.size(), 1u) << tail;
    EXPECT_EQ(config::FindingLine(findings[0]), line);
    EXPECT_EQ(config::CheckStatus(findings), 2);
  }
}

}  // namespace
}  // namespace kelvo::run
