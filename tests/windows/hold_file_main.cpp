// A second Windows process for the tests of the file layer: holds the file named by its
// second argument until its standard input ends, then exits. As soon as it holds the file
// it writes "held" to standard output ("failed" and exits if it could not).
//   hold_file share PATH   opens PATH allowing no sharing at all
//   hold_file range PATH   opens PATH with full sharing and locks all of it with LockFileEx
#include <windows.h>

#include <cstring>
#include <string>

namespace {

void Say(const char* text) {
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text, static_cast<DWORD>(std::strlen(text)),
              &written, nullptr);
}

HANDLE Hold(const std::string& how, const std::string& path) {
  const DWORD share = how == "share" ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE || how == "share") return file;
  OVERLAPPED from_start = {};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &from_start)) {
    ::CloseHandle(file);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  const HANDLE file = Hold(argv[1], argv[2]);
  if (file == INVALID_HANDLE_VALUE) {
    Say("failed\n");
    return 1;
  }
  Say("held\n");
  char ignored[64];
  DWORD got = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), ignored, sizeof ignored, &got, nullptr) &&
         got > 0) {
  }
  ::CloseHandle(file);
  return 0;
}
