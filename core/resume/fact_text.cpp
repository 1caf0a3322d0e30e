/*
 * Scans UTF-8 text for dates and figures and gives the helpers that map code-point positions back
 * to the text. The text is first folded to one code point per code point of input (full-width
 * ASCII to ASCII, Latin letters to lower case), so positions found in the folded copy hold for the
 * original too. Scanner walks the folded text left to right. At each position it tries a date,
 * then an Arabic figure, then a Chinese numeral with a measure word; otherwise it steps over a
 * whole letter-and-digit run. factSlice and factContext turn those positions back into UTF-8 text,
 * and factMatchKey gives the space-free folded form used to compare names.
 */
#include "resume/fact_text.hpp"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "util/text.hpp"

namespace kestrova {
namespace {

// Full-width forms sit at a fixed offset from ASCII: U+FF21 'Ａ' minus 0xFEE0 is U+0041 'A'.
char32_t foldWidth(char32_t c) {
    // Full-width ASCII forms, but the full-width comma: in Chinese text it parts clauses,
    // never the thousands of a number.
    if (c >= U'\uFF01' && c <= U'\uFF5E' && c != U'\uFF0C')
        c -= 0xFEE0;
    if (c == U'\u3000')
        c = U' ';
    if (c == U'\uFFE5')
        c = U'¥';
    return c;
}

// Only ASCII letters change case, so 'Ｐ' becomes 'P' and then 'p', while other scripts pass
// through unchanged.
char32_t foldCodePoint(char32_t c) {
    c = foldWidth(c);
    if (c >= U'A' && c <= U'Z')
        c += U'a' - U'A';
    return c;
}

// Each decoded step pushes exactly one code point, so index n of the result is code point n of
// `text`; the scanner's begin and end rely on this. text.size() in bytes is an upper bound on the
// code-point count.
std::u32string foldedCodePoints(std::string_view text, char32_t (*fold)(char32_t)) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        out.push_back(fold(step.codePoint));
        offset += step.length;
    }
    return out;
}

bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
// Only lower case, because every caller runs on text already lowered by foldCodePoint.
bool isLatinLetter(char32_t c) {
    return c >= U'a' && c <= U'z';
}
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || isUnicodeSpace(c);
}

