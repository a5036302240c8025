/*
 * Reads the runtime search overrides: an environment variable first, then policy values under HKLM
 * and then HKCU, each trying the program's own name before "*". channel_order turns the
 * release-channel and search-kind overrides into the list of channel indexes 0 to 3 to try, in
 * order.
 */
#include "shell/win32/runtime_overrides.hpp"

#include <windows.h>

#include <string_view>

#include "shell/win32/wide_text.hpp"

namespace pallund::win32 {
namespace {

// Longer values are no folder or list the loader would take either.
constexpr DWORD kMaxValueBytes = 4096 * sizeof(wchar_t);

// Size 0 means unset and 1 means only the terminator, so an empty value counts as unset; a second
// length at or above size means the value changed between the calls.
std::optional<std::wstring> environment_value(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size <= 1) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

// A text or a number; RRF_RT_REG_SZ takes REG_EXPAND_SZ as well, expanded.
std::optional<std::wstring> policy_value(HKEY hive, const std::wstring& key, const wchar_t* name) {
  // A DWORD policy is tried first and returned as decimal text, e.g. 2 becomes L"2".
  DWORD number = 0;
  DWORD size = sizeof number;
  if (RegGetValueW(hive, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &number, &size) ==
      ERROR_SUCCESS) {
    return std::to_wstring(number);
  }
  size = 0;
  if (RegGetValueW(hive, key.c_str(), name, RRF_RT_REG_SZ, nullptr, nullptr, &size) !=
          ERROR_SUCCESS ||
      size == 0 || size > kMaxValueBytes) {
    return std::nullopt;
  }
  // The extra character leaves room for a terminator even if the stored string lacks one; the
  // resize at the first NUL drops it and any padding.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(hive, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(value.find(L'\0'));
  if (value.empty()) return std::nullopt;
  return value;
}

std::wstring_view trimmed(std::wstring_view text) {
  while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Override> runtime_override(const RuntimeSearch& search, const wchar_t* variable,
                                         const wchar_t* setting) {
  if (auto value = environment_value(variable)) {
    return Override{std::move(*value), "A " + utf8(variable) + " környezeti változó"};
  }
  const struct {
    HKEY hive;
    const wchar_t* software;
  } hives[] = {{HKEY_LOCAL_MACHINE, L"SOFTWARE\\"}, {HKEY_CURRENT_USER, L"Software\\"}};
  for (const auto& hive : hives) {
    // E.g. HKLM gives "SOFTWARE\\" + policy_key + "\\ReleaseChannels"; an empty app name is
    // skipped, so only "*" is tried.
    const std::wstring key = hive.software + search.policy_key + L"\\" + setting;
    for (const std::wstring& name : {search.app_name, std::wstring(L"*")}) {
      if (name.empty()) continue;
      if (auto value = policy_value(hive.hive, key, name.c_str())) {
        return Override{std::move(*value), "A " + utf8(setting) + " házirend"};
      }
    }
  }
  return std::nullopt;
}

std::vector<int> channel_order(const RuntimeSearch& search) {
  bool wanted[4] = {false, false, false, false};
  bool any = false;
  if (auto listed = runtime_override(search, kReleaseChannelsVariable, L"ReleaseChannels")) {
    std::wstring_view rest = listed->value;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(L',');
      const std::wstring_view item = trimmed(rest.substr(0, comma));
      rest = comma == std::wstring_view::npos ? std::wstring_view() : rest.substr(comma + 1);
      // "0, 2 ,x" marks indexes 0 and 2, while "x" and "10" are ignored; if nothing counts, any
      // stays false and all four channels are searched.
      if (item.size() == 1 && item[0] >= L'0' && item[0] <= L'3') {
        wanted[item[0] - L'0'] = true;
        any = true;
      }
    }
  }
  const auto kind = runtime_override(search, kChannelSearchKindVariable, L"ChannelSearchKind");
  // With "1" the loop yields 3,2,1,0; any other or missing value gives 0,1,2,3.
  const bool least_stable_first = kind && trimmed(kind->value) == L"1";
  std::vector<int> order;
  for (int i = 0; i < 4; ++i) {
    const int channel = least_stable_first ? 3 - i : i;
    if (!any || wanted[channel]) order.push_back(channel);
  }
  return order;
}

}  // namespace pallund::win32
