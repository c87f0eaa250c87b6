#include <windows.h>

#include <string>

#include "e2e/board_run.h"

namespace kelvo::e2e {

// The arguments are the command tail as it stands; there is no clock to set.
int RunKelvo(const std::filesystem::path& dir, const std::string& arguments,
             const std::string& /*fake_time*/, const std::filesystem::path& output_file) {
  SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE output = ::CreateFileW(output_file.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  HANDLE input = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                               OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = output;
  const std::wstring binary = std::filesystem::path(KELVO_BINARY).wstring();
  std::wstring command = L"\"" + binary + L"\" " + std::filesystem::path(arguments).wstring();
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessW(binary.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, dir.wstring().c_str(), &startup, &process);
  ::CloseHandle(output);
  ::CloseHandle(input);
  if (!started) return -1;
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  const bool exited = ::GetExitCodeProcess(process.hProcess, &status) != 0;
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return exited ? static_cast<int>(status) : -1;
}

bool CanFakeTime() { return false; }

}  // namespace kelvo::e2e
