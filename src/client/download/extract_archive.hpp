#pragma once
// Extracts the downloaded archive into the install folder, one "extract" event per file. Entries
// whose names are not made of plain components (or cannot be decoded) are skipped and logged;
// nothing is written outside the install folder, and no symbolic link inside it is followed. An
// archive whose declared sizes do not fit in the free space is refused before the first entry, and
// an entry that inflates past its declared size is stopped. Each file is written beside its target
// and renamed over it in central-directory order once every earlier entry is in place, so that a
// failing entry leaves it and every later target untouched and a kill leaves each target whole
// (old or new). The package's own version record, if any, is put in place only after the last
// entry. Temporary files of an earlier, killed extraction are removed first.

#include <functional>
#include <string>

#include "client/download/archive_fetch.hpp"
#include "client/download/download_error.hpp"
#include "common/result.hpp"
#include "platform/files.hpp"

namespace pallund::client {

using LogSink = std::function<void(const std::string&)>;
// Another read-only handle on the archive, from its start.
using ReaderOpener = std::function<Result<platform::OpenFile, std::error_code>()>;

// Reads the archive from `archive_file` (a read-only handle at its start), and in parallel through
// further handles from `open_more`. Events and log lines come in central-directory order, on the
// calling thread; the first entry that fails in that order is the failure.
Result<void, DownloadError> extract_archive(platform::OpenFile archive_file,
                                            const ReaderOpener& open_more,
                                            const std::string& target_dir, const EventSink& emit,
                                            const LogSink& log);

}  // namespace pallund::client
