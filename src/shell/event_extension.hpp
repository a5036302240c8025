#pragma once
// The shell's own "event" operations: the page subscribes to host events by name and gets an id
// back with which it unsubscribes.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "common/result.hpp"
#include "shell/extension.hpp"

namespace pallund::shell {

// Who listens to what; shared by the event operations and the emitting handle (any thread).
class EventRegistry {
 public:
  Result<std::uint64_t> listen(const std::string& event);
  void unlisten(const std::string& event, std::uint64_t id);
  bool has_listeners(const std::string& event) const;
  // A new page starts with no listeners.
  void clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::set<std::uint64_t>> listeners_;
  std::uint64_t next_id_ = 1;
};

class EventExtension final : public Extension {
 public:
  explicit EventExtension(std::shared_ptr<EventRegistry> registry);
  std::string_view name() const override { return "event"; }
  bool handle(ExtensionCall& call) override;

 private:
  std::shared_ptr<EventRegistry> registry_;
};

}  // namespace pallund::shell
