#pragma once
// The replies of the game-client commands, written as compact JSON with keys in this order.

#include <memory>
#include <optional>
#include <string>

#include "common/json.hpp"

namespace pallund::client {

struct ClientInstalledResult {
  bool installed = false;
};

struct CheckUpdateResult {
  bool has_update = false;
  std::optional<std::string> installed_version;
  std::string latest_version;
};

enum class FileStatus { Ok, Missing, Mismatch };

struct FileCheckResult {
  std::string file;
  std::string full_path;
  FileStatus status = FileStatus::Ok;
  std::string expected_sha256;
  std::optional<std::string> actual_sha256;
};

// The results are kept as they are sent: the records of the checked files, in checking order,
// written as compact JSON objects separated by commas. A large installation has tens of thousands.
struct VerifyResult {
  bool all_ok = true;
  std::shared_ptr<const std::string> records;
};

inline const char* to_string(FileStatus status) {
  switch (status) {
    case FileStatus::Ok:
      return "Ok";
    case FileStatus::Missing:
      return "Missing";
    case FileStatus::Mismatch:
      return "Mismatch";
  }
  return "Missing";
}

inline Json optional_text(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json(nullptr);
}

inline void to_json(Json& json, const ClientInstalledResult& r) {
  json = Json{{"installed", r.installed}};
}

inline void to_json(Json& json, const CheckUpdateResult& r) {
  json = Json{{"has_update", r.has_update},
              {"installed_version", optional_text(r.installed_version)},
              {"latest_version", r.latest_version}};
}

}  // namespace pallund::client
