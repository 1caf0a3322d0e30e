/*
 * Analyses a job description locally, without the model, by splitting it into trimmed non-empty
 * lines and into words of two kinds. Words are found by one left-to-right scan: wordEnd measures a
 * word at each position, and scanWords either takes that word or steps one UTF-8 character on.
 * summarizeJd reports line counts, a preview, the first distinct keywords and lines with marker
 * words. matchReport lower-cases the JD's words and the archive's compact JSON, then splits the
 * distinct words into hits and misses by plain substring search.
 */
#include "agent/jd_scanners.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "util/text.hpp"

namespace kestrova {
namespace {

// Means "no limit", both for the word count of scanWords and for the ASCII tail of match tokens.
constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

// The two kinds of word: an ASCII letter and `asciiTail` more word characters, or `cjk`
// Chinese characters. Each takes as many as its upper bound allows.
struct WordPattern {
    std::size_t asciiTailMin;
    std::size_t asciiTailMax;
    std::size_t cjkMin;
    std::size_t cjkMax;
};

// The tail counts exclude the leading letter, so keywords are 2 to 21 ASCII characters. Match
// tokens are at least 3, so "Go" is a keyword but never a match token.
constexpr WordPattern kKeywordPattern{1, 20, 2, 8};
constexpr WordPattern kMatchTokenPattern{2, kUnbounded, 2, 6};

constexpr std::size_t kKeywordWords = 40;
constexpr std::size_t kPreviewLines = 12;
constexpr std::size_t kMarkedLines = 15;
constexpr std::size_t kCountedHits = 30;
constexpr std::size_t kCountedMisses = 20;

// Matched as byte substrings anywhere in a line, so "本科" also marks a line that mentions it only
// in passing.
constexpr std::array<std::string_view, 7> kRequirementMarkers = {"必须", "要求", "年以上", "学历",
                                                                 "本科", "硕士", "强制"};
constexpr std::array<std::string_view, 6> kResponsibilityMarkers = {"负责", "参与", "设计",
                                                                    "开发", "优化", "维护"};
constexpr const char* kMatchNote =
    "粗匹配仅供参考；最终文案由 LLM 改写，不得编造 hits/misses 之外的经历。";

bool isAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isWordTail(char c) {
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '#' ||
           c == '-';
}

// The CJK Unified Ideographs block; Chinese punctuation and full-width letters fall outside it and
// end a word.
bool isChineseCharacter(char32_t codePoint) {
    return codePoint >= 0x4E00 && codePoint <= 0x9FFF;
}

// The end of the word starting at `start`, or `start` when none starts there. The ASCII
// kind is tried first; a start cannot be of both kinds.
std::size_t wordEnd(std::string_view text, std::size_t start, const WordPattern& pattern) {
    // An ASCII start byte decodes to a non-Chinese code point, so the Chinese branch below yields
    // no word for it either.
    if (isAsciiLetter(text[start])) {
        std::size_t tail = 0;
        while (tail < pattern.asciiTailMax && start + 1 + tail < text.size() &&
               isWordTail(text[start + 1 + tail])) {
            ++tail;
        }
        // A run longer than the tail maximum stops there; the next letter starts a new word. For
        // example, 25 letters under kKeywordPattern give a 21-letter word and then a 4-letter one.
        return tail >= pattern.asciiTailMin ? start + 1 + tail : start;
    }
    std::size_t end = start;
    std::size_t count = 0;
    while (count < pattern.cjkMax && end < text.size()) {
        const Utf8Step step = decodeUtf8(text, end);
        if (!isChineseCharacter(step.codePoint)) {
            break;
        }
        end += step.length;
        ++count;
    }
    // Too few characters means no word here, even if a shorter run would qualify. One Chinese
    // character between two ASCII letters yields nothing.
    return count >= pattern.cjkMin ? end : start;
}

// The first `limit` words of `text`, left to right, without overlap.
std::vector<std::string> scanWords(std::string_view text, const WordPattern& pattern,
                                   std::size_t limit = kUnbounded) {
    std::vector<std::string> words;
    std::size_t position = 0;
    while (position < text.size() && words.size() < limit) {
        const std::size_t end = wordEnd(text, position, pattern);
        if (end > position) {
            words.emplace_back(text.substr(position, end - position));
            position = end;
        } else {
            // Skipping one whole code point keeps the scan on character boundaries, so a word
            // never starts inside a multi-byte character.
            position += decodeUtf8(text, position).length;
        }
    }
    return words;
}

std::vector<std::string> withoutRepeats(const std::vector<std::string>& words) {
    // The views point into `words`, which outlives the set. The first spelling of each word is
    // kept, in scan order.
    std::unordered_set<std::string_view> seen;
    std::vector<std::string> unique;
    for (const std::string& word : words) {
        if (seen.insert(word).second) {
            unique.push_back(word);
        }
    }
    return unique;
}

// The text's lines (broken at line feeds), each trimmed, empty ones left out.
std::vector<std::string> nonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // `<=` lets a last line without a trailing feed be read. Once the text is used up, `start`
    // passes its size and the loop ends. Empty text gives no lines.
    while (start <= text.size()) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        std::string line = trim(text.substr(start, feed - start));
        if (!line.empty()) {
            lines.push_back(std::move(line));
        }
        start = feed + 1;
    }
    return lines;
}

