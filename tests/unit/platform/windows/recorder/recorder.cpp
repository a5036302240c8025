// The recording program of the start tests on Windows: waits (bounded) for the file "go" beside
// itself, then writes "record.txt" there: whether it found "go", its process id, its working
// folder and its arguments, one a line. Written under another name first and renamed, so a reader
// never sees half a record.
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

std::wstring own_folder() {
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring text(path, length);
  return text.substr(0, text.find_last_of(L"\\/"));
}

}  // namespace

int main() {
  const std::wstring folder = own_folder();
  const std::wstring go = folder + L"\\go";
  bool found = false;
  for (int i = 0; i < 400 && !found; ++i) {
    found = GetFileAttributesW(go.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (!found) Sleep(50);
  }
  wchar_t work[32768];
  const DWORD work_length = GetCurrentDirectoryW(32768, work);
  std::string record = std::string(found ? "go" : "no-go") + "\n" +
                       std::to_string(GetCurrentProcessId()) + "\n" +
                       utf8(std::wstring(work, work_length)) + "\n";
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  for (int i = 1; words != nullptr && i < count; ++i) record += utf8(words[i]) + "\n";
  const std::wstring part = folder + L"\\record.txt.part";
  HANDLE file = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
  CloseHandle(file);
  return MoveFileExW(part.c_str(), (folder + L"\\record.txt").c_str(), MOVEFILE_REPLACE_EXISTING)
             ? 0
             : 1;
}
