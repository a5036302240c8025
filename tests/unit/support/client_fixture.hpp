#pragma once
// A launcher profile plus the shared stand-in (faults cleared, its CA trusted by the client
// commands), a temporary folder of its own for the downloads' temporary files, and a "wine" on
// PATH that runs the game stand-in script.

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/standin.hpp"
#include "support/test_env.hpp"

namespace pallund::testing {

class ClientTest : public LauncherTest {
 protected:
  ClientTest() : standin_(Standin::shared()) {
    standin_.reset();
    use_transfer_settings(transfer());
    tmp_ = root_.path() / "tmp";
    fs::create_directories(tmp_);
    ::setenv("TMPDIR", tmp_.c_str(), 1);
    const fs::path bin = root_.path() / "bin";
    write_file(bin / "wine", "#!/bin/sh\nexec /bin/sh \"$@\"\n");
    ::chmod((bin / "wine").c_str(), 0755);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (bin.string() + ":" + old_path_).c_str(), 1);
  }
  ~ClientTest() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    ::unsetenv("TMPDIR");
  }

  // The usual limits and the stand-in's CA.
  client::TransferSettings transfer() const {
    client::TransferSettings settings;
    settings.extra_ca_file = standin_.ca();
    return settings;
  }

  std::string install_dir() const { return (root_.path() / "Pallund").string(); }
  std::string manifest_url() const { return standin_.https() + "/data/latest.json"; }
  std::string checksum_url() const { return standin_.http() + "/data/checksum.json"; }
  std::string fixture_manifest(const std::string& name) const {
    return standin_.http() + "/__fixtures/" + name + "/latest.json";
  }

  shell::InvokeOutcome download(const std::string& manifest) {
    return invoke("download_client", {{"manifestUrl", manifest},
                                      {"targetDir", install_dir()},
                                      {"eventName", "client:progress"}});
  }
  shell::InvokeOutcome verify(const std::string& url) {
    return invoke("verify_install_checksums", {{"checksumJsonUrl", url},
                                               {"installPath", install_dir()},
                                               {"eventName", "client:checksum_progress"}});
  }

  // Payloads of the events sent under `name`, optionally only those of one "type".
  std::vector<Json> events(const std::string& name, const std::string& type = "") const {
    std::vector<Json> payloads;
    for (const auto& event : app_->events()) {
      if (event.name == name && (type.empty() || event.payload.value("type", "") == type)) {
        payloads.push_back(event.payload);
      }
    }
    return payloads;
  }
  std::vector<std::string> types(const std::string& name) const {
    std::vector<std::string> kinds;
    for (const auto& payload : events(name)) kinds.push_back(payload.at("type"));
    return kinds;
  }

  // Files left in the temporary folder (the download's temporary file must never stay).
  std::vector<std::string> temp_leftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tmp_)) names.push_back(entry.path().string());
    return names;
  }

  // The detached game stand-in appends its line some time after the start; the file exists, empty,
  // before the line is in it.
  std::string wait_for_launch_record() const {
    const fs::path record = fs::path(install_dir()) / "launch-record.txt";
    eventually([&] {
      const std::string text = read_file(record);
      return !text.empty() && text.back() == '\n';
    });
    return read_file(record);
  }

  Standin& standin_;
  fs::path tmp_;
  std::string old_path_;
};

}  // namespace pallund::testing
