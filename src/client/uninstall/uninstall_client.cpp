#include "client/uninstall/uninstall_client.hpp"

namespace pallund::client {

Status uninstall_client(const shell::AppHandle&, bool) {
  return fail("uninstall_client is not built yet");
}

}  // namespace pallund::client
