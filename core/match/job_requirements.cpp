#include "match/job_requirements.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>

#include "match/match_vocabulary.hpp"
#include "match/requirement_readers.hpp"
#include "resume/fact_text.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// A job description is a few thousand characters; anything past this much was pasted by
// mistake and is not read, which keeps the work bounded on any input.
constexpr std::size_t kMaxReadUnits = 32 * 1024;

constexpr std::size_t kMaxTitleLength = 40;

// Marks that open a list item or decorate a heading, dropped from both ends ("#" only from
// the start: "C#").
constexpr std::u32string_view kDecorations = U" \t•·▪●○◆◇■□★☆-*>【】[]「」|";
constexpr std::u32string_view kOpeningDecorations = U"#";

bool isCircledNumber(char32_t c) {
    return c >= U'\u2460' && c <= U'\u2473';
}

bool isChineseOrdinal(char32_t c) {
    return std::u32string_view(U"一二三四五六七八九十").find(c) != std::u32string_view::npos;
}

bool isPunctuation(char32_t c) {
    return std::u32string_view(U"，,；;。：:、！!？?（(）)").find(c) != std::u32string_view::npos;
}

// The length of a list number at `i` ("1." "1、" "1)" "（1）" "(1)" "①" "一、"), 0 for none.
std::size_t listNumberLength(std::u32string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : U'\0'; };
    if (isCircledNumber(at(i)))
        return 1;
    if ((at(i) == U'（' || at(i) == U'(') && isAsciiDigit(at(i + 1))) {
        std::size_t k = i + 1;
        while (isAsciiDigit(at(k)) && k < i + 3)
            ++k;
        return at(k) == U'）' || at(k) == U')' ? k + 1 - i : 0;
    }
    std::size_t k = i;
    if (isChineseOrdinal(at(k))) {
        while (isChineseOrdinal(at(k)) && k < i + 2)
            ++k;
        return at(k) == U'、' ? k + 1 - i : 0;
    }
    while (isAsciiDigit(at(k)) && k < i + 2)
        ++k;
    if (k == i || isAsciiDigit(at(k)))
        return 0;
    const char32_t mark = at(k);
    // "1.熟悉", "1. Python"; not "3.5" nor "3.x".
    const bool dotNumber = mark == U'.' && !isAsciiDigit(at(k + 1)) && !isAsciiLetter(at(k + 1));
    if (mark == U'、' || mark == U')' || mark == U'）' || dotNumber)
        return k + 1 - i;
    return 0;
}

bool isColon(char32_t c) {
    return c == U'：' || c == U':';
}

// A list number at `i` ("2." "2、" "2)"), with where its mark stands; whether its mark is a
// "." glued to a figure ("2.3年以上"), which reads as a decimal.
struct ListNumber {
    int value = 0;
    std::size_t mark = 0;
    bool glued = false;
};

std::optional<ListNumber> plainListNumberAt(std::u32string_view text, std::size_t i) {
    std::size_t k = i;
    int value = 0;
    while (k < text.size() && k < i + 2 && isAsciiDigit(text[k]))
        value = value * 10 + static_cast<int>(text[k++] - U'0');
    if (k == i || k >= text.size() ||
        std::u32string_view(U".、)）").find(text[k]) == std::u32string_view::npos)
        return std::nullopt;
    const bool glued = text[k] == U'.' && k + 1 < text.size() && isAsciiDigit(text[k + 1]);
    return ListNumber{value, k, glued};
}

// Where a list item may start: a line's start past its decorations, or after a sentence end
// within a run-on line ("1.大专；2.3年以上").
std::vector<ListNumber> listNumbersOf(std::u32string_view text) {
    std::vector<ListNumber> numbers;
    bool itemStart = true;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c == U'\n' || std::u32string_view(U"；;。").find(c) != std::u32string_view::npos) {
            itemStart = true;
        } else if (itemStart &&
                   (isSpaceCharacter(c) || kDecorations.find(c) != std::u32string_view::npos)) {
            continue;
        } else if (itemStart) {
            itemStart = false;
            if (const std::optional<ListNumber> number = plainListNumberAt(text, i))
                numbers.push_back(*number);
        }
    }
    return numbers;
}

