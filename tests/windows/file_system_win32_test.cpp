// The Windows file layer on a real disk: its error numbers, a file held by a second
// Windows process, the menu swap, and a whole run that waits for a held listing.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "e2e/board_run.h"
#include "platform/file_system.h"
#include "support/listings.h"
#include "support/temp_dir.h"
#include "windows/file_holder.h"

namespace kelvo::platform {
namespace {

using ::kelvo::testing::FileHolder;
using ::kelvo::testing::HoldKind;
using ::kelvo::testing::TempDir;

// Runs the Windows file layer against real files in a temporary directory and checks the error
// number that each call returns. Tests prepare and read back files through `dir_`, act through
// `files_`, and use a FileHolder where a second process must be in the way. Relative names given
// to `files_` reach the same files because the directory is entered first.
class WindowsFileSystemTest : public ::testing::Test {
 protected:
  // Closes the file again on success, so that a probe leaves nothing open to turn a later call
  // into kFileAlreadyOpen.
  ErrorNumber OpenRead(const std::string& name) {
    std::unique_ptr<RawFile> file;
    const ErrorNumber error = files_->OpenRead(name, &file);
    if (file) file->Close();
    return error;
  }
  // A successful probe is not harmless: its close puts an empty file under `name`.
  ErrorNumber Create(const std::string& name) {
    std::unique_ptr<RawFile> file;
    const ErrorNumber error = files_->Create(name, &file);
    if (file) file->Close();
    return error;
  }

