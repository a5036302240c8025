#include "client/version_file.hpp"

#include "common/json.hpp"
#include "common/json_record_reader.hpp"
#include "platform/files.hpp"

namespace pallund::client {

Result<std::string> render_version_file(const VersionFile& file) {
  try {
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
  auto file = platform::create_file_beneath(install_dir, {kVersionFileName});
  if (!file) return fail(VersionWriteError{false, {}, IoFailure::from(file.error())});
  if (auto written = file->write_all(content->data(), content->size()); !written) {
    return fail(VersionWriteError{false, {}, IoFailure::from(written.error())});
  }
  if (auto closed = file->close(); !closed) {
    return fail(VersionWriteError{false, {}, IoFailure::from(closed.error())});
  }
  return {};
}

}  // namespace pallund::client
