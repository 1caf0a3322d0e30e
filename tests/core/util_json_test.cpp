#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// Every expected text marked "node" was printed by JSON.stringify in Node.js 20.

struct NumberCase {
    const char* name;
    double value;
    const char* expected;
};

class SerializeNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(SerializeNumberTest, WritesNumbersAsJavaScriptDoes) {
    EXPECT_EQ(serializeJson(Json(GetParam().value)), GetParam().expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// node: JSON.stringify(n) for each value.
const NumberCase kNumberCases[] = {
    NumberCase{"Zero", 0.0, "0"},
    NumberCase{"NegativeZeroLosesItsSign", -0.0, "0"},
    NumberCase{"IntegralDoubleHasNoPoint", 3.0, "3"},
    NumberCase{"NegativeIntegralDouble", -1.0, "-1"},
    NumberCase{"ShortestDigits", 0.1, "0.1"},
    NumberCase{"SeventeenDigits", 0.1 + 0.2, "0.30000000000000004"},
    NumberCase{"SixteenDigits", 1.0 / 3.0, "0.3333333333333333"},
    NumberCase{"NegativeFraction", -2.0 / 3.0, "-0.6666666666666666"},
    NumberCase{"PointInsideTheDigits", 123.456, "123.456"},
    NumberCase{"NoRoundingNoise", 4.35, "4.35"},
    NumberCase{"LargestDecimalForm", 1e20, "100000000000000000000"},
    NumberCase{"DigitsPaddedWithZeros", 123456789012345680000.0, "123456789012345680000"},
    NumberCase{"ExponentFormFrom1e21", 1e21, "1e+21"},
    NumberCase{"ExponentFormWithPoint", 1.5e21, "1.5e+21"},
    NumberCase{"ThreeDigitExponent", 1e100, "1e+100"},
    NumberCase{"TwoToThe53", 9007199254740992.0, "9007199254740992"},
    NumberCase{"TwoToThe53PlusTwo", 9007199254740994.0, "9007199254740994"},
    NumberCase{"SmallestDecimalForm", 1e-6, "0.000001"},
    NumberCase{"DecimalFormWithDigits", 0.000001234, "0.000001234"},
    NumberCase{"ZerosAfterThePoint", 0.000123, "0.000123"},
    NumberCase{"ExponentFormBelow1e6", 1e-7, "1e-7"},
    NumberCase{"NegativeExponentWithPoint", 1.5e-7, "1.5e-7"},
    NumberCase{"ManyMantissaDigits", 12345.6789e-20, "1.23456789e-16"},
    NumberCase{"SmallestSubnormal", 5e-324, "5e-324"},
    NumberCase{"LargestDouble", 1.7976931348623157e308, "1.7976931348623157e+308"},
    NumberCase{"NegativeExponentForm", -2.5e300, "-2.5e+300"},
    NumberCase{"NaNIsNull", kNaN, "null"},
    NumberCase{"InfinityIsNull", kInfinity, "null"},
    NumberCase{"NegativeInfinityIsNull", -kInfinity, "null"},
};

INSTANTIATE_TEST_SUITE_P(Node, SerializeNumberTest, ::testing::ValuesIn(kNumberCases),
                         test::caseName);

TEST(SerializeJsonTest, WritesIntegersExactly) {
    // Integers stay integers, beyond the 2^53 that a JavaScript number could hold exactly.
    EXPECT_EQ(serializeJson(Json(std::numeric_limits<std::int64_t>::max())), "9223372036854775807");
    EXPECT_EQ(serializeJson(Json(std::numeric_limits<std::int64_t>::min())),
              "-9223372036854775808");
    EXPECT_EQ(serializeJson(Json(std::numeric_limits<std::uint64_t>::max())),
              "18446744073709551615");
}

TEST(SerializeJsonTest, EscapesStringsAsJavaScriptDoes) {
    std::string text;
    for (char c = 0; c < 0x20; ++c) {
        text += c;
    }
    text += "\"\\/\x7f\u2028\u2029é中😀";
    // node: controls as short escapes or lower-case \u00xx; "/", DEL, U+2028, U+2029 and
    // non-ASCII characters as themselves.
    const std::string expected =
        R"("\u0000\u0001\u0002\u0003\u0004\u0005\u0006\u0007\b\t\n\u000b\f\r\u000e\u000f)"
        R"(\u0010\u0011\u0012\u0013\u0014\u0015\u0016\u0017\u0018\u0019\u001a\u001b\u001c)"
        R"(\u001d\u001e\u001f\"\\/)"
        "\x7f\u2028\u2029é中😀\"";
    EXPECT_EQ(serializeJson(Json(text)), expected);
}

TEST(SerializeJsonTest, ReplacesInvalidUtf8InKeysAndStrings) {
    Json object = Json::object();
    object["b\x07\xff"] = "\xe2\x82\x41\xed\xa0\x80";
    // node: JSON.stringify of the same bytes decoded by TextDecoder.
    EXPECT_EQ(serializeJson(object, 0), "{\"b\\u0007\uFFFD\":\"\uFFFDA\uFFFD\uFFFD\uFFFD\"}");
    // Truncated sequence at the end of the text.
    EXPECT_EQ(serializeJson(Json::array({"\xC0\xAF\xF0\x9F\x98"}), 0), "[\"\uFFFD\uFFFD\uFFFD\"]");
}

TEST(SerializeJsonTest, WritesTopLevelScalars) {
    EXPECT_EQ(serializeJson(Json(nullptr)), "null");
    EXPECT_EQ(serializeJson(Json(true)), "true");
    EXPECT_EQ(serializeJson(Json(false)), "false");
    EXPECT_EQ(serializeJson(Json("x")), "\"x\"");
    EXPECT_EQ(serializeJson(Json::array()), "[]");
    EXPECT_EQ(serializeJson(Json::object()), "{}");
}

// Members in insertion order (not sorted), empty containers at several depths, and every
// kind of value.
constexpr const char* kDocument =
    R"({"名字":"张三","b":[],"a":{},"nested":[[],{},[[]],{"x":{}}],)"
    R"("n":[1,2.5,-0,1e21,1e-7],"t":true,"f":false,"z":null,"s":"a\"b\\c\n"})";

