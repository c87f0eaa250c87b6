/*
 * Checks how the file system and other processes respect each other's locks on a file. One
 * direction has a second process hold a lock while each kind of step is tried; the other has a
 * second process try for a lock while a file is open here. Lock holders must be seen to hold their
 * lock before a step is judged, and must be gone before success is expected. A last test lets a
 * second process watch a name while it is replaced repeatedly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace kelvo::platform {
namespace {

using ::kelvo::testing::LockHolder;
using ::kelvo::testing::LockKind;
using ::kelvo::testing::OtherProcessCanLock;
using ::kelvo::testing::TempDir;

// The error number expected when another process holds a conflicting lock.
constexpr ErrorNumber kLocked = 70;

// The `flock` command holding `path` until Release(): the way an operator's script
// would lock a file.
class FlockCommand {
 public:
  // Starts flock with a small shell under it that prints "ready" and then waits for input. The
  // shell runs only once flock has the lock, so its output proves that the lock is held. If a pipe
  // or the fork fails, held() stays false.
  FlockCommand(const std::string& path, bool shared) {
    int out[2];
    int in[2];
    if (::pipe(out) != 0 || ::pipe(in) != 0) return;
    child_ = ::fork();
    // The child closes the parent's end of the input pipe; a copy left open here would keep the
    // shell from ever seeing the end of its input.
    if (child_ == 0) {
      ::dup2(in[0], STDIN_FILENO);
      ::dup2(out[1], STDOUT_FILENO);
      ::close(in[1]);
      ::close(out[0]);
      ::execlp("flock", "flock", shared ? "-s" : "-x", path.c_str(), "sh", "-c",
               "echo ready; read line", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    char buffer[6] = {};
    // Without a flock command the child exits, its end of the pipe closes and the read returns 0,
    // so held() is false and the constructor does not hang. The sixth byte of the buffer stays
    // zero and ends the string.
    held_ = child_ > 0 && ::read(out[0], buffer, 5) == 5 && std::string(buffer) == "ready";
    ::close(out[0]);
  }
  ~FlockCommand() { Release(); }
  bool held() const { return held_; }
  // Closing the pipe ends the shell's read, and with it the shell and flock. Waiting comes second,
  // as the child would otherwise never finish; once it returns the lock is gone. Both members are
  // reset, so the destructor may call this again.
  void Release() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (child_ > 0) ::waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
  int input_ = -1;
  bool held_ = false;
};

enum class Action { kOpenRead, kCreate, kDelete, kRenameFrom, kRenameOnto };

const char* ActionName(Action action) {
  switch (action) {
    case Action::kOpenRead:
      return "open for reading";
    case Action::kCreate:
      return "create";
    case Action::kDelete:
      return "delete";
    case Action::kRenameFrom:
      return "rename from";
    case Action::kRenameOnto:
      return "rename onto";
  }
  // Reached by no listed action; it gives the function a result on every path.
  return "";
}

class FileSystemLockTest : public ::testing::Test {
 protected:
  FileSystemLockTest() {
    dir_.Write("list.txt", "locked content");
    dir_.Write("other.txt", "other content");
  }

  // Performs `action` on list.txt (the other name being other.txt).
  ErrorNumber Perform(Action action) {
    std::unique_ptr<RawFile> file;
    ErrorNumber error = 0;
    switch (action) {
      case Action::kOpenRead:
        error = files_->OpenRead("LIST.TXT", &file);
        break;
      case Action::kCreate:
        error = files_->Create("LIST.TXT", &file);
        break;
      case Action::kDelete:
        error = files_->Delete("LIST.TXT");
        break;
      case Action::kRenameFrom:
        error = files_->Rename("LIST.TXT", "OTHER.TXT");
        break;
      case Action::kRenameOnto:
        error = files_->Rename("OTHER.TXT", "LIST.TXT");
        break;
    }
    // Only opening and creating hand out a file, and only on success. A failed close is reported
    // here and does not change the result.
    if (file) {
      EXPECT_EQ(file->Close(), 0);
    }
    return error;
  }

  TempDir dir_{/*enter=*/true};
  std::unique_ptr<FileSystem> files_ = FileSystem::Create();
};

TEST_F(FileSystemLockTest, ConflictingLockOfAnotherProcessIs70) {
  // Opening for reading gets along with a shared or read lock; the steps that change a name need
  // the file to themselves and are refused under any lock. The only rows that expect success are
  // reads, so the contents checked after each row stay the same.
  const struct {
    LockKind held;
    Action action;
    ErrorNumber error;
  } cases[] = {
      {LockKind::kFlockExclusive, Action::kOpenRead, kLocked},
      {LockKind::kFlockExclusive, Action::kCreate, kLocked},
      {LockKind::kFlockExclusive, Action::kDelete, kLocked},
      {LockKind::kFlockExclusive, Action::kRenameFrom, kLocked},
      {LockKind::kFlockExclusive, Action::kRenameOnto, kLocked},
      {LockKind::kFlockShared, Action::kOpenRead, 0},
      {LockKind::kFlockShared, Action::kCreate, kLocked},
      {LockKind::kFlockShared, Action::kDelete, kLocked},
      {LockKind::kFlockShared, Action::kRenameFrom, kLocked},
      {LockKind::kFlockShared, Action::kRenameOnto, kLocked},
      {LockKind::kRangeWrite, Action::kOpenRead, kLocked},
      {LockKind::kRangeWrite, Action::kCreate, kLocked},
      {LockKind::kRangeWrite, Action::kDelete, kLocked},
      {LockKind::kRangeWrite, Action::kRenameFrom, kLocked},
      {LockKind::kRangeWrite, Action::kRenameOnto, kLocked},
      {LockKind::kRangeRead, Action::kOpenRead, 0},
      {LockKind::kRangeRead, Action::kCreate, kLocked},
      {LockKind::kRangeRead, Action::kDelete, kLocked},
      {LockKind::kRangeRead, Action::kRenameFrom, kLocked},
      {LockKind::kRangeRead, Action::kRenameOnto, kLocked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ActionName(c.action)) + " under lock kind " +
                 std::to_string(static_cast<int>(c.held)));
    // Only list.txt is locked, so in the "rename onto" rows the refusal must come from the target,
    // not from the file being moved.
    LockHolder holder(dir_.Path("list.txt"), c.held);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(Perform(c.action), c.error);
    holder.Release();
    // A refused step changed nothing: both files are there as they were.
    EXPECT_EQ(dir_.List(), (std::vector<std::string>{"list.txt", "other.txt"}));
    EXPECT_EQ(dir_.Read("list.txt"), "locked content");
    EXPECT_EQ(dir_.Read("other.txt"), "other content");
  }
}

