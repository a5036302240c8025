// The game client's stand-in in the Windows package of the stand-in servers: records how it was
// started in "launch-record.txt" beside itself, as the package's shell script does on Linux, then
// ends. The same program stands in for the launcher's installer in an update package, which runs
// from a temporary name: there it records into the file that PALLUND_STANDIN_RECORD names.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

}  // namespace

int main() {
  wchar_t own[32768];
  const std::wstring self(own, GetModuleFileNameW(nullptr, own, 32768));
  wchar_t named[32768];
  const DWORD named_length = GetEnvironmentVariableW(L"PALLUND_STANDIN_RECORD", named, 32768);
  const std::wstring record =
      named_length > 0 && named_length < 32768
          ? std::wstring(named, named_length)
          : self.substr(0, self.find_last_of(L"\\/")) + L"\\launch-record.txt";
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string args;
  for (int i = 1; words != nullptr && i < count; ++i) {
    if (i > 1) args += ' ';
    args += utf8(words[i]);
  }
  wchar_t work[32768];
  const std::string line =
      "args=" + args + " cwd=" + utf8(std::wstring(work, GetCurrentDirectoryW(32768, work))) + "\n";
  HANDLE file = CreateFileW(record.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}
