#include <cstdint>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Invalid byte sequences with what the WHATWG decoder makes of them.
// node: new TextDecoder().decode(bytes), its text and its length.
struct DecodeCase {
    std::string name;
    std::string bytes;
    std::string expected;
    std::size_t utf16Units;
};

class InvalidUtf8Test : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(InvalidUtf8Test, RepairsAndCountsAsTextDecoderDoes) {
    EXPECT_EQ(toValidUtf8(GetParam().bytes), GetParam().expected);
    EXPECT_EQ(utf16Length(GetParam().bytes), GetParam().utf16Units);
    EXPECT_EQ(utf16Length(GetParam().expected), GetParam().utf16Units);
}

// "\x41" is "A" and "\x62" is "b", written so because a letter after "\xFF" would join the
// escape.
const DecodeCase kDecodeCases[] = {
    DecodeCase{"LoneContinuationByte", "\x80", "\uFFFD", 1},
    DecodeCase{"OverlongSlashIsTwoBadBytes", "\xC0\xAF", "\uFFFD\uFFFD", 2},
    DecodeCase{"CutSequenceKeepsTheNextByte", "\xE2\x82\x41", "\uFFFDA", 2},
    DecodeCase{"ValidThreeByteCharacter", "\xE2\x82\xAC", "€", 1},
    DecodeCase{"EncodedSurrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", 3},
    DecodeCase{"CutAtTheEndIsOneReplacement", "\xF0\x9F\x98", "\uFFFD", 1},
    DecodeCase{"CutFourByteSequence", "\xF0\x9F\x98\x41", "\uFFFDA", 2},
    DecodeCase{"AboveTheLastCodePoint", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    DecodeCase{"FiveByteForm", "\xF8\x88\x80\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", 5},
    DecodeCase{"BytesNeverUsed", "\xFE\xFF", "\uFFFD\uFFFD", 2},
    DecodeCase{"OverlongThreeByteForm", "\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD", 3},
    DecodeCase{"ValidStartCutAtTheEnd", "\xE0\xA0", "\uFFFD", 1},
    DecodeCase{"BadByteBetweenLetters", "a\xFF\x62", "a\uFFFDb", 3},
    DecodeCase{"LoneTwoByteLead", "\xC2", "\uFFFD", 1},
    DecodeCase{"FirstSupplementaryCharacter", "\xF0\x90\x80\x80", "\U00010000", 2},
};

INSTANTIATE_TEST_SUITE_P(Node, InvalidUtf8Test, ::testing::ValuesIn(kDecodeCases), test::caseName);

struct LengthCase {
    std::string text;
    std::size_t units;
};

TEST(Utf16LengthTest, CountsUtf16CodeUnits) {
    const LengthCase cases[] = {
        {"", 0},            // empty
        {"abc", 3},         // ASCII
        {"é中", 2},         // two- and three-byte characters, one unit each
        {"😀", 2},           // supplementary character: a surrogate pair
        {"a😀b", 4},         // mixed
        {"\U0010FFFF", 2},  // last code point
    };
    for (const LengthCase& c : cases) {
        EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
    }
}

struct CutCase {
    std::string text;
    std::size_t maxUnits;
    std::string expected;
};

// node: the longest run of whole characters whose String.length fits.
TEST(Utf16CutTest, KeepsWholeCharactersWithinTheLimit) {
    const CutCase cases[] = {
        {"a😀b", 0, ""},             // nothing fits
        {"a😀b", 1, "a"},            // stops before the pair
        {"a😀b", 2, "a"},            // half a pair is dropped, not split
        {"a😀b", 3, "a😀"},           // whole pair fits
        {"a😀b", 4, "a😀b"},          // exact length
        {"a😀b", 5, "a😀b"},          // limit above the length
        {"中文", 1, "中"},          // multi-byte BMP characters count one each
        {"😀😀", 3, "😀"},             // second pair cut in half
        {"a\xFF\x62", 2, "a\xFF"},  // an invalid byte is one unit and is kept as it stands
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(utf16Cut(c.text, c.maxUnits), c.expected) << c.text << " / " << c.maxUnits;
    }
}

TEST(UnicodeSpaceTest, MatchesJavaScriptTrimOverAllCodePoints) {
    // node: every code point c with String.fromCodePoint(c).trim() === "".
    const std::set<char32_t> javaScriptSpaces = {
        0x9,    0xA,    0xB,    0xC,    0xD,    0x20,   0xA0,   0x1680, 0x2000,
        0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009,
        0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000, 0xFEFF};
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        ASSERT_EQ(isUnicodeSpace(c), javaScriptSpaces.count(c) == 1)
            << std::hex << "U+" << static_cast<std::uint32_t>(c);
    }
}

TEST(TrimTest, RemovesUnicodeSpaceAtBothEnds) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},        // empty
        {"abc", "abc"},  // nothing to remove
        {" \t\n\u3000\u00A0\uFEFFa b\u2003\u3000",
         "a b"},               // node: " \t\n\u3000\u00a0\ufeffa b\u2003\u3000".trim()
        {"\u3000\u3000", ""},  // only ideographic spaces
        {"a\u3000\u3000b", "a\u3000\u3000b"},  // inner spaces stay
        {"\u200Bx\u200B", "\u200Bx\u200B"},    // zero-width space is not white space
        {" \xFF ", "\xFF"},                    // invalid bytes are content, kept as they are
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(trim(text), expected) << text;
    }
}

TEST(IsBlankTest, TrueOnlyForUnicodeSpace) {
    EXPECT_TRUE(isBlank(""));
    EXPECT_TRUE(isBlank(" \t\r\n"));
    EXPECT_TRUE(isBlank("\u3000\u00A0\u2028\uFEFF"));
    EXPECT_FALSE(isBlank("a"));
    EXPECT_FALSE(isBlank(" x "));
    EXPECT_FALSE(isBlank("\u200B"));  // zero-width space
    EXPECT_FALSE(isBlank("\xA0"));    // a bare byte, not U+00A0
}

TEST(ToValidUtf8Test, KeepsValidTextUnchanged) {
    const std::string valid = "plain, é, 中文, 😀, \U0010FFFF, and a NUL: " + std::string(1, '\0');
    EXPECT_EQ(toValidUtf8(valid), valid);
}

TEST(AppendUtf8Test, EncodesEachLengthBoundary) {
    const std::pair<char32_t, std::string> cases[] = {{0x7F, "\x7F"},
                                                      {0x80, "\xC2\x80"},
                                                      {0x7FF, "\xDF\xBF"},
                                                      {0x800, "\xE0\xA0\x80"},
                                                      {0xFFFF, "\xEF\xBF\xBF"},
                                                      {0x10000, "\xF0\x90\x80\x80"},
                                                      {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    for (const auto& [codePoint, expected] : cases) {
        std::string out;
        appendUtf8(out, codePoint);
        EXPECT_EQ(out, expected) << std::hex << static_cast<std::uint32_t>(codePoint);
        const Utf8Step step = decodeUtf8(out, 0);
        EXPECT_TRUE(step.valid);
        EXPECT_EQ(step.codePoint, codePoint);
        EXPECT_EQ(step.length, out.size());
    }
}

}  // namespace
}  // namespace kestrova
