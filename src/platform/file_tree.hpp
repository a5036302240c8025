#pragma once
// Folder trees as the install-folder commands see them: entries by kind (a link is never followed
// to decide), byte copies that never write through a link, and removals that never enter one.

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/result.hpp"

namespace pallund::platform {

using FsStatus = Result<void, std::error_code>;

enum class EntryKind { Link, Folder, File };

struct FolderEntry {
  std::string name;
  EntryKind kind;
};

// The entries of `folder` (links followed to reach it) in the order the system lists them.
Result<std::vector<FolderEntry>, std::error_code> list_folder(const std::filesystem::path& folder);

// The kind of the entry itself; fails when its metadata cannot be read.
Result<EntryKind, std::error_code> entry_kind(const std::filesystem::path& path);

// Copies the bytes of a regular file, replacing `target`. Neither end may be a link; a target that
// already is the source file (a second name of it) is left as it is.
FsStatus copy_file_replacing(const std::filesystem::path& source,
                             const std::filesystem::path& target);

// Renames `source` to `target`, replacing a file or an empty folder there.
FsStatus rename_replacing(const std::filesystem::path& source, const std::filesystem::path& target);

// Removes one name: a file, or a link itself (never its target).
FsStatus remove_name(const std::filesystem::path& path);

// Removes a folder with everything in it; links inside are removed as links, never entered.
FsStatus remove_tree(const std::filesystem::path& folder);

// Flushes everything written to the file system that holds `path` to the disk, so that what was
// copied there survives a power cut before its source is removed.
FsStatus flush_file_system(const std::filesystem::path& path);

// Flushes one file's content to the disk.
FsStatus flush_file(const std::filesystem::path& path);

// True when the entry (not followed when it is a link) lacks the owner's write permission.
bool is_read_only(const std::filesystem::path& path);

// Gives the owner write permission, other permission bits unchanged; links are left alone.
FsStatus make_writable(const std::filesystem::path& path);

}  // namespace pallund::platform
