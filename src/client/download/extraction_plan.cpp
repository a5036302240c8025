/*
 * Turns the archive's central-directory headers into a plan with one PlannedEntry per header, in
 * the same order. A header whose name is not decoded or does not split into plain components stays
 * Skipped. Every other header gets its kind, same-name key, declared size and components. The keys
 * of every file and every parent folder are gathered, and one_at_a_time is set when a file's key
 * is also needed as a folder, or when any component may be a short alias.
 */
#include "client/download/extraction_plan.hpp"

#include <unordered_set>

#include "client/paths/safe_join.hpp"
#include "client/version_file.hpp"
#include "platform/file_names.hpp"

namespace pallund::client {
namespace {

// A trailing slash or backslash marks a folder; an empty name does not.
bool names_folder(const std::string& name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// Joins the same-name keys of the first `count` components with '/'; for example, a count of 2 on
// "a/b/c" gives the key of "a/b".
std::string key_of(const std::vector<std::string>& components, std::size_t count) {
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) key += '/';
    key += platform::same_name_key(components[i]);
  }
  return key;
}

}  // namespace

bool ExtractionPlan::is_version_file(std::size_t index) const {
  const auto& entry = entries[index];
  return entry.kind == PlannedEntry::Kind::File && entry.components.size() == 1 &&
         entry.key == version_key;
}

ExtractionPlan plan_extraction(const std::vector<ZipEntry>& headers) {
  ExtractionPlan plan;
  plan.version_key = platform::same_name_key(kVersionFileName);
  plan.entries.resize(headers.size());
  std::unordered_set<std::string> files;
  std::unordered_set<std::string> folders;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const auto& header = headers[i];
    auto components = header.name_decoded ? plain_components(header.name) : std::nullopt;
    if (!components) continue;
    auto& entry = plan.entries[i];
    const bool folder = names_folder(header.name);
    entry.kind = folder ? PlannedEntry::Kind::Folder : PlannedEntry::Kind::File;
    entry.key = key_of(*components, components->size());
    entry.size = folder ? 0 : header.declared_size;
    if (components->empty()) continue;  // a file of no name: its write fails
    // For a file "a/b/c", parents is 2, so the keys of "a" and "a/b" are added; a folder "a/b/"
    // also adds its own key.
    const std::size_t parents = folder ? components->size() : components->size() - 1;
    for (std::size_t depth = 1; depth <= parents; ++depth) {
      folders.insert(key_of(*components, depth));
    }
    if (!folder) files.insert(entry.key);
    for (const auto& component : *components) {
      if (platform::may_be_short_alias(component)) plan.one_at_a_time = true;
    }
    entry.components = std::move(*components);
  }
  // This runs after every header is read, so a file clashes with a folder that is needed by an
  // entry before or after it.
  for (const auto& file : files) {
    if (folders.contains(file)) plan.one_at_a_time = true;
  }
  return plan;
}

}  // namespace pallund::client
