#pragma once
// Small lasting facts for the page: flags (a file's existence means "set") and the id of the last
// news item the user has seen, all in the "flags" folder of the app data folder.

#include <cstdint>
#include <filesystem>
#include <string>

#include "common/result.hpp"
#include "shell/app_handle.hpp"

namespace pallund::flags {

// The entry of that name in the flags folder; refuses names that are not one plain file name.
Result<std::filesystem::path> flag_path(const shell::AppHandle& app, const std::string& name);

Result<bool> has_flag(const shell::AppHandle& app, const std::string& name);
Status set_flag(const shell::AppHandle& app, const std::string& name);

Result<std::uint32_t> get_last_seen_news_id(const shell::AppHandle& app);
Status set_last_seen_news_id(const shell::AppHandle& app, std::uint32_t news_id);
Result<bool> has_unread_news(const shell::AppHandle& app, std::uint32_t latest_news_id);

}  // namespace pallund::flags