// "1.大专\n2.3年以上…": a number glued to the figure of its item reads as a decimal ("2.3").
// Where it continues the description's numbering (the number before it is one less, or it is
// 1 and the next is 2) its mark becomes a plain "、" in the text that is read, so every
// later step takes it as the item's number.
void markGluedListNumbers(std::u32string& folded) {
    const std::vector<ListNumber> numbers = listNumbersOf(folded);
    int last = 0;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const ListNumber& number = numbers[k];
        const bool continues = number.value > 1 && number.value == last + 1;
        const bool opens = number.value == 1 && k + 1 < numbers.size() && numbers[k + 1].value == 2;
        if (!number.glued || continues || opens) {
            last = number.value;
            if (number.glued)
                folded[number.mark] = U'、';
        }
    }
}

Span trimmed(std::u32string_view text, Span span) {
    while (span.begin < span.end) {
        if (kDecorations.find(text[span.begin]) != std::u32string_view::npos ||
            kOpeningDecorations.find(text[span.begin]) != std::u32string_view::npos ||
            isUnicodeSpace(text[span.begin])) {
            ++span.begin;
        } else if (const std::size_t number = listNumberLength(text, span.begin);
                   number > 0 && span.begin + number <= span.end) {
            span.begin += number;
        } else {
            break;
        }
    }
    while (span.end > span.begin &&
           (kDecorations.find(text[span.end - 1]) != std::u32string_view::npos ||
            isUnicodeSpace(text[span.end - 1]))) {
        --span.end;
    }
    return span;
}

// A list number or a sentence end parts the items of a run-on line: "1、本科 2、三年",
// "熟悉Python；熟悉SQL", "Python. SQL". A "." ends a sentence only after a word and before
// a space, so "Node.js", "3.5" and "1." stay whole.
std::vector<Span> sentencesOf(std::u32string_view text, Span line) {
    std::vector<Span> sentences;
    std::size_t start = line.begin;
    const auto close = [&](std::size_t end) {
        const Span sentence = trimmed(text, {start, end});
        if (sentence.begin < sentence.end)
            sentences.push_back(sentence);
    };
    for (std::size_t i = line.begin; i < line.end; ++i) {
        const char32_t c = text[i];
        const bool afterBreak =
            i == line.begin || isUnicodeSpace(text[i - 1]) || isPunctuation(text[i - 1]);
        if (std::u32string_view(U"；;。！!？?").find(c) != std::u32string_view::npos) {
            close(i);
            start = i + 1;
        } else if (c == U'.' && i > line.begin && !isAsciiDigit(text[i - 1]) &&
                   (i + 1 == line.end || text[i + 1] == U' ')) {
            close(i);
            start = i + 1;
        } else if (i > start && afterBreak && listNumberLength(text, i) > 0 &&
                   (isCircledNumber(c) || !isAsciiDigit(text[i - 1]))) {
            close(i);
            start = i;
        }
    }
    close(line.end);
    return sentences;
}

// The part a line's heading opens and where the rest of the line starts: a whole line
// ("【任职要求】", "Requirements:") or the words before a colon ("加分项：熟悉Go").
std::pair<DescriptionPart, Span> headingOf(const DescriptionText& jd, Span line) {
    const Span whole = trimmed(jd.folded, line);
    std::size_t end = whole.end;
    while (end > whole.begin && isColon(jd.folded[end - 1]))
        --end;
    const std::string title = jd.originalText({whole.begin, end});
    if (const DescriptionPart part = end < whole.end ? labelPart(title) : headingPart(title);
        part != DescriptionPart::None) {
        return {part, {line.end, line.end}};
    }
    for (std::size_t i = whole.begin; i < whole.end && i < whole.begin + 24; ++i) {
        if (!isColon(jd.folded[i]))
            continue;
        const DescriptionPart part =
            labelPart(jd.originalText(trimmed(jd.folded, {whole.begin, i})));
        if (part != DescriptionPart::None)
            return {part, {i + 1, line.end}};
        break;
    }
    return {DescriptionPart::None, line};
}

// The first line of a longer description, when short and plain, names the job
// ("数据分析师", "Sales Development Representative"): its words ask for nothing.
bool isTitleLine(const DescriptionText& jd, Span line, bool moreLinesFollow) {
    const Span title = trimmed(jd.folded, line);
    const std::u32string_view text =
        std::u32string_view(jd.folded).substr(title.begin, title.end - title.begin);
    std::size_t start = line.begin;
    while (start < title.begin && isUnicodeSpace(jd.folded[start]))
        ++start;
    const bool listItem = start < title.begin;  // "1. Python", "• SQL"
    const bool marked = std::ranges::any_of(findVocabulary(text), [](const VocabularyMention& m) {
        return m.marker.has_value() || m.role == VocabularyMention::Role::Degree;
    });
    return moreLinesFollow && !listItem && !marked && text.size() <= kMaxTitleLength &&
           text.find_first_of(U"，,；;。") == std::u32string_view::npos;
}

