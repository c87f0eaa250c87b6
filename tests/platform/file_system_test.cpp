/*
 * Exercises the file system on a real temporary folder: DOS names are resolved to files whatever
 * their case, files are read, written, renamed and deleted, and failures come back as error
 * numbers. Small helpers run a whole open, transfer and close and pass on the first error. Tests
 * change the folder both through the file system and behind its back, as its lookups must follow
 * both. The last tests wrap it in a layer that injects errors, to show that this layer counts,
 * fails and recovers as told.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/fault_file_system.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"

namespace kelvo::platform {
namespace {

using ::kelvo::testing::FaultFileSystem;
using ::kelvo::testing::LockKind;
using ::kelvo::testing::Op;
using ::kelvo::testing::OtherProcessCanLock;
using ::kelvo::testing::TempDir;

// Reads a whole file in small pieces, so that reads ending mid-buffer are exercised.
ErrorNumber ReadAll(FileSystem& files, const std::string& name, std::string* content) {
  std::unique_ptr<RawFile> file;
  if (ErrorNumber error = files.OpenRead(name, &file)) return error;
  // Cleared only after the open succeeds, so a caller's earlier content survives a failed open.
  content->clear();
  char buffer[3];
  std::size_t got = 0;
  // A read that delivers 0 bytes is the end of the file. "menu" takes three reads, of 3, 1 and 0
  // bytes.
  do {
    if (ErrorNumber error = file->Read(buffer, sizeof buffer, &got)) return error;
    content->append(buffer, got);
  } while (got > 0);
  return file->Close();
}

ErrorNumber WriteAll(FileSystem& files, const std::string& name, const std::string& content) {
  std::unique_ptr<RawFile> file;
  if (ErrorNumber error = files.Create(name, &file)) return error;
  // An error here returns without a close; the pointer then releases the unfinished file.
  if (ErrorNumber error = file->Write(content.data(), content.size())) return error;
  return file->Close();
}

// The absolute DOS form of `path`: drive, backslashes.
std::string DosForm(std::string path) {
  // Expects an absolute path, so that the result has a backslash after the drive and starts at the
  // root.
  std::replace(path.begin(), path.end(), '/', '\\');
  return "C:" + path;
}

// The length is given because the text would otherwise end at the zero byte: five letters, CR, LF,
// zero and 0x1A make 9. The last two must come through as ordinary content and not end the file.
const std::string kListing("lists\r\n\0\x1a", 9);

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystemTest() {
    dir_.Write("Board/Lists/list.txt", kListing);
    dir_.Write("menu.txt", "menu");
    dir_.Write("conf001.cfg", "conf");
    // These two names differ only in case, so a lookup has to choose. In byte order "Dup.txt"
    // comes first, since D is 0x44 and d is 0x64.
    dir_.Write("Dup.txt", "upper D");
    dir_.Write("dUP.txt", "lower d");
  }

  TempDir dir_{/*enter=*/true};
  std::unique_ptr<FileSystem> files_ = FileSystem::Create();
};

TEST_F(FileSystemTest, OpenReadResolvesDosNames) {
  // Accepted variations are either kind of slash, doubled separators, a drive with or without a
  // path from the root, blanks at the end, and single or double dots as folders.
  const struct {
    std::string name;
    std::string content;
  } cases[] = {
      {"BOARD\\LISTS\\LIST.TXT", kListing},
      {"Board/Lists/list.txt", kListing},
      {"c:BOARD\\LISTS\\LIST.TXT", kListing},
      {"BOARD\\\\LISTS\\LIST.TXT", kListing},
      {DosForm(dir_.path()) + "\\BOARD\\LISTS\\LIST.TXT", kListing},
      {"CONF001.CFG ", "conf"},
      {"CONF001.CFG   ", "conf"},
      {".\\BOARD\\..\\MENU.TXT", "menu"},
      {"menu.txt", "menu"},
      {"dUP.txt", "lower d"},  // an exact match wins over the first in byte order
      {"DUP.TXT", "upper D"},  // else the first in byte order
      {"dup.txt", "upper D"},
  };
  for (const auto& c : cases) {
    std::string content;
    EXPECT_EQ(ReadAll(*files_, c.name, &content), 0) << c.name;
    EXPECT_EQ(content, c.content) << c.name;
  }
}

