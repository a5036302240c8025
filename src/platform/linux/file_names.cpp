#include "platform/file_names.hpp"

namespace pallund::platform {

// Names are bytes here: two names are one entry only when they are equal.
std::string same_name_key(std::string_view component) {
  return std::string(component);
}

bool may_be_short_alias(std::string_view) {
  return false;
}

}  // namespace pallund::platform
