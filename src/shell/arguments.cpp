/*
 * Reads typed values out of a command's argument object. Each accessor looks the key up through
 * find, checks the JSON type, and on a mismatch fails with a text from invalid that names the
 * command, the key and, through describe_json_kind, the value actually given. Nothing is cached,
 * so keys may be read in any order.
 */
#include "shell/arguments.hpp"

#include <cmath>
#include <limits>

namespace pallund::shell {

// Scalars carry their dumped value, e.g. the number 5.5 or the string "5" with its quotes; arrays
// and objects are named only by kind, so a large value never floods the message.
std::string describe_json_kind(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "the boolean " + value.dump();
    case Json::value_t::string:
      return "the string " + value.dump();
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "the number " + value.dump();
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

const Json* Arguments::find(std::string_view key) const {
  // An argument value that is not an object, such as null or an array, reads as if every key were
  // missing.
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(key);
  return it == object_.end() ? nullptr : &*it;
}

std::string Arguments::invalid(std::string_view key, const std::string& reason) const {
  return "invalid arguments for command " + std::string(command_) + ": key " + std::string(key) +
         " " + reason;
}

Result<std::string> Arguments::text(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return fail(invalid(key, "is missing"));
  if (!value->is_string())
    return fail(invalid(key, "expects a string, got " + describe_json_kind(*value)));
  return value->get<std::string>();
}

Result<bool> Arguments::boolean(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return fail(invalid(key, "is missing"));
  if (!value->is_boolean())
    return fail(invalid(key, "expects a boolean, got " + describe_json_kind(*value)));
  return value->get<bool>();
}

Result<std::uint32_t> Arguments::u32(std::string_view key) const {
  const Json* value = find(key);
  if (!value) return fail(invalid(key, "is missing"));
  // All three number kinds pass when the value is whole and in range: 7.0 gives 7, while -1,
  // 4294967296, 2.5, NaN and infinity fail with the same text.
  const std::string expected =
      "expects an unsigned 32-bit integer, got " + describe_json_kind(*value);
  constexpr auto max = std::numeric_limits<std::uint32_t>::max();
  if (value->is_number_unsigned()) {
    auto n = value->get<std::uint64_t>();
    if (n > max) return fail(invalid(key, expected));
    return static_cast<std::uint32_t>(n);
  }
  if (value->is_number_integer()) {
    auto n = value->get<std::int64_t>();
    // The negative test comes first so the cast to unsigned cannot turn -1 into a huge value.
    if (n < 0 || static_cast<std::uint64_t>(n) > max) return fail(invalid(key, expected));
    return static_cast<std::uint32_t>(n);
  }
  if (value->is_number_float()) {
    double d = value->get<double>();
    if (!std::isfinite(d) || d < 0 || d > max || std::floor(d) != d)
      return fail(invalid(key, expected));
    return static_cast<std::uint32_t>(d);
  }
  return fail(invalid(key, expected));
}

}  // namespace pallund::shell
