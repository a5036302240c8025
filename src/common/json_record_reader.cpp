/*
 * Drives the library's SAX parser over the text through an iterator that records the last byte the
 * lexer read, so each event can be placed in the text. Handler keeps only the root container.
 * Members of the wanted shape are stored, other members' nested values are counted in a skip depth
 * and ignored, and type, length, duplicate and missing-field problems stop the parse with an error
 * located by the bytes consumed. Each accepted piece and its end are remembered, so a library
 * syntax error is renamed by re-reading the text after it. check_rest then rejects anything but
 * blanks after the root.
 */
#include "common/json_record_reader.hpp"

#include <cstddef>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

#include "common/json_syntax.hpp"

namespace pallund::json_record {
namespace {

using Parser = nlohmann::json;

// Where the lexer stands: the SAX events carry no position, so the input iterator records it.
struct Cursor {
  const char* begin = nullptr;
  const char* end = nullptr;
  // Address of the byte the lexer read last; null until it reads any.
  const char* last_read = nullptr;
  // Set once the lexer's position compares equal to the end; from then on, positions count as the
  // whole text.
  bool hit_end = false;
};

// Input iterator over the raw bytes: each dereference and each end comparison updates the Cursor
// that every copy shares.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedIterator(const char* at, Cursor* cursor) : at_(at), cursor_(cursor) {}
  reference operator*() const {
    cursor_->last_read = at_;
    return *at_;
  }
  TrackedIterator& operator++() {
    ++at_;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    ++at_;
    return before;
  }
  bool operator==(const TrackedIterator& other) const {
    const bool same = at_ == other.at_;
    if (same) cursor_->hit_end = true;
    return same;
  }
  bool operator!=(const TrackedIterator& other) const { return !(*this == other); }

 private:
  const char* at_;
  Cursor* cursor_;
};

// Fields fills the shape's slots from an object or an array; Map collects every member of one
// object.
enum class Mode { Fields, Map };

class Handler {
 public:
  Handler(std::string_view text, Cursor& cursor, Mode mode, const RecordShape& shape)
      : text_(text), cursor_(cursor), mode_(mode), shape_(shape), values_(shape.fields.size()) {}

  bool null() { return scalar("null"); }
  bool boolean(bool value) { return scalar(value ? "boolean `true`" : "boolean `false`"); }
  bool number_integer(Parser::number_integer_t value) {
    return scalar("integer `" + std::to_string(value) + "`", true);
  }
  bool number_unsigned(Parser::number_unsigned_t value) {
    return scalar("integer `" + std::to_string(value) + "`", true);
  }
  bool number_float(Parser::number_float_t, const Parser::string_t& raw) {
    return scalar("floating point `" + raw + "`", true);
  }
  bool binary(Parser::binary_t&) { return scalar("bytes"); }
  bool string(Parser::string_t& value) {
    accept_value();
    if (skipping()) return true;
    if (stack_.empty()) return reject_kind("string", shape_.name);
    // stack_.back() false means the root is an array, so the string fills the next slot in order.
    if (!stack_.back()) return array_element(value);
    return member_value(value);
  }

  bool start_object(std::size_t) {
    containers_.push_back(Container::Object);
    accept(Accepted::ObjectStart);
    return open(true);
  }
  bool start_array(std::size_t) {
    containers_.push_back(Container::Array);
    accept(Accepted::ArrayStart);
    return open(false);
  }

  bool key(Parser::string_t& name) {
    accept(Accepted::Key);
    if (skipping()) return true;
    // Reset first, so an unknown member's value is skipped whatever it holds.
    pending_ = Pending::Skip;
    if (mode_ == Mode::Map) {
      // Copied, not moved: the lexer keeps its buffer's room for the next string.
      pending_key_.assign(name);
      pending_ = Pending::MapValue;
      return true;
    }
    for (size_t i = 0; i < shape_.fields.size(); ++i) {
      if (shape_.fields[i] != name) continue;
      // A field counts as seen only once its string has been stored: {"version":"a","version":"b"}
      // fails here at the second key.
      if (values_[i]) return reject("duplicate field `" + name + "`");
      pending_ = Pending::Field;
      pending_field_ = i;
      return true;
    }
    return true;
  }

