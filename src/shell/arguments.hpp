#pragma once
// Decoding of a host command's argument object, one key at a time in the order of its table row.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/json.hpp"
#include "common/result.hpp"

namespace pallund::shell {

class Arguments {
 public:
  Arguments(std::string_view command, const Json& object) : command_(command), object_(object) {}

  Result<std::string> text(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  // A JSON number with an integer value from 0 to 4294967295; no strings, fractions or null.
  Result<std::uint32_t> u32(std::string_view key) const;

 private:
  const Json* find(std::string_view key) const;
  std::string invalid(std::string_view key, const std::string& reason) const;

  std::string_view command_;
  const Json& object_;
};

// "a string", "a boolean", "null", ... as the rejection names the value that was given.
std::string describe_json_kind(const Json& value);

}  // namespace pallund::shell
