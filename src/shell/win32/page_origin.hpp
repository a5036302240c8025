#pragma once
// The page's origin on Windows. WebView2 lets the shell answer requests only for file, http and
// https addresses, so the embedded front end lives under http on a ".localhost" host: Chromium
// treats that as a secure context and never resolves it on the network.

#include <string>
#include <string_view>

namespace pallund::win32 {

inline constexpr std::string_view kPageOrigin = "http://pallund.localhost";

// The request filter that hands every address of the origin to the shell.
inline constexpr wchar_t kPageFilter[] = L"http://pallund.localhost/*";

// kPageOrigin + "/" + page (a leading "/" of `page` is dropped).
std::string page_url(std::string_view page);

// True only for addresses of exactly that origin: no port, user part or longer host name. The
// runtime hands over addresses with the scheme and host in lower case.
bool is_page_origin(std::string_view uri);

// The path of an address of the origin, without query and fragment ("/" when it has none).
std::string page_path(std::string_view uri);

}  // namespace pallund::win32