// Its size at the open tells where a file ends, with no read to be told so; a size of 0
// (an empty file, or one of the kernel's that reports none) is read to its end.
TEST_F(FileSystemTest, ReadingEndsAtTheSizeTheFileHadWhenOpened) {
  dir_.Write("grows.txt", "first");
  dir_.Write("empty.txt", "");
  std::unique_ptr<RawFile> grows, empty;
  ASSERT_EQ(files_->OpenRead("GROWS.TXT", &grows), 0);
  ASSERT_EQ(files_->OpenRead("EMPTY.TXT", &empty), 0);
  // Both files grow through another stream after they were opened, as if a different program were
  // still writing to them.
  std::ofstream(dir_.path() + "/grows.txt", std::ios::app) << " and more";
  std::ofstream(dir_.path() + "/empty.txt", std::ios::app) << "late";
  std::string content;
  char buffer[3];
  std::size_t got = 0;
  // The 5 bytes arrive as 3 and 2; the next read must give 0 although the file is longer by now.
  do {
    ASSERT_EQ(grows->Read(buffer, sizeof buffer, &got), 0);
    content.append(buffer, got);
  } while (got > 0);
  EXPECT_EQ(content, "first");
  // A size of 0 at the open sets no end, so the bytes added later are read: the first three of
  // "late".
  ASSERT_EQ(empty->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "lat");
}

// A listing past 4 GiB (sparse, so cheap to make) opens, with its whole size in its stamp
// and its bytes read from the start: file offsets and sizes are 64 bits on a 32-bit
// processor too. (Reading it to the end would cost seconds for no further check.)
TEST_F(FileSystemTest, AFilePast4GiBOpensWithItsWholeSize) {
  // This is 4294967303. With the 5 bytes written there the size is 4294967308, which would shrink
  // to 12 if kept in 32 bits.
  const std::uint64_t gap = (std::uint64_t{1} << 32) + 7;
  {
    std::ofstream out(dir_.path() + "/huge.lst", std::ios::binary);
    out << "FIRST";
    // Seeking past the end leaves a hole that takes up next to no disk space. The enclosing block
    // closes the stream, so all bytes are on disk before the open.
    out.seekp(static_cast<std::streamoff>(gap));
    out << "END\r\n";
    ASSERT_TRUE(out.good());
  }
  std::unique_ptr<RawFile> file;
  ASSERT_EQ(files_->OpenRead("HUGE.LST", &file), 0);
  EXPECT_EQ(file->Stamp().size, gap + 5);
  char buffer[5];
  std::size_t got = 0;
  ASSERT_EQ(file->Read(buffer, sizeof buffer, &got), 0);
  EXPECT_EQ(std::string(buffer, got), "FIRST");
  EXPECT_EQ(file->Close(), 0);
}

TEST_F(FileSystemTest, WritingKeepsTheCaseFoundOnDisk) {
  dir_.Write("menu.txt.new", "old");
  dir_.MakeDirs("Board/Hdrs");
  // An existing file keeps the lower case it has on disk, while the new NEWFILE.TXT below takes
  // its case from the request.
  EXPECT_EQ(WriteAll(*files_, "MENU.TXT.NEW", "new"), 0);
  EXPECT_EQ(WriteAll(*files_, "NEWFILE.TXT", "fresh"), 0);
  // The folder is matched to Board/Hdrs without regard to case and the blank at the end is
  // dropped, so the file is called DIR1.HDR.
  EXPECT_EQ(WriteAll(*files_, "C:BOARD\\HDRS\\DIR1.HDR ", "header"), 0);
  EXPECT_EQ(dir_.Read("menu.txt.new"), "new");
  EXPECT_EQ(dir_.Read("NEWFILE.TXT"), "fresh");
  EXPECT_EQ(dir_.List("Board/Hdrs"), std::vector<std::string>{"DIR1.HDR"});

  // The target exists, so the renamed file takes over its spelling, menu.txt, and not the MENU.TXT
  // asked for.
  EXPECT_EQ(files_->Rename("MENU.TXT.NEW", "MENU.TXT"), 0);
  EXPECT_EQ(dir_.Read("menu.txt"), "new");
  EXPECT_EQ(files_->Delete("NEWFILE.txt"), 0);
  EXPECT_EQ(files_->Delete("BOARD\\LISTS\\LIST.TXT"), 0);
  EXPECT_EQ(dir_.List(),
            (std::vector<std::string>{"Board", "Dup.txt", "conf001.cfg", "dUP.txt", "menu.txt"}));
  EXPECT_TRUE(dir_.List("Board/Lists").empty());
}

