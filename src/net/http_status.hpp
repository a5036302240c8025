#pragma once
// A response status as people read it: "404 Not Found", "599 <unknown status code>".

#include <string>

namespace pallund::net {

std::string status_text(long code);

}  // namespace pallund::net
