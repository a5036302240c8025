/*
 * Renders and strictly parses version.json. It replaces the file by writing a temporary part file
 * beside it, closing that file and committing it over the name; the temporary is removed if any
 * step fails.
 */
#include "client/version_file.hpp"

#include "client/part_files.hpp"
#include "common/json.hpp"
#include "common/json_record_reader.hpp"
#include "platform/files.hpp"

namespace pallund::client {

Result<std::string> render_version_file(const VersionFile& file) {
  try {
    // dump throws on invalid UTF-8 in the version, and its message becomes the error.
    return Json{{"version", file.version}}.dump(2);
  } catch (const Json::exception& error) {
    return fail(std::string(error.what()));
  }
}

Result<VersionFile> parse_version_file(std::string_view text) {
  static const json_record::RecordReader<VersionFile> reader{"struct VersionFile",
                                                             {{"version", &VersionFile::version}}};
  return reader.read(text);
}

Result<void, VersionWriteError> write_version_file(const std::string& install_dir,
                                                   const std::string& version) {
  auto content = render_version_file({version});
  if (!content) return fail(VersionWriteError{true, content.error(), {}});
  // Written beside the record and renamed over it: a kill never leaves it cut short.
  const std::string part = part_name(part_token(), 0);
  auto file = platform::create_temp_beside(install_dir, {kVersionFileName}, part);
  if (!file) return fail(VersionWriteError{false, {}, IoFailure::from(file.error())});
  auto done = file->write_all(content->data(), content->size());
  // A close failure is kept only when the write succeeded, so the first failure is the one
  // reported.
  if (auto closed = file->close(); done && !closed) done = fail(closed.error());
  if (done) done = platform::commit_temp_beside(install_dir, {kVersionFileName}, part);
  if (!done) {
    (void)platform::remove_file_beneath(install_dir, {part});
    return fail(VersionWriteError{false, {}, IoFailure::from(done.error())});
  }
  return {};
}

}  // namespace pallund::client
