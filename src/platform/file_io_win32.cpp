/*
 * Turns what the Windows file calls take and return into the file layer's terms. WideName() makes
 * the UTF-16 name that Windows is called with, and NameKey() makes from it the key under which
 * OpenNames records an open file. A reader looks that key up before it opens the file, then passes
 * the handle through CheckDiskFile() and, for a locked read, LockWhole().
 */
#include "platform/file_io_win32.h"

#include <algorithm>

namespace kelvo::platform {
namespace {

// Names in the configuration are code page 437 bytes, whatever the system's code page.
constexpr UINT kNameCodePage = 437;

}  // namespace

// FileSystem::Exists() takes kFileNotFound and kPathNotFound alone as absence, and Rename() gives
// up early on kLocked, so moving a case changes what they do.
ErrorNumber FromWindowsError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return kAccessError;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return kLocked;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return kDiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
      return kTooManyFiles;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      return kBadFileName;
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DEV_NOT_EXIST:
      return kDeviceUnavailable;
    case ERROR_NOT_SAME_DEVICE:
      return kRenameAcrossDisks;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return kFileAlreadyExists;
    default:
      return kDeviceIoError;
  }
}

ErrorNumber WideName(const std::string& name, std::wstring* wide) {
  if (name.empty() || name.find('\0') != std::string::npos) return kBadFileName;
  const int size = static_cast<int>(name.size());
  const int wide_size = ::MultiByteToWideChar(kNameCodePage, 0, name.data(), size, nullptr, 0);
  if (wide_size <= 0) return kBadFileName;
  wide->assign(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(kNameCodePage, 0, name.data(), size, wide->data(), wide_size);
  return kNoError;
}

bool NarrowName(const std::wstring& wide, std::string* name) {
  name->clear();
  if (wide.empty()) return true;
  const int size = static_cast<int>(wide.size());
  BOOL lossy = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a character the code page lacks could become a similar one,
  // naming another file without setting lossy.
  const int narrow_size = ::WideCharToMultiByte(kNameCodePage, WC_NO_BEST_FIT_CHARS, wide.data(),
                                                size, nullptr, 0, nullptr, &lossy);
  if (narrow_size <= 0 || lossy) return false;
  name->assign(static_cast<std::size_t>(narrow_size), '\0');
  ::WideCharToMultiByte(kNameCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, name->data(),
                        narrow_size, nullptr, &lossy);
  return !lossy;
}

std::wstring NameKey(const std::wstring& name) {
  std::wstring full(MAX_PATH, L'\0');
  DWORD size =
      ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // On success the result leaves out the terminator; for too small a buffer it is the size needed,
  // terminator included. A path of 300 characters gives 301 against 260, so the buffer grows to
  // 301 and the second call gives 300.
  if (size >= full.size()) {
    full.resize(size);
    size = ::GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
  }
  // A failed call gives 0, and a path that grew between the calls gives a size that does not fit:
  // both end in the name as given.
  full.resize(size < full.size() ? size : 0);
  if (full.empty()) full = name;
  ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  return full;
}

HANDLE OpenFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition,
                DWORD attributes) {
  return ::CreateFileW(name.c_str(), access, share, nullptr, disposition,
                       attributes | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

ErrorNumber CheckDiskFile(HANDLE handle) {
  return ::GetFileType(handle) == FILE_TYPE_DISK ? kNoError : kAccessError;
}

ErrorNumber LockWhole(HANDLE handle, bool exclusive) {
  OVERLAPPED from_start = {};
  // Without LOCKFILE_FAIL_IMMEDIATELY the call would wait for the other holder. The range starts
  // at byte 0 and runs far past the end, so bytes appended later are covered too.
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &from_start)) return kNoError;
  const DWORD error = ::GetLastError();
  // A file system that keeps no range locks: the share modes are the lock.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return kNoError;
  return FromWindowsError(error);
}

void OpenNames::Remove(const std::wstring& key) {
  const auto found = std::find(keys_.begin(), keys_.end(), key);
  // One entry goes at a time, so a key added twice stays held until its second Remove().
  if (found != keys_.end()) keys_.erase(found);
}

bool OpenNames::Contains(const std::wstring& key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

}  // namespace kelvo::platform
