#pragma once
// What each entry of an archive comes to before anything is written: skipped, a folder or a file,
// the path it names, and the key of that path under this system's rule for "the same name".

#include <cstdint>
#include <string>
#include <vector>

#include "client/archive/zip_reader.hpp"

namespace pallund::client {

struct PlannedEntry {
  enum class Kind { Skipped, Folder, File };
  Kind kind = Kind::Skipped;
  std::vector<std::string> components;  // Folder, File: the plain components of the name
  std::string key;                      // Folder, File: the path as the system compares paths
  std::uint64_t size = 0;               // File: the declared size
};

struct ExtractionPlan {
  std::vector<PlannedEntry> entries;  // central-directory order
  // A file where another entry needs a folder (or a name that may be another's short alias): the
  // outcome depends on the order in which the entries reach the disk, so they go one at a time.
  bool one_at_a_time = false;
  // Whether the entry writes the install folder's own version record.
  bool is_version_file(std::size_t index) const;
  std::string version_key;
};

ExtractionPlan plan_extraction(const std::vector<ZipEntry>& headers);

}  // namespace pallund::client