  bool end_object() {
    if (close()) return true;
    if (mode_ == Mode::Fields) {
      for (size_t i = 0; i < shape_.fields.size(); ++i) {
        // Missing fields are named in shape order and located at the closing brace.
        if (!values_[i]) return reject("missing field `" + shape_.fields[i] + "`");
      }
    }
    return true;
  }

  bool end_array() {
    if (close()) return true;
    // A short root array fails here; a long one has already failed at its first extra element.
    if (elements_ != shape_.fields.size()) return reject_length(elements_);
    return true;
  }

  // The library's own wording is not shown: the problem is named from the bytes after the last
  // piece accepted.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    // Keeps the first error.
    if (!error_.empty()) return false;
    error_ = syntax_error(text_, accepted_at_, accepted_, innermost());
    return false;
  }

  // The parser takes a NUL byte for the end of the input; anything but blanks after the value is
  // trailing all the same.
  void check_rest() {
    // Only a finished root value is checked.
    if (!error_.empty() || accepted_ != Accepted::Root) return;
    if (skip_blanks(text_, accepted_at_) < text_.size()) {
      error_ = syntax_error(text_, accepted_at_, accepted_, innermost());
    }
  }

  const std::string& error() const { return error_; }
  std::vector<std::optional<std::string>>& values() { return values_; }
  StringMap::Builder& map() { return map_; }

 private:
  enum class Pending { Skip, Field, MapValue };

  bool skipping() const { return skip_depth_ > 0; }

  // Where the last piece the parser accepted ends, and what it was: a later syntax error is
  // named from the bytes after it.
  void accept(Accepted piece, bool number = false) {
    accepted_ = piece;
    accepted_at_ = consumed(number);
  }
  void accept_value(bool number = false) {
    accept(containers_.empty() ? Accepted::Root : Accepted::Member, number);
  }
  Container innermost() const { return containers_.empty() ? Container::None : containers_.back(); }

  // Bytes consumed up to the current event; a number made the lexer read one byte past itself.
  size_t consumed(bool number = false) const {
    if (cursor_.last_read == nullptr) return 0;
    if (cursor_.hit_end) return text_.size();
    const auto read = static_cast<size_t>(cursor_.last_read - cursor_.begin);
    // Example {"v":12}: to end the number the lexer read the "}" at offset 7, so 7 bytes, through
    // the 2, are consumed. For a string the last byte read is its closing quote, hence the +1.
    return number ? read : read + 1;
  }

  bool reject(const std::string& problem, bool number = false) {
    error_ = problem + location(text_, consumed(number));
    return false;
  }
  bool reject_kind(const std::string& kind, const std::string& expected, bool number = false) {
    return reject("invalid type: " + kind + ", expected " + expected, number);
  }
  bool reject_length(size_t length, bool number = false) {
    const size_t want = shape_.fields.size();
    return reject("invalid length " + std::to_string(length) + ", expected " + shape_.name +
                      " with " + std::to_string(want) + (want == 1 ? " element" : " elements"),
                  number);
  }

  // Non-string scalars are accepted only as values of unknown members or inside skipped
  // containers.
  bool scalar(const std::string& kind, bool number = false) {
    accept_value(number);
    if (skipping()) return true;
    if (stack_.empty()) return reject_kind(kind, shape_.name, number);
    if (!stack_.back()) {
      // An extra element counts itself: a third element against two fields gives "invalid length
      // 3".
      if (elements_ >= shape_.fields.size()) return reject_length(elements_ + 1, number);
      return reject_kind(kind, "a string", number);
    }
    if (pending_ == Pending::Skip) return true;
    return reject_kind(kind, "a string", number);
  }

  bool array_element(Parser::string_t& value) {
    if (elements_ >= shape_.fields.size()) return reject_length(elements_ + 1);
    values_[elements_++] = std::move(value);
    return true;
  }

