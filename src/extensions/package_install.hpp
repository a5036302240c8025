#pragma once
// An update package from download to the started installer: into a new private temporary file
// ("pallund-update-" and six letters and digits), signature checked, then made executable and
// started detached.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "common/json.hpp"
#include "common/result.hpp"

namespace pallund::extensions {

struct PackageRequest {
  std::string url;        // https only
  std::string signature;  // base64 of the minisign signature file
  std::string pubkey;     // the configured public key
  std::string ca_file;
};

// Gets {"event":"Started","data":{"contentLength":N|null}}, {"event":"Progress","data":
// {"chunkLength":n}} per piece and {"event":"Finished"}, in this order.
using ProgressSink = std::function<void(const Json& message)>;

// The verified package's path; on any failure nothing is left behind.
Result<std::filesystem::path> download_verified_package(const PackageRequest& request,
                                                        const ProgressSink& progress);

// Removes update packages that earlier runs left in the temporary folder (killed mid-download,
// or started as installers) once nothing has written to them for an hour; gives the count.
std::size_t remove_stale_update_packages();

// Owner-only executable, then started detached without arguments (the installer's passive
// mode); the file is removed when it cannot be started.
Status start_installer(const std::filesystem::path& package);

}  // namespace pallund::extensions