TEST_F(FileSystemTest, CreatingReplacesAnEarlierFileWhole) {
  dir_.Write("OLD.TXT", "a much longer earlier content");
  // Shorter content over longer would show any tail of the earlier file left behind; the empty one
  // below must still replace it.
  EXPECT_EQ(WriteAll(*files_, "OLD.TXT", "short"), 0);
  EXPECT_EQ(dir_.Read("OLD.TXT"), "short");
  EXPECT_EQ(WriteAll(*files_, "OLD.TXT", ""), 0);
  EXPECT_EQ(dir_.Read("OLD.TXT"), "");
  EXPECT_EQ(WriteAll(*files_, "OLD.TXT", "longer than before"), 0);
  EXPECT_EQ(dir_.Read("OLD.TXT"), "longer than before");
}

// The case-insensitive index must follow changes, ours and other programs'.
TEST_F(FileSystemTest, LookupFollowsDirectoryChanges) {
  std::string content;
  // A failed lookup must not be remembered as final: the file is added next without the file
  // system being told.
  EXPECT_EQ(ReadAll(*files_, "LATE.TXT", &content), 53);
  dir_.Write("late.txt", "late");
  EXPECT_EQ(ReadAll(*files_, "LATE.TXT", &content), 0);
  EXPECT_EQ(content, "late");

  EXPECT_EQ(WriteAll(*files_, "Fresh.txt", "1"), 0);
  EXPECT_EQ(ReadAll(*files_, "FRESH.TXT", &content), 0);
  // After the rename the old name has to be forgotten and the new one found, again without regard
  // to case.
  EXPECT_EQ(files_->Rename("FRESH.TXT", "Moved.txt"), 0);
  EXPECT_EQ(ReadAll(*files_, "MOVED.TXT", &content), 0);
  EXPECT_EQ(ReadAll(*files_, "FRESH.TXT", &content), 53);
  EXPECT_EQ(WriteAll(*files_, "FRESH.TXT", "2"), 0);  // a new file: the case as written
  EXPECT_EQ(files_->Delete("MOVED.TXT"), 0);
  // The deleted file was spelled Moved.txt. Had its entry stayed in the index, the new file would
  // get that spelling instead of the one given here.
  EXPECT_EQ(WriteAll(*files_, "MOVED.TXT", "3"), 0);
  ::unlink("late.txt");
  // The file was removed directly on disk, so the remembered lower-case name must not be used
  // again.
  EXPECT_EQ(WriteAll(*files_, "LATE.TXT", "4"), 0);
  EXPECT_TRUE(dir_.Exists("FRESH.TXT"));
  EXPECT_TRUE(dir_.Exists("MOVED.TXT"));
  EXPECT_TRUE(dir_.Exists("LATE.TXT"));
  EXPECT_FALSE(dir_.Exists("Moved.txt"));
  EXPECT_FALSE(dir_.Exists("late.txt"));
}

