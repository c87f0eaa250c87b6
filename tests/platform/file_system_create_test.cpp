// What creating and reading promise beyond plain I/O: a created file appears whole or not
// at all, is never written through a link, takes the mode of what it replaces, and only
// regular files that this process does not hold are read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/created_file_posix.h"
#include "platform/file_system.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace kelvo::platform {
namespace {

using ::kelvo::testing::LockHolder;
using ::kelvo::testing::LockKind;
using ::kelvo::testing::TempDir;

// Uses lstat, so a link reports its own mode and not its target's. A path that cannot be examined
// gives 0, which equals none of the modes the tests expect.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The files under `folder` that this process holds open although they have no name left.
std::vector<std::string> NamelessFilesHeld(const std::string& folder) {
  std::vector<std::string> held;
  std::error_code error;
  // The links under /proc/self/fd show resolved paths, so the folder must be resolved too or the
  // prefix would not match. The closing slash keeps a sibling such as hdr2 from matching hdr.
  const std::string prefix = std::filesystem::canonical(folder, error).string() + "/";
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    const std::string target = std::filesystem::read_symlink(fd.path(), error).string();
    // Linux adds " (deleted)" to the link target of an open file whose name has been removed. An
    // entry that could not be read is skipped.
    if (!error && target.starts_with(prefix) && target.ends_with(" (deleted)")) {
      held.push_back(target);
    }
  }
  return held;
}

// Gives each test its own folder with an old header to replace and a file outside that folder
// which no write may reach. Tests name files in DOS form to the file system under test and check
// the result by their real paths.
class FileSystemCreateTest : public ::testing::Test {
 protected:
  FileSystemCreateTest() {
    dir_.Write("hdr/KLV001.001", "old header");
    dir_.Write("outside/secret", "secret");
  }

  // Creates `name`, writes `content` and closes it.
  ErrorNumber WriteAll(const std::string& name, const std::string& content,
                       const CreateOptions& options = {}) {
    std::unique_ptr<RawFile> file;
    if (ErrorNumber error = files_->Create(name, options, &file)) return error;
    // On an early return the unfinished file is released without a close, which drops it and
    // leaves the name as it was.
    if (ErrorNumber error = file->Write(content.data(), content.size())) return error;
    return file->Close();
  }

  // Each of `read` is refused to OpenRead, and `created` to Create, with 5 and no file.
  void ExpectRefused(std::initializer_list<std::string> read, const std::string& created) {
    for (const std::string& name : read) {
      // A new pointer for each name, so that the null check speaks of this call alone.
      std::unique_ptr<RawFile> file;
      EXPECT_EQ(files_->OpenRead(name, &file), kAccessError) << name;
      EXPECT_EQ(file, nullptr);
    }
    std::unique_ptr<RawFile> file;
    EXPECT_EQ(files_->Create(created, &file), kAccessError) << created;
    EXPECT_EQ(file, nullptr);
  }

  // The tests pass relative paths straight to calls such as chmod and symlink, so this folder has
  // to be the current one. It is declared before the file system and therefore outlives it,
  // including any work done when that is destroyed.
  TempDir dir_{/*enter=*/true};
  std::unique_ptr<FileSystem> files_ = FileSystem::Create();
};

TEST_F(FileSystemCreateTest, TheNameKeepsTheEarlierFileUntilTheNewOneIsClosed) {
  std::unique_ptr<RawFile> file;
  ASSERT_EQ(files_->Create("HDR\\KLV001.001", &file), 0);
  ASSERT_EQ(file->Write("new header", 10), 0);
  // Read from disk while the new file is still open: the written bytes must not be visible under
  // the name yet.
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "old header");
  ASSERT_EQ(file->Close(), 0);
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "new header");
  // The listing also shows that the fresh name used during the write is gone after the close.
  EXPECT_EQ(dir_.List("hdr"), std::vector<std::string>{"KLV001.001"});

  // Released without a close: dropped, and so is the fresh name it was written under.
  ASSERT_EQ(files_->Create("HDR\\KLV001.001", &file), 0);
  ASSERT_EQ(file->Write("unfinished", 10), 0);
  file.reset();
  ASSERT_EQ(files_->Create("HDR\\KLV001.002", &file), 0);
  // This name had no earlier file, so dropping the unfinished one must leave no entry at all, as
  // the listing below checks.
  file.reset();
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "new header");
  EXPECT_EQ(dir_.List("hdr"), std::vector<std::string>{"KLV001.001"});
}

