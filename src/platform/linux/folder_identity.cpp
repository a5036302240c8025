#include "platform/folder_identity.hpp"

#include <system_error>

namespace pallund::platform {

namespace fs = std::filesystem;

std::string folder_identity(const fs::path& folder) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(folder, error);
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  std::string text = resolved.string();
  // Names on this system are bytes, compared as they are; only the trailing separator goes.
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace pallund::platform