TEST_F(FileSystemLockTest, StepSucceedsOnceTheFlockCommandLetsGo) {
  // A shared lock shows both outcomes at once: creating is refused while reading still works.
  FlockCommand holder(dir_.Path("list.txt"), /*shared=*/true);
  if (!holder.held()) GTEST_SKIP() << "no flock command";
  EXPECT_EQ(Perform(Action::kCreate), kLocked);
  EXPECT_EQ(Perform(Action::kOpenRead), 0);
  EXPECT_EQ(dir_.Read("list.txt"), "locked content");
  holder.Release();
  std::unique_ptr<RawFile> file;
  // Repeats the step refused above, now with content, to show that the refusal left nothing that
  // blocks a later attempt.
  ASSERT_EQ(files_->Create("LIST.TXT", &file), 0);
  EXPECT_EQ(file->Write("new", 3), 0);
  EXPECT_EQ(file->Close(), 0);
  EXPECT_EQ(dir_.Read("list.txt"), "new");
}

TEST_F(FileSystemLockTest, OpenFilesAreLockedAgainstOthers) {
  const std::string path = dir_.Path("list.txt");
  std::unique_ptr<RawFile> reading;
  ASSERT_EQ(files_->OpenRead("LIST.TXT", &reading), 0);
  // While the file is open for reading others may share it but not lock it exclusively, by either
  // kind of lock.
  EXPECT_TRUE(OtherProcessCanLock(path, LockKind::kFlockShared));
  EXPECT_TRUE(OtherProcessCanLock(path, LockKind::kRangeRead));
  EXPECT_FALSE(OtherProcessCanLock(path, LockKind::kFlockExclusive));
  EXPECT_FALSE(OtherProcessCanLock(path, LockKind::kRangeWrite));
  ASSERT_EQ(reading->Close(), 0);

  std::unique_ptr<RawFile> writing;
  ASSERT_EQ(files_->Create("LIST.TXT", &writing), 0);
  // A file being replaced admits not even a shared lock, although its new content is not yet under
  // this name.
  EXPECT_FALSE(OtherProcessCanLock(path, LockKind::kFlockShared));
  EXPECT_FALSE(OtherProcessCanLock(path, LockKind::kRangeRead));
  ASSERT_EQ(writing->Close(), 0);
  // After the close the name leads to the new file, which must be free of locks as well.
  EXPECT_TRUE(OtherProcessCanLock(path, LockKind::kFlockExclusive));
  EXPECT_TRUE(OtherProcessCanLock(path, LockKind::kRangeWrite));
}

// While files are renamed over menu.txt again and again, another process that keeps
// opening menu.txt must find it every time.
TEST_F(FileSystemLockTest, RenameReplacesWithoutAGap) {
  dir_.Write("menu.txt", "menu 0");
  // The pipe carries no data. Closing its write end is the signal to stop, so the reader closes
  // its own copy of that end first; otherwise it would never see the hang-up.
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t reader = ::fork();
  if (reader == 0) {
    ::close(stop[1]);
    pollfd done = {stop[0], POLLIN, 0};
    int misses = 0;
    // A timeout of 0 makes poll return at once with 0 while the parent keeps its end open, so the
    // loop opens menu.txt as often as it can.
    while (::poll(&done, 1, 0) == 0) {
      const int fd = ::open("menu.txt", O_RDONLY);
      if (fd >= 0) ::close(fd);
      // Only a missing name counts as a gap; failures for other reasons say nothing about the
      // rename.
      if (fd < 0 && errno == ENOENT) ++misses;
    }
    ::_exit(misses == 0 ? 0 : 1);
  }
  ::close(stop[0]);
  for (int i = 1; i <= 100; ++i) {
    std::unique_ptr<RawFile> file;
    const std::string content = "menu " + std::to_string(i);
    ASSERT_EQ(files_->Create("MENU.TXT.NEW", &file), 0);
    ASSERT_EQ(file->Write(content.data(), content.size()), 0);
    ASSERT_EQ(file->Close(), 0);
    ASSERT_EQ(files_->Rename("MENU.TXT.NEW", "MENU.TXT"), 0);
  }
  ::close(stop[1]);
  int status = 0;
  // The reader's exit status carries its verdict: 0 if it never missed the file.
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "menu.txt was missing";
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"list.txt", "menu.txt", "other.txt"}));
  EXPECT_EQ(dir_.Read("menu.txt"), "menu 100");
}

}  // namespace
}  // namespace kelvo::platform
