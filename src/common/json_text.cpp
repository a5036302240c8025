/*
 * Builds the compact JSON texts of JsonText and JsonWriter. Whole values go through the library's
 * dump, while JsonWriter appends strings, integers and floats straight to one buffer and hands
 * that buffer over in finish. A JsonText holds a shared middle and its own head and tail, and
 * append_to, str and size always take them in that order.
 */
#include "common/json_text.hpp"

#include <charconv>
#include <cmath>

namespace pallund {
namespace {

std::string dump(const Json& value) {
  // Indent -1 gives compact output, false leaves non-ASCII bytes unescaped, and replace turns
  // invalid UTF-8 into U+FFFD instead of throwing.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Printable ASCII without a quote or backslash is written as it stands; anything else goes
// through the library's own escaping.
bool plain(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

const std::shared_ptr<const std::string>& null_text() {
  // Built on first use and shared by every default-constructed text.
  static const auto text = std::make_shared<const std::string>("null");
  return text;
}

}  // namespace

JsonText::JsonText() : JsonText({}, null_text(), {}) {}

JsonText::JsonText(const Json& value)
    : JsonText({}, std::make_shared<const std::string>(dump(value)), {}) {}

JsonText JsonText::from_written(std::string text) {
  return JsonText({}, std::make_shared<const std::string>(std::move(text)), {});
}

JsonText JsonText::joined(std::string head, std::shared_ptr<const std::string> middle,
                          std::string tail) {
  return JsonText(std::move(head), std::move(middle), std::move(tail));
}

void JsonText::append_to(std::string& out) const {
  out.append(head_);
  out.append(*middle_);
  out.append(tail_);
}

std::string JsonText::str() const {
  // With no head or tail, the middle alone is the whole text.
  if (head_.empty() && tail_.empty()) return *middle_;
  std::string text;
  text.reserve(size());
  append_to(text);
  return text;
}

void JsonWriter::key(std::string_view name) {
  string(name);
  out_.push_back(':');
}

void JsonWriter::string(std::string_view value) {
  if (!plain(value)) {
    out_.append(dump(Json(std::string(value))));
    return;
  }
  out_.push_back('"');
  out_.append(value);
  out_.push_back('"');
}

void JsonWriter::number(std::uint64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
}

void JsonWriter::number(double value) {
  // JSON has no NaN or infinity, so they are written as null.
  if (!std::isfinite(value)) {
    null();
    return;
  }
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view written(digits, static_cast<std::size_t>(end - digits));
  out_.append(written);
  // Shortest to_chars of 3.0 is "3", so it is written as "3.0" to read back as a float; "0.5" and
  // "1e+21" stay as they are.
  if (written.find_first_of(".e") == std::string_view::npos) out_.append(".0");
}

}  // namespace pallund