  // Values of unknown members are dropped, and the pending state is cleared either way.
  bool member_value(Parser::string_t& value) {
    if (pending_ == Pending::Field)
      values_[pending_field_] = std::move(value);
    else if (pending_ == Pending::MapValue)
      map_.add(pending_key_, value);
    pending_ = Pending::Skip;
    return true;
  }

  // The root may be an object, or an array only in Fields mode with accept_array. Below the root,
  // a container is allowed only as an unknown member's value, where it opens a skipped region; as
  // a field, map value or array element it is a type error.
  bool open(bool object) {
    const char* kind = object ? "map" : "sequence";
    if (skipping()) {
      ++skip_depth_;
      return true;
    }
    if (stack_.empty()) {
      const bool wanted = object || (mode_ == Mode::Fields && shape_.accept_array);
      if (!wanted) return reject_kind(kind, shape_.name);
      stack_.push_back(object);
      return true;
    }
    if (!stack_.back()) {
      if (elements_ >= shape_.fields.size()) return reject_length(elements_ + 1);
      return reject_kind(kind, "a string");
    }
    if (pending_ != Pending::Skip) return reject_kind(kind, "a string");
    ++skip_depth_;
    return true;
  }

  // Ends a skipped value or the root; true while skipping.
  bool close() {
    // Popped before accept_value so that closing the root records Accepted::Root.
    containers_.pop_back();
    accept_value();
    if (skipping()) {
      --skip_depth_;
      return true;
    }
    stack_.pop_back();
    return false;
  }

  std::string_view text_;
  Cursor& cursor_;
  Mode mode_;
  const RecordShape& shape_;
  std::vector<bool> stack_;  // true: object; only the root is kept, nested values are skipped
  size_t skip_depth_ = 0;
  std::vector<Container> containers_;  // every open container, skipped ones included
  Accepted accepted_ = Accepted::Nothing;
  // Bytes consumed through the last accepted piece; syntax errors are read from here on.
  size_t accepted_at_ = 0;
  Pending pending_ = Pending::Skip;
  // Index in shape_.fields of the field whose value comes next.
  size_t pending_field_ = 0;
  std::string pending_key_;
  // Strings taken from a root array so far, which is also the index of the next slot.
  size_t elements_ = 0;
  std::vector<std::optional<std::string>> values_;
  StringMap::Builder map_;
  std::string error_;
};

Status run(std::string_view text, Handler& handler, Cursor& cursor) {
  // The parser would skip a byte-order mark silently; for us it is malformed JSON.
  if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF) {
    return fail("expected value" + location(text, 1));
  }
  const bool ok = Parser::sax_parse(TrackedIterator(cursor.begin, &cursor),
                                    TrackedIterator(cursor.end, &cursor), &handler);
  // Trailing bytes are checked only after the library has accepted the input.
  if (ok) handler.check_rest();
  if (!ok || !handler.error().empty()) {
    // A stop with no handler text falls back to a generic message.
    return fail(handler.error().empty() ? std::string("malformed JSON") : handler.error());
  }
  return {};
}

}  // namespace

Result<std::vector<std::string>> read_string_fields(std::string_view text,
                                                    const RecordShape& shape) {
  Cursor cursor{text.data(), text.data() + text.size()};
  Handler handler(text, cursor, Mode::Fields, shape);
  if (auto status = run(text, handler, cursor); !status) return fail(std::move(status).error());
  std::vector<std::string> values;
  // Every slot is set here, because a missing field or a short array fails before success.
  for (auto& value : handler.values()) values.push_back(std::move(*value));
  return values;
}

Result<StringMap> read_string_map(std::string_view text, std::string_view name) {
  // accept_array is false, so a map is only ever an object.
  const RecordShape shape{std::string(name), {}, false};
  Cursor cursor{text.data(), text.data() + text.size()};
  Handler handler(text, cursor, Mode::Map, shape);
  // No decoded string is longer than its JSON text.
  handler.map().reserve(text.size());
  if (auto status = run(text, handler, cursor); !status) return fail(std::move(status).error());
  return std::move(handler.map()).finish();
}

}  // namespace pallund::json_record
