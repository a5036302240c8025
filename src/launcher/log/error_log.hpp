#pragma once
// report.log: the launcher's only diagnostic record. Logging never fails its caller.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/panic.hpp"
#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::log {

// The app data folder joined with "report.log"; creates nothing.
Result<std::filesystem::path> report_log_path(const shell::AppHandle& app);

// Appends one entry; creates the file and its folders when missing.
Status append_log_line(const std::filesystem::path& path, std::string_view level,
                       std::string_view message);

// One ERROR entry, kept on its line by text::escape_line; every failure is dropped.
void log_error(const shell::AppHandle& app, const std::string& message);

// The PANIC entry for `failure`, appended to `path`; failures are dropped.
void log_panic(const std::filesystem::path& path, const PanicInfo& failure);

// "panicked at FILE:LINE:COLUMN", then ":\n" and the text when the failure has one.
std::string panic_message(const PanicInfo& failure);

}  // namespace pallund::log
