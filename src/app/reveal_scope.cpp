/*
 * Allows a reveal only for an absolute path to an existing entry that lies within the install
 * folder read from the settings or their default.
 */
#include "app/reveal_scope.hpp"

#include <filesystem>

#include "files/folder_overlap.hpp"
#include "files/folders.hpp"
#include "launcher/settings/config_file.hpp"

namespace pallund::app {

bool may_reveal(const shell::AppHandle& app, const std::string& path) {
  const std::filesystem::path entry(path);
  // Relative paths, and entries whose metadata cannot be read, are refused before the settings are
  // read.
  if (!entry.is_absolute() || !files::has_metadata(entry)) return false;
  // Read only: showing a folder never writes the settings.
  auto install = settings::read_install_path(app, settings::MissingSettings::UseDefault);
  // A read error or an empty install path refuses every reveal.
  if (!install || install->empty()) return false;
  return files::lies_within(entry, *install);
}

}  // namespace pallund::app
