/*
 * Handles the page's event subscriptions. listen checks the name and hands out ids under a mutex,
 * unlisten removes an id and drops the event once no id is left, and has_listeners therefore sees
 * an event only while at least one listener remains.
 */
#include "shell/event_extension.hpp"

#include "shell/event_name.hpp"

namespace pallund::shell {
namespace {

Result<std::string> event_argument(const Json& args) {
  const auto it = args.is_object() ? args.find("event") : args.end();
  if (it == args.end() || !it->is_string()) return fail("missing or invalid argument event");
  return it->get<std::string>();
}

}  // namespace

Result<std::uint64_t> EventRegistry::listen(const std::string& event) {
  if (!is_valid_event_name(event)) return fail(kInvalidEventNameText);
  std::lock_guard lock(mutex_);
  // Ids come from one counter across all events, start at 1 and are not reused after clear.
  const std::uint64_t id = next_id_++;
  listeners_[event].insert(id);
  return id;
}

void EventRegistry::unlisten(const std::string& event, std::uint64_t id) {
  std::lock_guard lock(mutex_);
  auto it = listeners_.find(event);
  if (it == listeners_.end()) return;
  it->second.erase(id);
  if (it->second.empty()) listeners_.erase(it);
}

bool EventRegistry::has_listeners(const std::string& event) const {
  std::lock_guard lock(mutex_);
  return listeners_.contains(event);
}

void EventRegistry::clear() {
  std::lock_guard lock(mutex_);
  listeners_.clear();
}

EventExtension::EventExtension(std::shared_ptr<EventRegistry> registry)
    : registry_(std::move(registry)) {}

bool EventExtension::handle(ExtensionCall& call) {
  // Returning false lets the bridge answer an unknown operation with its not-found text.
  if (call.operation != "listen" && call.operation != "unlisten") return false;
  auto event = event_argument(call.args);
  if (!event) {
    call.reply.reject(event.error());
    return true;
  }
  if (call.operation == "listen") {
    auto id = registry_->listen(*event);
    if (id) {
      call.reply.resolve(*id);
    } else {
      call.reply.reject(id.error());
    }
    return true;
  }
  const auto id = call.args.find("id");
  // The id must be a non-negative JSON integer; a float such as 3.0 or a string is rejected.
  if (id == call.args.end() || !id->is_number_integer() || id->get<std::int64_t>() < 0) {
    call.reply.reject("missing or invalid argument id");
    return true;
  }
  registry_->unlisten(*event, id->get<std::uint64_t>());
  call.reply.resolve(nullptr);
  return true;
}

}  // namespace pallund::shell
