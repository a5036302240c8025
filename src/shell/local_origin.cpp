#include "shell/local_origin.hpp"

namespace pallund::shell {

std::string local_origin() {
  return std::string(kLocalScheme) + "://" + std::string(kLocalHost);
}

std::string local_url(std::string_view page) {
  std::string url = local_origin() + "/";
  if (page.starts_with('/')) page.remove_prefix(1);
  return url + std::string(page);
}

bool is_local_origin(std::string_view uri) {
  const std::string prefix = local_origin();
  if (!uri.starts_with(prefix)) return false;
  // The authority must end right after the host: no port, user part or longer host name.
  const std::string_view rest = uri.substr(prefix.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace pallund::shell
