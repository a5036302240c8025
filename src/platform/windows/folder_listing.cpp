/*
 * Lists a folder's entries, except "." and "..", with narrow names and a kind. FindHandle owns the
 * search for the duration of the listing. kind_of sorts each entry into link, folder or file from
 * its attributes and reparse tag.
 */
#include "platform/windows/folder_listing.hpp"

#include <string_view>

#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32.hpp"

namespace pallund::platform::windows {
namespace {

// Ends the search with FindClose on every exit, early returns included; it cannot be copied, so
// the search is closed only once.
class FindHandle {
 public:
  explicit FindHandle(HANDLE handle) : handle_(handle) {}
  ~FindHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
  }
  FindHandle(const FindHandle&) = delete;
  FindHandle& operator=(const FindHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

EntryKind kind_of(const WIN32_FIND_DATAW& data) {
  // The listing carries the reparse tag in dwReserved0 for reparse points.
  const bool reparse = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  // Entries that are not reparse points pass a tag of zero rather than whatever dwReserved0 holds.
  if (is_link({data.dwFileAttributes, reparse ? data.dwReserved0 : 0})) return EntryKind::Link;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EntryKind::Folder;
  return EntryKind::File;
}

}  // namespace

Result<std::vector<FolderEntry>, std::error_code> list_entries(
    const std::filesystem::path& folder) {
  auto pattern = win32_path(folder / L"*");
  if (!pattern) return fail(pattern.error());
  WIN32_FIND_DATAW data{};
  FindHandle find(FindFirstFileExW(pattern->c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                   nullptr, FIND_FIRST_EX_LARGE_FETCH));
  if (find.get() == INVALID_HANDLE_VALUE) return fail(last_error());
  std::vector<FolderEntry> entries;
  do {
    const std::wstring_view name = data.cFileName;
    // continue in a do-while jumps to the condition, so FindNextFileW still runs for the next
    // entry.
    if (name == L"." || name == L"..") continue;
    entries.push_back({narrow(name), kind_of(data)});
  } while (FindNextFileW(find.get(), &data));
  // The loop ends on any failure of FindNextFileW. Only ERROR_NO_MORE_FILES means the list is
  // complete; otherwise the partial list is dropped.
  if (GetLastError() != ERROR_NO_MORE_FILES) return fail(last_error());
  return entries;
}

}  // namespace pallund::platform::windows
