/*
 * Makes random suffixes for temporary file names from the system's preferred generator, recognises
 * names formed of a prefix and such a suffix, and finds the system's temporary folder.
 */
#include "platform/windows/temp_names.hpp"

#include "platform/windows/win32.hpp"

// After windows.h, whose types it uses.
#include <bcrypt.h>

namespace pallund::platform::windows {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool is_suffix_character(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9');
}

}  // namespace

Result<std::string, std::error_code> random_suffix() {
  unsigned char bytes[kSuffixLength];
  const NTSTATUS status =
      BCryptGenRandom(nullptr, bytes, sizeof bytes, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  // A negative NTSTATUS is a failure and is reported as a general Win32 failure.
  if (status < 0) return fail(win32_error(ERROR_GEN_FAILURE));
  std::string suffix;
  // 62 letters and digits: the remainder's small bias does not matter for a name.
  for (unsigned char byte : bytes) suffix += kAlphabet[byte % (sizeof kAlphabet - 1)];
  return suffix;
}

bool names_own_file(std::wstring_view name, std::wstring_view prefix) {
  // Example: with the prefix ".tmp" only ten-character names such as ".tmpAb3xYz" qualify; a name
  // of any other length fails before its characters are checked.
  if (name.size() != prefix.size() + kSuffixLength || !name.starts_with(prefix)) return false;
  for (wchar_t c : name.substr(prefix.size())) {
    if (!is_suffix_character(c)) return false;
  }
  return true;
}

Result<std::filesystem::path, std::error_code> temp_folder() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD got = GetTempPathW(MAX_PATH + 1, buffer);
  // On success the result is the length without the null. A larger result is the size a short
  // buffer would have needed, so both it and zero are failures.
  if (got == 0 || got > MAX_PATH) return fail(last_error());
  return std::filesystem::path(std::wstring(buffer, got));
}

}  // namespace pallund::platform::windows
