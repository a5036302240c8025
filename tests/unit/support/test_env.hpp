#pragma once
// A hermetic profile for one test: temporary HOME, XDG folders and PROGRAMDATA, a headless
// application and the launcher's own bridge.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "app/dispatcher.hpp"
#include "config/app_identity.hpp"
#include "config/permissions.hpp"
#include "platform/system.hpp"
#include "shell/headless/headless_app.hpp"
#include "shell/task_runtime.hpp"

namespace pallund::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  // A new folder only its owner may use, as mkdtemp makes one.
  TempDir() {
    std::random_device random;
    do {
      path_ = fs::temp_directory_path() / ("pallund-test-" + std::to_string(random()));
    } while (!fs::create_directory(path_));
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
  }
  ~TempDir() {
    std::error_code ignored;
    // Tests make read-only entries; give the owner write access back before removing.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

inline void write_file(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

// For what a detached process (one the test cannot wait for) leaves behind: polls `done` until it
// holds. The deadline only ends a test that fails; no loaded machine comes near it.
template <typename Predicate>
bool eventually(Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest() {
    home_ = root_.path() / "home";
    fs::create_directories(home_);
    system::set_env("HOME", home_.string());
    system::set_env("XDG_DATA_HOME", (root_.path() / "data").string());
    system::set_env("XDG_CACHE_HOME", (root_.path() / "cache").string());
    system::set_env("PROGRAMDATA", (root_.path() / "programdata").string());
    app_ = std::make_shared<shell::HeadlessApp>(config::kIdentifier);
    use_transfer_settings({});
  }

  // The bridge from now on runs the client commands with `transfer` (its CA, its time limits).
  void use_transfer_settings(client::TransferSettings transfer) {
    bridge_ = std::make_unique<shell::Bridge>(app_, app::command_handler(std::move(transfer)),
                                              extensions_, config::operation_allowed);
  }

  // Task threads outlive their answers: none may still run when the folders go or the next test
  // changes the environment, nor when the process ends.
  void TearDown() override { shell::wait_for_tasks(); }

  shell::InvokeOutcome invoke(const std::string& name, Json args = Json::object()) {
    return shell::invoke_and_wait(*bridge_, name, std::move(args));
  }

  fs::path app_data() const { return root_.path() / "data" / config::kIdentifier; }
  fs::path app_cache() const { return root_.path() / "cache" / config::kIdentifier; }
  fs::path report_log() const { return app_data() / "report.log"; }
  std::string log_text() const { return read_file(report_log()); }

  // The messages of report.log, without time stamps and levels.
  std::vector<std::string> log_messages() const {
    std::vector<std::string> messages;
    std::istringstream in(log_text());
    for (std::string line; std::getline(in, line);) {
      auto pos = line.find("] [ERROR] ");
      if (pos != std::string::npos) messages.push_back(line.substr(pos + 10));
    }
    return messages;
  }

  TempDir root_;
  fs::path home_;
  std::shared_ptr<shell::HeadlessApp> app_;
  shell::Extensions extensions_;
  std::unique_ptr<shell::Bridge> bridge_;
};

}  // namespace pallund::testing
