/*
 * Turns the text of an update manifest into an offer, or into none when the manifest's version is
 * not newer than the current one. The JSON is parsed without exceptions. The version is checked
 * first, so an old manifest is never inspected for a package. The package's url and signature come
 * from the target's entry in "platforms", or else from the top level. pub_date and notes are
 * optional and are passed on as JSON null when missing.
 */
#include "extensions/update_manifest.hpp"

namespace pallund::extensions {

namespace {

// Returns JSON null when the key is missing or null, and a copy of the value when it is a string.
// Any other type fails; for example, "notes": 5 fails the whole read.
Result<Json> optional_text(const Json& manifest, const char* key) {
  auto it = manifest.find(key);
  if (it == manifest.end() || it->is_null()) return Json(nullptr);
  if (!it->is_string()) return fail(std::string("update manifest: ") + key + " is not a string");
  return *it;
}

// The package entry: this target's in `platforms`, else the top-level one.
Result<const Json*> package_entry(const Json& manifest, std::string_view target) {
  // A manifest without "platforms", or one whose "platforms" lacks this target, falls through to
  // the top-level form.
  if (auto platforms = manifest.find("platforms"); platforms != manifest.end()) {
    if (!platforms->is_object()) return fail("update manifest: platforms is not an object");
    if (auto entry = platforms->find(target); entry != platforms->end()) {
      if (!entry->is_object()) return fail("update manifest: the platform entry is not an object");
      return &*entry;
    }
  }
  // One top-level field is enough to choose this form; the caller then requires both url and
  // signature.
  if (manifest.contains("url") || manifest.contains("signature")) return &manifest;
  return fail("update manifest: no package for " + std::string(target));
}

}  // namespace

Result<std::optional<UpdateOffer>> read_update_manifest(std::string_view text,
                                                        const SemVer& current,
                                                        std::string_view target) {
  // The false argument makes a parse error produce a discarded value instead of an exception.
  Json manifest = Json::parse(text, nullptr, false);
  if (manifest.is_discarded()) return fail("update manifest: invalid JSON");
  if (!manifest.is_object()) return fail("update manifest: not a JSON object");
  auto version_field = manifest.find("version");
  if (version_field == manifest.end() || !version_field->is_string()) {
    return fail("update manifest: version is missing or not a string");
  }
  const std::string version_text = version_field->get<std::string>();
  auto version = parse_semver(version_text);
  if (!version) return fail("update manifest: " + version.error());
  // An equal version offers nothing: with current 1.2.0 and a manifest at 1.2.0, the result is an
  // empty optional.
  if (!(*version > current)) return std::optional<UpdateOffer>();

  auto entry = package_entry(manifest, target);
  if (!entry) return fail(entry.error());
  const Json& package = **entry;
  auto url = package.find("url");
  auto signature = package.find("signature");
  if (url == package.end() || !url->is_string() || signature == package.end() ||
      !signature->is_string()) {
    return fail("update manifest: the package needs a url and a signature");
  }
  auto date = optional_text(manifest, "pub_date");
  if (!date) return fail(date.error());
  auto notes = optional_text(manifest, "notes");
  if (!notes) return fail(notes.error());
  // The version is kept as written in the manifest, not as it was reparsed. The whole manifest is
  // copied into raw.
  return std::optional<UpdateOffer>(UpdateOffer{version_text, std::move(*date), std::move(*notes),
                                                url->get<std::string>(),
                                                signature->get<std::string>(), manifest});
}

}  // namespace pallund::extensions