// Ten significant digits hide binary noise: 1.2 × 10000 prints as "12000", and a whole number
// prints without a decimal point.
std::string formatValue(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// Narrows each code point to a char; it is only given runs of ASCII digits.
std::string ascii(std::u32string_view digits) {
    std::string out;
    for (char32_t c : digits)
        out.push_back(static_cast<char>(c));
    return out;
}

// ---- dates --------------------------------------------------------------------------------

class Scanner {
public:
    // Holds a view, so the folded string must outlive the scan; scanFactTokens keeps it in a local
    // for that reason.
    explicit Scanner(std::u32string_view text) : m_text(text) {}

    // Every branch moves i forward: a token ends past its begin and skipWord advances at least
    // one. A date is tried before a figure so "2023" becomes a year and not the number 2023. A
    // Chinese numeral is read only at the start of its run, so after "十五" fails, "五" is not read
    // again on its own.
    std::vector<FactToken> scan() {
        std::vector<FactToken> tokens;
        std::size_t i = leadingListNumberEnd();
        while (i < m_text.size()) {
            std::optional<FactToken> token;
            if (startsNumber(i)) {
                token = readDate(i);
                if (!token)
                    token = readFigure(i);
            } else if (isChineseDigit(at(i)) && !isChineseNumeral(before(i))) {
                token = readChineseFigure(i);
            }
            if (token) {
                i = token->end;
                tokens.push_back(std::move(*token));
            } else {
                i = skipWord(i);
            }
        }
        return tokens;
    }

private:
    char32_t at(std::size_t i) const { return i < m_text.size() ? m_text[i] : U'\0'; }
    char32_t before(std::size_t i) const { return i > 0 ? m_text[i - 1] : U'\0'; }

    // "1." or "1、" opening a text numbers a list; it claims nothing.
    std::size_t leadingListNumberEnd() const {
        std::size_t i = 0;
        while (i < m_text.size() && isSpace(m_text[i]))
            ++i;
        std::size_t digits = i;
        while (isDigit(at(digits)))
            ++digits;
        // One or two digits only, so "2023." at the start is a year and not a list number.
        if (digits == i || digits - i > 2)
            return 0;
        const char32_t mark = at(digits);
        // A '.' followed by a digit is a decimal ("1.5"), not a list mark. Full-width "．" and "）"
        // have already been folded to '.' and ')'.
        if ((mark == U'.' && !isDigit(at(digits + 1))) || mark == U'、' || mark == U')') {
            return digits + 1;
        }
        return 0;
    }

    // A number starts here when it is not the tail of a word ("vue3") or of another number.
    bool startsNumber(std::size_t i) const {
        if (!isDigit(at(i)))
            return false;
        const char32_t previous = before(i);
        // In "vue3.5", skipWord takes "vue3"; the '5' then follows a '.', so it is stepped over
        // instead of being read as 5.
        return !isDigit(previous) && !isLatinLetter(previous) && previous != U'.' &&
               previous != U'_';
    }

    // Digits inside a word, and whatever else is no fact: step over the whole run.
    std::size_t skipWord(std::size_t i) const {
        // Anything that is neither a letter nor a digit is stepped over one code point at a time;
        // an alphanumeric run such as "k8s" is consumed whole.
        if (!isDigit(at(i)) && !isLatinLetter(at(i)))
            return i + 1;
        while (isDigit(at(i)) || isLatinLetter(at(i)) || at(i) == U'_')
            ++i;
        return i;
    }

    std::size_t skipSpaces(std::size_t i) const {
        while (isSpace(at(i)))
            ++i;
        return i;
    }

    std::size_t digitsEnd(std::size_t i) const {
        while (isDigit(at(i)))
            ++i;
        return i;
    }

    std::optional<FactToken> readDate(std::size_t begin) const {
        const std::size_t yearEnd = digitsEnd(begin);
        if (yearEnd - begin != 4)
            return std::nullopt;
        // Exactly four digits in 1900–2099: "20231" and "1850" are not years and fall through to
        // readFigure.
        const int year = std::atoi(ascii(m_text.substr(begin, 4)).c_str());
        if (year < 1900 || year > 2099)
            return std::nullopt;
        if (isLatinLetter(at(yearEnd)))
            return std::nullopt;
        const std::string yearKey = std::to_string(year);

        std::size_t i = skipSpaces(yearEnd);
        const char32_t separator = at(i);
        if (separator == U'.' || separator == U'-' || separator == U'/' || separator == U'年') {
            const std::size_t monthBegin = skipSpaces(i + 1);
            const std::size_t monthEnd = digitsEnd(monthBegin);
            const int month =
                monthEnd - monthBegin >= 1 && monthEnd - monthBegin <= 2
                    ? std::atoi(ascii(m_text.substr(monthBegin, monthEnd - monthBegin)).c_str())
                    : 0;
            // With "-", "/" or "年", a month that runs into a decimal ("2023-7.5") is not taken as
            // a month; with "." it is, so "2023.07.15" gives "2023-07" and leaves the rest.
            if (month >= 1 && month <= 12 && !isLatinLetter(at(monthEnd)) &&
                !(at(monthEnd) == U'.' && isDigit(at(monthEnd + 1)) && separator != U'.')) {
                std::size_t end = skipSpaces(monthEnd);
                // The token takes in "月" and the spaces before it; without "月" it stops right
                // after the month digits.
                end = at(end) == U'月' ? end + 1 : monthEnd;
                char key[16];
                std::snprintf(key, sizeof key, "%04d-%02d", year, month);
                return FactToken{FactToken::Kind::Date, {key}, begin, end};
            }
            if (separator == U'年') {
                // "2023年" with no valid month gives the year and covers the "年".
                return FactToken{FactToken::Kind::Date, {yearKey}, begin, i + 1};
            }
        }
        // A year alone, unless it is the whole part of a decimal ("2023.5").
        if (at(yearEnd) == U'.' && isDigit(at(yearEnd + 1)))
            return std::nullopt;
        // "2023-2024" reaches here: four month digits give month 0, so "2023" ends at the '-' and
        // "2024" is read as a date on a later pass.
        return FactToken{FactToken::Kind::Date, {yearKey}, begin, yearEnd};
    }

    std::optional<FactToken> readFigure(std::size_t begin) const {
        std::size_t i = begin;
        std::string number;
        while (true) {
            const std::size_t end = digitsEnd(i);
            number += ascii(m_text.substr(i, end - i));
            i = end;
            // "12,000": a comma followed by exactly three digits groups thousands.
            if (at(i) == U',' && digitsEnd(i + 1) - (i + 1) == 3) {
                ++i;
                continue;
            }
            break;
        }
        if (at(i) == U'.' && isDigit(at(i + 1))) {
            const std::size_t end = digitsEnd(i + 1);
            number += "." + ascii(m_text.substr(i + 1, end - i - 1));
            i = end;
        }
        const double value = std::strtod(number.c_str(), nullptr);
        // The end comes from readUnit, so spaces before a Chinese unit belong to the token, but
        // trailing spaces with no unit do not.
        const auto [multiplier, end] = readUnit(i);
        if (multiplier == 0)
            return std::nullopt;  // digits running into a word: "5g"
        FactToken token{FactToken::Kind::Figure, {formatValue(value)}, begin, end};
        // "1.2万" keeps "1.2" and adds "12000"; "%" and "x" have multiplier 1 and keep only the
        // written value.
        if (multiplier != 1)
            token.keys.push_back(formatValue(value * multiplier));
        return token;
    }

    // The multiplier of the unit at `i` and where the figure ends; multiplier 0 when
    // letters follow that are no unit.
    std::pair<double, std::size_t> readUnit(std::size_t i) const {
        const std::size_t j = skipSpaces(i);
        const char32_t c = at(j);
        if (c == U'%' || c == U'％')
            return {1, j + 1};
        if (c == U'百' && at(j + 1) == U'万')
            return {1e6, j + 2};
        if (c == U'万')
            return {1e4, j + 1};
        if (c == U'千')
            return {1e3, j + 1};
        if (c == U'亿')
            return {1e8, j + 1};
        // Latin units must touch the digits and stand alone: "5k" is 5000 and "5K" is the same
        // after folding, but "5kg" gives 0 and so no figure. "5 GB" is not checked here and yields
        // the figure 5.
        if (j == i && isLatinLetter(c)) {
            if (isLatinLetter(at(j + 1)) || isDigit(at(j + 1)))
                return {0, j};
            if (c == U'k')
                return {1e3, j + 1};
            if (c == U'w')
                return {1e4, j + 1};
            if (c == U'm')
                return {1e6, j + 1};
            if (c == U'x')
                return {1, j + 1};
            return {0, j};
        }
        // No unit: the end stays at i, leaving any spaces outside the token.
        return {1, i};
    }

    static bool isChineseDigit(char32_t c) {
        return std::u32string_view(U"零〇一二两三四五六七八九十").find(c) !=
               std::u32string_view::npos;
    }
    static bool isChineseNumeral(char32_t c) {
        return isChineseDigit(c) || c == U'百' || c == U'千' || c == U'万' || c == U'亿';
    }
    static bool isMeasureWord(char32_t c) {
        return std::u32string_view(U"年个人倍项次名家篇月天周岁届期支场门款本位轮").find(c) !=
               std::u32string_view::npos;
    }

    std::optional<FactToken> readChineseFigure(std::size_t begin) const {
        std::size_t end = begin;
        while (isChineseNumeral(at(end)))
            ++end;
        // The measure word is required and ends up inside the token: "三年" covers both characters
        // with value 3.
        if (!isMeasureWord(at(end)))
            return std::nullopt;
        const std::u32string_view numeral = m_text.substr(begin, end - begin);
        // "一个", "一名": the numeral one is an article far more often than a figure.
        if (numeral == U"一")
            return std::nullopt;
        const std::optional<double> value = chineseValue(numeral);
        if (!value)
            return std::nullopt;
        return FactToken{FactToken::Kind::Figure, {formatValue(*value)}, begin, end + 1};
    }

    // A digit waits in `digit`; 十, 百 or 千 multiplies it into `section`, and a bare 十 counts as 10
    // ("十五" → 15). 万 and 亿 scale everything so far: "三千五百万" → 3500 × 1e4 = 35,000,000.
    static std::optional<double> chineseValue(std::u32string_view numeral) {
        static constexpr std::u32string_view kDigits = U"零一二三四五六七八九";
        double total = 0, section = 0, digit = 0;
        bool any = false;
        for (char32_t c : numeral) {
            if (c == U'〇')
                c = U'零';
            if (c == U'两')
                c = U'二';
            const std::size_t d = kDigits.find(c);
            if (d != std::u32string_view::npos) {
                digit = static_cast<double>(d);
                any = true;
                continue;
            }
            const double unit = c == U'十' ? 10 : c == U'百' ? 100 : c == U'千' ? 1000 : 0;
            if (unit != 0) {
                section += (digit == 0 && c == U'十' ? 1 : digit) * unit;
                digit = 0;
                any = true;
                continue;
            }
            if (c == U'万' || c == U'亿') {
                total = (total + section + digit) * (c == U'万' ? 1e4 : 1e8);
                section = digit = 0;
                continue;
            }
            return std::nullopt;
        }
        // A numeral made only of 万 or 亿 ("万人") has no digit or unit and so no value.
        if (!any)
            return std::nullopt;
        return total + section + digit;
    }

    std::u32string_view m_text;
};

}  // namespace

