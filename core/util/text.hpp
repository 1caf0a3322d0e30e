#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

/// One step through UTF-8 text: a character, or one maximal invalid subpart of a sequence.
struct Utf8Step {
    char32_t codePoint;  ///< The character, or U+FFFD for an invalid subpart.
    std::size_t length;  ///< Bytes the step covers, at least 1.
    bool valid;          ///< False for an invalid subpart.
};

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

/// Decodes the character that starts at byte `offset` (< utf8.size()). Invalid bytes are
/// grouped into maximal invalid subparts as the WHATWG decoder groups them, each standing
/// for one U+FFFD. The one UTF-8 decoder of the core: every text helper goes through it.
Utf8Step decodeUtf8(std::string_view utf8, std::size_t offset);

/// Appends the UTF-8 form of a Unicode scalar value to `out`.
void appendUtf8(std::string& out, char32_t codePoint);

/// Length in UTF-16 code units, as JavaScript's String.length counts it. Each invalid
/// subpart counts as the one U+FFFD it decodes to.
std::size_t utf16Length(std::string_view utf8);

/// The longest prefix of at most `maxUnits` UTF-16 code units. Never splits a character:
/// one that needs two units and would be cut in half is left out entirely. Invalid bytes
/// are kept as they stand.
std::string utf16Cut(std::string_view utf8, std::size_t maxUnits);

/// True for a character that CJK text treats as a word of its own: radicals, CJK
/// punctuation, kana, ideographs, hangul syllables and full-width forms.
bool isCjkCharacter(char32_t codePoint);

/// True for the white space that JavaScript's String.prototype.trim removes.
bool isUnicodeSpace(char32_t codePoint);

/// `text` without leading and trailing Unicode white space (see isUnicodeSpace).
std::string trim(std::string_view text);

/// True when `text` is empty or holds only Unicode white space.
bool isBlank(std::string_view text);

/// `bytes` as valid UTF-8: each maximal invalid subpart becomes U+FFFD.
std::string toValidUtf8(std::string_view bytes);

}  // namespace kestrova
