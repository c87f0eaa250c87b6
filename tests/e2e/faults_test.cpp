// Real faults on a real board, with the real binary: locks held by another process, names
// that are directories or lead nowhere, a disk that fills up.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include "e2e/board_run.h"
#include "e2e/tmux_pane.h"
#include "support/listings.h"
#include "support/lock_holder.h"

namespace kelvo::e2e {
namespace {

namespace fs = std::filesystem;

// Tests compare MENU.TXT with these exact bytes, so even a changed line end shows that the run
// touched the installed menu.
constexpr const char* kInstalledMenu = "the installed menu\r\n";

using testing::Listing;

// A board whose configuration names two listings, with an installed menu and colour file.
void MakeBoard(ScratchBoard& board, const std::string& line2 = "MENU.TXT,",
               const std::string& dir1 = "lists\\DIR1.LST") {
  // The second line holds the menu name, a comma and the header folder. The default "MENU.TXT,"
  // leaves the folder empty, while "MENU.TXT,NOWORK\" names one. Directory lines follow as number,
  // listing, title, with the names in DOS form.
  board.Write("CONF001.CFG", "Fault Board\r\n" + line2 + "\r\n1," + dir1 +
                                 ",First\r\n2,lists\\DIR2.LST,Second\r\n");
  board.Write("CONF001.COL", "BOXTOP=@X17\r\n");
  // Three files of 100 bytes here and two of 50 in the next listing add up to 5 files and 400
  // bytes, the totals a complete run must show.
  board.Write("lists/DIR1.LST", Listing(3, 100));
  board.Write("lists/DIR2.LST", Listing(2, 50));
  board.Write("MENU.TXT", kInstalledMenu);
}

TEST(FaultsTest, AListingLockedByAnotherProcessIsWaitedForThenCounted) {
  if (!HaveCommand("flock")) GTEST_SKIP() << "the flock command (util-linux) is not installed";
  ScratchBoard board;
  MakeBoard(board);
  // The marker lies beside the board's folder, not in it, so the run does not find a stray file
  // there.
  const fs::path marker = board.dir().parent_path() / "locked";
  const std::string listing = (board.dir() / "lists" / "DIR1.LST").string();
  // Another program holds the listing for about five seconds.
  const std::string holder = "flock -x '" + listing + "' sh -c 'touch \"" + marker.string() +
                             "\"; sleep 5' >/dev/null 2>&1 &";
  // The trailing "&" makes the shell return at once, so a 0 here does not yet mean that the lock
  // is held. Only the marker, touched under the lock, shows that.
  ASSERT_EQ(std::system(holder.c_str()), 0);
  // Polls for up to 5 seconds, 100 times 50 ms. Starting kelvo before the marker appears could let
  // it read the listing without having to wait.
  for (int i = 0; i < 100 && !fs::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(fs::exists(marker)) << "the lock holder did not start";

  EXPECT_EQ(board.Run("CONF001.CFG /M"), 0);
  // The log names the file waited for.
  EXPECT_NE(board.output().find("Waiting for File ....  = 59 (opening lists\\DIR1.LST)"),
            std::string::npos)
      << board.output();
  const std::string menu = board.Read("MENU.TXT");
  EXPECT_NE(menu.find("First"), std::string::npos);
  // The padding pins the column layout as well as the sums: 3 + 2 files and 300 + 100 bytes. Had
  // the locked listing been given up, only 2 files and 100 bytes would remain.
  EXPECT_NE(menu.find("Totals" + std::string(32, ' ') + "      5" + std::string(6, ' ') +
                      "          400"),
            std::string::npos)
      << menu;
}

// A log that cannot be written leaves the operator without it: with --exit-status the
// run that finished cleanly all the same exits 1, without it 0.
TEST(FaultsTest, ALogThatCannotBeWrittenGivesOneWithTheExitStatusOption) {
  ScratchBoard board;
  MakeBoard(board);
  const fs::path errors = board.dir().parent_path() / "errors.txt";
  // Writes to /dev/full fail with "no space left on device", so the log is lost while the board's
  // own files can still be written.
  EXPECT_EQ(RunKelvo(board.dir(), "--exit-status CONF001.CFG/M", "", "/dev/full", errors), 1);
  EXPECT_EQ(RunKelvo(board.dir(), "CONF001.CFG/M", "", "/dev/full", errors), 0);
  // The same command with a log that can be written gives 0, which ties the 1 above to the log and
  // not to the option or the board.
  EXPECT_EQ(RunKelvo(board.dir(), "--exit-status CONF001.CFG/M", "", "/dev/null", errors), 0);
}

TEST(FaultsTest, AMenuPathInADirectoryThatDoesNotExistIsFatal) {
  ScratchBoard board;
  MakeBoard(board, "NODIR\\MENU.TXT,");
  // Without --exit-status even a fatal error leaves status 0, so the log text below is what proves
  // the failure.
  EXPECT_EQ(board.Run("CONF001.CFG /M"), 0);
  EXPECT_NE(board.output().find("(76)  Error: Path Noth Found; Cannot Continue.... (creating "
                                "NODIR\\MENU.TXT.NEW)"),
            std::string::npos)
      << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
}

TEST(FaultsTest, AWorkNameThatIsADirectoryLeavesTheInstalledMenu) {
  ScratchBoard board;
  MakeBoard(board);
  // The new menu is built under the menu's name plus ".NEW". A directory of that name makes
  // opening it for writing fail.
  fs::create_directory(board.dir() / "MENU.TXT.NEW");
  EXPECT_EQ(board.Run("CONF001.CFG /M"), 0);
  EXPECT_NE(board.output().find("** ERR: FILE MENU.TXT.NEW ON OPEN!   ERR:75"), std::string::npos)
      << board.output();
  // The failed open does not end the run on the spot: the close is reported too, with its own
  // number 52.
  EXPECT_NE(board.output().find("** ERR: FILE ( MENU.TXT.NEW ) ON CLOSE 52"), std::string::npos);
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
}

TEST(FaultsTest, AMissingConfigurationIsReported) {
  ScratchBoard board;
  MakeBoard(board);
  EXPECT_EQ(board.Run("NOPE.CFG"), 0);
  EXPECT_NE(board.output().find("** ERROR: CONFIG FILE (NOPE.CFG) NOT FOUND! ERR:53"),
            std::string::npos)
      << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
}

TEST(FaultsTest, AHeaderFolderThatDoesNotExistIsFatalAndNothingIsRenamed) {
  ScratchBoard board;
  // The part after the comma sends the header files to a folder that is not there, while the
  // menu's own path stays good.
  MakeBoard(board, "MENU.TXT,NOWORK\\");
  EXPECT_EQ(board.Run("CONF001.CFG"), 0);
  EXPECT_NE(board.output().find("(76)  Error: Path Noth Found"), std::string::npos)
      << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
  // The work file had already been created when the header failed, and it is left under its work
  // name because the rename is never reached.
  EXPECT_TRUE(board.Exists("MENU.TXT.NEW"));
}

TEST(FaultsTest, AHeaderNameThatIsADirectoryFinishesTheRunEarly) {
  ScratchBoard board;
  MakeBoard(board);
  // With an empty header folder the headers go into the board's folder, and this is the name of
  // the first directory's header.
  fs::create_directory(board.dir() / "KLV001.001");
  EXPECT_EQ(board.Run("CONF001.CFG"), 0);
  EXPECT_NE(board.output().find("** ERR: FILE KLV001.001 ON OPEN!  ERR:75"), std::string::npos)
      << board.output();
  // The partial menu is closed with its "@XFF" but keeps its work name: the callers keep
  // the installed menu with all its directories.
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
  const std::string menu = board.Read("MENU.TXT.NEW");
  EXPECT_NE(menu.find("First"), std::string::npos);
  EXPECT_EQ(menu.find("Second"), std::string::npos);
  EXPECT_EQ(menu.find("Totals"), std::string::npos);
  // Taking exactly the last four bytes means that nothing may follow the closing code, not even a
  // line end.
  EXPECT_EQ(menu.substr(menu.size() - 4), "@XFF");
  // The second directory's header was never begun, so the run stopped at the first one and did not
  // just skip it.
  EXPECT_FALSE(board.Exists("KLV001.002"));
}

TEST(FaultsTest, AColourFileWhoseReadsFailChangesNothingButTheColours) {
  ScratchBoard board;
  MakeBoard(board);
  // A regular file whose every read fails.
  fs::remove(board.dir() / "CONF001.COL");
  // The link resolves to the memory of whichever process opens it, here kelvo. Opening succeeds,
  // but reading from offset 0 fails because nothing is mapped at that address. This tests a read
  // error, as opposed to a missing file.
  fs::create_symlink("/proc/self/mem", board.dir() / "CONF001.COL");
  EXPECT_EQ(board.Run("CONF001.CFG"), 0);
  EXPECT_EQ(board.output().find(" missing: "), std::string::npos) << board.output();
  EXPECT_EQ(board.output().find("Cannot Continue"), std::string::npos) << board.output();
  const std::string menu = board.Read("MENU.TXT");
  // The second directory and the totals in the installed menu show that the run went through to
  // its normal end.
  EXPECT_NE(menu.find("Second"), std::string::npos) << menu;
  EXPECT_NE(menu.find("Totals"), std::string::npos);
}

TEST(FaultsTest, ABackupNameThatIsADirectoryIsReportedAndTheListingCountedInFull) {
  ScratchBoard board;
  MakeBoard(board);
  fs::create_directory(board.dir() / "lists" / "DIR1.LST.BAK");
  EXPECT_EQ(board.Run("CONF001.CFG /M /B"), 0);
  EXPECT_NE(board.output().find("** ERR: FILE lists\\DIR1.LST.BAK ON BACKUP 75"), std::string::npos)
      << board.output();
  // The full 3 files and 300 bytes are counted although the backup failed, with a colour code
  // between the two columns.
  EXPECT_NE(board.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos);
  // One failed backup does not stop the next: the second listing still gets an exact copy.
  EXPECT_EQ(board.Read("lists/DIR2.LST.BAK"), Listing(2, 50));
}

// A termination signal stops the run at the next step, as Esc does; the log's last line
// says which signal it was and --exit-status gives 3, also when a second signal ends the
// run at once.
TEST(FaultsTest, ATerminationSignalStopsTheRunAndTheLogNamesIt) {
  struct Case {
    int signal;
    const char* name;
    bool twice;
  };
  for (const Case& c : {Case{SIGTERM, "SIGTERM", false}, Case{SIGHUP, "SIGHUP", false},
                        Case{SIGTERM, "SIGTERM", true}}) {
    SCOPED_TRACE(std::string(c.name) + (c.twice ? " twice" : ""));
    ScratchBoard board;
    MakeBoard(board);
    // This process holds the lock, which keeps kelvo waiting at its first listing, so the signal
    // is sure to arrive in mid-run.
    testing::LockHolder lock((board.dir() / "lists" / "DIR1.LST").string(),
                             testing::LockKind::kFlockExclusive);
    ASSERT_TRUE(lock.held());
    const fs::path root = board.dir().parent_path();
    // The subshell starts kelvo in the background, so $! is kelvo's own process id, and then waits
    // to record its exit status. The "../" names put all three files beside the board's folder.
    const std::string command = "cd '" + board.dir().string() +
                                "' && ('" KELVO_BINARY
                                "' --exit-status CONF001.CFG/M </dev/null >../out.txt 2>&1 & "
                                "echo $! >../pid; wait $!; echo $? >../status) &";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Polls for up to 20 seconds, 400 times 50 ms, and asks once more at the end so that a success
    // during the last sleep still counts.
    auto wait_for = [&](const std::function<bool()>& done) {
      for (int i = 0; i < 400 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return done();
    };
    // Once "Waiting" is in the log, the run has reached the locked listing. A signal sent earlier
    // would test the start of the program instead.
    ASSERT_TRUE(
        wait_for([&] { return ReadFile(root / "out.txt").find("Waiting") != std::string::npos; }));
    const auto kelvo = static_cast<pid_t>(std::stol(ReadFile(root / "pid")));
    ::kill(kelvo, c.signal);
    if (c.twice) {
      // Pending signals of the same number merge into one, so the pause gives the first time to be
      // delivered before the second is sent.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::kill(kelvo, c.signal);
    }
    lock.Release();
    // The shell creates the status file before echo writes to it, so existence alone could hand an
    // empty text to stoi.
    ASSERT_TRUE(wait_for(
        [&] { return fs::exists(root / "status") && !ReadFile(root / "status").empty(); }));
    EXPECT_EQ(std::stoi(ReadFile(root / "status")), 3);
    const std::string log = ReadFile(root / "out.txt");
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex(
            "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d Kelvo 2\\.0 tail \"CONF001\\.CFG/M\" in ")))
        << log;
    // After two signals the wording depends on which of them ended the run, so only the status and
    // the untouched menu are checked then.
    if (!c.twice) {
      EXPECT_NE(log.find(std::string("\nstopped by ") + c.name + ": MENU.TXT kept; "),
                std::string::npos)
          << log;
    }
    EXPECT_EQ(log.find("[Esc]ape"), std::string::npos) << log;
    EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
  }
}

// A small file system of its own, mounted for the test (where the machine allows it).
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    // Mounting needs privileges. On failure the folder stays an ordinary directory, and callers
    // must check mounted() before they rely on the size limit.
    mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    // A lazy unmount succeeds even while a file is still open there. The tests declare the disk
    // after the board, so it is unmounted before the board is destroyed.
    if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST(FaultsTest, ADiskThatFillsUpDuringABackupIsFatalAndTouchesNothingElse) {
  ScratchBoard board;
  MakeBoard(board, "MENU.TXT,", "disk\\BIG.LST");
  SmallDisk disk(board.dir() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  const std::string big = Listing(900, 1000);  // about 45 KB: its copy cannot fit
  // Written after the mount, since a file put there earlier would be hidden beneath it. About 45
  // of the 64 KB are then taken, leaving some 19 KB for a copy of 45.
  board.Write("disk/BIG.LST", big);
  EXPECT_EQ(board.Run("CONF001.CFG /M /B"), 0);
  EXPECT_NE(board.output().find("(61)  Error:  Disk Full; Cannot Continue...."), std::string::npos)
      << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
  EXPECT_EQ(board.Read("disk/BIG.LST"), big);
  EXPECT_EQ(board.Read("lists/DIR2.LST"), Listing(2, 50));
}

TEST(FaultsTest, ADiskThatFillsUpWithHeaderFilesIsFatalAndTouchesNothingElse) {
  ScratchBoard board;
  std::string config = "Fault Board\r\nMENU.TXT,disk\\\r\n";
  // All 200 directories share one small listing, so only their headers fill the disk. tmpfs hands
  // out whole pages: with pages of 4 KB, 64 KB is full after at most 16 headers, however short
  // they are.
  for (int i = 1; i <= 200; ++i) config += std::to_string(i) + ",lists\\DIR2.LST,Dir\r\n";
  board.Write("CONF001.CFG", config);
  board.Write("lists/DIR2.LST", Listing(2, 50));
  board.Write("MENU.TXT", kInstalledMenu);
  SmallDisk disk(board.dir() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  EXPECT_EQ(board.Run("CONF001.CFG"), 0);
  EXPECT_NE(board.output().find("(61)  Error:  Disk Full; Cannot Continue...."), std::string::npos)
      << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
  EXPECT_EQ(board.Read("lists/DIR2.LST"), Listing(2, 50));
}

TEST(FaultsTest, AFileSizeLimitIsAFullDiskNotAKill) {
  ScratchBoard board;
  MakeBoard(board, "MENU.TXT,", "lists\\BIG.LST");
  const std::string big = Listing(900, 1000);  // about 45 KB: its copy passes the limit
  board.Write("lists/BIG.LST", big);
  // The limit is inherited by kelvo; this test's own process writes nothing meanwhile.
  struct rlimit saved = {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  struct rlimit limited = saved;
  // Only the soft limit is lowered to 16384 bytes. The hard limit stays, so the old value can be
  // put back without privileges. A write past the limit raises SIGXFSZ, which by default kills the
  // process.
  limited.rlim_cur = 16 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The status is kept and the limit restored before anything is checked, so that the test's own
  // failure output is not cut off by it.
  const int status = board.Run("--exit-status CONF001.CFG/B");
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
  // Status 2 is the fatal end that kelvo chose itself. Death by the signal would not give it.
  EXPECT_EQ(status, 2) << board.output();
  EXPECT_NE(board.output().find("(61)  Error:  Disk Full; Cannot Continue...."), std::string::npos)
      << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), kInstalledMenu);
  EXPECT_EQ(board.Read("lists/BIG.LST"), big);
  // The part copied before the limit was hit must not stay behind, where it could pass for a
  // complete backup.
  EXPECT_FALSE(fs::exists(board.dir() / "lists" / "BIG.LST.BAK"));
}

}  // namespace
}  // namespace kelvo::e2e
