#pragma once

// Internal to the Windows file layer: handles, error mapping, names, locks, and the set
// of files this process holds open.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/error_number.h"

namespace kelvo::platform {

/// Owns a file handle until it is released.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  Handle(Handle&& other) noexcept : handle_(other.Release()) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = other.Release();
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { Reset(); }

  HANDLE get() const { return handle_; }
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  /// Hands the handle over; this object owns none afterwards.
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  /// Closes the handle; true unless closing it failed.
  bool Reset() {
    const HANDLE handle = Release();
    return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle);
  }

 private:
  HANDLE handle_;
};

/// A Windows error as Kelvo's number.
ErrorNumber FromWindowsError(DWORD error);
/// The thread's last Windows error as Kelvo's number.
inline ErrorNumber LastError() { return FromWindowsError(::GetLastError()); }

/// The name as Windows takes it, from code page 437: drive letters and "\" are its own,
/// and so is the match that ignores the case of letters. An empty name or one holding a
/// NUL is 64.
ErrorNumber WideName(const std::string& name, std::wstring* wide);
/// A name Windows gives, in code page 437 as the configuration writes names; false when it
/// holds a character that code page 437 lacks.
bool NarrowName(const std::wstring& wide, std::string* name);
/// The full path of `name`, with its letters upper-cased, to compare names by.
std::wstring NameKey(const std::wstring& name);

/// The sharing of an open that lets every other open read, write, rename or delete the file.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// CreateFileW for sequential reading or writing.
HANDLE OpenFile(const std::wstring& name, DWORD access, DWORD share, DWORD disposition,
                DWORD attributes = FILE_ATTRIBUTE_NORMAL);
/// 75 unless `handle` is a file on a disk: a device (CON, NUL, a pipe) could wait forever.
ErrorNumber CheckDiskFile(HANDLE handle);
/// A byte-range lock over the whole file, so that a program that locks ranges rather than
/// opening with sharing conflicts too (70); released when the handle is closed.
ErrorNumber LockWhole(HANDLE handle, bool exclusive);

/// The files this process holds open through the file layer, by NameKey(), so that
/// opening one of them again fails at once (55) instead of waiting for our own sharing.
class OpenNames {
 public:
  void Add(const std::wstring& key) { keys_.push_back(key); }
  /// Forgets one Add() of `key`.
  void Remove(const std::wstring& key);
  bool Contains(const std::wstring& key) const;

 private:
  std::vector<std::wstring> keys_;  // a handful at most: one or two per channel
};

}  // namespace kelvo::platform
