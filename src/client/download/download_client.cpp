#include "client/download/download_client.hpp"

namespace pallund::client {

Result<std::string> download_client(const shell::AppHandle&, const std::string&, const std::string&,
                                    const std::string&) {
  return fail("download_client is not built yet");
}

}  // namespace pallund::client
