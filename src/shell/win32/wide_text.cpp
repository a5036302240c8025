/*
 * Converts text between UTF-16 and UTF-8 with the Windows API, and turns error codes into short
 * text for messages.
 */
#include "shell/win32/wide_text.hpp"

#include <cstdio>

namespace pallund::win32 {

std::string utf8(std::wstring_view text) {
  // Empty input returns at once, since a conversion of length 0 would fail.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The first call with a null buffer returns the needed byte count; the second call fills a
  // string of exactly that size.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  // A failed size query gives an empty string, not an error.
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The length is passed explicitly, so the input need not end in a null and no terminator is
  // counted in size.
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
  return out;
}

std::string system_message(DWORD code) {
  // A message longer than 512 characters makes FormatMessageW return 0, which gives an empty text.
  wchar_t buffer[512];
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
  std::wstring_view message(buffer, length);
  // Trailing line breaks, blanks and dots are cut so the message fits inside a longer sentence:
  // "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.remove_suffix(1);
  }
  return utf8(message);
}

std::string hresult_text(HRESULT code) {
  char buffer[16];
  // Casting to unsigned prints a negative HRESULT as eight hex digits, and 16 bytes hold "0x",
  // those digits and the null.
  std::snprintf(buffer, sizeof buffer, "0x%08lX", static_cast<unsigned long>(code));
  return buffer;
}

}  // namespace pallund::win32
