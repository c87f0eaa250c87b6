// The version resources of kelvo.exe and kelvo-view.exe, read back as Explorer reads them.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kelvo {
namespace {

// A value of the US English, Unicode block of the file's string table ("" when missing).
std::wstring VersionString(const std::vector<char>& block, const wchar_t* name) {
  // For "ProductName" the key is \StringFileInfo\040904B0\ProductName.
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  // The length counts the closing null, so "Kelvo" gives 6 and 5 characters are copied. Zero is
  // turned away first, since `length - 1` would wrap round to a huge unsigned number.
  if (!::VerQueryValueW(block.data(), key.c_str(), &value, &length) || length == 0) return L"";
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(VersionResourceTest, BothProgramsNameThemselvesAndTheVersion) {
  const std::wstring version = std::filesystem::path(KELVO_VERSION_TEXT).wstring();
  for (const char* program : {KELVO_BINARY, KELVO_VIEW_BINARY}) {
    const std::filesystem::path file(program);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.wstring().c_str(), &ignored);
    // A size of 0 means failure; ASSERT ends the whole test here, before an empty block is
    // queried.
    ASSERT_GT(size, 0u) << program << " has no version resource";
    std::vector<char> block(size);
    ASSERT_TRUE(::GetFileVersionInfoW(file.wstring().c_str(), 0, size, block.data()));

    // Will point into `block`, so it is valid only as long as that vector and is not freed.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each DWORD packs two 16-bit numbers: 0x00010002 and 0x00030000 give "1.2.3". The fourth
    // number is not compared.
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, version) << program;
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP)) << program;

    EXPECT_EQ(VersionString(block, L"ProductName"), L"Kelvo") << program;
    EXPECT_EQ(VersionString(block, L"FileVersion"), version) << program;
    // The expected name comes from the program's path, so renaming a binary also requires changing
    // its resource.
    EXPECT_EQ(VersionString(block, L"OriginalFilename"), file.filename().wstring()) << program;
    EXPECT_NE(VersionString(block, L"LegalCopyright").find(L"MIT"), std::wstring::npos);
  }
}

}  // namespace
}  // namespace kelvo
