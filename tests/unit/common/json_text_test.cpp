/*
 * Checks JsonWriter, which appends JSON text piece by piece, against the Json library's own
 * output. It also checks JsonText, which holds a finished JSON text made either from a Json value
 * or by joining a prefix, a shared middle and a suffix. Strings must match the library's compact
 * dump byte for byte, and numbers must parse back to the same value.
 */
#include "common/json_text.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace pallund {
namespace {

// This is the reference JsonWriter::string must equal: no indent, non-ASCII kept as UTF-8, and
// invalid UTF-8 written through the replace handler instead of throwing.
std::string dumped(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Strings come out byte for byte as the library writes them, whatever they hold.
TEST(JsonWriterTest, StringsAreWrittenAsTheLibraryWritesThem) {
  // The explicit length 33 keeps the embedded NUL and the text after it, which the C-string
  // constructor would cut off.
  const std::string cases[] = {
      "",
      "plain/path_01.dat",
      R"(quote " and backslash \)",
      std::string("controls \x01\x1f\b\f\n\r\t and a NUL \0 byte", 33),
      "\x7f delete",
      "ékezetes Ő betű és 日本語 🎮",
      "\xff\xfe not UTF-8 \xc3\x28",
      "</script> \xe2\x80\xa8 line separator",
  };
  for (const std::string& text : cases) {
    JsonWriter out;
    out.string(text);
    EXPECT_EQ(out.out(), dumped(Json(text))) << text;
  }
}

// Each number reads back as the same value; whole floats keep a fractional part.
TEST(JsonWriterTest, NumbersReadBackAsTheSameValue) {
  // 0.1 + 0.2 and the thirds need enough digits to round-trip exactly; 1e21 and 1e-7 take exponent
  // forms that must still parse as floats.
  const double floats[] = {100.0,      0.0,  33.33333333333333, 66.66666666666666, 0.005, 1e-7,
                           12345678.9, 1e21, 0.1 + 0.2};
  for (const double value : floats) {
    JsonWriter out;
    out.number(value);
    const Json read = Json::parse(out.out());
    ASSERT_TRUE(read.is_number_float()) << out.out();
    EXPECT_EQ(read.get<double>(), value) << out.out();
  }
  JsonWriter whole;
  whole.number(100.0);
  // A whole double keeps ".0", so it reads back as a float and not as an integer.
  EXPECT_EQ(whole.out(), "100.0");
  JsonWriter infinite;
  infinite.number(std::numeric_limits<double>::infinity());
  // Infinity has no JSON form and is written as null.
  EXPECT_EQ(infinite.out(), "null");
  JsonWriter largest;
  largest.number(std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(largest.out(), "18446744073709551615");
}

TEST(JsonTextTest, AJoinedTextIsItsPiecesInOrderAndSharesTheMiddle) {
  const auto middle = std::make_shared<const std::string>(R"("results":[1,2,3])");
  const JsonText reply = JsonText::joined("{", middle, "}");
  const JsonText event = JsonText::joined(R"({"type":"done",)", middle, "}");
  EXPECT_EQ(reply.str(), R"({"results":[1,2,3]})");
  EXPECT_EQ(event.str(), R"({"type":"done","results":[1,2,3]})");
  // Both texts point at the same middle bytes, so joining shares the string instead of copying it.
  EXPECT_EQ(reply.middle().data(), event.middle().data());
  EXPECT_EQ(event.size(), event.str().size());
  // A default JsonText is the text null.
  EXPECT_EQ(JsonText().str(), "null");
  EXPECT_EQ(JsonText(Json{{"a", std::string("\xff")}}).str(), "{\"a\":\"\xEF\xBF\xBD\"}");
}

}  // namespace
}  // namespace pallund
