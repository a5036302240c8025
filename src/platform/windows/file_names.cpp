#include "platform/file_names.hpp"

#include <windows.h>

#include "platform/windows/wide_text.hpp"

namespace pallund::platform {

// Win32 drops trailing dots and blanks from a name, and the file system compares names in upper
// case through its table of every UTF-16 unit (not only ASCII).
std::string same_name_key(std::string_view component) {
  std::wstring wide = windows::widen(component);
  while (!wide.empty() && (wide.back() == L'.' || wide.back() == L' ')) wide.pop_back();
  if (wide.empty()) return {};
  // The invariant upper case maps each UTF-16 unit on its own, as the file system's table does.
  std::wstring upper(wide.size(), L'\0');
  const int length = static_cast<int>(wide.size());
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(), length, upper.data(),
                    length, nullptr, nullptr, 0) != length) {
    return windows::narrow(wide);
  }
  return windows::narrow(upper);
}

// A short name is at most eight characters, a tilde and a digit among them, and an extension of at
// most three.
bool may_be_short_alias(std::string_view component) {
  const std::size_t dot = component.rfind('.');
  const std::string_view stem = component.substr(0, dot);
  if (stem.size() > 8 || (dot != std::string_view::npos && component.size() - dot - 1 > 3)) {
    return false;
  }
  const std::size_t tilde = stem.find('~');
  return tilde != std::string_view::npos && tilde + 1 < stem.size() && stem[tilde + 1] >= '0' &&
         stem[tilde + 1] <= '9';
}

}  // namespace pallund::platform