// A board's header files all go into one directory: every name must be found without
// reading the directory again. Done quadratically, this takes minutes.
TEST_F(FileSystemTest, ManyNamesInOneDirectoryStayFast) {
  constexpr int kFiles = 20000;
  dir_.MakeDirs("hdrs");
  const auto start = std::chrono::steady_clock::now();
  char name[32];
  // The first pass adds 20000 names and the second finds the same files by upper-case names, 40000
  // creations in all. The count afterwards stays at 20000, which shows that no name was missed and
  // made a second time.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kFiles; ++i) {
      std::snprintf(name, sizeof name, pass == 0 ? "hdrs\\h%05d.hdr" : "HDRS\\H%05d.HDR", i);
      std::unique_ptr<RawFile> file;
      ASSERT_EQ(files_->Create(name, &file), 0) << name;
      ASSERT_EQ(file->Close(), 0);
    }
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  EXPECT_EQ(dir_.List("hdrs").size(), static_cast<std::size_t>(kFiles));
  EXPECT_LT(seconds.count(), 60);
}

TEST_F(FileSystemTest, FailuresHaveTheirErrorNumbers) {
  dir_.MakeDirs("Empty");
  // A link to itself can never be resolved, so opening it fails with an error of its own kind.
  ASSERT_EQ(::symlink("loop", "loop"), 0);
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);  // opening it would wait for a writer
  const std::string too_long(300, 'A');
  enum Action { kRead, kCreate, kDelete, kRename };
  // The numbers separate the causes: 53 for a missing file, 76 when a folder on the way is missing
  // or is a file, 75 for something that is not a regular file, and 64 for a name that cannot be
  // used or resolved.
  const struct {
    Action action;
    std::string name;
    std::string to;
    ErrorNumber error;
  } cases[] = {
      {kRead, "MISSING.TXT", "", 53},
      {kRead, "NODIR\\MENU.TXT", "", 76},
      {kRead, "NODIR\\DEEPER\\MENU.TXT", "", 76},
      {kRead, "MENU.TXT\\X", "", 76},
      {kRead, "EMPTY", "", 75},
      {kRead, "EMPTY\\", "", 75},
      {kRead, "", "", 64},
      {kRead, "   ", "", 64},
      {kRead, "C:", "", 64},
      {kRead, std::string("MENU\0TXT", 8), "", 64},
      {kRead, too_long, "", 64},
      {kRead, "LOOP", "", 64},
      {kRead, "PIPE", "", 75},
      {kCreate, "PIPE", "", 75},
      {kCreate, "NODIR\\NEW.TXT", "", 76},
      {kCreate, "EMPTY", "", 75},
      {kCreate, too_long, "", 64},
      {kDelete, "MISSING.TXT", "", 53},
      {kDelete, "NODIR\\MENU.TXT", "", 76},
      {kDelete, "EMPTY", "", 75},
      {kRename, "MISSING.TXT", "X.TXT", 53},
      {kRename, "NODIR\\MENU.TXT", "X.TXT", 76},
      {kRename, "MENU.TXT", "NODIR\\MENU.TXT", 76},
      {kRename, "MENU.TXT", "EMPTY", 75},
      {kRename, "EMPTY", "X", 75},
  };
  for (const auto& c : cases) {
    std::unique_ptr<RawFile> file;
    ErrorNumber error = 0;
    switch (c.action) {
      case kRead:
        error = files_->OpenRead(c.name, &file);
        break;
      case kCreate:
        error = files_->Create(c.name, &file);
        break;
      case kDelete:
        error = files_->Delete(c.name);
        break;
      case kRename:
        error = files_->Rename(c.name, c.to);
        break;
    }
    // Only the first 20 characters are shown, as one of the names has 300.
    EXPECT_EQ(error, c.error) << c.action << " " << c.name.substr(0, 20) << " " << c.to;
    EXPECT_EQ(file, nullptr);
  }
  // None of the refused steps may have changed the disk, not even the renames and deletes.
  EXPECT_EQ(dir_.Read("menu.txt"), "menu");
  EXPECT_EQ(dir_.List(), (std::vector<std::string>{"Board", "Dup.txt", "Empty", "conf001.cfg",
                                                   "dUP.txt", "loop", "menu.txt", "pipe"}));
}

