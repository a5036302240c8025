#pragma once
// The launcher's update manifest: {version, notes?, pub_date?, platforms{<target>:{url,
// signature}}} or url/signature at the top level; an update only when it is newer than ours.

#include <optional>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"
#include "common/semver.hpp"

namespace pallund::extensions {

// Its implicit moves are those of std::string and nlohmann::json, both noexcept; clang-tidy 14
// walks into nlohmann's code behind them and reports a throw from there.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct UpdateOffer {
  std::string version;  // as the manifest wrote it
  Json date;            // pub_date, or null
  Json body;            // notes, or null
  std::string url;
  std::string signature;
  Json raw;  // the whole manifest
};

// None when the manifest offers nothing newer than `current`.
Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view text,
                                                        const SemVer& current,
                                                        std::string_view target);

}  // namespace pallund::extensions
