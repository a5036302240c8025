#include "platform/folder_identity.hpp"

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform {
namespace {

namespace fs = std::filesystem;

// The system's own name of an existing entry: links and junctions followed, short names made long,
// letter case as stored.
std::optional<std::wstring> final_name(const fs::path& path) {
  auto handle = windows::open_entry(path, true);
  if (!handle) return std::nullopt;
  std::wstring name(32768, L'\0');
  const DWORD length =
      GetFinalPathNameByHandleW(handle->get(), name.data(), static_cast<DWORD>(name.size()),
                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= name.size()) return std::nullopt;
  name.resize(length);
  return name;
}

}  // namespace

std::string folder_identity(const fs::path& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(folder, error);
  if (error) absolute = folder;
  absolute = absolute.lexically_normal();
  // The longest part that exists, as the system names it, then the parts still to be made.
  std::vector<fs::path> missing;
  std::wstring text = absolute.native();
  for (fs::path at = absolute;; at = at.parent_path()) {
    if (auto name = final_name(at)) {
      text = *name;
      for (auto part = missing.rbegin(); part != missing.rend(); ++part) {
        if (!text.empty() && text.back() != L'\\') text += L'\\';
        text += part->native();
      }
      break;
    }
    if (!at.has_relative_path()) break;
    if (!at.filename().empty()) missing.push_back(at.filename());
  }
  while (text.size() > 1 && (text.back() == L'\\' || text.back() == L'/')) text.pop_back();
  // Names differing only in letter case are one name to the file system, as it upper-cases them.
  std::wstring upper(text.size(), L'\0');
  const int length = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, text.data(),
                                   static_cast<int>(text.size()), upper.data(),
                                   static_cast<int>(upper.size()), nullptr, nullptr, 0);
  if (length > 0) {
    upper.resize(static_cast<std::size_t>(length));
    text = std::move(upper);
  }
  return windows::narrow(text);
}

}  // namespace pallund::platform
