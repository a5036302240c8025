/*
 * Derives the Linux install path from HOME and reports the platform's fixed facts.
 */
#include "platform/platform_facts.hpp"

#include <cstdlib>
#include <filesystem>

namespace pallund::platform {

Result<std::string> default_install_path() {
  const char* home = std::getenv("HOME");
  // An empty HOME is treated like an unset one.
  if (home == nullptr || *home == '\0') return fail("unknown path: HOME is not set");
  return (std::filesystem::path(home) / "Pallund").string();
}

PlatformFacts platform_facts() {
  auto install = default_install_path();
  // Falls back to "/Pallund" when HOME is unusable.
  return {"linux", "/", install ? *install : std::string("/Pallund"), "linux-x86_64"};
}

}  // namespace pallund::platform
