/*
 * Tests RecordReader, which reads a JSON object or a positional array into a struct's string
 * fields, and read_string_map, which reads an object of string values into a sorted map. Each
 * reader is a constant built from a type name used in error texts and a list of field names paired
 * with member pointers. read returns a result that holds either the filled struct or an error
 * text. Every error text ends with the line and column where reading stopped, and the tables pin
 * those positions byte for byte.
 */
#include "common/json_record_reader.hpp"

#include <gtest/gtest.h>

namespace pallund::json_record {
namespace {

struct Config {
  std::string install_path;
};
struct Manifest {
  std::string version, url, sha256;
};

// The quoted name is the text that error messages use for the expected type, as in "expected
// struct LauncherConfig with 1 element".
const RecordReader<Config> kConfig{"struct LauncherConfig",
                                   {{"install_path", &Config::install_path}}};
// The field order here is the order the array form fills: element 0 goes to version, 1 to url and
// 2 to sha256.
const RecordReader<Manifest> kManifest{
    "struct LatestManifest",
    {{"version", &Manifest::version}, {"url", &Manifest::url}, {"sha256", &Manifest::sha256}}};

struct Case {
  std::string text;
  std::string expected;  // the value read, or the error text
  // ok decides whether expected is compared against the field read or against the error text.
  bool ok;
};

TEST(JsonRecordReader, SingleFieldRecord) {
  // A scalar of the wrong type is reported at its last byte, and a sequence or map at its opening
  // byte. In {"install_path":1.5e3} the value spans columns 17 to 21, so the error names 21, while
  // ["x"] in the same place names 17. Unknown members are skipped even when they nest an
  // install_path of the wrong type.
  const Case cases[] = {
      {R"({"install_path":"C:\\Pallund"})", "C:\\Pallund", true},
      {" \t\r\n{\"install_path\" : \"x\"} \r\n\t", "x", true},
      {R"({"a":[1,{"install_path":5}],"install_path":"x","b":{"c":[null,true]}})", "x", true},
      {R"(["x"])", "x", true},
      {R"({"install_path":"\u00e1rv\u00edz"})", "\xC3\xA1rv\xC3\xADz", true},
      {"{}", "missing field `install_path` at line 1 column 2", false},
      {"{\n  \"install_path\": \"a\",\n  \"install_path\": \"b\"\n}",
       "duplicate field `install_path` at line 3 column 16", false},
      {"{\n \"install_path\": 5}",
       "invalid type: integer `5`, expected a string at line 2 column 18", false},
      {R"({"install_path":-7})",
       "invalid type: integer `-7`, expected a string at line 1 column 18", false},
      {R"({"install_path":1.5e3})",
       "invalid type: floating point `1.5e3`, expected a string at line 1 column 21", false},
      {R"({"install_path":true})",
       "invalid type: boolean `true`, expected a string at line 1 column 20", false},
      {R"({"install_path":null})", "invalid type: null, expected a string at line 1 column 20",
       false},
      {R"({"install_path":["x"]})", "invalid type: sequence, expected a string at line 1 column 17",
       false},
      {R"({"install_path":{}})", "invalid type: map, expected a string at line 1 column 17", false},
      {"[]", "invalid length 0, expected struct LauncherConfig with 1 element at line 1 column 2",
       false},
      {R"(["a","b"])",
       "invalid length 2, expected struct LauncherConfig with 1 element at line 1 column 8", false},
      {"[5]", "invalid type: integer `5`, expected a string at line 1 column 2", false},
      {R"("x")", "invalid type: string, expected struct LauncherConfig at line 1 column 3", false},
      {"5", "invalid type: integer `5`, expected struct LauncherConfig at line 1 column 1", false},
      {"null", "invalid type: null, expected struct LauncherConfig at line 1 column 4", false},
      {"", "EOF while parsing a value at line 1 column 0", false},
      {"  \n ", "EOF while parsing a value at line 2 column 1", false},
      {R"({"install_path":"x")", "EOF while parsing an object at line 1 column 19", false},
      {R"(["x")", "EOF while parsing a list at line 1 column 4", false},
      {R"({"install_path":"x"} x)", "trailing characters at line 1 column 22", false},
      {"{\"install_path\":\"x\"}\n\n  }", "trailing characters at line 3 column 3", false},
      // The parser library stops at a NUL byte as if the input ended there.
      {std::string("{\"install_path\":\"x\"}\0x", 22), "trailing characters at line 1 column 21",
       false},
      {"x", "expected value at line 1 column 1", false},
      {"\xEF\xBB\xBF{\"install_path\":\"x\"}", "expected value at line 1 column 1", false},
      {"{\"install_path\":\"\xFF\"}", "invalid string: ill-formed UTF-8 byte at line 1 column 18",
       false},
      {"{\"a\":\"\xC0\x80\",\"install_path\":\"x\"}",
       "invalid string: ill-formed UTF-8 byte at line 1 column 7", false},
      {"{\"install_path\":\"a\nb\"}",
       "invalid string: control character U+000A (LF) must be escaped to \\u000A or \\n at line 1 "
       "column 19",
       false},
      {R"({"install_path" "x"})", "unexpected string literal; expected ':' at line 1 column 19",
       false},
      {R"({"install_path":"x",})", "unexpected '}'; expected string literal at line 1 column 21",
       false},
  };
  // Asserting ok first stops a case that took the wrong branch before a value is compared with an
  // error text; the message prints the actual error when there is one.
  for (const auto& c : cases) {
    auto result = kConfig.read(c.text);
    ASSERT_EQ(result.ok(), c.ok) << c.text << " -> " << (result ? "ok" : result.error());
    // The conditional compares the field when reading succeeded and the error text otherwise, so
    // one expected string serves both outcomes.
    EXPECT_EQ(result ? result->install_path : result.error(), c.expected) << c.text;
  }
}

// Syntax errors are named from the bytes where parsing stopped, never in the parser library's
// words.
TEST(JsonRecordReader, SyntaxErrorsNameTheProblemWhereItIs) {
  const std::pair<std::string, std::string> cases[] = {
      {R"({"install_path":"x)", "EOF while parsing a string at line 1 column 18"},
      {R"({"a":[1,)", "EOF while parsing a list at line 1 column 8"},
      {"{\"a\":{\"b\":\n", "EOF while parsing an object at line 1 column 11"},
      {R"({"install_path":"x" "y"})",
       "unexpected string literal; expected ',' or '}' at line 1 column 23"},
      {R"(["x" true])", "unexpected true literal; expected ',' or ']' at line 1 column 9"},
      {"{5:1}", "unexpected number literal; expected string literal at line 1 column 2"},
      {"{\"a\":{\"b\" 1}}", "unexpected number literal; expected ':' at line 1 column 11"},
      {"[\"x\"\x01]", "unexpected character; expected ',' or ']' at line 1 column 5"},
      {R"({"a":})", "expected value at line 1 column 6"},
      {R"({"install_path":tru})", "expected value at line 1 column 20"},
      {std::string("{\"a\":\0}", 7), "expected value at line 1 column 6"},
      {"[-x]", "invalid number at line 1 column 3"},
      {"[1.5e+]", "invalid number at line 1 column 7"},
      {R"({"install_path":"\x"})", "invalid string: malformed escape at line 1 column 19"},
      {R"({"install_path":"\u12G4"})", "invalid string: malformed escape at line 1 column 22"},
      {R"({"install_path":"\uD800\u0041"})",
       "invalid string: lone surrogate in a \\u escape at line 1 column 29"},
      {R"({"install_path":"\uDC00"})",
       "invalid string: lone surrogate in a \\u escape at line 1 column 23"},
      {"{\"install_path\":\"a\x01\"}",
       "invalid string: control character U+0001 (SOH) must be escaped to \\u0001 at line 1 column "
       "19"},
      {"{\"install_path\":\"\xE2\x28\xA1\"}",
       "invalid string: ill-formed UTF-8 byte at line 1 column 19"},
      {R"(["x"] "y")", "trailing characters at line 1 column 9"},
  };
  for (const auto& [text, error] : cases) {
    auto result = kConfig.read(text);
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(result.error(), error) << text;
  }
  // A high and low surrogate escape pair decodes to one four-byte UTF-8 sequence instead of
  // failing as two lone surrogates.
  EXPECT_EQ(kConfig.read(R"({"install_path":"\uD83D\uDE00"})")->install_path, "\xF0\x9F\x98\x80");
}

TEST(JsonRecordReader, SeveralFieldsInFieldOrder) {
  // Object members may come in any order, and unknown ones such as "x" are ignored.
  auto object = kManifest.read(R"({"sha256":"ab","x":1,"url":"http://h/a.zip","version":"1.0"})");
  ASSERT_TRUE(object.ok()) << object.error();
  EXPECT_EQ(object->version, "1.0");
  EXPECT_EQ(object->url, "http://h/a.zip");
  EXPECT_EQ(object->sha256, "ab");

  // The array form is positional, so its third element lands in sha256.
  auto array = kManifest.read(R"(["1.0","u","h"])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->sha256, "h");

  // A missing field is reported at the object's closing brace, column 30 here.
  EXPECT_EQ(kManifest.read(R"({"version":"1.0","sha256":"h"})").error(),
            "missing field `url` at line 1 column 30");
  // A short array is reported at its closing bracket, column 7, and the message counts the
  // declared fields.
  EXPECT_EQ(kManifest.read(R"(["1.0"])").error(),
            "invalid length 1, expected struct LatestManifest with 3 elements at line 1 column 7");

  // The third constructor argument turns off the array form, so an array is refused as a whole at
  // its opening bracket.
  const RecordReader<Config> objects_only{
      "struct LauncherConfig", {{"install_path", &Config::install_path}}, false};
  EXPECT_EQ(objects_only.read(R"(["x"])").error(),
            "invalid type: sequence, expected struct LauncherConfig at line 1 column 1");
}

TEST(JsonRecordReader, StringMap) {
  // Sorted by key, each key once with its last value, escapes decoded.
  const std::pair<std::string, std::vector<std::pair<std::string, std::string>>> maps[] = {
      {R"({"a/b.dll":"AA","c":"1","a/b.dll":"BB"})", {{"a/b.dll", "BB"}, {"c", "1"}}},
      {R"({"z":"1","y":"2","z":"3","x":"4","y":"5"})", {{"x", "4"}, {"y", "5"}, {"z", "3"}}},
      {R"({"\u00e9\"q":"\\","":""})", {{"", ""}, {"\u00e9\"q", "\\"}}},
      {" {} ", {}},
  };
  for (const auto& [text, members] : maps) {
    auto map = read_string_map(text);
    ASSERT_TRUE(map.ok()) << map.error();
    std::vector<std::pair<std::string, std::string>> read;
    for (const auto& [key, value] : *map) read.emplace_back(key, value);
    EXPECT_EQ(read, members) << text;
    // find returns the stored value for each key read and an empty optional for an absent one.
    for (const auto& [key, value] : members) EXPECT_EQ(map->find(key), value) << text;
    EXPECT_FALSE(map->find("missing").has_value());
  }

  // Values must be strings, so a nested map is refused at its opening brace, column 6. Anything
  // but an object is refused with "expected a map".
  const std::pair<std::string, std::string> failures[] = {
      {R"({"a":1})", "invalid type: integer `1`, expected a string at line 1 column 6"},
      {R"({"a":{"b":"c"}})", "invalid type: map, expected a string at line 1 column 6"},
      {R"(["a"])", "invalid type: sequence, expected a map at line 1 column 1"},
      {R"("a")", "invalid type: string, expected a map at line 1 column 3"},
      {R"({"a":"b"} {})", "trailing characters at line 1 column 11"},
      {"", "EOF while parsing a value at line 1 column 0"},
  };
  for (const auto& [text, error] : failures) {
    auto result = read_string_map(text);
    ASSERT_FALSE(result.ok()) << text;
    EXPECT_EQ(result.error(), error) << text;
  }
}

}  // namespace
}  // namespace pallund::json_record