struct IndentCase {
    const char* name;
    const char* source;
    int indent;
    const char* expected;
};

class SerializeIndentTest : public ::testing::TestWithParam<IndentCase> {};

TEST_P(SerializeIndentTest, LaysOutLikeJsonStringify) {
    const Result<Json> parsed = parseJson(GetParam().source);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(serializeJson(parsed.value(), GetParam().indent), GetParam().expected);
}

// node: JSON.stringify(value, null, indent).
const IndentCase kIndentCases[] = {
    // Two spaces: the form of every file the program writes.
    IndentCase{"TwoSpaces", kDocument, 2, R"({
  "名字": "张三",
  "b": [],
  "a": {},
  "nested": [
    [],
    {},
    [
      []
    ],
    {
      "x": {}
    }
  ],
  "n": [
    1,
    2.5,
    0,
    1e+21,
    1e-7
  ],
  "t": true,
  "f": false,
  "z": null,
  "s": "a\"b\\c\n"
})"},
    IndentCase{"ZeroIsCompact", kDocument, 0,
               R"({"名字":"张三","b":[],"a":{},"nested":[[],{},[[]],{"x":{}}],)"
               R"("n":[1,2.5,0,1e+21,1e-7],"t":true,"f":false,"z":null,"s":"a\"b\\c\n"})"},
    IndentCase{
        "FourSpaces", R"({"a":[1,{"b":[]}]})", 4,
        "{\n    \"a\": [\n        1,\n        {\n            \"b\": []\n        }\n    ]\n}"},
    IndentCase{"ClampedToTen", R"([1,{"a":[2]}])", 20,
               "[\n          1,\n          {\n                    \"a\": [\n"
               "                              2\n                    ]\n          }\n]"},
    IndentCase{"NegativeIsCompact", R"([1,{"a":[2]}])", -3, R"([1,{"a":[2]}])"},
};

INSTANTIATE_TEST_SUITE_P(Node, SerializeIndentTest, ::testing::ValuesIn(kIndentCases),
                         test::caseName);

TEST(ParseJsonTest, RoundTripsLikeJavaScript) {
    // A byte order mark, a duplicate key (last value, first position), a number too small
    // for a double, escapes and numbers written in unusual forms.
    const std::string source =
        "\xEF\xBB\xBF"
        R"({"zeta":1.50,"alpha":[2e-7,1E21,-0.0,10.0,-1e-400],"dup":1,"k\u00e9y":)"
        R"("\u4e2d\ud83d\ude00\/","empty":{"a":[],"b":{}},"dup":[true,null]})";
    const Result<Json> parsed = parseJson(source);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    // node: JSON.stringify(JSON.parse(source without its mark), null, 2).
    EXPECT_EQ(serializeJson(parsed.value()), R"({
  "zeta": 1.5,
  "alpha": [
    2e-7,
    1e+21,
    0,
    10,
    0
  ],
  "dup": [
    true,
    null
  ],
  "kéy": "中😀/",
  "empty": {
    "a": [],
    "b": {}
  }
})");
}

TEST(ParseJsonTest, RefusesWhatItCannotReadWithoutThrowing) {
    const std::string cases[] = {
        "",              // nothing
        "\xEF\xBB\xBF",  // only a byte order mark
        "{",             // unclosed object
        "[1,]",          // trailing comma
        "{'a':1}",       // single quotes
        "nul",           // cut literal
        "1 2",           // two values
        "\"\xFF\"",      // invalid UTF-8 inside a string
        "\"a\nb\"",      // raw control character in a string
        "[1e400]",       // beyond the double range (JavaScript would read Infinity)
    };
    for (const std::string& source : cases) {
        Result<Json> parsed = Result<Json>::success(Json());
        EXPECT_NO_THROW(parsed = parseJson(source)) << source;
        EXPECT_FALSE(parsed.ok()) << source;
    }
    EXPECT_NE(parseJson("[1,]").error().find("syntax error"), std::string::npos);
}

// The text is shown to the user as it is: the "[json.exception.parse_error.101] " tag that
// names the library's exception class is left out.
TEST(ParseJsonTest, FailuresReadWithoutTheLibrarysExceptionTag) {
    EXPECT_EQ(parseJson("not json").error(),
              "parse error at line 1, column 2: syntax error while parsing value - invalid "
              "literal; last read: 'no'");
    EXPECT_EQ(parseJson("[1e400]").error(), "number overflow parsing '1e400'");
}

TEST(ParseJsonTest, RefusesNestingDeeperThanTheLimit) {
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(parseJson(nested(1000)).ok());
    const Result<Json> tooDeep = parseJson(nested(1001));
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_EQ(tooDeep.error(), "JSON nesting is deeper than 1000 levels");
    // Objects count as levels too.
    std::string objects;
    for (int i = 0; i < 1001; ++i) {
        objects += "{\"a\":";
    }
    objects += "1" + std::string(1001, '}');
    EXPECT_FALSE(parseJson(objects).ok());
}

}  // namespace
}  // namespace kestrova
