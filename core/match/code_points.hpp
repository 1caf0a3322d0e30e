#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/text.hpp"

// The code-point steps the match readers share: a job description is read as code points,
// one for each character, so that positions in the width-folded text and in the text as
// written agree.
namespace kestrova {

/// Code points [begin, end) of a text.
struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

inline bool isAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

inline bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

inline bool isAsciiUpper(char32_t c) {
    return c >= U'A' && c <= U'Z';
}

/// An ASCII letter in lower case, and typographic apostrophes as "'" ("What you’ll do").
inline char32_t lowerAscii(char32_t c) {
    if (isAsciiUpper(c))
        return c + (U'a' - U'A');
    return c == U'\u2019' || c == U'\u2018' ? U'\'' : c;
}

/// A Chinese character (the CJK unified ideographs).
inline bool isHan(char32_t c) {
    return c >= U'\u4E00' && c <= U'\u9FFF';
}

inline bool isSpaceCharacter(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || isUnicodeSpace(c);
}

inline std::u32string lowered(std::u32string_view text) {
    std::u32string out(text);
    std::ranges::transform(out, out.begin(), lowerAscii);
    return out;
}

inline bool hasHan(std::u32string_view text) {
    return std::ranges::any_of(text, isHan);
}

inline std::string utf8Of(std::u32string_view codePoints) {
    std::string out;
    for (const char32_t c : codePoints)
        appendUtf8(out, c);
    return out;
}

inline std::u32string codePointsOf(std::string_view utf8) {
    std::u32string out;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const Utf8Step step = decodeUtf8(utf8, offset);
        out.push_back(step.codePoint);
        offset += step.length;
    }
    return out;
}

/// `span` of `text` without white space at either end.
inline Span trimSpaces(std::u32string_view text, Span span) {
    while (span.begin < span.end && isSpaceCharacter(text[span.begin]))
        ++span.begin;
    while (span.end > span.begin && isSpaceCharacter(text[span.end - 1]))
        --span.end;
    return span;
}

/// Whether the "&" at `at` joins two ASCII words into one name: "S&OP", "R&D", "AT&T", a
/// letter on each side and one side a single letter ("SQL&Python" lists two names).
inline bool ampersandJoins(std::u32string_view text, std::size_t at) {
    if (at == 0 || at + 1 >= text.size() || text[at] != U'&' || !isAsciiLetter(text[at - 1]) ||
        !isAsciiLetter(text[at + 1])) {
        return false;
    }
    std::size_t left = at;
    while (left > 0 && isAsciiLetter(text[left - 1]))
        --left;
    std::size_t right = at + 1;
    while (right < text.size() && isAsciiLetter(text[right]))
        ++right;
    return at - left == 1 || right - at - 1 == 1;
}

/// Whether `at` stands between two parts of one ASCII name: the "." of "Next.js" (a dot
/// before a letter, after a letter or digit) or a joining "&".
inline bool joinsAsciiName(std::u32string_view text, std::size_t at) {
    if (at < text.size() && text[at] == U'.') {
        return at > 0 && at + 1 < text.size() && isAsciiLetter(text[at + 1]) &&
               (isAsciiLetter(text[at - 1]) || isAsciiDigit(text[at - 1]));
    }
    return ampersandJoins(text, at);
}

/// Whether a lower-case text opens with `word` as a whole word.
inline bool startsWithWord(std::u32string_view lowerText, std::u32string_view word) {
    return lowerText.starts_with(word) &&
           (lowerText.size() == word.size() || !isAsciiLetter(lowerText[word.size()]));
}

}  // namespace kestrova
