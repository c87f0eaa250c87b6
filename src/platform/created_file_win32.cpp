#include "platform/created_file_win32.h"

#include <utility>

namespace kelvo::platform {
namespace {

constexpr const wchar_t* kFreshPrefix = L".";
constexpr const wchar_t* kFreshSuffix = L".kelvo-new";
// The attributes that a new file takes from the one it replaces: a read-only file could
// not be replaced by the next run.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr std::size_t kChunk = 1u << 30;

// The attributes of a regular file at `name`, or nothing.
bool RegularAttributes(const std::wstring& name, DWORD* attributes) {
  const DWORD found = ::GetFileAttributesW(name.c_str());
  if (found == INVALID_FILE_ATTRIBUTES) return false;
  if (found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
    return false;
  }
  *attributes = found;
  return true;
}

// A file being written, under a fresh name that takes the target's name at Close(), or
// in place.
class CreatedFile final : public RawFile {
 public:
  CreatedFile(std::shared_ptr<OpenNames> open, std::wstring name, std::wstring fresh, Handle file,
              Handle guard)
      : open_(std::move(open)),
        name_(std::move(name)),
        fresh_(std::move(fresh)),
        keys_{NameKey(name_), NameKey(fresh_)},
        file_(std::move(file)),
        guard_(std::move(guard)) {
    open_->Add(keys_[0]);
    open_->Add(keys_[1]);
  }
  ~CreatedFile() override {
    if (file_.ok()) Release(/*keep=*/!Replacing());
  }
  CreatedFile(const CreatedFile&) = delete;
  CreatedFile& operator=(const CreatedFile&) = delete;

  ErrorNumber Read(char*, std::size_t, std::size_t* got) override {
    *got = 0;
    return kBadFileMode;
  }

  ErrorNumber Write(const char* data, std::size_t size) override {
    while (size > 0) {
      const DWORD chunk = static_cast<DWORD>(size < kChunk ? size : kChunk);
      DWORD count = 0;
      if (!::WriteFile(file_.get(), data, chunk, &count, nullptr)) return Failed(LastError());
      if (count == 0) return Failed(kDeviceIoError);
      data += count;
      size -= count;
    }
    return kNoError;
  }

  ErrorNumber Close() override {
    if (!file_.ok()) return kNoError;
    ErrorNumber error = failed_;
    if (!file_.Reset() && error == kNoError) error = LastError();
    if (error == kNoError && Replacing()) error = TakeName();
    return Release(/*keep=*/error == kNoError || !Replacing(), error);
  }

 private:
  bool Replacing() const { return fresh_ != name_; }

  ErrorNumber Failed(ErrorNumber error) {
    if (failed_ == kNoError) failed_ = error;
    return error;
  }

  // One move puts the whole file at the target's name; there is always a file there, the
  // earlier one or this. The standing file is let go just before.
  ErrorNumber TakeName() {
    guard_.Reset();
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    return ::MoveFileExW(fresh_.c_str(), name_.c_str(), flags) ? kNoError : LastError();
  }

  ErrorNumber Release(bool keep, ErrorNumber error = kNoError) {
    file_.Reset();
    guard_.Reset();
    if (!keep) ::DeleteFileW(fresh_.c_str());
    open_->Remove(keys_[0]);
    open_->Remove(keys_[1]);
    return error;
  }

  std::shared_ptr<OpenNames> open_;
  std::wstring name_;
  std::wstring fresh_;  // the name written, the same as name_ when in place
  std::wstring keys_[2];
  Handle file_;
  Handle guard_;  // the file standing at the target's name, held until replaced
  ErrorNumber failed_ = kNoError;
};

// Makes the fresh file, exclusively (so never through a link). Something already at a
// fresh name is the leftover of a killed run, removed first when `leftover_allowed`,
// unless another program holds it (70: a live run writes it).
ErrorNumber MakeFresh(const std::wstring& path, DWORD attributes, bool leftover_allowed,
                      Handle* file) {
  *file = Handle(OpenFile(path, GENERIC_WRITE, 0, CREATE_NEW, attributes));
  if (file->ok()) return LockWhole(file->get(), /*exclusive=*/true);
  const DWORD error = ::GetLastError();
  if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || !leftover_allowed) {
    return error == ERROR_FILE_EXISTS ? kLocked : FromWindowsError(error);
  }
  if (!::DeleteFileW(path.c_str())) return LastError();
  return MakeFresh(path, attributes, /*leftover_allowed=*/false, file);
}

}  // namespace

std::wstring FreshName(const std::wstring& name) {
  const std::size_t folder_end = name.find_last_of(L"\\/:");
  const std::size_t entry = folder_end == std::wstring::npos ? 0 : folder_end + 1;
  return name.substr(0, entry) + kFreshPrefix + name.substr(entry) + kFreshSuffix;
}

ErrorNumber CreateWindowsFile(const std::shared_ptr<OpenNames>& open, const std::wstring& name,
                              const std::wstring& mode_from, const CreateOptions& options,
                              std::unique_ptr<RawFile>* file) {
  if (open->Contains(NameKey(name))) return kFileAlreadyOpen;
  const DWORD found = ::GetFileAttributesW(name.c_str());
  if (found == INVALID_FILE_ATTRIBUTES && ::GetLastError() != ERROR_FILE_NOT_FOUND) {
    return LastError();  // a missing folder among them
  }
  const bool standing = found != INVALID_FILE_ATTRIBUTES;
  const bool link = standing && (found & FILE_ATTRIBUTE_REPARSE_POINT);
  // A folder is in the way; a read-only file could not be replaced, as on DOS.
  if (standing && !link && (found & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return kAccessError;
  }
  // The standing file is held, shared with nobody, until it is replaced: a program that
  // has it open now is waited for here, not at the close.
  Handle guard;
  if (standing && !link) {
    guard = Handle(OpenFile(name, GENERIC_READ, 0, OPEN_EXISTING));
    if (!guard.ok()) return LastError();
    if (ErrorNumber error = CheckDiskFile(guard.get())) return error;
    if (ErrorNumber error = LockWhole(guard.get(), /*exclusive=*/true)) return error;
  }
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  DWORD source = 0;
  if (RegularAttributes(mode_from, &source) || RegularAttributes(name, &source)) {
    if (source & kKeptAttributes) attributes = source & kKeptAttributes;
  }
  const bool whole = options.whole_when_closed;
  const std::wstring path = whole ? FreshName(name) : name;
  if (!whole && standing) {
    guard.Reset();
    if (!::DeleteFileW(name.c_str())) return LastError();
  }
  Handle created;
  if (ErrorNumber error = MakeFresh(path, attributes, whole, &created)) {
    if (created.ok()) {
      created.Reset();
      ::DeleteFileW(path.c_str());
    }
    return error;
  }
  *file = std::make_unique<CreatedFile>(open, name, path, std::move(created), std::move(guard));
  return kNoError;
}

}  // namespace kelvo::platform
