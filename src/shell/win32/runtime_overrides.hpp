#pragma once
// The documented overrides of the runtime search: an environment variable, else the policy value
// for this program, else the value "*" (machine-wide policies before the user's).

#include <optional>
#include <string>
#include <vector>

#include "shell/win32/webview2_runtime.hpp"

namespace pallund::win32 {

struct Override {
  std::wstring value;
  std::string from;  // what set it, as a failure text begins: "A ... környezeti változó"
};

// A non-empty value of the variable or of the policy `setting`; nothing when neither is set.
std::optional<Override> runtime_override(const RuntimeSearch& search, const wchar_t* variable,
                                         const wchar_t* setting);

// The channels to search, as indexes into RuntimeSearch::channels, in search order: those the
// release-channel override lists ("0,2": stable and Dev; all when it lists none it knows), most
// stable first unless the search-kind override is 1.
std::vector<int> channel_order(const RuntimeSearch& search);

}  // namespace pallund::win32