  // Declared before `files_`, so the directory outlives the file layer when the members are
  // destroyed in reverse order.
  TempDir dir_{/*enter=*/true};
  std::unique_ptr<FileSystem> files_ = FileSystem::Create();
};

TEST_F(WindowsFileSystemTest, WindowsErrorsHaveKelvosNumbers) {
  dir_.Write("lists\\DIR1.LST", "x\r\n");
  dir_.MakeDirs("folder");
  dir_.Write("READONLY.TXT", "kept\r\n");
  ::SetFileAttributesW(std::filesystem::path(dir_.Path("READONLY.TXT")).wstring().c_str(),
                       FILE_ATTRIBUTE_READONLY);
  struct Case {
    const char* what;
    ErrorNumber error;
    ErrorNumber expected;
  };
  // The calls run from top to bottom while the array is built, before any result is compared. The
  // last one has no backslash after the colon: with a directory on C: it opens "C:LISTS\dir1.lst",
  // which Windows resolves against the current directory of that drive.
  const Case cases[] = {
      {"missing file", OpenRead("lists\\NONE.LST"), kFileNotFound},
      {"missing folder", OpenRead("nowhere\\DIR1.LST"), kPathNotFound},
      {"create in a missing folder", Create("nowhere\\NEW.TXT"), kPathNotFound},
      {"a folder read", OpenRead("folder"), kAccessError},
      {"a folder created over", Create("folder"), kAccessError},
      {"a device read", OpenRead("NUL"), kAccessError},
      {"a read-only file created over", Create("READONLY.TXT"), kAccessError},
      {"a wildcard", OpenRead("lists\\*.LST"), kBadFileName},
      {"an empty name", OpenRead(""), kBadFileName},
      {"delete a missing file", files_->Delete("lists\\NONE.LST"), kFileNotFound},
      {"rename a missing file", files_->Rename("lists\\NONE.LST", "X.LST"), kFileNotFound},
      {"drive letter and any case", OpenRead(dir_.path().substr(0, 2) + "LISTS\\dir1.lst"),
       kNoError},
  };
  // EXPECT lets the loop go on after a mismatch, so the read-only attribute is still taken off
  // below.
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
  ::SetFileAttributesW(std::filesystem::path(dir_.Path("READONLY.TXT")).wstring().c_str(),
                       FILE_ATTRIBUTE_NORMAL);
  // The refused Create must not have emptied the file.
  EXPECT_EQ(dir_.Read("READONLY.TXT"), "kept\r\n");
}

TEST_F(WindowsFileSystemTest, AFileHeldByAnotherProcessIs70UntilItLetsGo) {
  for (HoldKind kind : {HoldKind::kNoSharing, HoldKind::kRangeLock}) {
    SCOPED_TRACE(kind == HoldKind::kNoSharing ? "no sharing" : "range lock");
    // Both files are written anew because each round ends with OTHER.TXT renamed over HELD.LST.
    dir_.Write("HELD.LST", "held\r\n");
    dir_.Write("OTHER.TXT", "other\r\n");
    FileHolder holder(dir_.Path("HELD.LST"), kind);
    ASSERT_TRUE(holder.held());
    // The range-lock helper shares the file fully, so opening it is not refused by sharing; the
    // layer has to notice the lock itself.
    EXPECT_EQ(OpenRead("HELD.LST"), kLocked);
    EXPECT_EQ(Create("HELD.LST"), kLocked);
    if (kind == HoldKind::kNoSharing) {
      // A range lock keeps others from the bytes, not from the name.
      EXPECT_EQ(files_->Delete("HELD.LST"), kLocked);
      EXPECT_EQ(files_->Rename("HELD.LST", "MOVED.LST"), kLocked);
      // Here the source is free and only the target is held.
      EXPECT_EQ(files_->Rename("OTHER.TXT", "HELD.LST"), kLocked);
    }
    // Waits for the helper to exit, so its handle is gone before the next open.
    holder.Release();
    EXPECT_EQ(OpenRead("HELD.LST"), kNoError);
    EXPECT_EQ(dir_.Read("HELD.LST"), "held\r\n");
    EXPECT_EQ(dir_.Read("OTHER.TXT"), "other\r\n");
    EXPECT_EQ(files_->Rename("OTHER.TXT", "HELD.LST"), kNoError);
    EXPECT_EQ(dir_.Read("HELD.LST"), "other\r\n");
  }
}

TEST_F(WindowsFileSystemTest, TheSwapReplacesTheInstalledFileInOneStep) {
  dir_.Write("MENU.TXT", "installed\r\n");
  std::unique_ptr<RawFile> menu;
  // With these options the new file stands under its own name before Close, unlike the files made
  // by the two-argument Create.
  ASSERT_EQ(files_->Create("MENU.TXT.NEW", CreateOptions{false, "MENU.TXT"}, &menu), kNoError);
  ASSERT_EQ(menu->Write("new menu\r\n", 10), kNoError);
  // Written in place, and nobody else can open it meanwhile.
  EXPECT_TRUE(dir_.Exists("MENU.TXT.NEW"));
  // The helper asks for read and write access without sharing, which fails while `menu` is open,
  // so it answers "failed" and `held()` stays false.
  FileHolder reader(dir_.Path("MENU.TXT.NEW"), HoldKind::kNoSharing);
  EXPECT_FALSE(reader.held());
  ASSERT_EQ(menu->Close(), kNoError);

  // The target is spelled in lower case, yet the listing below must still show MENU.TXT.
  ASSERT_EQ(files_->Rename("MENU.TXT.NEW", "menu.txt"), kNoError);
  EXPECT_EQ(dir_.Read("MENU.TXT"), "new menu\r\n");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"MENU.TXT"});
}

