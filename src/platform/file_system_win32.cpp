#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/created_file_win32.h"
#include "platform/file_io_win32.h"
#include "platform/file_system.h"

namespace kelvo::platform {
namespace {

constexpr std::size_t kChunk = 1u << 30;

// The clock the host sets the times of files from, in its 100 ns units.
std::uint64_t FileClockNow() {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

FileTime TimeOf(std::uint64_t ticks) {
  return {static_cast<std::int64_t>(ticks / 10000000),
          static_cast<std::int64_t>(ticks % 10000000) * 100};
}

// The stamp of the file open as `handle`, taken at the time `taken`. The volume and file
// index are the file's identity.
FileStamp StampOf(HANDLE handle, std::uint64_t taken) {
  BY_HANDLE_FILE_INFORMATION info = {};
  FILE_BASIC_INFO times = {};
  if (!::GetFileInformationByHandle(handle, &info) ||
      !::GetFileInformationByHandleEx(handle, FileBasicInfo, &times, sizeof times)) {
    return {};
  }
  const auto join = [](DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
  };
  FileStamp stamp;
  stamp.known = true;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.inode = join(info.nFileIndexHigh, info.nFileIndexLow);
  stamp.size = join(info.nFileSizeHigh, info.nFileSizeLow);
  stamp.modified = TimeOf(static_cast<std::uint64_t>(times.LastWriteTime.QuadPart));
  stamp.changed = TimeOf(static_cast<std::uint64_t>(times.ChangeTime.QuadPart));
  stamp.taken = TimeOf(taken);
  return stamp;
}

// A file open for reading; known to the file layer as open until it is closed.
class ReadingFile final : public RawFile {
 public:
  // `handle` was opened just after the time `opened`.
  ReadingFile(std::shared_ptr<OpenNames> open, std::wstring key, Handle handle,
              std::uint64_t opened)
      : open_(std::move(open)), key_(std::move(key)), handle_(std::move(handle)) {
    open_->Add(key_);
    stamp_ = StampOf(handle_.get(), opened);
  }
  ~ReadingFile() override { Close(); }
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;

  ErrorNumber Read(char* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    const DWORD wanted = static_cast<DWORD>(capacity < kChunk ? capacity : kChunk);
    DWORD count = 0;
    if (!::ReadFile(handle_.get(), buffer, wanted, &count, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) return kNoError;
      return FromWindowsError(error);
    }
    *got = count;
    return kNoError;
  }

  ErrorNumber Write(const char*, std::size_t) override { return kBadFileMode; }

  ErrorNumber Rewind() override {
    LARGE_INTEGER start = {};
    return ::SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN) ? kNoError : LastError();
  }

  FileStamp Stamp() const override { return stamp_; }
  FileStamp StampNow() const override {
    return handle_.ok() ? StampOf(handle_.get(), FileClockNow()) : FileStamp{};
  }

  ErrorNumber Close() override {
    if (!handle_.ok()) return kNoError;
    open_->Remove(key_);
    return handle_.Reset() ? kNoError : LastError();
  }

 private:
  // Opens an existing file for reading: when `locked` as DOS opened a file to read under
  // sharing (others may read it, none may write), else shared with every other open.
  ErrorNumber Open(const std::string& name, bool locked, std::unique_ptr<RawFile>* file);

  std::shared_ptr<OpenNames> open_;
  std::wstring key_;
  Handle handle_;
  FileStamp stamp_;
};

class WindowsFileSystem final : public FileSystem {
 public:
  ErrorNumber OpenRead(const std::string& name, std::unique_ptr<RawFile>* file) override {
    return Open(name, /*locked=*/true, file);
  }
  ErrorNumber OpenUnlocked(const std::string& name, std::unique_ptr<RawFile>* file) override {
    return Open(name, /*locked=*/false, file);
  }
  ErrorNumber Create(const std::string& name, const CreateOptions& options,
                     std::unique_ptr<RawFile>* file) override;
  ErrorNumber Delete(const std::string& name) override;
  ErrorNumber Rename(const std::string& from, const std::string& to) override;
  ErrorNumber ReadFolderOf(const std::string& name, std::vector<FolderEntry>* entries) override;
  ErrorNumber CheckCreatable(const std::string& name) override;

