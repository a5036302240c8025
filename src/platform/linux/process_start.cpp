#include "platform/process_start.hpp"

namespace pallund::platform {

Status start_detached(const StartRequest&) { return fail("starting programs is not built yet"); }

}  // namespace pallund::platform