TEST_F(WindowsFileSystemTest, AFileCreatedWholeTakesItsNameOnlyWhenClosed) {
  dir_.Write("KLV001.001", "old\r\n");
  ::SetFileAttributesW(std::filesystem::path(dir_.Path("KLV001.001")).wstring().c_str(),
                       FILE_ATTRIBUTE_HIDDEN);
  {  // let go without a close: the earlier file stays
    // Leaving the block destroys the RawFile without Close, which must drop the partial text and
    // its work file.
    std::unique_ptr<RawFile> header;
    ASSERT_EQ(files_->Create("klv001.001", &header), kNoError);
    EXPECT_EQ(header->Write("part", 4), kNoError);
  }
  EXPECT_EQ(dir_.Read("KLV001.001"), "old\r\n");
  // The one name expected is a hidden file, so List() shows hidden files too and a forgotten work
  // file would be seen.
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"KLV001.001"});

  // A killed run's leftover is cleared away; the new file keeps the hidden attribute.
  dir_.Write(".KLV001.001.kelvo-new", "leftover");
  std::unique_ptr<RawFile> header;
  ASSERT_EQ(files_->Create("KLV001.001", &header), kNoError);
  ASSERT_EQ(header->Write("new\r\n", 5), kNoError);
  ASSERT_EQ(header->Close(), kNoError);
  EXPECT_EQ(dir_.Read("KLV001.001"), "new\r\n");
  EXPECT_EQ(dir_.List(), std::vector<std::string>{"KLV001.001"});
  const DWORD attributes =
      ::GetFileAttributesW(std::filesystem::path(dir_.Path("KLV001.001")).wstring().c_str());
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(WindowsFileSystemTest, FilesOfOursAre55AndALiveRunsWorkFileIs70) {
  dir_.Write("DIR1.LST", "x\r\n");
  std::unique_ptr<RawFile> listing;
  // The folder "lists" does not exist here, and the case differs, yet the open file must be
  // recognised as DIR1.LST in the next two calls.
  ASSERT_EQ(files_->OpenRead("lists\\..\\dir1.lst", &listing), kNoError);
  EXPECT_EQ(OpenRead("DIR1.LST"), kFileAlreadyOpen);
  EXPECT_EQ(Create("DIR1.LST"), kFileAlreadyOpen);
  listing->Close();
  std::unique_ptr<RawFile> header;
  ASSERT_EQ(files_->Create("KLV001.001", &header), kNoError);
  // No KLV001.001 is on disk until the close, but the name already counts as open, not as missing.
  EXPECT_EQ(OpenRead("KLV001.001"), kFileAlreadyOpen);
  EXPECT_EQ(Create("KLV001.001"), kFileAlreadyOpen);
  header->Close();
  EXPECT_EQ(OpenRead("KLV001.001"), kNoError);

  dir_.Write(".KLV001.002.kelvo-new", "another run writes this");
  // Unlike a killed run's leftover, this work file is held by a live process, so Create must
  // report it rather than clear it away.
  FileHolder other_run(dir_.Path(".KLV001.002.kelvo-new"), HoldKind::kNoSharing);
  ASSERT_TRUE(other_run.held());
  EXPECT_EQ(Create("KLV001.002"), kLocked);
}

TEST(WindowsRunTest, AListingHeldByAnotherProcessIsWaitedForThenCounted) {
  e2e::ScratchBoard board;
  board.Write("CONF001.CFG", "Held Board\r\nMENU.TXT,\r\n1,lists\\DIR1.LST,First\r\n");
  board.Write("lists/DIR1.LST", testing::Listing(3, 100));
  FileHolder holder(board.dir() / "lists" / "DIR1.LST", HoldKind::kNoSharing);
  ASSERT_TRUE(holder.held());
  // The run blocks while it waits, so it needs its own thread; this one lets go of the listing.
  auto run = std::async(std::launch::async, [&] { return board.Run("CONF001.CFG /M"); });
  // Let go while Kelvo counts down its first wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  holder.Release();
  // `get()` waits for the run to end, so the output is read only after it is complete.
  EXPECT_EQ(run.get(), 0);
  EXPECT_NE(board.output().find("Waiting for File ....  = "), std::string::npos) << board.output();
  // The plain log's lines end in CR LF.
  const std::string& log = board.output();
  // Checks the byte before every LF: in "ab\r\n" the LF is at 3 and byte 2 must be CR. The test
  // `at > 0` keeps an LF at the very start from reading before the string.
  for (std::size_t at = log.find('\n'); at != std::string::npos; at = log.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && log[at - 1] == '\r') << "a line end without CR at byte " << at;
  }
  const std::string menu = board.Read("MENU.TXT");
  EXPECT_NE(menu.find("First"), std::string::npos) << menu;
  EXPECT_NE(menu.find("      3"), std::string::npos) << menu;
}

}  // namespace
}  // namespace kelvo::platform
