#include "resume/fact_names.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "resume/fact_text.hpp"
#include "resume/fact_vocabulary.hpp"

namespace kestrova {
namespace {

// A Chinese name reaches at most this far left of its tail; past it the text is a sentence.
constexpr std::size_t kLongestChinesePrefix = 24;
// A Chinese name has at least this many characters before its tail ("复旦大学", "华为公司").
constexpr std::size_t kShortestChinesePrefix = 2;
// Brackets further apart than this enclose a passage, not a name.
constexpr std::size_t kLongestWork = 40;

bool isHan(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3134F);
}
bool isUpper(char32_t c) {
    return c >= U'A' && c <= U'Z';
}
bool isAlnum(char32_t c) {
    return isUpper(c) || (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}
bool isChineseNameChar(char32_t c) {
    return isHan(c) || isAlnum(c) || c == U'·' || c == U'&' || c == U'-';
}
// Within an English word: "Inc.", "Co-founder", "AT&T", "O'Neil".
bool isWordChar(char32_t c) {
    return isAlnum(c) || c == U'.' || c == U'&' || c == U'-' || c == U'\'';
}
bool isNumeral(char32_t c) {
    return (c >= U'0' && c <= U'9') ||
           std::u32string_view(U"零〇一二两三四五六七八九十百千万").find(c) !=
               std::u32string_view::npos;
}
bool contains(std::span<const std::u32string_view> words, std::u32string_view word) {
    return std::find(words.begin(), words.end(), word) != words.end();
}
bool startsWithAny(std::u32string_view text, std::span<const std::u32string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::u32string_view word) { return text.starts_with(word); });
}
// The length of the longest of `words` that `text` starts with; 0 for none.
std::size_t longestStart(std::u32string_view text, std::span<const std::u32string_view> words) {
    std::size_t longest = 0;
    for (const std::u32string_view word : words) {
        if (word.size() > longest && text.starts_with(word))
            longest = word.size();
    }
    return longest;
}

/// A name found, before its forms are worked out.
struct Candidate {
    std::string_view kind;
    const NameVocabulary* vocabulary;  // none for a work in brackets
    std::size_t begin;
    std::size_t markBegin;  // where its tail starts (its end for other shapes)
    std::size_t end;
    bool leadFixed;  // a lead word, not a guess, set where it starts
};

/// Where a Chinese name starts, and what stopped the search there.
struct LeftEdge {
    std::size_t begin;
    const Lead* lead = nullptr;
    bool afterName = false;  // right after a name of another kind ("某某公司|经理")
    bool found = true;       // false when no edge stands close enough to tell
};

class NameScanner {
public:
    explicit NameScanner(std::u32string_view text) : m_text(text), m_lexicon(nameLexicon()) {}

    std::vector<Candidate> scan() const {
        std::vector<Candidate> found;
        for (std::size_t i = 0; i < m_text.size(); ++i) {
            if (std::optional<Candidate> work = readWork(i))
                found.push_back(*work);
            if (startsWithAny(m_text.substr(i), nameWords().wordsStartingWithATail))
                continue;
            for (const MarkRef& ref : m_lexicon.marksStartingWith(m_text[i])) {
                if (!m_text.substr(i).starts_with(ref.mark->word))
                    continue;
                if (std::optional<Candidate> name = readMark(ref, i))
                    found.push_back(*name);
            }
        }
        // Of names that overlap, the one that starts first and reaches furthest stands:
        // "注册会计师资格证书" over "注册会计师", "PMP认证" over "PMP".
        std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
            if (a.begin != b.begin)
                return a.begin < b.begin;
            return a.end != b.end ? a.end > b.end : a.markBegin < b.markBegin;
        });
        std::vector<Candidate> names;
        for (const Candidate& candidate : found) {
            if (names.empty() || candidate.begin >= names.back().end)
                names.push_back(candidate);
        }
        return names;
    }

    /// Where the name of `candidate` ends without its optional marks ("示例科技|有限公司",
    /// "Acme| Co., Ltd."); its end when it has none.
    std::size_t stemEnd(const Candidate& candidate) const {
        std::size_t end = candidate.end;
        while (true) {
            const std::size_t trimmed = trimSeparatorsLeft(end, candidate.begin);
            const NameMark* mark = optionalMarkEndingAt(*candidate.vocabulary, trimmed);
            if (mark == nullptr || trimmed - candidate.begin < mark->word.size())
                return end == candidate.end ? end : trimmed;
            end = trimmed - mark->word.size();
        }
    }

    /// Whether the text from `begin` to `end` says only which or how many of a name of
    /// `vocabulary` it means ("多家互联网", "三名"), not whose.
    bool isGeneric(const NameVocabulary& vocabulary, std::size_t begin, std::size_t end) const {
        while (begin < end) {
            if (isNumeral(m_text[begin])) {
                ++begin;
                continue;
            }
            const std::u32string_view rest = m_text.substr(begin, end - begin);
            std::size_t longest = longestStart(rest, nameWords().determiners);
            if (!vocabulary.jobTitle)
                longest = std::max(longest, longestStart(rest, nameWords().descriptors));
            if (longest == 0)
                return false;
            begin += longest;
        }
        return true;
    }