TEST_F(FileSystemCreateTest, EveryFileReplacedIsClosedOnceTheFileSystemIsGone) {
  // The check for files still held reads this folder, and without it would find nothing and pass
  // without testing anything.
  if (!std::filesystem::exists("/proc/self/fd")) GTEST_SKIP() << "no /proc/self/fd";
  // More than can wait for their last close at once, each replaced while the close of the
  // one before may still be pending, and the last few too few to wake a thread for.
  for (int round = 0; round < 43; ++round) {
    ASSERT_EQ(WriteAll("HDR\\KLV001.001", "header " + std::to_string(round)), 0);
  }
  // Destroying the file system has to finish the pending closes before it returns, because the
  // descriptors are inspected right after. Rounds run from 0 to 42, so the last content is "header
  // 42".
  files_.reset();
  EXPECT_EQ(NamelessFilesHeld(dir_.Path("hdr")), std::vector<std::string>{});
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "header 42");
  EXPECT_EQ(dir_.List("hdr"), std::vector<std::string>{"KLV001.001"});
}

TEST_F(FileSystemCreateTest, AFileWhoseWriteFailedNeverTakesItsName) {
  // A file size limit makes the disk look full (EFBIG) part way through.
  std::unique_ptr<RawFile> file;
  ASSERT_EQ(files_->Create("HDR\\KLV001.001", &file), 0);
  const std::string big(1 << 16, 'x');
  // Fills the file to exactly 65536 bytes, the limit set below, so that the next 4 bytes are the
  // first that do not fit.
  ASSERT_EQ(file->Write(big.data(), big.size()), 0);
  struct rlimit old_limit;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  struct rlimit small = old_limit;
  small.rlim_cur = 1 << 16;
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The limit holds for the whole process, so it surrounds this single write. The result is kept
  // and checked only after limit and handler are restored, so that a failed check is not reported
  // under the limit.
  const ErrorNumber write_error = file->Write("more", 4);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old_limit), 0);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(write_error, kDiskFull);
  // The close reports the earlier write error again instead of success, and the incomplete file
  // does not replace the old header.
  EXPECT_EQ(file->Close(), kDiskFull);
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "old header");
  EXPECT_EQ(dir_.List("hdr"), std::vector<std::string>{"KLV001.001"});
}