template <std::size_t N>
Json linesContaining(const std::vector<std::string>& lines,
                     const std::array<std::string_view, N>& markers) {
    Json marked = Json::array();
    for (const std::string& line : lines) {
        // Counting stops at kMarkedLines marked lines, not at kMarkedLines lines read.
        if (marked.size() == kMarkedLines) {
            break;
        }
        const bool hasMarker = std::any_of(markers.begin(), markers.end(), [&](auto marker) {
            return line.find(marker) != std::string::npos;
        });
        if (hasMarker) {
            marked.push_back(line);
        }
    }
    return marked;
}

Json firstOf(const std::vector<std::string>& list, std::size_t count) {
    return Json(
        std::vector<std::string>(list.begin(), list.begin() + std::min(count, list.size())));
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowerAsciiWord(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return lowerAscii(c); });
    return text;
}

// The text lower-cased as far as a word can tell: words hold only ASCII and Chinese
// characters, and besides A-Z only the Kelvin sign and the dotted capital I lower-case into
// ASCII (to "k" and to "i" with a combining dot).
std::string lowerForWordSearch(std::string_view text) {
    std::string lowered;
    lowered.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        if (static_cast<unsigned char>(text[offset]) < 0x80) {
            lowered += lowerAscii(text[offset++]);
            continue;
        }
        const Utf8Step step = decodeUtf8(text, offset);
        // Lower-casing may lengthen the text, as with U+0130 becoming two code points. Offsets
        // into `lowered` therefore do not map back to `text`.
        if (step.codePoint == U'\u212A') {
            lowered += 'k';
        } else if (step.codePoint == U'\u0130') {
            lowered += "i\u0307";
        } else {
            lowered += text.substr(offset, step.length);
        }
        offset += step.length;
    }
    return lowered;
}

}  // namespace

Json summarizeJd(std::string_view jd) {
    const std::vector<std::string> lines = nonEmptyLines(jd);
    return Json{
        {"rawLength", utf16Length(jd)},
        {"lineCount", lines.size()},
        {"preview", firstOf(lines, kPreviewLines)},
        {"keywords", withoutRepeats(scanWords(jd, kKeywordPattern, kKeywordWords))},
        {"hardRequirements", linesContaining(lines, kRequirementMarkers)},
        {"responsibilities", linesContaining(lines, kResponsibilityMarkers)},
    };
}

Json matchReport(const Json& archive, std::string_view jd) {
    // The search runs over the whole compact JSON, keys and punctuation included, so a token that
    // equals a field name counts as a hit.
    const std::string archiveText = lowerForWordSearch(serializeJson(archive, 0));
    std::vector<std::string> tokens;
    for (const std::string& word : scanWords(jd, kMatchTokenPattern)) {
        // Lower-casing comes before de-duplication, so "Java" and "java" count as one token.
        tokens.push_back(lowerAsciiWord(word));
    }
    Json hits = Json::array();
    Json misses = Json::array();
    for (const std::string& token : withoutRepeats(tokens)) {
        // Both lists are capped, so hitCount and missCount report the capped sizes, not the
        // totals.
        if (hits.size() == kCountedHits && misses.size() == kCountedMisses) {
            break;  // nothing further would count
        }
        const bool hit = archiveText.find(token) != std::string::npos;
        Json& list = hit ? hits : misses;
        if (list.size() < (hit ? kCountedHits : kCountedMisses)) {
            list.push_back(token);
        }
    }
    return Json{{"hitCount", hits.size()},
                {"missCount", misses.size()},
                {"hits", hits},
                {"misses", misses},
                {"note", kMatchNote}};
}

}  // namespace kestrova
