#pragma once
// Extracts the downloaded archive into the install folder, one "extract" event per file. Entries
// whose names are not made of plain components are skipped and logged; nothing is written
// outside the install folder, and no symbolic link inside it is followed.

#include <filesystem>
#include <functional>
#include <string>

#include "client/download/archive_fetch.hpp"
#include "client/download/download_error.hpp"
#include "common/result.hpp"

namespace pallund::client {

using LogSink = std::function<void(const std::string&)>;

Result<void, DownloadError> extract_archive(const std::filesystem::path& archive_path,
                                            const std::string& target_dir, const EventSink& emit,
                                            const LogSink& log);

}  // namespace pallund::client
