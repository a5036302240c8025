/*
 * Reads the version of a folder's version.json as an optional string. A file that cannot be looked
 * up gives none; a file that is there goes through a bounded read, a UTF-8 test and the
 * version-file parser, and their failures map to Io or Json.
 */
#include "client/update/installed_version.hpp"

#include <cstddef>

#include "client/paths/safe_join.hpp"
#include "client/version_file.hpp"
#include "common/text.hpp"
#include "files/folders.hpp"
#include "platform/file_io.hpp"
#include "platform/os_error.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

// The written form is the version and 20 bytes around it; other members are allowed on reading.
constexpr std::size_t kMaxVersionFileBytes = std::size_t{64} << 10;

}  // namespace

Result<std::optional<std::string>, UpdateError> read_installed_version(const std::string& dir) {
  const auto path = platform::path_from_utf8(join_path_text(dir, kVersionFileName));
  // The update check treats none as needing an update.
  if (!files::has_metadata(path)) return std::optional<std::string>();
  // A file over 64 KiB (64 << 10 = 65536 bytes) fails as Io rather than being read.
  auto content = platform::read_small_file(path, kMaxVersionFileBytes);
  if (!content) {
    return fail(UpdateError{UpdateError::Kind::Io, platform::io_error_text(content.error())});
  }
  if (!text::is_valid_utf8(*content)) {
    return fail(UpdateError{UpdateError::Kind::Io, "stream did not contain valid UTF-8"});
  }
  auto parsed = parse_version_file(*content);
  if (!parsed) return fail(UpdateError{UpdateError::Kind::Json, parsed.error()});
  return std::optional<std::string>(std::move(parsed->version));
}

}  // namespace pallund::client