 private:
  // Opens an existing file for reading: when `locked` as DOS opened a file to read under
  // sharing (others may read it, none may write), else shared with every other open.
  ErrorNumber Open(const std::string& name, bool locked, std::unique_ptr<RawFile>* file);

  std::shared_ptr<OpenNames> open_ = std::make_shared<OpenNames>();
};

ErrorNumber WindowsFileSystem::Open(const std::string& name, bool locked,
                                    std::unique_ptr<RawFile>* file) {
  std::wstring wide;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  std::wstring key = NameKey(wide);
  if (open_->Contains(key)) return kFileAlreadyOpen;
  const DWORD found = ::GetFileAttributesW(wide.c_str());
  if (found != INVALID_FILE_ATTRIBUTES && (found & FILE_ATTRIBUTE_DIRECTORY)) return kAccessError;
  const std::uint64_t opened = FileClockNow();
  const DWORD share = locked ? FILE_SHARE_READ : kShareAll;
  Handle handle(OpenFile(wide, GENERIC_READ, share, OPEN_EXISTING));
  if (!handle.ok()) return LastError();
  if (ErrorNumber error = CheckDiskFile(handle.get())) return error;
  if (locked) {
    if (ErrorNumber error = LockWhole(handle.get(), /*exclusive=*/false)) return error;
  }
  *file = std::make_unique<ReadingFile>(open_, std::move(key), std::move(handle), opened);
  return kNoError;
}

ErrorNumber WindowsFileSystem::Create(const std::string& name, const CreateOptions& options,
                                      std::unique_ptr<RawFile>* file) {
  std::wstring wide;
  std::wstring mode_from;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  if (!options.mode_from.empty() && WideName(options.mode_from, &mode_from) != kNoError) {
    mode_from.clear();
  }
  return CreateWindowsFile(open_, wide, mode_from, options, file);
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

// Whether the folder may be written is not asked of Windows (its rights are lists, not
// bits): only what stands in the way is looked at.
ErrorNumber WindowsFileSystem::CheckCreatable(const std::string& name) {
  std::wstring wide;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  const std::size_t slash = wide.find_last_of(L"\\/:");
  if (slash != std::wstring::npos) {
    const std::wstring folder = wide.substr(0, slash + 1);
    const DWORD found = ::GetFileAttributesW(folder.c_str());
    if (found == INVALID_FILE_ATTRIBUTES || !(found & FILE_ATTRIBUTE_DIRECTORY)) {
      return kPathNotFound;
    }
  }
  const DWORD there = ::GetFileAttributesW(wide.c_str());
  if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY)) return kAccessError;
  return kNoError;
}

// One search of the folder gives every entry with its attributes and size. An entry whose
// name code page 437 cannot write cannot be named by a listing, and is left out.
ErrorNumber WindowsFileSystem::ReadFolderOf(const std::string& name,
                                            std::vector<FolderEntry>* entries) {
  entries->clear();
  std::wstring wide;
  if (ErrorNumber error = WideName(name, &wide)) return error;
  const std::size_t slash = wide.find_last_of(L"\\/:");
  std::wstring pattern = slash == std::wstring::npos ? std::wstring() : wide.substr(0, slash + 1);
  pattern += L"*";
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return LastError();
  constexpr DWORD kNotRegular =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  do {
    const std::wstring entry_name = found.cFileName;
    FolderEntry entry;
    if (entry_name == L"." || entry_name == L".." || !NarrowName(entry_name, &entry.name)) continue;
    entry.regular = (found.dwFileAttributes & kNotRegular) == 0;
    if (entry.regular) {
      entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
    }
    entries->push_back(std::move(entry));
  } while (::FindNextFileW(search, &found));
  const DWORD error = ::GetLastError();
  ::FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    entries->clear();
    return FromWindowsError(error);
  }
  return kNoError;
}

}  // namespace

std::unique_ptr<FileSystem> FileSystem::Create() { return std::make_unique<WindowsFileSystem>(); }

}  // namespace kelvo::platform
