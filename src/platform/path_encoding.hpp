#pragma once
// The program holds paths as UTF-8 texts; these turn them into paths of this system and back.
// Every place where a text becomes a path, or a path a text, goes through them (a path made
// straight from a narrow string is not read as UTF-8 on every system).

#include <filesystem>
#include <string>
#include <string_view>

namespace pallund::platform {

std::filesystem::path path_from_utf8(std::string_view text);
std::string path_to_utf8(const std::filesystem::path& path);

}  // namespace pallund::platform
