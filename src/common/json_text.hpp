#pragma once
// A JSON value written once as compact text: the form in which replies and events leave the host.
// Copies share the written bytes. A text may also be a shared middle between a short head and
// tail of its own, so that two values that differ only at their ends (a verification's reply and
// its last event, each holding every result) share their long middle instead of copying it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/json.hpp"

namespace pallund {

class JsonText {
 public:
  // null
  JsonText();
  // Bytes that are not UTF-8 become U+FFFD, as in everything the host writes for the page.
  explicit JsonText(const Json& value);
  // `text` must be exactly one compact JSON value (from a writer of ours, such as JsonWriter).
  static JsonText from_written(std::string text);
  // head + middle + tail, which together must be one compact JSON value.
  static JsonText joined(std::string head, std::shared_ptr<const std::string> middle,
                         std::string tail);

  // Appends the whole text.
  void append_to(std::string& out) const;
  // The whole text in one string (a copy when it is joined).
  std::string str() const;
  std::size_t size() const { return head_.size() + middle_->size() + tail_.size(); }

  // The pieces in order, for writing out without joining them first.
  std::string_view head() const { return head_; }
  std::string_view middle() const { return *middle_; }
  std::string_view tail() const { return tail_; }

 private:
  JsonText(std::string head, std::shared_ptr<const std::string> middle, std::string tail)
      : head_(std::move(head)), middle_(std::move(middle)), tail_(std::move(tail)) {}
  std::string head_;
  std::shared_ptr<const std::string> middle_;
  std::string tail_;
};

// Appends compact JSON to one text without building a tree first, for long lists of records.
// The caller writes the punctuation of objects and arrays; strings and integers come out as
// Json::dump writes them, floats in their shortest form that reads back as the same value.
class JsonWriter {
 public:
  std::string& out() { return out_; }
  void raw(std::string_view text) { out_.append(text); }
  void key(std::string_view name);  // "name":
  void string(std::string_view value);
  void boolean(bool value) { out_.append(value ? "true" : "false"); }
  void null() { out_.append("null"); }
  void number(std::uint64_t value);
  // The shortest form that reads back as the same value; a whole number keeps ".0".
  void number(double value);
  JsonText finish() { return JsonText::from_written(std::move(out_)); }

 private:
  std::string out_;
};

}  // namespace pallund
