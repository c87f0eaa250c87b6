#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

namespace kelvo::testing {

/// How the other process holds the file.
enum class HoldKind {
  kNoSharing,  ///< opened allowing no sharing at all
  kRangeLock,  ///< opened with full sharing and locked whole with LockFileEx
};

/// A second Windows process (the hold_file helper) that holds a file from construction
/// until Release() or the end of the scope. `held()` is false if it could not.
class FileHolder {
 public:
  /// Starts the helper and waits until it holds `path` (or has given up).
  FileHolder(const std::filesystem::path& path, HoldKind kind) {
    SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE child_in = nullptr, child_out = nullptr, answers = nullptr;
    if (!::CreatePipe(&child_in, &release_, &inherited, 0)) return;
    if (!::CreatePipe(&answers, &child_out, &inherited, 0)) return;
    ::SetHandleInformation(release_, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(answers, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = child_in;
    startup.hStdOutput = child_out;
    startup.hStdError = child_out;
    const std::wstring program = std::filesystem::path(KELVO_HOLD_FILE).wstring();
    std::wstring command = L"\"" + program + L"\" " +
                           (kind == HoldKind::kNoSharing ? L"share" : L"range") + L" \"" +
                           path.wstring() + L"\"";
    PROCESS_INFORMATION process = {};
    const bool started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                          0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(child_in);
    ::CloseHandle(child_out);
    if (started) {
      ::CloseHandle(process.hThread);
      process_ = process.hProcess;
      char answer[8] = {};
      DWORD got = 0;
      held_ = ::ReadFile(answers, answer, 4, &got, nullptr) && got == 4 &&
              std::string(answer, 4) == "held";
    } else {
      ADD_FAILURE() << "the hold_file helper could not be started: " << ::GetLastError();
    }
    ::CloseHandle(answers);
  }
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;
  ~FileHolder() { Release(); }

  /// True while the other process holds the file.
  bool held() const { return held_; }
  /// Makes the other process let go of the file and waits until it has gone.
  void Release() {
    if (release_) ::CloseHandle(release_);
    release_ = nullptr;
    if (process_) {
      ::WaitForSingleObject(process_, 10000);
      ::CloseHandle(process_);
    }
    process_ = nullptr;
    held_ = false;
  }

 private:
  HANDLE release_ = nullptr;
  HANDLE process_ = nullptr;
  bool held_ = false;
};

}  // namespace kelvo::testing
