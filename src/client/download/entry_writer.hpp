#pragma once
// Writes one file entry's content into a temporary file beside its target, for the extraction to
// rename over the target once every earlier entry is in place.

#include <functional>
#include <string>
#include <vector>

#include "client/archive/zip_reader.hpp"
#include "client/download/download_error.hpp"
#include "common/result.hpp"

namespace pallund::client {

// Whether the work of entries after a failing one is to be given up.
using StopCheck = std::function<bool()>;

// The entry must be open in `reader`. Content that cannot even begin fails before the temporary
// file exists; a temporary file whose content then fails is removed again. The target itself is
// not touched.
Result<void, DownloadError> write_entry_beside(ZipReader& reader, const ZipEntry& entry,
                                               const std::string& target_dir,
                                               const std::vector<std::string>& components,
                                               const std::string& temp_name,
                                               const StopCheck& stopped);

// The components of the temporary file beside the target that `components` name.
std::vector<std::string> temp_components(std::vector<std::string> components,
                                         const std::string& temp_name);

}  // namespace pallund::client
