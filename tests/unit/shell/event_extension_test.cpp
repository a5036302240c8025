/*
 * Exercises the event extension through the inherited invoke helper: listen returns an id per
 * call, unlisten removes one id, and the registry the fixture shares with the extension shows
 * which event names still have listeners. Bad arguments fail with a text value, calls from outside
 * the embedded page are refused, and clear() drops every listener.
 */
#include "shell/event_extension.hpp"

#include "shell/event_name.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

class EventExtensionTest : public LauncherTest {
 protected:
  EventExtensionTest() {
    // registry_ is built by its member initializer before this body runs, so the extension gets
    // the live registry.
    extensions_.push_back(std::make_unique<shell::EventExtension>(registry_));
  }
  std::shared_ptr<shell::EventRegistry> registry_ = std::make_shared<shell::EventRegistry>();
};

TEST_F(EventExtensionTest, ListenGivesIdsAndUnlistenRemovesThem) {
  auto first = invoke("plugin:event|listen", {{"event", "client:progress"}});
  auto second = invoke("plugin:event|listen", {{"event", "client:progress"}});
  ASSERT_TRUE(first.ok && second.ok);
  // Each listen gets its own id, even for the same event.
  EXPECT_NE(first.value, second.value);
  EXPECT_TRUE(registry_->has_listeners("client:progress"));
  EXPECT_FALSE(registry_->has_listeners("client:checksum_progress"));

  auto gone = invoke("plugin:event|unlisten", {{"event", "client:progress"}, {"id", first.value}});
  EXPECT_TRUE(gone.ok);
  EXPECT_EQ(gone.value, nullptr);
  // The event keeps listeners until both of its ids are removed; unlisten answers with null.
  EXPECT_TRUE(registry_->has_listeners("client:progress"));
  invoke("plugin:event|unlisten", {{"event", "client:progress"}, {"id", second.value}});
  EXPECT_FALSE(registry_->has_listeners("client:progress"));
  // Unknown ids and events are no error: the page may unlisten twice.
  auto again = invoke("plugin:event|unlisten", {{"event", "x"}, {"id", 99}});
  EXPECT_TRUE(again.ok) << again.value;
}

TEST_F(EventExtensionTest, BadArgumentsAndNamesAreRejected) {
  // Covers bad characters, an empty name, a missing or non-string event, a missing id and an id
  // given as a string; each must fail with a text value.
  const std::vector<std::pair<std::string, Json>> cases{
      {"plugin:event|listen", {{"event", "bad name!"}}},
      {"plugin:event|listen", {{"event", ""}}},
      {"plugin:event|listen", Json::object()},
      {"plugin:event|listen", {{"event", 5}}},
      {"plugin:event|unlisten", {{"event", "client:progress"}}},
      {"plugin:event|unlisten", {{"event", "client:progress"}, {"id", "1"}}},
  };
  for (const auto& [name, args] : cases) {
    auto outcome = invoke(name, args);
    EXPECT_FALSE(outcome.ok) << name << " " << args.dump();
    EXPECT_TRUE(outcome.value.is_string());
  }
  EXPECT_EQ(invoke("plugin:event|listen", {{"event", "a b"}}).value, shell::kInvalidEventNameText);
}

TEST_F(EventExtensionTest, OnlyTheEmbeddedPageMayListen) {
  // Made with the last argument false instead of through invoke; it must fail and register
  // nothing.
  auto outside = shell::invoke_and_wait(*bridge_, "plugin:event|listen",
                                        {{"event", "client:progress"}}, "main", false);
  EXPECT_FALSE(outside.ok);
  EXPECT_FALSE(registry_->has_listeners("client:progress"));
}

TEST_F(EventExtensionTest, ANewPageStartsWithoutListeners) {
  invoke("plugin:event|listen", {{"event", "client:progress"}});
  // After clear() no listener remains.
  registry_->clear();
  EXPECT_FALSE(registry_->has_listeners("client:progress"));
}

}  // namespace
}  // namespace pallund::testing
