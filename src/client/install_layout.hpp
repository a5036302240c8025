#pragma once
// Fixed names inside the install folder and under the program-data folder.

namespace pallund::client {

inline constexpr const char* kClientExecutable = "Multi Theft Auto.exe";
inline constexpr const char* kSharedFolder = "Pallund All";
inline constexpr const char* kSharedSubfolder = "Common";

}  // namespace pallund::client