private:
    std::optional<Candidate> readWork(std::size_t open) const {
        for (const WorkBrackets& brackets : nameWords().workBrackets) {
            if (m_text[open] != brackets.open)
                continue;
            const std::size_t close = m_text.find(brackets.close, open + 1);
            if (close == std::u32string_view::npos || close - open > kLongestWork ||
                m_text.substr(open + 1, close - open - 1).find(brackets.open) !=
                    std::u32string_view::npos)
                return std::nullopt;
            const std::size_t begin = trimSpacesRight(open + 1, close);
            const std::size_t end = trimSeparatorsLeft(close, begin);
            if (begin == end)
                return std::nullopt;
            return Candidate{kWorkKind, nullptr, begin, end, end, true};
        }
        return std::nullopt;
    }

    std::optional<Candidate> readMark(const MarkRef& ref, std::size_t at) const {
        const NameVocabulary& vocabulary = *ref.vocabulary;
        const NameMark& mark = *ref.mark;
        const std::size_t end = at + mark.word.size();
        if (!isHan(mark.word.front()))
            return readEnglishMark(vocabulary, mark, at, end);
        const LeftEdge edge = chineseLeftEdge(vocabulary, at);
        if (!acceptsChineseName(vocabulary, mark, edge, at, end))
            return std::nullopt;
        return Candidate{vocabulary.kind,
                         &vocabulary,
                         edge.begin,
                         at,
                         end,
                         edge.lead != nullptr || edge.afterName};
    }

    LeftEdge chineseLeftEdge(const NameVocabulary& vocabulary, std::size_t markBegin) const {
        std::size_t p = markBegin;
        bool passedLead = false;
        while (p > 0 && markBegin - p < kLongestChinesePrefix) {
            // A one-character lead closer than a name's shortest prefix is part of the name
            // ("于仁和医院" is "仁和医院") when another edge follows right away; else the
            // tail is an everyday word ("财务制度与银行").
            const Lead* lead = m_lexicon.leadEndingAt(m_text, p);
            if (lead != nullptr &&
                (lead->word.size() > 1 || markBegin - p >= kShortestChinesePrefix))
                return {trimSpacesRight(p, markBegin), lead};
            if (passedLead && markBegin - p > kShortestChinesePrefix)
                return {p, nullptr, false, false};
            passedLead = passedLead || lead != nullptr;
            if (tailOfAnotherKindEndsAt(vocabulary.kind, p))
                return {p, nullptr, true};
            const char32_t c = m_text[p - 1];
            if (!isChineseNameChar(c) && !(c == U' ' && spaceJoinsName(p - 1)))
                break;
            --p;
        }
        return {trimSpacesRight(p, markBegin)};
    }

    bool acceptsChineseName(const NameVocabulary& vocabulary, const NameMark& mark,
                            const LeftEdge& edge, std::size_t markBegin, std::size_t end) const {
        const std::size_t prefix = markBegin - edge.begin;
        if (!edge.found)
            return false;
        if (mark.shape == MarkShape::WeakTail &&
            (edge.lead == nullptr || !contains(vocabulary.anchors, edge.lead->word)))
            return false;
        if (vocabulary.jobTitle) {
            if ((edge.lead != nullptr && edge.lead->colleague) || followedByTitleFollower(end))
                return false;
            if (prefix == 0)
                return edge.afterName || (edge.lead != nullptr && edge.lead->role);
        } else if (prefix < kShortestChinesePrefix) {
            return false;
        }
        return !isGeneric(vocabulary, edge.begin, markBegin);
    }

    std::optional<Candidate> readEnglishMark(const NameVocabulary& vocabulary, const NameMark& mark,
                                             std::size_t at, std::size_t end) const {
        if ((at > 0 && isAlnum(m_text[at - 1])) || (end < m_text.size() && isAlnum(m_text[end])))
            return std::nullopt;
        if (mark.shape == MarkShape::Whole) {
            const std::size_t whole = vocabulary.jobTitle ? ofContinuation(end) : end;
            return Candidate{vocabulary.kind, &vocabulary, at, whole, whole, true};
        }
        const std::size_t begin = englishLeftEdge(vocabulary, at);
        if (mark.shape == MarkShape::Opening) {
            // "Certified Solutions Architect", "Microsoft Certified: Azure Fundamentals".
            const std::size_t after = m_text.substr(end).starts_with(U':') ? end + 1 : end;
            const std::size_t words = capitalisedWordsEnd(after);
            if (words == after)
                return std::nullopt;
            return Candidate{vocabulary.kind, &vocabulary, begin, words, words, true};
        }
        const std::size_t extended = ofContinuation(end);
        if (begin == at && extended == end)
            return std::nullopt;  // a bare "Manager", "Lead", "School"
        if (vocabulary.jobTitle && afterEnglishColleagueWord(begin))
            return std::nullopt;
        return Candidate{vocabulary.kind, &vocabulary, begin, at, extended, true};
    }

    // "with the Head of Design": the word before the name, past an article, is one that
    // makes the title someone else's.
    bool afterEnglishColleagueWord(std::size_t begin) const {
        static constexpr std::u32string_view kArticles[] = {U"the", U"a", U"an", U"our", U"my"};
        std::u32string_view word;
        do {
            std::size_t wordEnd = begin;
            while (wordEnd > 0 && m_text[wordEnd - 1] == U' ')
                --wordEnd;
            begin = wordEnd;
            while (begin > 0 && isAlnum(m_text[begin - 1]))
                --begin;
            word = m_text.substr(begin, wordEnd - begin);
        } while (!word.empty() && contains(kArticles, word));
        return contains(nameWords().englishColleagueWords, word);
    }

    // The capitalised words before `p` that belong to a name ("Northwind Analytics| Inc."),
    // passing the comma of "Co., Ltd.".
    std::size_t englishLeftEdge(const NameVocabulary& vocabulary, std::size_t p) const {
        while (true) {
            std::size_t wordEnd = p;
            while (wordEnd > 0 && m_text[wordEnd - 1] == U' ')
                --wordEnd;
            if (wordEnd == p)
                return p;
            const bool afterComma = wordEnd > 0 && m_text[wordEnd - 1] == U',';
            wordEnd -= afterComma ? 1 : 0;
            std::size_t wordBegin = wordEnd;
            while (wordBegin > 0 && isWordChar(m_text[wordBegin - 1]))
                --wordBegin;
            const std::u32string_view word = m_text.substr(wordBegin, wordEnd - wordBegin);
            const bool belongs =
                afterComma ? isOptionalMark(vocabulary, word) : isNameWord(vocabulary, word);
            if (!belongs)
                return p;
            p = wordBegin;
        }
    }

    // A word of an English name: capitalised ("Analytics", "iOS", "3M"), no word that opens
    // a sentence or a phrase, no verb in the past ("Joined"), none that ends a sentence.
    bool isNameWord(const NameVocabulary& vocabulary, std::u32string_view word) const {
        if (word.empty() || contains(nameWords().englishStopWords, word))
            return false;
        if (word == U"&")
            return true;
        if (word.ends_with(U'.') && !isOptionalMark(vocabulary, word))
            return false;
        if (word.size() > 2 && word.ends_with(U"ed"))
            return false;
        return std::any_of(word.begin(), word.end(), isUpper) || isNumeral(word.front());
    }

    static bool isOptionalMark(const NameVocabulary& vocabulary, std::u32string_view word) {
        return std::any_of(
            vocabulary.marks.begin(), vocabulary.marks.end(),
            [&](const NameMark& mark) { return mark.optional && mark.word == word; });
    }

    // "University| of Edinburgh", "Head| of Growth": the name goes on after "of".
    std::size_t ofContinuation(std::size_t end) const {
        if (!m_text.substr(end).starts_with(U" of "))
            return end;
        const std::size_t words = capitalisedWordsEnd(end + 3);
        return words == end + 3 ? end : words;
    }

    // The end of the capitalised words after `p` (each after one space).
    std::size_t capitalisedWordsEnd(std::size_t p) const {
        while (p < m_text.size() && m_text[p] == U' ') {
            std::size_t wordEnd = p + 1;
            while (wordEnd < m_text.size() && (isAlnum(m_text[wordEnd]) || m_text[wordEnd] == U'-'))
                ++wordEnd;
            const std::u32string_view word = m_text.substr(p + 1, wordEnd - p - 1);
            if (word.empty() || !isUpper(word.front()) ||
                contains(nameWords().englishStopWords, word))
                break;
            p = wordEnd;
        }
        return p;
    }

    bool tailOfAnotherKindEndsAt(std::string_view kind, std::size_t end) const {
        for (const MarkRef& ref : m_lexicon.marksEndingWith(m_text[end - 1])) {
            if (ref.vocabulary->kind != kind && ref.mark->shape == MarkShape::Tail &&
                m_text.substr(0, end).ends_with(ref.mark->word))
                return true;
        }
        return false;
    }

    const NameMark* optionalMarkEndingAt(const NameVocabulary& vocabulary, std::size_t end) const {
        if (end == 0)
            return nullptr;
        for (const MarkRef& ref : m_lexicon.marksEndingWith(m_text[end - 1])) {
            if (ref.vocabulary == &vocabulary && ref.mark->optional &&
                m_text.substr(0, end).ends_with(ref.mark->word))
                return ref.mark;
        }
        return nullptr;
    }

    bool followedByTitleFollower(std::size_t end) const {
        return startsWithAny(m_text.substr(end), nameWords().titleFollowers);
    }

    // A space inside a name joins Latin and Chinese: "PMP 项目管理认证".
    bool spaceJoinsName(std::size_t space) const {
        if (space == 0 || space + 1 >= m_text.size())
            return false;
        const char32_t left = m_text[space - 1];
        const char32_t right = m_text[space + 1];
        return isChineseNameChar(left) && isChineseNameChar(right) &&
               (isAlnum(left) || isAlnum(right));
    }

    std::size_t trimSpacesRight(std::size_t begin, std::size_t end) const {
        while (begin < end && m_text[begin] == U' ')
            ++begin;
        return begin;
    }

    std::size_t trimSeparatorsLeft(std::size_t end, std::size_t begin) const {
        while (end > begin && (m_text[end - 1] == U' ' || m_text[end - 1] == U','))
            --end;
        return end;
    }

    std::u32string_view m_text;
    const NameLexicon& m_lexicon;
};