// A line wholly in brackets is an aside, not a requirement: "（2025学年招聘）".
bool isAside(const DescriptionText& jd, Span line) {
    const Span text = trimmed(jd.folded, line);
    if (text.end - text.begin < 2)
        return false;
    const char32_t open = jd.folded[text.begin];
    const char32_t close = open == U'（' ? U'）' : open == U'(' ? U')' : U'\0';
    const std::u32string_view inside(jd.folded.data() + text.begin + 1, text.end - text.begin - 1);
    return close != U'\0' && inside.find_first_of(U"）)") == inside.size() - 1 &&
           inside.back() == close;
}

// The requirements in the order written, each once: a term written twice is one
// requirement, a must-have when either mention is.
class Collector {
public:
    void add(JobRequirement requirement) {
        std::string key(requirementKindName(requirement.kind));
        key += ':' + factMatchKey(requirement.name);
        const auto [found, added] = m_index.try_emplace(std::move(key), m_requirements.size());
        if (added) {
            m_duties += requirement.kind == RequirementKind::Duty ? 1 : 0;
            m_requirements.push_back(std::move(requirement));
            return;
        }
        JobRequirement& first = m_requirements[found->second];
        first.must = first.must || requirement.must;
        if (first.options.empty())
            first.options = std::move(requirement.options);
    }

    std::size_t dutyCount() const { return m_duties; }

    std::vector<JobRequirement> take() { return std::move(m_requirements); }

private:
    std::vector<JobRequirement> m_requirements;
    std::unordered_map<std::string, std::size_t> m_index;
    std::size_t m_duties = 0;
};

void readSentence(const DescriptionText& jd, Span sentence, DescriptionPart part,
                  Collector& collector) {
    const std::string sentenceText = jd.originalText(sentence);
    const auto add = [&](std::vector<JobRequirement> found) {
        for (JobRequirement& requirement : found) {
            requirement.sentence = sentenceText;
            collector.add(std::move(requirement));
        }
    };
    const bool duties = part == DescriptionPart::Duties ||
                        (part == DescriptionPart::Overview && startsWithDutyVerb(jd, sentence));
    if (duties && collector.dutyCount() < kMaxDutyPhrases) {
        if (std::optional<JobRequirement> duty = dutyPhrase(jd, sentence))
            add({std::move(*duty)});
    }
    for (const Span clause : clausesOf(jd, sentence))
        add(readClause(jd, clause, part));
}

}  // namespace

std::string_view requirementKindName(RequirementKind kind) {
    switch (kind) {
        case RequirementKind::Years:
            return "years";
        case RequirementKind::Degree:
            return "degree";
        case RequirementKind::Major:
            return "major";
        case RequirementKind::Certificate:
            return "certificate";
        case RequirementKind::Language:
            return "language";
        case RequirementKind::Skill:
            return "skill";
        case RequirementKind::Duty:
            return "duty";
    }
    return "skill";
}

std::vector<JobRequirement> extractJobRequirements(std::string_view jd) {
    DescriptionText text(utf16Cut(jd, kMaxReadUnits));
    markGluedListNumbers(text.folded);
    Collector collector;
    DescriptionPart part = DescriptionPart::None;
    bool firstLine = true;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= text.folded.size(); ++i) {
        if (i < text.folded.size() && text.folded[i] != U'\n' && text.folded[i] != U'\r')
            continue;
        const Span line{lineStart, i};
        lineStart = i + 1;
        if (isBlank(text.originalText(line)))
            continue;
        const auto [heading, rest] = headingOf(text, line);
        // "薪资：20-30K" asks nothing, and the part it stands in goes on after it.
        const bool asideLabel =
            heading == DescriptionPart::Other && !isBlank(text.originalText(rest));
        if (heading != DescriptionPart::None && !asideLabel)
            part = heading;
        const bool title =
            std::exchange(firstLine, false) && heading == DescriptionPart::None &&
            isTitleLine(text, line, !isBlank(text.originalText({i, text.folded.size()})));
        const bool aside = asideLabel || (heading == DescriptionPart::None && isAside(text, line));
        if (part != DescriptionPart::Other && !title && !aside) {
            for (const Span sentence : sentencesOf(text.folded, rest))
                readSentence(text, sentence, part, collector);
        }
    }
    return collector.take();
}

}  // namespace kestrova
