/*
 * Builds the shell's extensions from the app context: each factory reads its own settings from the
 * context and returns one extension. make_extensions calls every factory in list order. A missing
 * settings key is read as an empty JSON object, and unreadable updater settings fall back to
 * defaults rather than failing.
 */
#include "app/make_extensions.hpp"

#include "app/reveal_scope.hpp"
#include "config/app_context.hpp"
#include "config/permissions.hpp"
#include "extensions/app_extension.hpp"
#include "extensions/deep_link_extension.hpp"
#include "extensions/dialog_extension.hpp"
#include "extensions/opener_extension.hpp"
#include "extensions/updater_extension.hpp"
#include "platform/platform_facts.hpp"

namespace pallund::app {

namespace {

// A key that is missing gives an empty object, so each extension's parser sees {} rather than
// nothing.
Json settings_of(const shell::AppContext& context, const char* name) {
  auto it = context.extension_settings.find(name);
  return it == context.extension_settings.end() ? Json::object() : *it;
}

std::unique_ptr<shell::Extension> make_updater(const shell::AppContext& context) {
  // Compiled-in settings always read; a broken one leaves the updater without endpoints, so
  // every check fails with a text instead of the program failing to start.
  auto parsed = extensions::updater_settings_from_json(settings_of(context, "updater"));
  // A parse failure is dropped here and default settings are used in its place.
  extensions::UpdaterSettings settings =
      parsed ? std::move(*parsed) : extensions::UpdaterSettings{};
  // These three always overwrite whatever the compiled-in settings gave, so that JSON cannot set
  // them.
  settings.ca_file = config::updater_ca_file();
  settings.current_version = context.version;
  settings.target = platform::platform_facts().update_target;
  return std::make_unique<extensions::UpdaterExtension>(std::move(settings));
}

}  // namespace

std::vector<shell::ExtensionFactory> extension_factories() {
  return {
      make_updater,
      [](const shell::AppContext&) {
        // The opener gets two checks: the URL permission function and may_reveal for the entries
        // it may show.
        return std::make_unique<extensions::OpenerExtension>(config::opener_url_allowed,
                                                             may_reveal);
      },
      [](const shell::AppContext&) { return std::make_unique<extensions::DialogExtension>(); },
      [](const shell::AppContext& context) {
        return std::make_unique<extensions::DeepLinkExtension>(settings_of(context, "deep-link"));
      },
      [](const shell::AppContext& context) {
        return std::make_unique<extensions::AppExtension>(
            extensions::AppFacts{context.product_name, context.identifier, context.version});
      },
  };
}

shell::Extensions make_extensions(const shell::AppContext& context) {
  shell::Extensions list;
  // Extensions are made in the order of extension_factories, one per factory.
  for (const auto& factory : extension_factories()) list.push_back(factory(context));
  return list;
}

}  // namespace pallund::app
