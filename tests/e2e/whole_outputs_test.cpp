// Kelvo's outputs seen from outside with the real binary: a run killed at any moment,
// links planted at its output names, listings that are no files, signals, and a listing
// that is Kelvo's own work file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "e2e/board_run.h"
#include "support/listings.h"
#include "support/lock_holder.h"

namespace kelvo::e2e {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

// The real kelvo, started in `dir` with `arguments`, its output in `output`; not waited for.
pid_t StartKelvo(const fs::path& dir, const std::vector<std::string>& arguments,
                 const fs::path& output) {
  std::vector<const char*> argv = {KELVO_BINARY};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::execv(argv[0], const_cast<char* const*>(argv.data()));
    ::_exit(127);
  }
  return child;
}

// Waits up to `limit` for `child` to end; true with its wait status when it did.
bool WaitFor(pid_t child, std::chrono::milliseconds limit, int* status) {
  const auto deadline = SteadyClock::now() + limit;
  while (SteadyClock::now() < deadline) {
    if (::waitpid(child, status, WNOHANG) == child) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Ends `child` for good if a test gave up on it.
void Reap(pid_t child) {
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

mode_t ModeOf(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool IsRegular(const fs::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A header file with its digits and its "am" or "pm" masked: the date and time of two
// runs may differ.
std::string Masked(std::string bytes) {
  for (char& c : bytes) {
    if (c >= '0' && c <= '9') c = '#';
  }
  for (std::size_t at = bytes.find(" pm "); at != std::string::npos; at = bytes.find(" pm ", at)) {
    bytes[at + 1] = 'a';
  }
  return bytes;
}

constexpr int kDirectories = 6;

std::string ListingName(int n) { return "lists/D" + std::to_string(n) + ".LST"; }
std::string BackupName(int n) { return ListingName(n) + ".BAK"; }
std::string HeaderName(int n) { return "work/KLV001.00" + std::to_string(n); }
std::string OldBackup(int n) { return "the old backup of directory " + std::to_string(n) + "\r\n"; }
std::string OldHeader(int n) { return "the old header of directory " + std::to_string(n) + "\r\n"; }

// A board of six big listings, with the backups and headers of an earlier run.
void MakeBigBoard(ScratchBoard& board) {
  std::string config = "Kill Board\r\nMENU.TXT,work\\\r\n";
  for (int n = 1; n <= kDirectories; ++n) {
    config += std::to_string(n) + ",lists\\D" + std::to_string(n) + ".LST,Directory " +
              std::to_string(n) + "\r\n";
    board.Write(ListingName(n), testing::Listing(40000 + 5000 * n, n));
  }
  board.Write("CONF001.CFG", config);
  board.Write("MENU.TXT", "the installed menu\r\n");
  fs::create_directories(board.dir() / "work");
}

void PlantOldOutputs(ScratchBoard& board) {
  for (int n = 1; n <= kDirectories; ++n) {
    board.Write(BackupName(n), OldBackup(n));
    board.Write(HeaderName(n), OldHeader(n));
  }
}

TEST(WholeOutputsTest, AKilledBackupRunLeavesEveryBackupAndHeaderOldOrWholeNew) {
  ScratchBoard reference;
  MakeBigBoard(reference);
  PlantOldOutputs(reference);
  const fs::path output = reference.dir().parent_path() / "kill-output.txt";
  // The kills are spread over the time of a whole run: the shortest of three, as a busy
  // machine makes some runs far longer than others.
  int status = 0;
  auto run_time = std::chrono::microseconds::max();
  for (int round = 0; round < 3; ++round) {
    const auto started = SteadyClock::now();
    const pid_t whole_run = StartKelvo(reference.dir(), {"CONF001.CFG/B"}, output);
    ASSERT_TRUE(WaitFor(whole_run, std::chrono::seconds(60), &status));
    run_time = std::min(run_time, std::chrono::duration_cast<std::chrono::microseconds>(
                                      SteadyClock::now() - started));
  }
  std::vector<std::string> new_headers;
  for (int n = 1; n <= kDirectories; ++n) {
    ASSERT_EQ(reference.Read(BackupName(n)), reference.Read(ListingName(n)));
    new_headers.push_back(Masked(reference.Read(HeaderName(n))));
    ASSERT_NE(new_headers.back(), Masked(OldHeader(n)));
  }

  const std::string new_menu = reference.Read("MENU.TXT");

  ScratchBoard board;
  MakeBigBoard(board);
  constexpr int kMoments = 30;
  int killed_mid_run = 0;
  for (int moment = 1; moment <= kMoments; ++moment) {
    PlantOldOutputs(board);
    const pid_t run = StartKelvo(board.dir(), {"CONF001.CFG/B"}, output);
    std::this_thread::sleep_for(run_time * moment / (kMoments + 1));
    ::kill(run, SIGKILL);
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    if (WIFSIGNALED(status)) ++killed_mid_run;
    for (int n = 1; n <= kDirectories; ++n) {
      SCOPED_TRACE("killed at moment " + std::to_string(moment) + ", directory " +
                   std::to_string(n));
      const std::string backup = board.Read(BackupName(n));
      EXPECT_TRUE(backup == OldBackup(n) || backup == board.Read(ListingName(n)))
          << backup.size() << " bytes";
      const std::string header = board.Read(HeaderName(n));
      EXPECT_TRUE(header == OldHeader(n) || Masked(header) == new_headers[n - 1]) << header;
    }
    const std::string menu = board.Read("MENU.TXT");
    EXPECT_TRUE(menu == "the installed menu\r\n" || menu == new_menu) << menu;
  }
  EXPECT_GE(killed_mid_run, kMoments / 3) << "runs of " << run_time.count() << " us";

  // A whole run afterwards replaces everything and leaves no fresh-name file behind.
  PlantOldOutputs(board);
  ASSERT_EQ(board.Run("CONF001.CFG/B"), 0);
  for (int n = 1; n <= kDirectories; ++n) {
    EXPECT_EQ(board.Read(BackupName(n)), board.Read(ListingName(n)));
    EXPECT_EQ(Masked(board.Read(HeaderName(n))), new_headers[n - 1]);
  }
  for (const char* dir : {"lists", "work", "."}) {
    for (const auto& entry : fs::directory_iterator(board.dir() / dir)) {
      EXPECT_NE(entry.path().extension(), ".kelvo-new") << entry.path();
    }
  }
}

TEST(WholeOutputsTest, PlantedLinksAreReplacedTheirTargetsUntouchedAndModesKept) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "Link Board\r\nMENU.TXT,work\\\r\n1,lists\\A.LST,First\r\n");
  board.Write("lists/A.LST", testing::Listing(3, 100));
  board.Write("work/KLV001.002", "");
  const fs::path outside = board.dir().parent_path() / "outside";
  for (const char* secret : {"bak", "header", "menu"}) {
    WriteFile(outside / secret, std::string("secret ") + secret);
  }
  fs::create_symlink(outside / "bak", board.dir() / "lists/A.LST.BAK");
  fs::create_symlink(outside / "header", board.dir() / "work/KLV001.001");
  fs::create_symlink(outside / "menu", board.dir() / "MENU.TXT.NEW");
  ASSERT_EQ(::chmod((board.dir() / "lists/A.LST").c_str(), 0600), 0);

  ASSERT_EQ(board.Run("CONF001.CFG/B/T"), 0);
  for (const char* secret : {"bak", "header", "menu"}) {
    EXPECT_EQ(ReadFile(outside / secret), std::string("secret ") + secret);
  }
  for (const char* name : {"lists/A.LST.BAK", "work/KLV001.001", "MENU.TXT.NEW"}) {
    EXPECT_TRUE(IsRegular(board.dir() / name)) << name;
  }
  EXPECT_EQ(board.Read("lists/A.LST.BAK"), board.Read("lists/A.LST"));
  EXPECT_NE(board.Read("work/KLV001.001").find("First"), std::string::npos);
  EXPECT_NE(board.Read("MENU.TXT.NEW").find("First"), std::string::npos);
  EXPECT_EQ(ModeOf(board.dir() / "lists/A.LST.BAK"), 0600u);

  // A second run replaces the header, keeping the mode the operator gave it.
  ASSERT_EQ(::chmod((board.dir() / "work/KLV001.001").c_str(), 0640), 0);
  ASSERT_EQ(board.Run("CONF001.CFG"), 0);
  EXPECT_EQ(ModeOf(board.dir() / "work/KLV001.001"), 0640u);
}

// An uploader's listing that is a link to a file they cannot reach (in a folder only its
// owner enters) is counted, but never copied to a backup beside the link.
TEST(WholeOutputsTest, AListingThatIsALinkIsCountedButNotBackedUp) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "Link Board\r\nMENU.TXT,\r\n1,lists\\A.LST,First\r\n");
  const fs::path closed = board.dir().parent_path() / "closed";
  WriteFile(closed / "secret.lst", testing::Listing(3, 100));
  ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
  fs::create_directories(board.dir() / "lists");
  fs::create_symlink(closed / "secret.lst", board.dir() / "lists/A.LST");

  ASSERT_EQ(board.Run("CONF001.CFG/B"), 0);
  EXPECT_FALSE(fs::exists(board.dir() / "lists/A.LST.BAK"));
  EXPECT_NE(board.output().find("A.LST.BAK ON BACKUP 75"), std::string::npos) << board.output();
  EXPECT_NE(board.output().find("finished with 1 error reported"), std::string::npos)
      << board.output();
  EXPECT_NE(board.Read("MENU.TXT").find("      3    @X07            300"), std::string::npos)
      << board.Read("MENU.TXT");
  EXPECT_EQ(std::distance(fs::directory_iterator(board.dir() / "lists"), {}), 1);
}

TEST(WholeOutputsTest, ListingsThatAreNoFilesAreMissingAndTheRunEnds) {
  ScratchBoard board;
  board.Write("CONF001.CFG",
              "Device Board\r\nMENU.TXT,\r\n1,lists\\ZERO.LST,Zero\r\n2,lists\\FIFO.LST,Fifo\r\n"
              "3,lists\\TTY.LST,Tty\r\n4,lists\\A.LST,Real\r\n");
  board.Write("lists/A.LST", testing::Listing(3, 100));
  fs::create_symlink("/dev/zero", board.dir() / "lists/ZERO.LST");
  fs::create_symlink("/dev/tty", board.dir() / "lists/TTY.LST");
  ASSERT_EQ(::mkfifo((board.dir() / "lists/FIFO.LST").c_str(), 0600), 0);
  const fs::path output = board.dir().parent_path() / "devices.txt";
  const pid_t run = StartKelvo(board.dir(), {"CONF001.CFG"}, output);
  int status = 0;
  if (!WaitFor(run, std::chrono::seconds(30), &status)) {
    Reap(run);
    FAIL() << "the run did not end";
  }
  const std::string menu = board.Read("MENU.TXT");
  EXPECT_NE(menu.find("Real"), std::string::npos);
  const std::string shown = ReadFile(output);
  std::size_t missing = 0;
  for (std::size_t at = shown.find(" missing: "); at != std::string::npos;
       at = shown.find(" missing: ", at + 1)) {
    ++missing;
  }
  EXPECT_EQ(missing, 3u) << shown;
}

// A request to end the run ends a wait for a locked file at once, and the run stops in
// order while the file stays locked: the installed menu kept, the work file as it stood.
// The bytes `run` has read so far, by all its threads.
std::uint64_t BytesRead(pid_t run) {
  std::ifstream io("/proc/" + std::to_string(run) + "/io");
  for (std::string line; std::getline(io, line);) {
    if (line.rfind("rchar:", 0) == 0) return std::stoull(line.substr(6));
  }
  return 0;
}

// A file of the kernel's that says it is empty and reads on for a minute as one line: a
// request to stop is still honoured at once, by the run and by a thread that began to
// count it ahead while the run counted the listing before it.
TEST(WholeOutputsTest, ARequestStopsARunThatReadsAnEndlessLine) {
  if (!fs::exists("/proc/self/pagemap")) GTEST_SKIP() << "no /proc/self/pagemap here";
#if defined(KELVO_TESTS_UNDER_QEMU)
  GTEST_SKIP() << "under qemu-user /proc/self/pagemap is the emulator's, whose memory has "
                  "pages low enough to end the line early";
#endif
  ScratchBoard board;
  board.Write("CONF001.CFG",
              "Kernel Board\r\nMENU.TXT,\r\n1,A.LST,First\r\n2,/proc/self/pagemap,Pages\r\n");
  board.Write("A.LST", testing::Listing(100000, 1));
  board.Write("MENU.TXT", "the installed menu\r\n");
  const fs::path output = board.dir().parent_path() / "pagemap.txt";
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const pid_t run = StartKelvo(board.dir(), {"--exit-status", "CONF001.CFG", "/M"}, output);
    int status = 0;
    for (int i = 0; i < 400 && BytesRead(run) < (1u << 30); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(run, SIGTERM);
    if (!WaitFor(run, std::chrono::seconds(10), &status)) {
      Reap(run);
      FAIL() << "the request waited for the end of the line";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
    EXPECT_NE(ReadFile(output).find("stopped by SIGTERM: MENU.TXT kept"), std::string::npos)
        << ReadFile(output);
  }
}

TEST(WholeOutputsTest, ATerminationSignalEndsAWaitForALockAndTheRunStopsInOrder) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "Signal Board\r\nMENU.TXT,\r\n1,lists\\A.LST,First\r\n");
  board.Write("lists/A.LST", testing::Listing(3, 100));
  board.Write("MENU.TXT", "the installed menu\r\n");
  testing::LockHolder holder((board.dir() / "lists/A.LST").string(),
                             testing::LockKind::kFlockExclusive);
  ASSERT_TRUE(holder.held());
  const fs::path output = board.dir().parent_path() / "signals.txt";
  const pid_t run = StartKelvo(board.dir(), {"CONF001.CFG"}, output);
  for (int i = 0; i < 200 && ReadFile(output).find("Waiting for File") == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_NE(ReadFile(output).find("Waiting for File"), std::string::npos) << ReadFile(output);

  ::kill(run, SIGTERM);
  int status = 0;
  // Far less than the minutes the waits would take if the request were held.
  if (!WaitFor(run, std::chrono::seconds(20), &status)) {
    Reap(run);
    FAIL() << "the request did not end the wait";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(board.Read("MENU.TXT"), "the installed menu\r\n");
  EXPECT_TRUE(board.Exists("MENU.TXT.NEW"));
  const std::string log = ReadFile(output);
  EXPECT_EQ(log.find("= 48"), std::string::npos) << log;  // no second wait
  EXPECT_NE(log.find("\nstopped by SIGTERM: MENU.TXT kept"), std::string::npos) << log;
}

// True once `run` has its handler for SIGTERM: a request before it would end the process
// by the signal, as for any program that has not started yet.
bool HandlesTerminate(pid_t run) {
  std::ifstream status("/proc/" + std::to_string(run) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigCgt:", 0) == 0) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
  }
  return false;
}

// Two requests 0 to 4 ms apart, at any moment of a run, its orderly exit included: never an
// end by the signal; a stopped run says so on its log's last line and exits with 3.
TEST(WholeOutputsTest, TwoRequestsAtAnyMomentEndTheRunWithItsLastLineAndStatus3) {
#if defined(KELVO_TESTS_UNDER_QEMU)
  GTEST_SKIP() << "qemu-user catches every signal itself: when kelvo's own handler is in "
                  "place cannot be told";
#endif
  ScratchBoard board;
  MakeBigBoard(board);
  const fs::path output = board.dir().parent_path() / "requests.txt";
  const auto started = SteadyClock::now();
  ASSERT_EQ(board.Run("--exit-status CONF001.CFG /B"), 0) << board.output();
  const auto run_time =
      std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - started);
  std::mt19937 random(20);
  std::uniform_int_distribution<long> first(0, run_time.count());
  std::uniform_int_distribution<long> second(0, 4000);
  int stopped = 0;
  for (int attempt = 0; attempt < 40; ++attempt) {
    SCOPED_TRACE(attempt);
    const pid_t run = StartKelvo(board.dir(), {"--exit-status", "CONF001.CFG", "/B"}, output);
    int status = 0;
    bool ended = false;
    while (!HandlesTerminate(run) &&
           !(ended = WaitFor(run, std::chrono::milliseconds(1), &status))) {
    }
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::microseconds(first(random)));
      ::kill(run, SIGTERM);
      std::this_thread::sleep_for(std::chrono::microseconds(second(random)));
      ::kill(run, SIGTERM);
      if (!WaitFor(run, std::chrono::seconds(20), &status)) {
        Reap(run);
        FAIL() << "the run did not end";
      }
    }
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    const std::string log = ReadFile(output);
    const std::string last = log.substr(log.rfind('\n', log.size() - 2) + 1);
    if (WEXITSTATUS(status) == 3) {
      ++stopped;
      EXPECT_EQ(last.rfind("stopped ", 0), 0u) << log;
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    }
  }
  EXPECT_GT(stopped, 0);
}

TEST(WholeOutputsTest, AListingThatIsKelvosOwnWorkFileIsRefusedAtOnce) {
  ScratchBoard board;
  board.Write("CONF001.CFG", "Own Board\r\nMENU.TXT,\r\n1,MENU.TXT.NEW,Own work file\r\n");
  board.Write("MENU.TXT", "the installed menu\r\n");
  const auto started = SteadyClock::now();
  ASSERT_EQ(board.Run("CONF001.CFG /M"), 0);
  EXPECT_LT(SteadyClock::now() - started, std::chrono::seconds(20));
  EXPECT_NE(board.output().find("(55)  Error: File already open; Cannot Continue...."),
            std::string::npos)
      << board.output();
  EXPECT_EQ(board.output().find("Waiting for File"), std::string::npos) << board.output();
  EXPECT_EQ(board.Read("MENU.TXT"), "the installed menu\r\n");
}

}  // namespace
}  // namespace kelvo::e2e