TEST_F(FileSystemCreateTest, PlantedLinksAreReplacedAndTheirTargetsUntouched) {
  const std::string secret = dir_.Path("outside/secret");
  ASSERT_EQ(::symlink(secret.c_str(), "hdr/KLV001.002"), 0);
  ASSERT_EQ(::symlink(secret.c_str(), "MENU.TXT.NEW"), 0);
  // This link sits at the very name under which the new KLV001.001 is first written, so following
  // it would overwrite the secret before any rename takes place.
  ASSERT_EQ(::symlink(secret.c_str(), ("hdr/" + FreshEntry("KLV001.001")).c_str()), 0);
  // Creating through a dangling link would make a file called nowhere in hdr; the final listing
  // shows that none appears.
  ASSERT_EQ(::symlink("nowhere", "hdr/KLV001.003"), 0);  // dangling

  CreateOptions in_place;
  in_place.whole_when_closed = false;
  EXPECT_EQ(WriteAll("HDR\\KLV001.001", "one"), 0);
  EXPECT_EQ(WriteAll("HDR\\KLV001.002", "two"), 0);
  EXPECT_EQ(WriteAll("HDR\\KLV001.003", "three"), 0);
  EXPECT_EQ(WriteAll("MENU.TXT.NEW", "menu", in_place), 0);

  EXPECT_EQ(dir_.Read("outside/secret"), "secret");
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "one");
  EXPECT_EQ(dir_.Read("hdr/KLV001.002"), "two");
  EXPECT_EQ(dir_.Read("hdr/KLV001.003"), "three");
  EXPECT_EQ(dir_.Read("MENU.TXT.NEW"), "menu");
  for (const char* name : {"hdr/KLV001.002", "hdr/KLV001.003", "MENU.TXT.NEW"}) {
    struct stat info;
    // With stat instead of lstat a remaining link would be followed to the regular secret file and
    // pass the check.
    ASSERT_EQ(::lstat(name, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << name << " is still a link";
  }
  EXPECT_EQ(dir_.List("hdr"), (std::vector<std::string>{"KLV001.001", "KLV001.002", "KLV001.003"}));
}

TEST_F(FileSystemCreateTest, ANameNearTheLongestAFolderTakesIsWrittenWholeToo) {
  // The names are 249, 250 and 248 characters long. The usual fresh form adds 11, a dot in front
  // and ".kelvo-new" behind, which would make 260, 261 and 259 and pass the limit of 255, so these
  // fresh names have to be built in a shorter way.
  const std::string head(240, 'L');
  for (const std::string& name : {head + "1.LST.BAK", head + "22.LST.BAK", head + ".TXT.NEW"}) {
    EXPECT_LE(FreshEntry(name).size(), 255u) << name;
    EXPECT_EQ(WriteAll("hdr/" + name, "whole"), 0) << name;
    EXPECT_EQ(dir_.Read("hdr/" + name), "whole") << name;
  }
  // Long names with one head keep fresh names of their own, the same in every run.
  EXPECT_NE(FreshEntry(head + "1.LST.BAK"), FreshEntry(head + "2.LST.BAK"));
  // A fresh name must be repeatable, since a later run finds the leftover of a killed one by
  // computing the same name.
  EXPECT_EQ(FreshEntry(head + "1.LST.BAK"), FreshEntry(head + "1.LST.BAK"));
  EXPECT_EQ(FreshEntry("KLV001.001"), ".KLV001.001.kelvo-new");
}

TEST_F(FileSystemCreateTest, ALeftoverOfAKilledRunIsRemovedUnlessALiveRunHoldsIt) {
  const std::string leftover = "hdr/" + FreshEntry("KLV001.001");
  dir_.Write(leftover, "half a header of a killed run");
  {
    // The lock belongs to this block and ends with it. Inside, the leftover counts as the work of
    // a live run, so creating is refused and the content stays; after the block the same leftover
    // is free to be removed.
    LockHolder live_run(dir_.Path(leftover), LockKind::kFlockExclusive);
    ASSERT_TRUE(live_run.held());
    EXPECT_EQ(WriteAll("HDR\\KLV001.001", "new"), kLocked);
    EXPECT_EQ(dir_.Read(leftover), "half a header of a killed run");
  }
  EXPECT_EQ(WriteAll("HDR\\KLV001.001", "new"), 0);
  EXPECT_EQ(dir_.Read("hdr/KLV001.001"), "new");
  EXPECT_EQ(dir_.List("hdr"), std::vector<std::string>{"KLV001.001"});
}

// The first output written to a folder clears it of every leftover of killed runs, for
// whatever output; a live run's fresh file, or one whose output a live run holds, stays.
TEST_F(FileSystemCreateTest, WritingToAFolderRemovesItsLeftoversButNotALiveRunsFiles) {
  const std::string killed_backup = "hdr/" + FreshEntry("D40.LST.BAK");
  const std::string killed_link = "hdr/" + FreshEntry("KLV001.008");
  const std::string live_fresh = "hdr/" + FreshEntry("KLV001.009");
  // Nobody locks this fresh file itself; it has to survive because its output, KLV001.010, is
  // locked below.
  const std::string live_output = "hdr/" + FreshEntry("KLV001.010");
  for (const std::string& name : {killed_backup, live_fresh, live_output}) dir_.Write(name, "x");
  // A link is resolved from its own folder, so this one reaches the secret. Clearing leftovers
  // must remove the link and not touch what it points to.
  ASSERT_EQ(::symlink("../outside/secret", killed_link.c_str()), 0);
  dir_.Write("hdr/KLV001.010", "a header that a live run replaces");
  // Begins with a dot like a fresh name but lacks the ending, so it must not be taken for a
  // leftover.
  dir_.Write("hdr/.profile", "not ours");
  LockHolder writing(dir_.Path(live_fresh), LockKind::kFlockExclusive);
  LockHolder replacing(dir_.Path("hdr/KLV001.010"), LockKind::kFlockExclusive);
  ASSERT_TRUE(writing.held() && replacing.held());

  EXPECT_EQ(WriteAll("HDR\\KLV001.001", "new"), 0);
  std::vector<std::string> left = dir_.List("hdr");
  // The expected names stand in byte order, where a dot comes before the letters.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".KLV001.009.kelvo-new", ".KLV001.010.kelvo-new",
                                            ".profile", "KLV001.001", "KLV001.010"}));
  EXPECT_EQ(dir_.Read("outside/secret"), "secret");
}