/// The forms under which the archive may hold `candidate`; see FactName::forms.
std::vector<std::string> formsOf(std::string_view text, const NameScanner& scanner,
                                 const Candidate& candidate) {
    std::vector<std::string> forms{factSlice(text, candidate.begin, candidate.end)};
    if (candidate.vocabulary == nullptr || candidate.vocabulary->jobTitle)
        return forms;
    const std::size_t stem = scanner.stemEnd(candidate);
    if (stem != candidate.end && stem >= candidate.begin + kShortestChinesePrefix &&
        !scanner.isGeneric(*candidate.vocabulary, candidate.begin, stem))
        forms.push_back(factSlice(text, candidate.begin, stem));
    // Words before the name that no lead word cut off ("对接示例银行"); the tail stays, or
    // too little would be left to tell one name from another.
    if (candidate.kind == "organisation" && !candidate.leadFixed) {
        for (std::size_t begin = candidate.begin + 1;
             begin + kShortestChinesePrefix <= candidate.markBegin; ++begin)
            forms.push_back(factSlice(text, begin, candidate.end));
    }
    return forms;
}

}  // namespace

std::vector<FactName> scanFactNames(std::string_view text) {
    const std::u32string folded = widthFoldedCodePoints(text);
    const NameScanner scanner(folded);
    std::vector<FactName> names;
    for (const Candidate& candidate : scanner.scan()) {
        names.push_back(FactName{candidate.kind, formsOf(text, scanner, candidate), candidate.begin,
                                 candidate.end});
    }
    return names;
}

}  // namespace kestrova
