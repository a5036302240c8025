#pragma once
// Strict readers for the small JSON records we read from disk and from the client-data host.
// The text must be exactly one JSON value (blanks, tabs, CR and LF around it allowed; a byte-order
// mark is malformed). Error texts name the problem, its line and column, and the record expected.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "common/string_map.hpp"

namespace pallund::json_record {

struct RecordShape {
  std::string name;                 // how errors name the record, e.g. "struct LauncherConfig"
  std::vector<std::string> fields;  // the required string fields, in array order
  bool accept_array = true;         // also accept an array of exactly fields.size() strings
};

// An object holding each field exactly once with a string value (other members are skipped,
// whatever they hold), or an array of the strings in field order. Values come in field order.
Result<std::vector<std::string>> read_string_fields(std::string_view text,
                                                    const RecordShape& shape);

// One object whose values are all strings; a repeated key keeps its last value.
Result<StringMap> read_string_map(std::string_view text, std::string_view name = "a map");

// A reader for a record of string members, declared once:
//   const RecordReader<VersionFile> reader{"struct VersionFile", {{"version",
//   &VersionFile::version}}}; Result<VersionFile> file = reader.read(text);
template <typename Record>
class RecordReader {
 public:
  using Member = std::pair<const char*, std::string Record::*>;

  RecordReader(std::string name, std::vector<Member> members, bool accept_array = true)
      : members_(std::move(members)) {
    shape_.name = std::move(name);
    shape_.accept_array = accept_array;
    for (const auto& member : members_) shape_.fields.emplace_back(member.first);
  }

  Result<Record> read(std::string_view text) const {
    auto values = read_string_fields(text, shape_);
    if (!values) return fail(std::move(values).error());
    Record record{};
    for (size_t i = 0; i < members_.size(); ++i) {
      record.*(members_[i].second) = std::move(values.value()[i]);
    }
    return record;
  }

 private:
  std::vector<Member> members_;
  RecordShape shape_;
};

}  // namespace pallund::json_record
