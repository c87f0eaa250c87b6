#include <windows.h>

#include <string>
#include <utility>

#include "platform/file_system.h"

namespace kelvo::platform {
namespace {

// Names in the configuration are code page 437 bytes, whatever the system's code page.
constexpr UINT kNameCodePage = 437;

// A Windows error as Kelvo's number.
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

ErrorNumber LastError() { return FromWindowsError(::GetLastError()); }

// The name as Windows takes it: drive letters and "\" are its own, and so is the match
// that ignores the case of letters. Empty names and names holding a NUL are bad names.
ErrorNumber WideName(const std::string& name, std::wstring* wide) {
  if (name.empty() || name.find('\0') != std::string::npos) return kBadFileName;
  const int size = static_cast<int>(name.size());
  const int wide_size = ::MultiByteToWideChar(kNameCodePage, 0, name.data(), size, nullptr, 0);
  if (wide_size <= 0) return kBadFileName;
  wide->assign(static_cast<std::size_t>(wide_size), L'\0');
  ::MultiByteToWideChar(kNameCodePage, 0, name.data(), size, wide->data(), wide_size);
  return kNoError;
}

// Owns a file handle until it is released.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (ok()) ::CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

HANDLE OpenFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition) {
  return ::CreateFileW(name.c_str(), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
}

// Only files on a disk are Kelvo's: a device (CON, NUL, a pipe) could wait forever.
ErrorNumber CheckDiskFile(HANDLE handle) {
  return ::GetFileType(handle) == FILE_TYPE_DISK ? kNoError : kAccessError;
}

// A byte-range lock over the whole file, so that a program that locks ranges rather than
// opening with sharing conflicts too; released when the handle is closed.
ErrorNumber LockWhole(HANDLE handle, bool exclusive) {
  OVERLAPPED from_start = {};
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (::LockFileEx(handle, flags, 0, MAXDWORD, MAXDWORD, &from_start)) return kNoError;
  const DWORD error = ::GetLastError();
  // A file system that keeps no range locks: the share modes are the lock.
  if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION) return kNoError;
  return FromWindowsError(error);
}

class WindowsFile final : public RawFile {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override { Close(); }
  WindowsFile(const WindowsFile&) = delete;
  WindowsFile& operator=(const WindowsFile&) = delete;

  ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    const DWORD wanted = static_cast<DWORD>(capacity < kChunk ? capacity : kChunk);
    DWORD count = 0;
    if (!::ReadFile(handle_, buffer, wanted, &count, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return kNoError;
      return FromWindowsError(error);
    }
    *got = count;
    return kNoError;
  }

  ErrorNumber Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(size < kChunk ? size : kChunk);
      DWORD count = 0;
      if (!::WriteFile(handle_, data, chunk, &count, nullptr)) return LastError();
      if (count == 0) return kDeviceIoError;
      data += count;
      size -= count;
    }
    return kNoError;
  }

  ErrorNumber Close() override {
    const HANDLE handle = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (handle == INVALID_HANDLE_VALUE) return kNoError;
    return ::CloseHandle(handle) ? kNoError : LastError();
  }

 private:
  static constexpr std::size_t kChunk = 1u << 30;
  HANDLE handle_;
};

class WindowsFileSystem final : public FileSystem {
 public:
  ErrorNumber OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) override;
  ErrorNumber Create(const std::string& name, const CreateOptions& options,
                     std::unique_ptr<RawFile>* file) override;
  ErrorNumber Delete(const std::string& name) override;
  ErrorNumber Rename(const std::string& from, const std::string& to) override;
};

// Opened as DOS opened a file to read under sharing: others may read it, none may write.
ErrorNumber WindowsFileSystem::OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) {
  std::wstring wide;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  Handle handle(OpenFile(wide, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
  if (!handle.ok()) return LastError();
  if (ErrorNumber error = CheckDiskFile(handle.get())) return error;
  if (ErrorNumber error = LockWhole(handle.get(), /*exclusive=*/false)) return error;
  *file = std::make_unique<WindowsFile>(handle.Release());
  return kNoError;
}

// Created as DOS created a file under sharing: nobody else may open it meanwhile.
// The options are not yet taken: the file is written in place.
ErrorNumber WindowsFileSystem::Create(const std::string& name, const CreateOptions& /*options*/,
                                      std::unique_ptr<RawFile>* file) {
  std::wstring wide;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  Handle handle(OpenFile(wide, GENERIC_WRITE, 0, CREATE_ALWAYS));
  if (!handle.ok()) return LastError();
  if (ErrorNumber error = CheckDiskFile(handle.get())) return error;
  if (ErrorNumber error = LockWhole(handle.get(), /*exclusive=*/true)) return error;
  *file = std::make_unique<WindowsFile>(handle.Release());
  return kNoError;
}

ErrorNumber WindowsFileSystem::Delete(const std::string& name) {
  std::wstring wide;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  return ::DeleteFileW(wide.c_str()) ? kNoError : LastError();
}

// Opens file `name` so that nobody else can have it open meanwhile: for writing where
// that is allowed (to flush it), else for reading.
HANDLE OpenAlone(const std::wstring& name) {
  HANDLE handle = OpenFile(name, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
    handle = OpenFile(name, GENERIC_READ, 0, OPEN_EXISTING);
  }
  return handle;
}

// Checks that nobody holds file `name` open (with any sharing), flushing it to disk
// when `flush`.
ErrorNumber CheckNotHeld(const std::wstring& name, bool flush) {
  Handle probe(OpenAlone(name));
  if (!probe.ok()) return LastError();
  if (flush) ::FlushFileBuffers(probe.get());
  return kNoError;
}

ErrorNumber WindowsFileSystem::Rename(const std::string& from, const std::string& to) {
  std::wstring source;
  std::wstring target;
  if (ErrorNumber error = WideName(from, &source)) return error;
  if (ErrorNumber error = WideName(to, &target)) return error;
  if (ErrorNumber error = CheckNotHeld(source, /*flush=*/true)) return error;
  const ErrorNumber target_held = CheckNotHeld(target, /*flush=*/false);
  if (target_held == kLocked) return kLocked;
  // One step that replaces an existing target: there is always a file at `to`.
  const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  return ::MoveFileExW(source.c_str(), target.c_str(), flags) ? kNoError : LastError();
}

}  // namespace

std::unique_ptr<FileSystem> FileSystem::Create() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace kelvo::platform
