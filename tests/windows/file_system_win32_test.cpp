// The Windows file layer on a real disk: its error numbers, a file held by a second
// Windows process, the menu swap, and a whole run that waits for a held listing.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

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

class WindowsFileSystemTest : public ::testing::Test {
 protected:
  ErrorNumber OpenRead(const std::string& name) {
    std::unique_ptr<RawFile> file;
    const ErrorNumber error = files_->OpenRead(name, &file);
    if (file) file->Close();
    return error;
  }
  ErrorNumber Create(const std::string& name) {
    std::unique_ptr<RawFile> file;
    const ErrorNumber error = files_->Create(name, &file);
    if (file) file->Close();
    return error;
  }

  TempDir dir_{/*enter=*/true};
  std::unique_ptr<FileSystem> files_ = FileSystem::Create();
};

TEST_F(WindowsFileSystemTest, WindowsErrorsHaveKelvosNumbers) {
  dir_.Write("lists\\DIR1.LST", "x\r\n");
  dir_.MakeDirs("folder");
  struct Case {
    const char* what;
    ErrorNumber error;
    ErrorNumber expected;
  };
  const Case cases[] = {
      {"missing file", OpenRead("lists\\NONE.LST"), kFileNotFound},
      {"missing folder", OpenRead("nowhere\\DIR1.LST"), kPathNotFound},
      {"create in a missing folder", Create("nowhere\\NEW.TXT"), kPathNotFound},
      {"a folder read", OpenRead("folder"), kAccessError},
      {"a folder created over", Create("folder"), kAccessError},
      {"a device read", OpenRead("NUL"), kAccessError},
      {"a wildcard", OpenRead("lists\\*.LST"), kBadFileName},
      {"an empty name", OpenRead(""), kBadFileName},
      {"delete a missing file", files_->Delete("lists\\NONE.LST"), kFileNotFound},
      {"rename a missing file", files_->Rename("lists\\NONE.LST", "X.LST"), kFileNotFound},
      {"drive letter and any case", OpenRead(dir_.path().substr(0, 2) + "LISTS\\dir1.lst"),
       kNoError},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected) << c.what;
}

TEST_F(WindowsFileSystemTest, AFileHeldByAnotherProcessIs70UntilItLetsGo) {
  for (HoldKind kind : {HoldKind::kNoSharing, HoldKind::kRangeLock}) {
    SCOPED_TRACE(kind == HoldKind::kNoSharing ? "no sharing" : "range lock");
    dir_.Write("HELD.LST", "held\r\n");
    dir_.Write("OTHER.TXT", "other\r\n");
    FileHolder holder(dir_.Path("HELD.LST"), kind);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(OpenRead("HELD.LST"), kLocked);
    EXPECT_EQ(Create("HELD.LST"), kLocked);
    if (kind == HoldKind::kNoSharing) {
      // A range lock keeps others from the bytes, not from the name.
      EXPECT_EQ(files_->Delete("HELD.LST"), kLocked);
      EXPECT_EQ(files_->Rename("HELD.LST", "MOVED.LST"), kLocked);
      EXPECT_EQ(files_->Rename("OTHER.TXT", "HELD.LST"), kLocked);
    }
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
  ASSERT_EQ(files_->Create("MENU.TXT.NEW", &menu), kNoError);
  ASSERT_EQ(menu->Write("new menu\r\n", 10), kNoError);
  // Nobody else can open the new menu while it is being written.
  FileHolder reader(dir_.Path("MENU.TXT.NEW"), HoldKind::kNoSharing);
  EXPECT_FALSE(reader.held());
  ASSERT_EQ(menu->Close(), kNoError);

  ASSERT_EQ(files_->Rename("MENU.TXT.NEW", "menu.txt"), kNoError);
  EXPECT_EQ(dir_.Read("MENU.TXT"), "new menu\r\n");
  EXPECT_FALSE(dir_.Exists("MENU.TXT.NEW"));
}

TEST(WindowsRunTest, AListingHeldByAnotherProcessIsWaitedForThenCounted) {
  e2e::ScratchBoard board;
  board.Write("CONF001.CFG", "Held Board\r\nMENU.TXT,\r\n1,lists\\DIR1.LST,First\r\n");
  board.Write("lists/DIR1.LST", testing::Listing(3, 100));
  FileHolder holder(board.dir() / "lists" / "DIR1.LST", HoldKind::kNoSharing);
  ASSERT_TRUE(holder.held());
  auto run = std::async(std::launch::async, [&] { return board.Run("CONF001.CFG /M"); });
  // Let go while Kelvo counts down its first wait.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  holder.Release();
  EXPECT_EQ(run.get(), 0);
  EXPECT_NE(board.output().find("Waiting for File ....  = "), std::string::npos) << board.output();
  const std::string menu = board.Read("MENU.TXT");
  EXPECT_NE(menu.find("First"), std::string::npos) << menu;
  EXPECT_NE(menu.find("      3"), std::string::npos) << menu;
}

}  // namespace
}  // namespace kelvo::platform
