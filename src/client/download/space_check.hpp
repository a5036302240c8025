#pragma once
// Whether the archive's files fit on the install folder's volume before anything is extracted.

#include <cstdint>
#include <string>
#include <vector>

#include "client/archive/zip_reader.hpp"
#include "client/download/download_error.hpp"
#include "common/result.hpp"

namespace pallund::client {

// The bytes the extraction may add: the sizes the archive declares for the files it writes, less
// the sizes of the files of those names it replaces (an update rewrites the same files).
std::uint64_t bytes_to_add(const std::string& target_dir, const std::vector<ZipEntry>& headers);

// Refuses, as an I/O failure of its own text, what does not fit in the free space.
Result<void, DownloadError> check_free_space(const std::string& target_dir,
                                             const std::vector<ZipEntry>& headers);

// "812 bájt", "3,5 MiB", "2,0 GiB": one decimal, rounded up or down as asked.
std::string size_text(std::uint64_t bytes, bool round_up);

}  // namespace pallund::client
