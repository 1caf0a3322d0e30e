/*
 * Decodes, measures, cuts and cleans UTF-8 text. decodeUtf8 reads one character or one invalid
 * subpart per step, asking readLeadByte how many continuation bytes a lead announces and what
 * range the first one may take. Every other function walks text by repeated decodeUtf8 calls,
 * advancing by each step's length, so all of them group invalid bytes alike. Lengths and cuts are
 * counted in UTF-16 units.
 */
#include "util/text.hpp"

#include <algorithm>
#include <optional>

namespace kestrova {
namespace {

// What a lead byte announces: how many continuation bytes follow, the payload bits of the
// lead, and the allowed range of the first continuation (narrowed to refuse overlong
// forms, surrogates and values above U+10FFFF).
struct LeadByte {
    std::size_t continuations;
    char32_t bits;
    unsigned char firstLow;
    unsigned char firstHigh;
};

// C0, C1, F5 to FF and the continuation bytes 80 to BF never start a character, so each is a
// one-byte invalid subpart. E0 narrows the first continuation to A0..BF (no overlong forms) and ED
// narrows it to 80..9F (no surrogates). F0 narrows it to 90..BF and F4 to 80..8F (nothing above
// U+10FFFF).
std::optional<LeadByte> readLeadByte(unsigned char lead) {
    const auto byte = [](int value) { return static_cast<unsigned char>(value); };
    const auto bits = [lead](int mask) { return static_cast<char32_t>(lead & mask); };
    if (lead >= 0xC2 && lead <= 0xDF) {
        return LeadByte{1, bits(0x1F), 0x80, 0xBF};
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return LeadByte{2, bits(0x0F), byte(lead == 0xE0 ? 0xA0 : 0x80),
                        byte(lead == 0xED ? 0x9F : 0xBF)};
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return LeadByte{3, bits(0x07), byte(lead == 0xF0 ? 0x90 : 0x80),
                        byte(lead == 0xF4 ? 0x8F : 0xBF)};
    }
    return std::nullopt;
}

std::size_t utf16Units(const Utf8Step& step) {
    return step.codePoint > 0xFFFF ? 2 : 1;  // an invalid subpart is one U+FFFD
}

}  // namespace

Utf8Step decodeUtf8(std::string_view utf8, std::size_t offset) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(utf8[index]); };
    const unsigned char lead = byteAt(offset);
    if (lead < 0x80) {
        return {lead, 1, true};
    }
    const std::optional<LeadByte> form = readLeadByte(lead);
    if (!form) {
        return {kReplacementCharacter, 1, false};
    }
    // Example: E2 82 AC starts from bits 0x02, becomes 0x82 after 82 and 0x20AC after AC, and ends
    // with length 3.
    char32_t codePoint = form->bits;
    unsigned char low = form->firstLow;
    unsigned char high = form->firstHigh;
    std::size_t length = 1;
    for (; length <= form->continuations; ++length) {
        // A missing or out-of-range byte ends the invalid subpart before it; that byte
        // starts the next step.
        if (offset + length >= utf8.size() || byteAt(offset + length) < low ||
            byteAt(offset + length) > high) {
            // E2 82 followed by 'A' gives U+FFFD with length 2, and 'A' is decoded next.
            return {kReplacementCharacter, length, false};
        }
        codePoint = (codePoint << 6) | (byteAt(offset + length) & 0x3F);
        // Only the first continuation has a narrowed range; the rest may be any of 80..BF.
        low = 0x80;
        high = 0xBF;
    }
    return {codePoint, length, true};
}

// The form is picked by size: 0x20AC, below 0x10000, gives E2 82 AC. No range is checked, so the
// caller passes a scalar value.
void appendUtf8(std::string& out, char32_t codePoint) {
    const auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | (codePoint >> 6));
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | (codePoint >> 12));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | (codePoint >> 18));
        put(0x80 | ((codePoint >> 12) & 0x3F));
        put(0x80 | ((codePoint >> 6) & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t offset = 0; offset < utf8.size();) {
        const Utf8Step step = decodeUtf8(utf8, offset);
        units += utf16Units(step);
        offset += step.length;
    }
    return units;
}

std::string utf16Cut(std::string_view utf8, std::size_t maxUnits) {
    std::size_t units = 0;
    std::size_t offset = 0;
    while (offset < utf8.size()) {
        const Utf8Step step = decodeUtf8(utf8, offset);
        // A character that would pass maxUnits ends the cut: "a" followed by U+1F600 with maxUnits
        // 2 keeps only "a", since U+1F600 needs 2 units.
        if (units + utf16Units(step) > maxUnits) {
            break;
        }
        units += utf16Units(step);
        offset += step.length;
    }
    // The prefix is cut from the original bytes, so invalid subparts stay as they were rather than
    // becoming U+FFFD.
    return std::string(utf8.substr(0, offset));
}

bool isCjkCharacter(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool isUnicodeSpace(char32_t codePoint) {
    switch (codePoint) {
        case 0x0020:
        case 0x00A0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
        case 0xFEFF:
            return true;
        default:
            // 0x09..0x0D covers tab, line feed, vertical tab, form feed and carriage return.
            return (codePoint >= 0x0009 && codePoint <= 0x000D) ||
                   (codePoint >= 0x2000 && codePoint <= 0x200A);
    }
}

std::string trim(std::string_view text) {
    // begin starts past the end and end at zero, so text with no non-space character yields "".
    // For example, "  a b " gives begin 2, end 5 and "a b".
    std::size_t begin = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        // An invalid subpart reads as U+FFFD, which is not white space, so it stays.
        if (!isUnicodeSpace(step.codePoint)) {
            begin = std::min(begin, offset);
            end = offset + step.length;
        }
        offset += step.length;
    }
    return begin < end ? std::string(text.substr(begin, end - begin)) : std::string();
}

bool isBlank(std::string_view text) {
    // Empty text skips the loop and counts as blank.
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (!isUnicodeSpace(step.codePoint)) {
            return false;
        }
        offset += step.length;
    }
    return true;
}

std::string toValidUtf8(std::string_view bytes) {
    std::string out;
    // Only a reservation: each invalid subpart becomes three bytes, so a lone 0xFF grows to EF BF
    // BD.
    out.reserve(bytes.size());
    for (std::size_t offset = 0; offset < bytes.size();) {
        const Utf8Step step = decodeUtf8(bytes, offset);
        if (step.valid) {
            out.append(bytes.substr(offset, step.length));
        } else {
            appendUtf8(out, kReplacementCharacter);
        }
        offset += step.length;
    }
    return out;
}

}  // namespace kestrova