TEST_F(FileSystemCreateTest, ANewFileTakesTheModeOfWhatItReplacesOrOfItsModeSource) {
  dir_.Write("lists/A.LST", "listing");
  // The sources get different modes, 0640, 0600 and 0604, none of them the 0644 of a plain new
  // file, so a mode taken from the wrong place shows up.
  ASSERT_EQ(::chmod("lists/A.LST", 0640), 0);
  ASSERT_EQ(::chmod("hdr/KLV001.001", 0600), 0);
  dir_.Write("MENU.TXT", "installed");
  ASSERT_EQ(::chmod("MENU.TXT", 0604), 0);
  // Fixes the mask so that the result does not depend on who runs the tests: a new file with no
  // model gets 0666 without 022, which is 0644.
  const mode_t mask = ::umask(022);
  CreateOptions like_listing;
  like_listing.mode_from = "LISTS\\A.LST";
  CreateOptions in_place_like_menu;
  in_place_like_menu.whole_when_closed = false;
  in_place_like_menu.mode_from = "MENU.TXT";
  CreateOptions missing_source;
  // No such file exists. That must not make the creation fail; the file simply gets the default
  // 0644.
  missing_source.mode_from = "LISTS\\NONE.LST";
  // The mode of a file as it was opened wins over what its name holds by now.
  CreateOptions as_opened = like_listing;
  // This also carries the name of A.LST, whose mode is 0640. The expected 0604 can therefore only
  // come from the recorded mode.
  as_opened.mode_of = {true, false, ::geteuid(), ::getegid(), 0604};

  EXPECT_EQ(WriteAll("HDR\\KLV001.001", "replaced"), 0);
  EXPECT_EQ(WriteAll("HDR\\KLV001.002", "new"), 0);
  EXPECT_EQ(WriteAll("LISTS\\A.LST.BAK", "backup", like_listing), 0);
  EXPECT_EQ(WriteAll("MENU.TXT.NEW", "menu", in_place_like_menu), 0);
  EXPECT_EQ(WriteAll("HDR\\KLV001.003", "new", missing_source), 0);
  EXPECT_EQ(WriteAll("LISTS\\B.LST.BAK", "backup", as_opened), 0);
  ::umask(mask);
  EXPECT_EQ(ModeOf("hdr/KLV001.001"), 0600u);
  EXPECT_EQ(ModeOf("hdr/KLV001.002"), 0644u);
  EXPECT_EQ(ModeOf("lists/A.LST.BAK"), 0640u);
  EXPECT_EQ(ModeOf("MENU.TXT.NEW"), 0604u);
  EXPECT_EQ(ModeOf("hdr/KLV001.003"), 0644u);
  EXPECT_EQ(ModeOf("lists/B.LST.BAK"), 0604u);
}

