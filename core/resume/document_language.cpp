/*
 * Decides a resume's display language from its language tag and, for English, rewrites built-in
 * section titles and dates for drawing. Dates are parsed by a small reader that consumes digits
 * and marks from left to right. englishYearAndMonth accepts only a match of the whole text and
 * otherwise gives nothing, so shownDate falls back to the text as written. In Chinese every text
 * passes through unchanged.
 */
#include "resume/document_language.hpp"

#include <array>
#include <optional>

#include "archive/file_x.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

constexpr std::array<std::string_view, 12> kMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Each word is compared with the whole trimmed date, so a text that merely contains one of these
// is not turned into "Present".
constexpr std::array<std::string_view, 4> kUntilNow = {"至今", "现在", "今", "目前"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a date from left to right; each step consumes what it accepts and says whether it did.
class DateReader {
public:
    explicit DateReader(std::string_view text) : m_text(text) {}

    bool atEnd() const { return m_at == m_text.size(); }

    void skipSpaces() {
        while (!atEnd()) {
            const Utf8Step step = decodeUtf8(m_text, m_at);
            // An invalid UTF-8 byte stops the skipping like any non-space and is left for the next
            // step to reject.
            if (!step.valid || !isUnicodeSpace(step.codePoint)) {
                return;
            }
            m_at += step.length;
        }
    }

    /// Between `minDigits` and `maxDigits` ASCII digits, read as a number.
    std::optional<int> number(std::size_t minDigits, std::size_t maxDigits) {
        std::size_t end = m_at;
        // Reading stops after maxDigits, and the check below then refuses a following digit. So
        // "20231" is no 4-digit year, rather than being split into a year and a stray digit.
        while (end < m_text.size() && isDigit(m_text[end]) && end - m_at < maxDigits) {
            ++end;
        }
        // On failure m_at is left unchanged, so nothing is consumed.
        if (end - m_at < minDigits || (end < m_text.size() && isDigit(m_text[end]))) {
            return std::nullopt;
        }
        int value = 0;
        for (; m_at < end; ++m_at) {
            value = value * 10 + (m_text[m_at] - '0');
        }
        return value;
    }

    /// The mark `mark`, with the spaces around it.
    bool mark(std::string_view expected) {
        skipSpaces();
        // substr clamps at the end of the text, so a mark expected past the end simply fails to
        // match. The spaces skipped before it stay consumed.
        if (m_text.substr(m_at, expected.size()) != expected) {
            return false;
        }
        m_at += expected.size();
        skipSpaces();
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::optional<std::string> monthAndYear(int year, std::optional<int> month) {
    // A missing or out-of-range month, as in "2023.13", gives nothing, and the date is then shown
    // as written.
    if (!month || *month < 1 || *month > 12) {
        return std::nullopt;
    }
    return std::string(kMonthNames[static_cast<std::size_t>(*month - 1)]) + " " +
           std::to_string(year);
}

// "2023.07", "2023-7", "2023/07", "2023年7月" as "Jul 2023"; "2023年" as "2023".
std::optional<std::string> englishYearAndMonth(std::string_view trimmed) {
    DateReader reader(trimmed);
    const std::optional<int> year = reader.number(4, 4);
    if (!year) {
        return std::nullopt;
    }
    // Spaces are allowed around each mark, so "2023 年 7 月" reads as year 2023, "年", month 7, "月",
    // giving "Jul 2023"; "2023年" alone gives "2023".
    if (reader.mark("年")) {
        if (reader.atEnd()) {
            return std::to_string(*year);
        }
        const std::optional<int> month = reader.number(1, 2);
        return reader.mark("月") && reader.atEnd() ? monthAndYear(*year, month) : std::nullopt;
    }
    // Each separator is tried from the same place, since a failed mark consumes only spaces; once
    // one matches there is no other attempt.
    for (const std::string_view mark : {".", "-", "/"}) {
        if (reader.mark(mark)) {
            const std::optional<int> month = reader.number(1, 2);
            // The month must end the text: "2023.07.01" reads the month 07, finds ".01" left, and
            // is shown as written.
            return reader.atEnd() ? monthAndYear(*year, month) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

DocumentLanguage languageOf(const Json& tag) {
    return tag.is_string() && tag.get_ref<const std::string&>() == ENGLISH_LANGUAGE_TAG
               ? DocumentLanguage::English
               : DocumentLanguage::Chinese;
}

DocumentLanguage resumeLanguage(const Json& document) {
    const Json* tag = findMember(document, "language");
    return tag == nullptr ? DocumentLanguage::Chinese : languageOf(*tag);
}

std::string_view languageTag(DocumentLanguage language) {
    return language == DocumentLanguage::English ? ENGLISH_LANGUAGE_TAG : CHINESE_LANGUAGE_TAG;
}

std::string shownSectionTitle(std::string_view type, std::string_view title,
                              DocumentLanguage language) {
    const SectionTitle* entry = sectionTitleEntry(type);
    // The title is trimmed only for the comparison. A custom or edited title, or a type with no
    // entry, is returned as given.
    if (language == DocumentLanguage::English && entry != nullptr && trim(title) == entry->title) {
        return std::string(entry->titleEn);
    }
    return std::string(title);
}

std::string shownDate(std::string_view text, DocumentLanguage language) {
    if (language != DocumentLanguage::English) {
        return std::string(text);
    }
    const std::string trimmed = trim(text);
    for (const std::string_view now : kUntilNow) {
        if (trimmed == now) {
            return "Present";
        }
    }
    // When no form matches, the untrimmed text is returned, so its surrounding spaces are kept.
    return englishYearAndMonth(trimmed).value_or(std::string(text));
}

}  // namespace kestrova
