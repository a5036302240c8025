#pragma once
// An I/O failure of the client commands: the system's error (its kind decides "ACCESS_DENIED")
// and the text shown after "IO hiba: ".

#include <string>
#include <system_error>

#include "platform/os_error.hpp"

namespace pallund::client {

struct IoFailure {
  std::error_code code;  // empty for failures that carry only a text (an archive read, say)
  std::string text;

  static IoFailure from(const std::error_code& code) {
    return {code, platform::io_error_text(code)};
  }
  static IoFailure with_text(std::string text) { return {{}, std::move(text)}; }
  bool permission_denied() const { return code && platform::is_permission_denied(code); }
};

}  // namespace pallund::client
