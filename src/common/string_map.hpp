#pragma once
// An object of strings as read from JSON, kept compact: the keys and values in one block of text,
// the members as offsets into it, sorted by key, each key once. A checksum list has tens of
// thousands of members; a tree node and two strings of their own for each would cost more
// memory, and more time to fill, than the text itself.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pallund {

class StringMap {
 public:
  struct Member {
    std::string_view key;
    std::string_view value;
  };

  class Builder {
   public:
    // Room for `bytes` of keys and values together (the JSON text's length is enough for all of
    // its strings), so that the block is never copied while it grows.
    void reserve(std::size_t bytes);
    void add(std::string_view key, std::string_view value);
    // Sorted by key; of a key added more than once, the last value stays.
    StringMap finish() &&;

   private:
    std::string text_;
    struct Span {
      std::size_t key, key_size, value, value_size;
    };
    std::vector<Span> spans_;
    friend class StringMap;
  };

  class Iterator {
   public:
    Iterator(const StringMap* map, std::size_t index) : map_(map), index_(index) {}
    Member operator*() const { return (*map_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const StringMap* map_;
    std::size_t index_;
  };

  std::size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  Member operator[](std::size_t index) const;
  std::optional<std::string_view> find(std::string_view key) const;
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, spans_.size()}; }

 private:
  using Span = Builder::Span;
  std::string_view key_of(const Span& span) const {
    return {text_.data() + span.key, span.key_size};
  }
  std::string text_;
  std::vector<Span> spans_;
};

}  // namespace pallund
