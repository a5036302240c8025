/*
 * Reads the current user's proxy settings from the Internet Settings registry key. Nothing is
 * returned unless ProxyEnable is nonzero and ProxyServer holds text; the server list and the
 * bypass list then come back converted to UTF-8.
 */
#include "platform/system_proxy.hpp"

#include <windows.h>

#include "platform/windows/wide_text.hpp"

namespace pallund::platform {
namespace {

constexpr wchar_t kInternetSettings[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";
// Longer values are no list of proxies that anyone typed.
constexpr DWORD kMaxBytes = 32 * 1024;

// The first call asks only for the size in bytes, terminating null included. The second reads into
// a buffer one character larger. An absent, non-string or oversized value gives none.
std::optional<std::wstring> text_value(const wchar_t* name) {
  DWORD size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kInternetSettings, name, RRF_RT_REG_SZ, nullptr, nullptr,
                   &size) != ERROR_SUCCESS ||
      size > kMaxBytes) {
    return std::nullopt;
  }
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, kInternetSettings, name, RRF_RT_REG_SZ, nullptr, value.data(),
                   &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  // The buffer holds at least one null more than the value, so the search always finds one and
  // cuts off the spare characters.
  value.resize(value.find(L'\0'));
  return value;
}

}  // namespace

std::optional<SystemProxy> system_proxy() {
  DWORD enabled = 0;
  DWORD size = sizeof enabled;
  if (RegGetValueW(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", RRF_RT_REG_DWORD, nullptr,
                   &enabled, &size) != ERROR_SUCCESS ||
      enabled == 0) {
    return std::nullopt;
  }
  const auto servers = text_value(L"ProxyServer");
  if (!servers || servers->empty()) return std::nullopt;
  const auto bypass = text_value(L"ProxyOverride");
  // A missing or unreadable bypass list becomes an empty text.
  return SystemProxy{windows::narrow(*servers), bypass ? windows::narrow(*bypass) : std::string()};
}

}  // namespace pallund::platform
