// Revealing an entry: the freedesktop file-manager call on a private session bus, answered by a
// file manager of the test's own.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/opener.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {
namespace {

// This introspection data describes the one method that the test's file manager serves. SetUp
// registers it at /org/freedesktop/FileManager1.
constexpr const char* kInterface = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// Records the URIs of every ShowItems call.
struct FileManager {
  // URIs are stored in the order they arrive, across every call.
  std::vector<std::string> shown;
  // The name-acquired callback sets this flag, and SetUp waits for it before any test runs.
  bool owns_name = false;
};

// The vtable's method handler gets the FileManager as its user data. It answers every method with
// an empty reply, so that no caller is left waiting.
void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
  auto* manager = static_cast<FileManager*>(data);
  if (std::string(method) == "ShowItems") {
    GVariantIter* uris = nullptr;
    const gchar* startup = nullptr;
    // "as" yields an iterator that must be freed, while "&s" borrows the startup id from the
    // variant.
    g_variant_get(parameters, "(as&s)", &uris, &startup);
    // Each "&s" string is borrowed from the variant, so emplace_back copies it into the stored
    // vector.
    for (const gchar* uri = nullptr; g_variant_iter_next(uris, "&s", &uri);) {
      manager->shown.emplace_back(uri);
    }
    g_variant_iter_free(uris);
  }
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

// Runs the calling thread's main loop until `done` holds (or ten seconds have passed).
template <typename Done>
bool iterate_until(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < until)
    g_main_context_iteration(nullptr, TRUE);
  // The condition is checked again, so a condition met just at the deadline still counts.
  return done();
}

// The fixture starts a private bus and opens a second connection to act as the file manager. It
// serves the interface there and owns the well-known name.
class FileManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bus_ = g_test_dbus_new(G_TEST_DBUS_NONE);
    // g_test_dbus_up starts the bus daemon and points this process's session-bus address at it.
    g_test_dbus_up(bus_);
    // As a message-bus connection it registers with the bus, which it must do before it can own a
    // name.
    service_ = g_dbus_connection_new_for_address_sync(
        g_test_dbus_get_bus_address(bus_),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    ASSERT_NE(service_, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    // The vtable is static because it must outlive the registration. Only the method handler is
    // given.
    static const GDBusInterfaceVTable vtable = {on_call, nullptr, nullptr, {}};
    object_ = g_dbus_connection_register_object(service_, "/org/freedesktop/FileManager1",
                                                node->interfaces[0], &vtable, &manager_, nullptr,
                                                nullptr);
    g_dbus_node_info_unref(node);
    // The lambda captures nothing, so it converts to the plain C callback that GLib takes.
    name_ = g_bus_own_name_on_connection(
        service_, "org.freedesktop.FileManager1", G_BUS_NAME_OWNER_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, gpointer data) {
          static_cast<FileManager*>(data)->owns_name = true;
        },
        nullptr, &manager_, nullptr);
    // Until the name is owned, a call addressed to it has no receiver.
    ASSERT_TRUE(iterate_until([&] { return manager_.owns_name; }));
  }

  // The steps of SetUp are undone in reverse order: the name, the object, the connection and
  // finally the bus.
  void TearDown() override {
    g_bus_unown_name(name_);
    g_dbus_connection_unregister_object(service_, object_);
    g_object_unref(service_);
    g_test_dbus_down(bus_);
    g_object_unref(bus_);
  }

  GTestDBus* bus_ = nullptr;
  GDBusConnection* service_ = nullptr;
  guint object_ = 0;
  guint name_ = 0;
  FileManager manager_;
};

TEST_F(FileManagerTest, TheFileManagerIsAskedToShowTheEntry) {
  TempDir dir;
  const fs::path file = dir.path() / "MTA" / "gta sa.set";
  write_file(file, "x");
  ASSERT_TRUE(platform::reveal_in_file_manager(file.string()));
  // A folder written with a final separator is shown as that folder.
  ASSERT_TRUE(platform::reveal_in_file_manager((dir.path() / "MTA").string() + "/"));
  // Both calls arrive only while the main loop runs here.
  ASSERT_TRUE(iterate_until([&] { return manager_.shown.size() == 2; }));
  const std::string base = "file://" + dir.path().string();
  // The space in the file name is percent-encoded, and the folder written with a final "/" comes
  // back without it.
  EXPECT_EQ(manager_.shown, (std::vector<std::string>{base + "/MTA/gta%20sa.set", base + "/MTA"}));
}

}  // namespace
}  // namespace pallund::testing
