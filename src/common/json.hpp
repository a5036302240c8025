#pragma once
// Replies, events and the files we write keep their keys in the order they were set.

#include <nlohmann/json.hpp>

namespace pallund {
using Json = nlohmann::ordered_json;
}