// A folder's entries are what the folder holds: a link, even to a regular file, is none.
TEST_F(FileSystemTest, AFolderReadFollowsNoLink) {
  dir_.Write("Area/real.zip", "12345");
  ASSERT_EQ(::symlink("real.zip", dir_.Path("Area/link.zip").c_str()), 0);
  std::vector<FolderEntry> entries;
  // The argument names a file whose folder is to be read; the file itself does not exist here and
  // need not.
  ASSERT_EQ(files_->ReadFolderOf("AREA\\FILES.BBS", &entries), 0);
  // Sorted by name so that the checks do not depend on the order in which the folder is read.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "link.zip");
  EXPECT_FALSE(entries[0].regular);
  EXPECT_EQ(entries[1].name, "real.zip");
  EXPECT_TRUE(entries[1].regular);
  EXPECT_EQ(entries[1].size, 5u);
}

TEST_F(FileSystemTest, FaultsWearOffAfterTheirCount) {
  FaultFileSystem faulty(*files_);
  // A fault applies to names that contain the given text, here one with folders in front. This one
  // fails twice and then lets calls through.
  faulty.Fail(Op::kOpenRead, "LIST.TXT", 70, /*times=*/2);
  faulty.Fail(Op::kRead, "MENU", 57, /*times=*/1, /*skip=*/1);
  std::string content;
  EXPECT_EQ(ReadAll(faulty, "BOARD\\LISTS\\LIST.TXT", &content), 70);
  // With one read skipped, the first 3 bytes arrive and the second read fails, which uses up the
  // fault for the later attempt.
  EXPECT_EQ(ReadAll(faulty, "MENU.TXT", &content), 57);  // its first read passes
  EXPECT_EQ(ReadAll(faulty, "BOARD\\LISTS\\LIST.TXT", &content), 70);
  EXPECT_EQ(ReadAll(faulty, "BOARD\\LISTS\\LIST.TXT", &content), 0);
  EXPECT_EQ(content.substr(0, 5), "lists");
  EXPECT_EQ(ReadAll(faulty, "MENU.TXT", &content), 0);
  EXPECT_EQ(content, "menu");
  // Calls that were made to fail are counted too: three for the listing and two for the menu make
  // 5.
  EXPECT_EQ(faulty.Calls(Op::kOpenRead, "LIST.TXT"), 3);
  EXPECT_EQ(faulty.Calls(Op::kOpenRead), 5);
}

TEST_F(FileSystemTest, FaultsLeaveTheDiskAlone) {
  FaultFileSystem faulty(*files_);
  // With no count given a fault does not wear off, so both creations below fail.
  faulty.Fail(Op::kCreate, "NEW", 61);
  faulty.Fail(Op::kRename, "MENU.TXT", 74);
  faulty.Fail(Op::kDelete, "", 53);
  faulty.Fail(Op::kClose, "CONF", 57);
  std::unique_ptr<RawFile> file;
  EXPECT_EQ(faulty.Create("MENU.NEW", &file), 61);
  EXPECT_EQ(faulty.Create("MENU.NEW", &file), 61);
  // The fault names the target and not the source, so a rename is matched by its new name as well.
  EXPECT_EQ(faulty.Rename("CONF001.CFG", "MENU.TXT"), 74);
  EXPECT_EQ(faulty.Delete("MENU.TXT"), 53);
  EXPECT_EQ(dir_.List(),
            (std::vector<std::string>{"Board", "Dup.txt", "conf001.cfg", "dUP.txt", "menu.txt"}));
  // A failed close still lets go of the file.
  ASSERT_EQ(faulty.OpenRead("CONF001.CFG", &file), 0);
  // A file open for reading holds a shared lock, which keeps others from an exclusive one. This
  // proves that the lock exists before the close is tested.
  EXPECT_FALSE(OtherProcessCanLock(dir_.Path("conf001.cfg"), LockKind::kFlockExclusive));
  EXPECT_EQ(file->Close(), 57);
  EXPECT_TRUE(OtherProcessCanLock(dir_.Path("conf001.cfg"), LockKind::kFlockExclusive));
  EXPECT_EQ(faulty.Calls(Op::kCreate, "MENU"), 2);
}

}  // namespace
}  // namespace kelvo::platform
