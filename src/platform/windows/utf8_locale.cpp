#include "platform/utf8_locale.hpp"

namespace pallund::platform {

// Nothing to switch on Windows: the archive reader turns entry names into UTF-16 with the code
// page the entry names (437 or UTF-8), and UTF-8 from there, without the C runtime's locale.
// The Linux layer restores the thread's locale in the destructor, so the header cannot default it.
Utf8TextScope::Utf8TextScope() = default;
Utf8TextScope::~Utf8TextScope() {}  // NOLINT(modernize-use-equals-default)

}  // namespace pallund::platform
