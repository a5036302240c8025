#pragma once
// Files in the system's temporary folder: one that vanishes with the process however it ends, and
// named ones for files another program must open, with the removal of stale ones of our own.

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/result.hpp"
#include "platform/files.hpp"

namespace pallund::platform {

struct TempFile {
  std::filesystem::path path;  // for messages; a vanishing file may have no name at all
  OpenFile file;               // open for writing
};

// A new file, made as ".tmp" + six random letters and digits in the system's temporary folder,
// that the system removes when its last handle closes or the process ends, killed or not. Its name
// may never appear in the folder; nothing ever has to remove it.
Result<TempFile, std::error_code> create_vanishing_temp_file();

// A second handle on the same file, for reading only, with a position of its own at the start.
Result<OpenFile, std::error_code> open_reader(const OpenFile& file);

// A new file `prefix` + six random letters and digits in the system's temporary folder, never an
// existing one, readable and writable by this user only. It stays until it is removed.
Result<TempFile, std::error_code> create_named_temp_file(std::string_view prefix);

// Removes what create_named_temp_file(prefix) left in the system's temporary folder and nobody
// wrote to for `min_age`: plain files with exactly that name form, one name, owned by this user.
// Links, folders, other names and other users' files are never touched. Gives the count removed.
std::size_t remove_stale_temp_files(std::string_view prefix, std::chrono::seconds min_age);

}  // namespace pallund::platform
