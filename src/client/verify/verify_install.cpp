#include "client/verify/verify_install.hpp"

namespace pallund::client {

Result<VerifyResult> verify_install_checksums(const shell::AppHandle&, const std::string&,
                                              const std::string&, const std::string&) {
  return fail("verify_install_checksums is not built yet");
}

}  // namespace pallund::client