// Until its content is written a new file is its owner's alone, whatever mode it takes
// then: nobody who opens it meanwhile reads what it is given.
TEST_F(FileSystemCreateTest, AFileBeingWrittenIsItsOwnersOnlyUntilItIsClosed) {
  // The first case sets no options, so its final 0644 has to come from this earlier file.
  ASSERT_EQ(::chmod("hdr/KLV001.001", 0644), 0);
  CreateOptions readable;
  readable.mode_of = {true, false, ::geteuid(), ::getegid(), 0644};
  CreateOptions in_place = readable;
  in_place.whole_when_closed = false;
  struct Case {
    const char* name;
    const char* path;
    CreateOptions options;
  };
  // Covers the ways to a final mode: from the file replaced, from a recorded mode under a fresh
  // name, and from a recorded mode when written in place.
  for (const Case& c : {Case{"HDR\\KLV001.001", "hdr/KLV001.001", {}},
                        Case{"HDR\\A.LST.BAK", "hdr/A.LST.BAK", readable},
                        Case{"HDR\\MENU.NEW", "hdr/MENU.NEW", in_place}}) {
    SCOPED_TRACE(c.name);
    // The name used during the write differs by case, so the new entry is found by comparing the
    // folder with what it held before.
    const std::vector<std::string> before = dir_.List("hdr");
    std::unique_ptr<RawFile> file;
    ASSERT_EQ(files_->Create(c.name, c.options, &file), 0);
    ASSERT_EQ(file->Write("content", 7), 0);
    int made = 0;
    for (const std::string& entry : dir_.List("hdr")) {
      if (std::find(before.begin(), before.end(), entry) != before.end()) continue;
      // Although each file ends as 0644, it has to be 0600 while open, even after content has been
      // written.
      EXPECT_EQ(ModeOf("hdr/" + entry), 0600u) << entry;
      ++made;
    }
    // Without this count the loop would also pass if it had found no new entry to check.
    EXPECT_EQ(made, 1);
    ASSERT_EQ(file->Close(), 0);
    EXPECT_EQ(ModeOf(c.path), 0644u);
  }
}

TEST_F(FileSystemCreateTest, OnlyRegularFilesAreReadAndNoFifoIsCreatedOver) {
  // A plain open of a fifo for reading waits for a writer, and /dev/zero never ends, so a missing
  // refusal could hang the test.
  ASSERT_EQ(::mkfifo("lists.fifo", 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", "zero.lst"), 0);
  ASSERT_EQ(::symlink("lists.fifo", "fifo.lst"), 0);
  ExpectRefused({"ZERO.LST", "FIFO.LST", "LISTS.FIFO"}, "LISTS.FIFO");
}

TEST_F(FileSystemCreateTest, DevicesNamedFromTheRootAreNeitherReadNorCreatedOver) {
#if defined(KELVO_TESTS_UNDER_QEMU)
  GTEST_SKIP() << "under qemu-user the root folder lists the target's library folder";
#endif
  // A drive followed by a backslash starts at the root, so these names lead to the real devices
  // under /dev, whose lower-case names are matched without regard to case.
  ExpectRefused({"C:\\DEV\\ZERO", "C:\\DEV\\TTY", "C:\\DEV\\NULL"}, "C:\\DEV\\NULL");
}

TEST_F(FileSystemCreateTest, AFileThisProcessHoldsOpenIsRefusedAtOnceWith55) {
  CreateOptions in_place;
  in_place.whole_when_closed = false;
  // Three files are held in different ways: one written in place, one being replaced through a
  // fresh name, and one open for reading.
  std::unique_ptr<RawFile> menu;
  ASSERT_EQ(files_->Create("MENU.TXT.NEW", in_place, &menu), 0);
  std::unique_ptr<RawFile> header;
  ASSERT_EQ(files_->Create("HDR\\KLV001.001", &header), 0);
  std::unique_ptr<RawFile> config;
  dir_.Write("CONF001.CFG", "config");
  ASSERT_EQ(files_->OpenRead("CONF001.CFG", &config), 0);

  std::unique_ptr<RawFile> again;
  EXPECT_EQ(files_->OpenRead("MENU.TXT.NEW", &again), kFileAlreadyOpen);
  EXPECT_EQ(files_->OpenRead("HDR\\KLV001.001", &again), kFileAlreadyOpen);  // the one it replaces
  EXPECT_EQ(files_->OpenRead("CONF001.CFG", &again), kFileAlreadyOpen);
  // Being held for reading is enough to refuse a replacement by the same process.
  EXPECT_EQ(files_->Create("CONF001.CFG", &again), kFileAlreadyOpen);
  EXPECT_EQ(again, nullptr);

  ASSERT_EQ(menu->Close(), 0);
  ASSERT_EQ(header->Close(), 0);
  ASSERT_EQ(config->Close(), 0);
  // The same names open again once closed, so the refusal depends on the open file and leaves
  // nothing behind.
  EXPECT_EQ(files_->OpenRead("MENU.TXT.NEW", &again), 0);
  EXPECT_EQ(again->Close(), 0);
  EXPECT_EQ(files_->OpenRead("HDR\\KLV001.001", &again), 0);
  EXPECT_EQ(again->Close(), 0);
}

}  // namespace
}  // namespace kelvo::platform
