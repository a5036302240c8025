#pragma once
// What the shell answers for one request of the page's origin, from the embedded assets: the file
// of the path, index.html for every path without one (the router's paths), with the content type
// of the file. Every request gets an answer, so none falls through to the network.

#include <string>
#include <string_view>

#include "shell/assets.hpp"

namespace pallund::win32 {

struct ResourceAnswer {
  int status = 200;
  std::string reason;   // "OK", "Forbidden", ...
  std::string headers;  // "Name: value" lines joined by CR LF
  std::string body;
};

ResourceAnswer answer_resource(shell::AssetSet assets, std::string_view uri);

}  // namespace pallund::win32
