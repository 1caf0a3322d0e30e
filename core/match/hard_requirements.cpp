#include "match/hard_requirements.hpp"

#include <algorithm>
#include <array>

namespace kestrova {
namespace {

using Role = VocabularyMention::Role;

// The grammar around years and majors: the words a description writes them with.
// Years past this are no years of experience asked.
constexpr int kMostYears = 30;
constexpr std::u32string_view kYearEndings = U"级制内度底初薪龄代月终";
constexpr std::array<std::u32string_view, 3> kEnglishYearWords = {U"years", U"year", U"yrs"};
constexpr std::array<std::u32string_view, 10> kEnglishNumbers = {
    U"one", U"two", U"three", U"four", U"five", U"six", U"seven", U"eight", U"nine", U"ten"};
constexpr std::u32string_view kChineseDigits = U"一二三四五六七八九";
// "专业" followed by these is a quality ("专业知识", "专业能力"), not a major.
constexpr std::u32string_view kNotMajorAfter = U"知能技素水度性术的人化";
// A major named before "专业" starts after the last of these.
constexpr std::array<std::u32string_view, 20> kBeforeMajor = {
    U"学历", U"以上", U"毕业", U"要求", U"需",   U"须",   U"具有",   U"具备", U"优先", U"全日制",
    U"统招", U"本科", U"硕士", U"博士", U"大专", U"专科", U"研究生", U"学位", U"：",   U":"};
// The majors before "专业" are looked for this far back at most.
constexpr std::size_t kMaxMajorsLength = 48;
constexpr std::array<std::u32string_view, 6> kMajorTails = {U"等相关", U"及相关", U"或相关",
                                                            U"相关",   U"等",     U"类"};
constexpr std::array<std::u32string_view, 5> kRelatedFields = {
    U"related field", U"related discipline", U"related major", U"related area",
    U"quantitative field"};
// What ends the majors after "degree in": "BS in Design, HCI, or equivalent experience".
constexpr std::array<std::u32string_view, 7> kMajorListEnds = {
    U" or equivalent", U", or equivalent", U" with ",     U" preferred",
    U" required",      U" or a related",   U" or related"};
// Besides a degree, the words after which "in" opens the majors: "degree in", "background
// in", and the short degrees that also mean other things ("MS", "BA").
constexpr std::array<std::u32string_view, 9> kMajorLeads = {
    U"degree", U"degrees", U"background", U"major", U"ms", U"ma", U"ba", U"beng", U"meng"};
// "及其" belongs to a major's name: "机械设计制造及其自动化".
constexpr std::array<std::u32string_view, 8> kOptionSeparators = {
    U"、", U"/", U",", U"或", U"及其", U"及", U" or ", U" and "};

// A number of years at `i`: one or two digits, a Chinese numeral up to 十九/九十, or an
// English word one to ten. The value and where it ends; nothing when none starts here.
std::optional<std::pair<int, std::size_t>> numberAt(std::u32string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : U'\0'; };
    const char32_t before = i > 0 ? text[i - 1] : U'\0';
    if (isAsciiDigit(at(i))) {
        if (isAsciiDigit(before) || isAsciiLetter(before) || before == U'.')
            return std::nullopt;
        std::size_t k = i;
        int value = 0;
        while (isAsciiDigit(at(k)) && k < i + 2)
            value = value * 10 + static_cast<int>(at(k++) - U'0');
        if (isAsciiDigit(at(k)))
            return std::nullopt;
        if (at(k) == U'.' && isAsciiDigit(at(k + 1)))  // "1.5年": the whole years asked
            k += 2;
        return std::pair{value, k};
    }
    const auto digit = [&](std::size_t k) {
        const std::size_t found = kChineseDigits.find(at(k) == U'两' ? U'二' : at(k));
        return found == std::u32string_view::npos ? 0 : static_cast<int>(found) + 1;
    };
    const bool afterNumeral = i > 0 && (digit(i - 1) > 0 || before == U'十');
    if ((digit(i) > 0 || at(i) == U'十') && !afterNumeral) {
        // "三" 3, "十" 10, "十五" 15, "二十" 20, "二十五" 25.
        std::size_t k = i;
        int value = at(k) == U'十' ? 1 : digit(k++);
        if (at(k) == U'十') {
            value *= 10;
            ++k;
            if (digit(k) > 0)
                value += digit(k++);
        }
        return std::pair{value, k};
    }
    if (isAsciiLetter(before))
        return std::nullopt;
    const std::u32string rest = lowered(text.substr(i, 6));
    for (std::size_t n = 0; n < kEnglishNumbers.size(); ++n) {
        if (startsWithWord(rest, kEnglishNumbers[n]))
            return std::pair{static_cast<int>(n) + 1, i + kEnglishNumbers[n].size()};
    }
    return std::nullopt;
}

// Where "年" or "years" ends after a number that ends at `k`, past a "+" or a range's
// upper end ("3-5年", "three to five years").
std::optional<std::size_t> yearsEnd(const ClauseText& clause, std::size_t k) {
    const auto skipSpaces = [&] {
        while (k < clause.folded.size() && isSpaceCharacter(clause.folded[k]))
            ++k;
    };
    skipSpaces();
    if (k < clause.folded.size() && clause.folded[k] == U'+')
        ++k;
    skipSpaces();
    const std::u32string_view rest = clause.lower.substr(k);
    for (const std::u32string_view to : {U"-", U"~", U"～", U"到", U"至", U"to "}) {
        if (!rest.starts_with(to))
            continue;
        std::size_t upper = k + to.size();
        while (upper < clause.folded.size() && isSpaceCharacter(clause.folded[upper]))
            ++upper;
        if (const auto second = numberAt(clause.folded, upper)) {
            k = second->second;
            skipSpaces();
        }
        break;
    }
    if (k < clause.folded.size() && clause.folded[k] == U'+')
        ++k;
    skipSpaces();
    if (k < clause.folded.size() && clause.folded[k] == U'年') {
        const bool notYears = k + 1 < clause.folded.size() &&
                              kYearEndings.find(clause.folded[k + 1]) != std::u32string_view::npos;
        return notYears ? std::nullopt : std::optional(k + 1);
    }
    const std::u32string_view tail = clause.lower.substr(k);
    for (const std::u32string_view word : kEnglishYearWords) {
        if (startsWithWord(tail, word) || tail.starts_with(std::u32string(word) + U"'"))
            return k + word.size();
    }
    return std::nullopt;
}

// "计算机、统计学、数学等相关专业": the words before "专业", back to a degree or a marker.
std::optional<Span> chineseMajor(const ClauseText& clause) {
    for (std::size_t at = clause.folded.find(U"专业"); at != std::u32string_view::npos;
         at = clause.folded.find(U"专业", at + 2)) {
        if (at + 2 < clause.folded.size() &&
            kNotMajorAfter.find(clause.folded[at + 2]) != std::u32string_view::npos)
            continue;
        std::size_t begin = at > kMaxMajorsLength ? at - kMaxMajorsLength : 0;
        for (const std::u32string_view word : kBeforeMajor) {
            const std::size_t last = clause.folded.substr(begin, at - begin).rfind(word);
            if (last != std::u32string_view::npos)
                begin += last + word.size();
        }
        Span span{begin, at};
        for (bool cut = true; cut;) {
            cut = false;
            for (const std::u32string_view tail : kMajorTails) {
                if (clause.folded.substr(span.begin, span.end - span.begin).ends_with(tail)) {
                    span.end -= tail.size();
                    cut = true;
                }
            }
        }
        span = trimSpaces(clause.folded, span);
        if (span.end > span.begin)
            return span;
    }
    return std::nullopt;
}

// Whether the " in " at `at` follows a degree or a word that opens majors: "BS/MS in",
// "Bachelor's in", "degree in", "background in".
bool leadsMajors(const ClauseText& clause, std::span<const VocabularyMention> mentions,
                 std::size_t at) {
    std::size_t begin = at;
    while (begin > 0 && !isSpaceCharacter(clause.folded[begin - 1]))
        --begin;
    const bool degree = std::ranges::any_of(mentions, [&](const VocabularyMention& mention) {
        return mention.role == Role::Degree && mention.begin >= begin && mention.end <= at;
    });
    if (degree)
        return true;
    std::u32string_view word = clause.lower.substr(begin, at - begin);
    while (!word.empty()) {
        const std::size_t slash = std::min(word.find(U'/'), word.size());
        if (std::ranges::find(kMajorLeads, word.substr(0, slash)) != kMajorLeads.end())
            return true;
        word.remove_prefix(std::min(slash + 1, word.size()));
    }
    return false;
}

// "Computer Science, Statistics or a related field"; "degree in Computer Science".
std::optional<Span> englishMajor(const ClauseText& clause,
                                 std::span<const VocabularyMention> mentions) {
    const std::u32string_view text = clause.lower;
    for (const std::u32string_view field : kRelatedFields) {
        const std::size_t at = text.find(field);
        if (at == std::u32string_view::npos)
            continue;
        std::size_t begin = 0;
        for (const std::u32string_view lead : {U" in ", U" of "}) {
            const std::size_t last = text.substr(0, at).rfind(lead);
            if (last != std::u32string_view::npos)
                begin = std::max(begin, last + lead.size());
        }
        Span span = trimSpaces(clause.folded, {begin, at});
        for (const std::u32string_view tail : {U" a", U" an", U" or", U" and", U","}) {
            if (text.substr(span.begin, span.end - span.begin).ends_with(tail))
                span = trimSpaces(clause.folded, {span.begin, span.end - tail.size()});
        }
        return span.end > span.begin ? std::optional(span) : std::nullopt;
    }
    for (std::size_t at = text.find(U" in "); at != std::u32string_view::npos;
         at = text.find(U" in ", at + 1)) {
        if (!leadsMajors(clause, mentions, at))
            continue;
        const std::size_t begin = at + 4;
        std::size_t end = std::min(text.find_first_of(U";()", begin), text.size());
        for (const std::u32string_view stop : kMajorListEnds)
            end = std::min(end, text.find(stop, begin));
        Span span = trimSpaces(clause.folded, {begin, end});
        while (span.end > span.begin && clause.folded[span.end - 1] == U',')
            span = trimSpaces(clause.folded, {span.begin, span.end - 1});
        if (span.end > span.begin)
            return span;
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> majorOptions(const ClauseText& clause, Span span) {
    std::vector<std::string> options;
    std::size_t start = span.begin;
    const auto close = [&](std::size_t end) {
        const Span option = trimSpaces(clause.folded, {start, end});
        const std::size_t length = option.end - option.begin;
        if (length >= 2 && length <= 24) {
            std::string name =
                canonicalTerm(trim(utf8Of(clause.original.substr(option.begin, length))));
            if (std::ranges::find(options, name) == options.end())
                options.push_back(std::move(name));
        }
    };
    for (std::size_t i = span.begin; i < span.end; ++i) {
        for (const std::u32string_view separator : kOptionSeparators) {
            if (separator == U"及其" && clause.folded.substr(i).starts_with(separator)) {
                ++i;
                break;
            }
            if (clause.lower.substr(i).starts_with(separator) && i + separator.size() <= span.end) {
                close(i);
                start = i + separator.size();
                i = start - 1;
                break;
            }
        }
    }
    close(span.end);
    return options;
}

std::optional<YearsAsked> yearsAt(const ClauseText& clause, std::size_t i) {
    const auto number = numberAt(clause.folded, i);
    if (!number)
        return std::nullopt;
    const std::optional<std::size_t> end = yearsEnd(clause, number->second);
    if (!end || number->first < 1 || number->first > kMostYears)
        return std::nullopt;
    return YearsAsked{number->first, *end};
}

std::optional<Span> majorsSpan(const ClauseText& clause,
                               std::span<const VocabularyMention> mentions) {
    std::optional<Span> span = chineseMajor(clause);
    return span ? span : englishMajor(clause, mentions);
}

}  // namespace kestrova
