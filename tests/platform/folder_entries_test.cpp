// Reading the entries of a listing's folder through the host's file layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/temp_dir.h"

namespace kelvo::platform {
namespace {

using ::kelvo::testing::TempDir;

// The entries as "name regular size", in byte order.
std::vector<std::string> Shown(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> shown;
  for (const FolderEntry& entry : entries) {
    shown.push_back(entry.name + (entry.regular ? " file " + std::to_string(entry.size) : " -"));
  }
  std::sort(shown.begin(), shown.end());
  return shown;
}

TEST(FolderEntriesTest, ReadsTheFolderOfAFileWithEachEntrysKindAndSize) {
  TempDir dir(/*enter=*/true);
  dir.Write("Area/FILES.BBS", "listing");
  dir.Write("Area/game.zip", std::string(1234, 'x'));
  dir.Write("Area/Empty.txt", "");
  dir.Write("Area/Sub/inner.txt", "not in the folder itself");
  const auto files = FileSystem::Create();
  const std::vector<std::string> expected = {"Empty.txt file 0", "FILES.BBS file 7", "Sub -",
                                             "game.zip file 1234"};
  // The folder is found as every name's is; the file itself need not be there.
  for (const std::string name : {"AREA\\FILES.BBS", "C:area\\NOSUCH.LST", "Area/files.bbs"}) {
    std::vector<FolderEntry> entries;
    EXPECT_EQ(files->ReadFolderOf(name, &entries), kNoError) << name;
    EXPECT_EQ(Shown(entries), expected) << name;
  }
  std::vector<FolderEntry> here;
  EXPECT_EQ(files->ReadFolderOf("FILES.BBS", &here), kNoError);
  EXPECT_EQ(Shown(here), std::vector<std::string>{"Area -"});
}

TEST(FolderEntriesTest, AFolderThatIsNotThereIsAnError) {
  TempDir dir(/*enter=*/true);
  const auto files = FileSystem::Create();
  std::vector<FolderEntry> entries{{"stale", true, 1}};
  EXPECT_EQ(files->ReadFolderOf("NOWHERE\\FILES.BBS", &entries), kPathNotFound);
  EXPECT_TRUE(entries.empty());
}

}  // namespace
}  // namespace kelvo::platform
