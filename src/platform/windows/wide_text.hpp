#pragma once
// UTF-8 texts and the UTF-16 of Win32. Windows names may hold unpaired surrogates; those travel as
// their three-byte encoding (WTF-8) so that a listed name leads back to the same entry.

#include <optional>
#include <string>
#include <string_view>

namespace pallund::platform::windows {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// None when the text holds an unpaired surrogate.
std::optional<std::string> narrow_strict(std::wstring_view utf16);

}  // namespace pallund::platform::windows
