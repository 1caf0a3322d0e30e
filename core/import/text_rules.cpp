/*
 * Shapes extracted text: flattening PDF pages into lines, folding white space around line breaks,
 * and spelling out ligature characters. Each function makes one pass from left to right and copies
 * what it keeps into a new string, leaving the input view unchanged.
 */
#include "import/text_rules.hpp"

#include <array>

#include "util/text.hpp"

namespace kestrova::import_text {
namespace {

// U+FB00–U+FB06 in UTF-8: EF AC 80 to EF AC 86.
constexpr std::string_view kLigatureLead = "\xEF\xAC";
constexpr std::array<std::string_view, 7> kLigatureLetters = {"ff",  "fi", "fl", "ffi",
                                                              "ffl", "st", "st"};

}  // namespace

// Only '\n' and '\r' bytes are replaced, so "\r\n" becomes two spaces. Example: text "x" with page
// "a\nb" that is not the first page becomes "x\na b".
void appendPageLine(std::string& text, std::string_view pageText, bool firstPage) {
    if (!firstPage) {
        text += '\n';
    }
    for (const char byte : pageText) {
        text += (byte == '\n' || byte == '\r') ? ' ' : byte;
    }
}

// Runs are decoded by code point. A run without '\n' is copied as it is, and a lone '\r' does not
// count as a break. Example: "a \t\n \n  b" becomes "a\n  b".
std::string foldLineEnds(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (!isUnicodeSpace(step.codePoint)) {
            folded.append(text.substr(offset, step.length));
            offset += step.length;
            continue;
        }
        // A maximal run of white space: up to its last line break it becomes one line break.
        const std::size_t runStart = offset;
        std::size_t afterLastBreak = std::string_view::npos;
        while (offset < text.size()) {
            const Utf8Step inRun = decodeUtf8(text, offset);
            if (!isUnicodeSpace(inRun.codePoint)) {
                break;
            }
            offset += inRun.length;
            if (inRun.codePoint == U'\n') {
                afterLastBreak = offset;
            }
        }
        if (afterLastBreak == std::string_view::npos) {
            folded.append(text.substr(runStart, offset - runStart));
        } else {
            folded += '\n';
            folded.append(text.substr(afterLastBreak, offset - afterLastBreak));
        }
    }
    return folded;
}

// Finds the two lead bytes, then checks the third. A third byte from 0x80 to 0x86 selects the
// table entry at that byte minus 0x80, so 0x81 gives kLigatureLetters[1]. Any other third byte
// copies only the first lead byte and searches again from the next byte, so other characters that
// start with the same two bytes pass through unchanged.
std::string expandLigatures(std::string_view text) {
    std::string expanded;
    expanded.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t lead = text.find(kLigatureLead, offset);
        // A lead pair with no third byte ends the scan; the remaining tail is copied after the
        // loop.
        if (lead == std::string_view::npos || lead + 2 >= text.size()) {
            break;
        }
        const auto last = static_cast<unsigned char>(text[lead + 2]);
        if (last < 0x80 || last > 0x86) {
            expanded.append(text.substr(offset, lead + 1 - offset));
            offset = lead + 1;
            continue;
        }
        expanded.append(text.substr(offset, lead - offset));
        expanded.append(kLigatureLetters[last - 0x80]);
        offset = lead + 3;
    }
    expanded.append(text.substr(offset));
    return expanded;
}

}  // namespace kestrova::import_text