// Used to compare names: "Ｐｙｔｈｏｎ 3" and "python3" get the same key.
std::string factMatchKey(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : foldedCodePoints(text, foldCodePoint)) {
        if (!isSpace(c))
            appendUtf8(out, c);
    }
    return out;
}

std::vector<FactToken> scanFactTokens(std::string_view text) {
    const std::u32string folded = foldedCodePoints(text, foldCodePoint);
    return Scanner(folded).scan();
}

std::u32string widthFoldedCodePoints(std::string_view text) {
    return foldedCodePoints(text, foldWidth);
}

// Stops once `end` code points have been read. An end past the text yields up to its end, and
// begin ≥ end yields an empty string.
std::string factSlice(std::string_view text, std::size_t begin, std::size_t end) {
    std::string out;
    std::size_t index = 0;
    for (std::size_t offset = 0; offset < text.size() && index < end; ++index) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (index >= begin)
            out.append(text.substr(offset, step.length));
        offset += step.length;
    }
    return out;
}

// With begin 10, end 14 and margin 5, code points 5–18 are taken. A leading "…" is added because 5
// > 0, and a trailing one only if code point 19 exists.
std::string factContext(std::string_view text, std::size_t begin, std::size_t end,
                        std::size_t margin) {
    const std::size_t from = begin > margin ? begin - margin : 0;
    const std::size_t to = end + margin;
    std::string out = from > 0 ? "…" : "";
    out += factSlice(text, from, to);
    if (!factSlice(text, to, to + 1).empty())
        out += "…";
    return out;
}

// Works on raw code points, so the full-width "，" and "；" are listed in addition to their ASCII
// forms. "Python,,Go" gives Python, Go, and "C/C++" gives "C" and "C++".
std::vector<std::string> splitSkills(std::string_view text) {
    static constexpr std::u32string_view kSeparators = U",，、;；/|";
    std::vector<std::string> skills;
    std::string current;
    const auto flush = [&] {
        const std::string skill = trim(current);
        if (!skill.empty())
            skills.push_back(skill);
        current.clear();
    };
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (kSeparators.find(step.codePoint) != std::u32string_view::npos) {
            flush();
        } else {
            current.append(text.substr(offset, step.length));
        }
        offset += step.length;
    }
    flush();
    return skills;
}

}  // namespace kestrova
