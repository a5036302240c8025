#pragma once
// The shell's side of the command bridge: every call from a page passes here, whatever carries it
// (the window's web view, or the headless handle of tests and tools).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "shell/command_call.hpp"
#include "shell/extension.hpp"

namespace pallund::shell {

struct BridgeCall {
  std::string name;
  Json args = Json::object();
  std::string window_label;
  bool from_local_origin = false;  // the main frame of a document of the shell's own origin
  Reply reply;
};

// Decides whether a "plugin:..." operation may run for that window and origin.
using PermissionCheck =
    std::function<bool(std::string_view key, std::string_view window_label, bool local_origin)>;

class Bridge {
 public:
  Bridge(std::shared_ptr<const AppHandle> app, CommandHandler commands, Extensions& extensions,
         PermissionCheck permitted);

  // Answers every call: with the operation's reply, or with the shell's rejection text.
  void handle(BridgeCall call) const;

 private:
  void handle_extension(BridgeCall& call) const;

  std::shared_ptr<const AppHandle> app_;
  CommandHandler commands_;
  Extensions& extensions_;
  PermissionCheck permitted_;
};

std::string not_allowed_text(const std::string& name);

}  // namespace pallund::shell
