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

// The system's errors for an entry that is not there, or a folder on its way that is not.
bool is_not_found(const std::error_code& code);

// Conditions that the program finds by itself, as the system's own codes for them.
enum class OsCondition {
  NotFound,         // the entry is gone
  LinkInTheWay,     // a link stands where none may be followed
  InvalidArgument,  // such as a copy onto its own source
  AlreadyExists,    // an entry of another kind has the name
  NotAFolder,       // a file stands where a folder must be
  NotSupported,     // an entry of a kind that is not handled (a device, a pipe)
  TooLarge,         // a file beyond the size its reader takes
};
std::error_code os_error(OsCondition condition);

}  // namespace pallund::platform
