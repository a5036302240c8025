/*
 * Returns fixed facts built from literals: a default install folder on drive C, the backslash as
 * separator and a windows platform name.
 */
#include "platform/platform_facts.hpp"

namespace pallund::platform {

namespace {
constexpr const char* kDefaultInstallPath = "C:\\Pallund";
}  // namespace

Result<std::string> default_install_path() {
  return std::string(kDefaultInstallPath);
}

PlatformFacts platform_facts() {
  return {"windows", "\\", kDefaultInstallPath, "windows-x86_64"};
}

}  // namespace pallund::platform
