/*
 * Walks the source tree and checks that each folder is a folder at the same relative place in the
 * target, and that each plain file has the same size there. Symbolic links are skipped. The walk
 * stops at the first mismatch and returns the incomplete-copy text followed by the relative path.
 */
#include "files/copy_check.hpp"

#include <cstdint>
#include <optional>
#include <system_error>

#include "platform/file_tree.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::files {
namespace {

namespace fs = std::filesystem;
using platform::EntryKind;
using platform::io_error_text;

// The file's size without following a link; none for anything that is not a plain file.
std::optional<std::uintmax_t> plain_file_size(const fs::path& path) {
  // symlink_status does not follow links, so a link in the target where a file is expected yields
  // no size and counts as a mismatch.
  std::error_code error;
  const auto status = fs::symlink_status(path, error);
  if (error || status.type() != fs::file_type::regular) return std::nullopt;
  const auto size = fs::file_size(path, error);
  if (error) return std::nullopt;
  return size;
}

Status check_tree(const fs::path& source, const fs::path& target, const fs::path& relative) {
  auto entries = platform::list_folder(source);
  if (!entries) return fail(io_error_text(entries.error()));
  for (const auto& entry : *entries) {
    const fs::path name = platform::path_from_utf8(entry.name);
    const fs::path from = source / name;
    const fs::path to = target / name;
    const fs::path inner = relative / name;
    // Links are skipped before any kind or size is compared.
    if (entry.kind == EntryKind::Link) continue;
    if (entry.kind == EntryKind::Folder) {
      auto kind = platform::entry_kind(to);
      // A missing target entry and one of another kind fail the same way; for example, "mods/a"
      // with the path appended.
      if (!kind || *kind != EntryKind::Folder) return fail(kIncompleteCopyText + inner.string());
      if (auto checked = check_tree(from, to, inner); !checked) return checked;
      continue;
    }
    const auto want = plain_file_size(from);
    // A source entry that is neither a folder, a link nor a plain file (for example a socket)
    // fails with the not-supported error text.
    if (!want) return fail(io_error_text(platform::os_error(platform::OsCondition::NotSupported)));
    // A target that is missing or not a plain file gives no value, which never equals the source
    // size. For example, 10 bytes against 9 fails with the relative path.
    if (plain_file_size(to) != want) return fail(kIncompleteCopyText + inner.string());
  }
  return {};
}

}  // namespace

Status check_copy_complete(const fs::path& source, const fs::path& target) {
  return check_tree(source, target, fs::path());
}

}  // namespace pallund::files
