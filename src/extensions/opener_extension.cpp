/*
 * Serves the page's "opener" operations. open_url and reveal_item_in_dir each read their argument
 * and check it against a callback held by the extension, and only then ask the app to act.
 * open_path is always refused, and other operations return false. When a check callback is
 * missing, every request of its kind is refused.
 */
#include "extensions/opener_extension.hpp"

#include "common/text.hpp"
#include "shell/arguments.hpp"

namespace pallund::extensions {

namespace {

// URL schemes are case-insensitive; the scope's patterns are written in lower case.
std::string with_lower_scheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos) return url;
  return text::ascii_lower(std::string_view(url).substr(0, colon)) + url.substr(colon);
}

bool has_control_characters(std::string_view url) {
  for (char ch : url) {
    const auto c = static_cast<unsigned char>(ch);
    // Any byte below 0x20, tab and newline included, or DEL counts; bytes from 0x80 upwards are
    // allowed.
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

}  // namespace

void OpenerExtension::open_url(shell::ExtensionCall& call) const {
  auto url = shell::Arguments("plugin:opener|open_url", call.args).text("url");
  if (!url) {
    call.reply.reject(url.error());
    return;
  }
  const std::string normalized = with_lower_scheme(*url);
  // The lowered form is the one checked and also the one handed to the system, so the text opened
  // is the text checked; the rejection quotes the url as given.
  if (has_control_characters(normalized) || !in_scope_ || !in_scope_(normalized)) {
    call.reply.reject("not allowed to open the url " + *url +
                      ": only mailto:, tel:, http:// and https:// addresses may be opened");
    return;
  }
  // A failure from the system is reported with its own text after the url.
  if (auto opened = call.app->open_with_system(normalized); !opened) {
    call.reply.reject("failed to open the url " + *url + ": " + opened.error());
    return;
  }
  call.reply.resolve(nullptr);
}

void OpenerExtension::reveal_item(shell::ExtensionCall& call) const {
  auto path = shell::Arguments("plugin:opener|reveal_item_in_dir", call.args).text("path");
  if (!path) {
    call.reply.reject(path.error());
    return;
  }
  // may_reveal_ receives the app as well as the path, and a path with control characters is
  // refused before it is consulted.
  if (has_control_characters(*path) || !may_reveal_ || !may_reveal_(*call.app, *path)) {
    call.reply.reject("not allowed to reveal " + *path +
                      ": only the install folder and what lies in it may be shown");
    return;
  }
  if (auto shown = call.app->reveal_in_file_manager(*path); !shown) {
    call.reply.reject("failed to reveal " + *path + ": " + shown.error());
    return;
  }
  call.reply.resolve(nullptr);
}

bool OpenerExtension::handle(shell::ExtensionCall& call) {
  if (call.operation == "open_url") {
    open_url(call);
  } else if (call.operation == "reveal_item_in_dir") {
    reveal_item(call);
  } else if (call.operation == "open_path") {
    // Refused whatever the arguments, without reading them.
    call.reply.reject("plugin:opener|open_path not allowed: no path is in the opener's scope");
  } else {
    return false;
  }
  return true;
}

}  // namespace pallund::extensions
