#pragma once
// Text between the Windows API (UTF-16) and the rest of the launcher (UTF-8).

#include <windows.h>

#include <string>
#include <string_view>

namespace pallund::win32 {

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);

// The system's message for an error code or HRESULT, as one line; empty when it has none.
std::string system_message(DWORD code);

// "0x80070002".
std::string hresult_text(HRESULT code);

}  // namespace pallund::win32
