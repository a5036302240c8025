#pragma once
// Whether the archive's files fit on the install folder's volume before anything is extracted.

#include <cstdint>
#include <string>
#include <vector>

#include "client/download/download_error.hpp"
#include "client/download/extraction_plan.hpp"
#include "common/result.hpp"

namespace pallund::client {

// The room the extraction may take, in whole allocation units of `unit` bytes: each final file
// once (the last entry of its name, under the system's rule for names) less the file of that name
// it replaces, plus the new content that waits beside files it has not replaced yet (at most
// `run_ahead` bytes besides the one entry being committed).
std::uint64_t bytes_to_add(const std::string& target_dir, const ExtractionPlan& plan,
                           std::uint64_t unit, std::uint64_t run_ahead);

// Refuses, as an I/O failure of its own text, what does not fit in the free space; gives the
// volume's allocation unit.
Result<std::uint64_t, DownloadError> check_free_space(const std::string& target_dir,
                                                      const ExtractionPlan& plan,
                                                      std::uint64_t run_ahead);

// Rounds up to whole units.
std::uint64_t allocated(std::uint64_t bytes, std::uint64_t unit);

// "812 bájt", "3,5 MiB", "2,0 GiB": one decimal, rounded up or down as asked.
std::string size_text(std::uint64_t bytes, bool round_up);

}  // namespace pallund::client
