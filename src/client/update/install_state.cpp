#include "client/update/install_state.hpp"

namespace pallund::client {

ClientInstalledResult is_client_installed(const shell::AppHandle&, const std::string&) {
  return {false};
}

Result<CheckUpdateResult> check_client_update(const shell::AppHandle&, const std::string&,
                                              const std::string&) {
  return fail("check_client_update is not built yet");
}

}  // namespace pallund::client
