#pragma once
// version.json in the install folder: the installed client's version, written pretty-printed with
// two-space indentation and no final line feed, read strictly.

#include <string>
#include <string_view>

#include "client/io_failure.hpp"
#include "common/result.hpp"

namespace pallund::client {

struct VersionFile {
  std::string version;
};

inline constexpr const char* kVersionFileName = "version.json";

// The file's bytes; the error is the JSON writer's text (invalid UTF-8 in the version).
Result<std::string> render_version_file(const VersionFile& file);

// The error is the JSON reader's text, naming the record "struct VersionFile".
Result<VersionFile> parse_version_file(std::string_view text);

struct VersionWriteError {
  bool serialise = false;  // the JSON writer failed; otherwise the write did
  std::string json_text;
  IoFailure io;
};

// Creates or rewrites `install_dir` joined with "version.json" as a whole; an existing symbolic
// link of that name is refused, not followed.
Result<void, VersionWriteError> write_version_file(const std::string& install_dir,
                                                   const std::string& version);

}  // namespace pallund::client
