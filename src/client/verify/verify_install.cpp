/*
 * Checks an install folder against a downloaded checksum list and sends one progress event per
 * file, then either starts the game and asks the app to exit, or writes version zero and reports a
 * mismatch. Verification holds references to the caller's arguments, so it lives only inside
 * verify_install_checksums. run drains ParallelChecker batch by batch and joins each file's
 * prewritten record with commas into one shared text. Any failure becomes a VerifyError, and the
 * exported function logs its display text, emits it and returns it.
 */
#include "client/verify/verify_install.hpp"

#include "client/verify/checksum_list.hpp"
#include "client/verify/launch_client.hpp"
#include "client/verify/parallel_checker.hpp"
#include "client/verify/result_text.hpp"
#include "client/verify/verify_error.hpp"
#include "client/verify/verify_events.hpp"
#include "files/install_folder_check.hpp"
#include "launcher/folders/install_lock.hpp"
#include "launcher/log/error_log.hpp"
#include "platform/path_encoding.hpp"

namespace pallund::client {
namespace {

// Room for every record at once, so that the text is never copied as it grows.
std::size_t records_size(const ChecksumMap& list, std::size_t install_path) {
  std::size_t size = 0;
  // Each record gets one more byte for the comma before it. Example: a 5-byte key under a 10-byte
  // path reserves 2*5 + 10 + 258 + 1 = 279 bytes.
  for (const auto& [key, digest] : list) size += record_size_hint(key.size(), install_path) + 1;
  return size;
}

class Verification {
 public:
  Verification(const shell::AppHandle& app, const TransferSettings& transfer,
               const std::string& install_path, const std::string& event_name)
      : app_(app), transfer_(transfer), install_path_(install_path), event_name_(event_name) {}

  void emit(const Json& event) const { (void)app_.emit(event_name_, event); }
  void emit(const JsonText& event) const { (void)app_.emit(event_name_, event); }
  void log(const std::string& message) const { log::log_error(app_, message); }

  Result<VerifyResult, VerifyError> run(const std::string& url) {
    if (auto absolute = files::check_absolute_install_folder(install_path_); !absolute) {
      return fail(VerifyError{VerifyError::Kind::Refused, std::move(absolute).error()});
    }
    // Held to the end of the call, the start of the game and the reset of version.json included.
    auto locks = folders::lock_install_folders(app_, {platform::path_from_utf8(install_path_)});
    if (!locks) return fail(VerifyError{VerifyError::Kind::Refused, std::move(locks).error()});
    emit(verify_event::status("fetchchecksum"));
    auto list = fetch_checksum_list(url, http_options(transfer_));
    if (!list) return fail(std::move(list).error());
    // An empty list still reports a total of 1, so neither the status text nor percent_of ever
    // sees zero.
    const std::uint64_t total = std::max<std::uint64_t>(list->size(), 1);
    emit(verify_event::status("Fájlok ellenőrzése... (" + std::to_string(total) + " db)"));

    ParallelChecker checker(install_path_, *list);
    VerifyResult result;
    std::string records;
    records.reserve(records_size(*list, install_path_.size()));
    std::uint64_t checked_count = 0;
    for (auto batch = checker.take(); !batch.empty(); batch = checker.take()) {
      for (auto& checked : batch) {
        // The first file error ends the run at once, with no done event, launch or version write;
        // the locks are released on return.
        if (checked.error) return fail(VerifyError::io_error(IoFailure::from(checked.error)));
        if (checked.failed) {
          result.all_ok = false;
          log_failed(*checked.failed);
        }
        // The old count decides the comma, so only the first record goes without one, and the
        // first file's progress event reports checked 1.
        if (checked_count++ > 0) records.push_back(',');
        records.append(checked.record);
        emit(verify_event::progress(checked_count, total, checked.file, checked.status));
      }
    }
    // Immutable and shared, so the reply and the done event can both refer to the same joined
    // text.
    result.records = std::make_shared<const std::string>(std::move(records));
    if (result.all_ok) {
      emit(verify_event::status("ok"));
      // A launch failure is returned after the "ok" status was already sent, and request_exit is
      // then not reached.
      if (auto launched = launch_client(install_path_); !launched) {
        return fail(std::move(launched).error());
      }
      app_.request_exit(0);
    } else {
      log("verify_install_checksums verification failed writing version zero install_path=" +
          install_path_);
      // Version zero is on disk before the "mismatch" status goes out; if the write fails, an
      // error is returned instead.
      if (auto written = write_version_zero(install_path_); !written) {
        return fail(std::move(written).error());
      }
      emit(verify_event::status("mismatch"));
    }
    // Sent only when run succeeds, after the launch request or the version write.
    emit(verify_event::done(result));
    return result;
  }

 private:
  void log_failed(const FileCheckResult& entry) const {
    if (entry.status == FileStatus::Missing) {
      log("verify_install_checksums missing file file=" + entry.file +
          " full_path=" + entry.full_path);
    } else {
      log("verify_install_checksums mismatch file=" + entry.file + " full_path=" + entry.full_path +
          " expected=" + entry.expected_sha256 + " actual=" + entry.actual_sha256.value_or(""));
    }
  }

  const shell::AppHandle& app_;
  const TransferSettings& transfer_;
  const std::string& install_path_;
  const std::string& event_name_;
};

}  // namespace

Result<VerifyResult> verify_install_checksums(const shell::AppHandle& app,
                                              const TransferSettings& transfer,
                                              const std::string& checksum_json_url,
                                              const std::string& install_path,
                                              const std::string& event_name) {
  Verification verification(app, transfer, install_path, event_name);
  auto result = verification.run(checksum_json_url);
  if (result) return std::move(result).value();
  const std::string text = result.error().display_text();
  verification.log("verify_install_checksums return error error=" + text);
  verification.emit(verify_event::error(text));
  return fail(text);
}

}  // namespace pallund::client
