/*
 * Reads the manifest through shared JSON record readers. The full reader requires all three
 * strings; the version-only reader needs only `version`. When the version-only reading fails, the
 * full form is tried, so an array manifest still yields its version.
 */
#include "client/manifest.hpp"

#include "common/json_record_reader.hpp"

namespace pallund::client {
namespace {

struct VersionOnly {
  std::string version;
};

}  // namespace

Result<LatestManifest> parse_manifest(std::string_view text) {
  static const json_record::RecordReader<LatestManifest> reader{
      "struct LatestManifest",
      {{"version", &LatestManifest::version},
       {"url", &LatestManifest::url},
       {"sha256", &LatestManifest::sha256}}};
  return reader.read(text);
}

Result<std::string> parse_manifest_version(std::string_view text) {
  static const json_record::RecordReader<VersionOnly> reader{
      "struct LatestManifest", {{"version", &VersionOnly::version}}, false};
  auto parsed = reader.read(text);
  if (parsed) return std::move(parsed->version);
  // The array form always holds all three strings.
  auto whole = parse_manifest(text);
  // When both readings fail, the version-only reader's error is returned, not the full reader's.
  if (!whole) return fail(std::move(parsed).error());
  return std::move(whole->version);
}

}  // namespace pallund::client
