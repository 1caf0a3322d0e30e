#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading figures and dates out of free text, and the folded form in which the fact guard
// compares names: the text steps of resume/fact_guard, apart so each can be tested alone.
namespace kestrova {

/// `text` with full-width ASCII forms and the ideographic space folded to ASCII, Latin
/// letters in lower case and every white space removed: "Ｐｙｔｈｏｎ 3" → "python3".
std::string factMatchKey(std::string_view text);

/// The code points of `text` with full-width ASCII forms and the ideographic space folded
/// to ASCII, letter case kept: one code point for each of `text`, so positions carry over.
std::u32string widthFoldedCodePoints(std::string_view text);

/// A figure or a date found in a text, with the code points it covers.
struct FactToken {
    enum class Kind { Figure, Date };
    Kind kind;
    /// The forms under which it counts as the same fact. A figure: its value as written
    /// and scaled by its unit ("1.2万" → "1.2" and "12000"). A date: "2023-07" for a month,
    /// "2023" for a year alone.
    std::vector<std::string> keys;
    std::size_t begin;  ///< first code point
    std::size_t end;    ///< one past the last code point
};

/// The figures and dates of `text` (UTF-8), in order. Dates: a year 1900–2099 alone, with
/// "年", or with a month after ".", "-", "/" or "年" ("2023年7月"). Figures: Arabic numbers
/// (thousands separators and decimals read; a currency sign before and a unit after, "%",
/// "k", "w", "万", "千", "亿", "百万", taken in) and Chinese numerals followed by a measure
/// word ("三年", "十五人"). Digits inside a word ("Vue3", "5G", "K8s") and a leading list
/// number ("1.") are neither.
std::vector<FactToken> scanFactTokens(std::string_view text);

/// The code points of `text` from `begin` to `end`: a claim as the text writes it.
std::string factSlice(std::string_view text, std::size_t begin, std::size_t end);

/// The code points of `text` from `begin` to `end` with up to `margin` more on each side,
/// "…" marking a cut end: the context in which a claim is shown.
std::string factContext(std::string_view text, std::size_t begin, std::size_t end,
                        std::size_t margin);

/// The skills named in a skill item's text, trimmed, empty ones left out: "Python、Go / SQL"
/// → Python, Go, SQL (parted by "," "，" "、" ";" "；" "/" "|").
std::vector<std::string> splitSkills(std::string_view text);

}  // namespace kestrova
