#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "e2e/board_run.h"

namespace kelvo::e2e {
namespace {

// The words of `text` as the POSIX shell splits them: blanks separate words, and single
// or double quotes keep blanks (and each other) within one.
std::vector<std::string> ShellWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      in_word = true;
    } else if (c == ' ' || c == '\t') {
      if (in_word) words.push_back(word);
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(word);
  return words;
}

// A Windows command line that the C runtime splits back into `words` (none of the tests'
// words holds a quote or ends in a backslash).
std::wstring CommandLine(const std::wstring& program, const std::vector<std::string>& words) {
  std::wstring line = L"\"" + program + L"\"";
  for (const std::string& word : words) {
    const std::wstring wide = std::filesystem::path(word).wstring();
    const bool quoted = word.empty() || word.find_first_of(" \t") != std::string::npos;
    line += quoted ? L" \"" + wide + L"\"" : L" " + wide;
  }
  return line;
}

HANDLE Inherited(const std::filesystem::path& file, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(file.wstring().c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherited, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

// kelvo inherits the environment: SOURCE_DATE_EPOCH is set (or removed) for its start and
// put back as it was after.
int RunKelvo(const std::filesystem::path& dir, const std::string& arguments,
             const std::string& utc_time, const std::filesystem::path& output_file,
             const std::filesystem::path& error_file) {
  const std::wstring epoch = std::filesystem::path(EpochSecondsOf(utc_time)).wstring();
  wchar_t earlier[32] = {};
  const DWORD earlier_size = ::GetEnvironmentVariableW(L"SOURCE_DATE_EPOCH", earlier, 32);
  ::SetEnvironmentVariableW(L"SOURCE_DATE_EPOCH", epoch.empty() ? nullptr : epoch.c_str());
  const HANDLE input = Inherited(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE output = Inherited(output_file, GENERIC_WRITE, CREATE_ALWAYS);
  const HANDLE error =
      error_file.empty() ? output : Inherited(error_file, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  const std::wstring binary = std::filesystem::path(KELVO_BINARY).wstring();
  std::wstring command = CommandLine(binary, ShellWords(arguments));
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessW(binary.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, dir.wstring().c_str(), &startup, &process);
  const DWORD start_error = started ? 0 : ::GetLastError();
  ::SetEnvironmentVariableW(L"SOURCE_DATE_EPOCH",
                            earlier_size > 0 && earlier_size < 32 ? earlier : nullptr);
  ::CloseHandle(input);
  ::CloseHandle(output);
  if (error != output) ::CloseHandle(error);
  if (!started) {
    ADD_FAILURE() << "kelvo could not be started: Windows error " << start_error;
    return -1;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  const bool exited = ::GetExitCodeProcess(process.hProcess, &status) != 0;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exited ? static_cast<int>(status) : -1;
}

}  // namespace kelvo::e2e
