#include "shell/extensions/make_extensions.hpp"

#include "shell/extensions/app_extension.hpp"
#include "shell/extensions/deep_link_extension.hpp"
#include "shell/extensions/dialog_extension.hpp"
#include "shell/extensions/opener_extension.hpp"
#include "shell/extensions/updater_extension.hpp"

namespace pallund::shell {

namespace {

Json settings_of(const config::AppContext& context, const char* name) {
  auto it = context.extension_settings.find(name);
  return it == context.extension_settings.end() ? Json::object() : *it;
}

}  // namespace

Extensions make_extensions(const config::AppContext& context) {
  using namespace extensions;
  // Compiled-in settings always read; a broken one leaves the updater without endpoints, so
  // every check fails with a text instead of the program failing to start.
  auto updater = updater_settings_from_json(settings_of(context, "updater"));
  UpdaterSettings updater_settings = updater ? std::move(*updater) : UpdaterSettings{};
  updater_settings.ca_file = context.updater_ca_file;
  updater_settings.current_version = context.version;

  Extensions list;
  list.push_back(std::make_unique<UpdaterExtension>(std::move(updater_settings)));
  list.push_back(std::make_unique<OpenerExtension>());
  list.push_back(std::make_unique<DialogExtension>());
  list.push_back(std::make_unique<DeepLinkExtension>(settings_of(context, "deep-link")));
  list.push_back(std::make_unique<AppExtension>(
      AppFacts{context.product_name, context.identifier, context.version}));
  return list;
}

}  // namespace pallund::shell
