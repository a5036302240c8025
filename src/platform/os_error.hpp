#pragma once
// How operating-system errors read to the user, and which of them mean "access denied".

#include <string>
#include <system_error>

namespace pallund::platform {

// The system's message for the code, then " (os error N)"; errors without a system code show their
// own message.
std::string io_error_text(const std::error_code& code);

// The system's access-denied errors (on Linux EACCES and EPERM).
bool is_permission_denied(const std::error_code& code);

}  // namespace pallund::platform
