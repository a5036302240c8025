/*
 * Builds and splits addresses of the page's origin by plain prefix matching; page_path checks
 * is_page_origin first, so a foreign address gives "/".
 */
#include "shell/win32/page_origin.hpp"

namespace pallund::win32 {

std::string page_url(std::string_view page) {
  if (page.starts_with('/')) page.remove_prefix(1);
  return std::string(kPageOrigin) + "/" + std::string(page);
}

bool is_page_origin(std::string_view uri) {
  if (!uri.starts_with(kPageOrigin)) return false;
  const std::string_view rest = uri.substr(kPageOrigin.size());
  // A port or a longer host name after the prefix fails, since only the end, "/", "?" or "#" may
  // follow.
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string page_path(std::string_view uri) {
  if (!is_page_origin(uri)) return "/";
  std::string_view rest = uri.substr(kPageOrigin.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  return rest.empty() ? "/" : std::string(rest);
}

}  // namespace pallund::win32
