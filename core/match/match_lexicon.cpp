/*
 * Builds, once, a lexicon from the `matchWords()` tables and answers every vocabulary question the
 * matcher asks. The tables cover terms with their aliases, degrees, language levels, markers,
 * words that are not terms and exact-case forms. Entries are keyed by their first folded code
 * point. `find` scans text left to right and takes the longest entry matching at each position. A
 * match may skip spaces inside the text, but it may not run into a longer ASCII word. The public
 * readers sit on top of this scan: canonical names, alias forms, degree ranks, language-level
 * comparison, heading and label parts, and certificate openings.
 */
#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "match/code_points.hpp"
#include "match/match_vocabulary.hpp"
#include "match/match_words.hpp"
#include "resume/fact_text.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using Role = VocabularyMention::Role;

// ---- folding ------------------------------------------------------------------------------

// A character that makes an ASCII term run on: "go" is not in "google", "c" not in "c++".
bool continuesAsciiTerm(char32_t c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == U'+' || c == U'#';
}

// A word as the lexicon compares it: width folded, lower case, no spaces.
std::u32string lexiconForm(std::string_view word) {
    std::u32string out;
    for (const char32_t c : widthFoldedCodePoints(word)) {
        // Spaces are dropped, so "Power BI" and "PowerBI" fold to the same form.
        if (!isSpaceCharacter(c))
            out.push_back(lowerAscii(c));
    }
    return out;
}

// The end of `form` matched in `text` from `begin`, spaces inside the text skipped; 0 when it
// does not match there or runs into a longer ASCII word.
std::size_t matchEnd(std::u32string_view text, std::size_t begin, std::u32string_view form) {
    std::size_t i = begin;
    for (std::size_t k = 0; k < form.size(); ++k, ++i) {
        // Spaces are skipped only between two characters of the form (k > 0). A match therefore
        // never starts on a space, and a space after the last character is not consumed, so the
        // returned end sits right after that character.
        while (k > 0 && i < text.size() && isSpaceCharacter(text[i]))
            ++i;
        if (i >= text.size() || lowerAscii(text[i]) != form[k])
            return 0;
    }
    const bool asciiFront = continuesAsciiTerm(form.front());
    const bool asciiBack = continuesAsciiTerm(form.back());
    // The boundary test applies only where the form's own edge is an ASCII-like character. For
    // "go" at the start of "google", the next character 'o' continues the term, so there is no
    // match. A Han form may touch letters on either side.
    if (asciiFront && begin > 0 &&
        (continuesAsciiTerm(text[begin - 1]) || joinsAsciiName(text, begin - 1)))
        return 0;
    if (asciiBack && i < text.size() && (continuesAsciiTerm(text[i]) || joinsAsciiName(text, i)))
        return 0;
    return i;
}

// Whether text [begin, end) is written in the case of `exact` (width folded, no spaces).
bool writtenInCase(std::u32string_view text, std::size_t begin, std::size_t end,
                   std::u32string_view exact) {
    // The text is compared without lowering, against the case-kept form. Every character of
    // `exact` must be consumed, so a shorter run fails.
    std::size_t k = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (isSpaceCharacter(text[i]))
            continue;
        if (k >= exact.size() || text[i] != exact[k++])
            return false;
    }
    return k == exact.size();
}

// ---- the lexicon --------------------------------------------------------------------------

VocabularyMention meaningOf(Role role) {
    VocabularyMention meaning;
    meaning.role = role;
    return meaning;
}

struct LexiconEntry {
    std::u32string form;
    VocabularyMention meaning;
    /// The form in its own case, when it is one of the exact-case forms; else empty.
    std::u32string exactCase;
};

// A word as written, width folded, without spaces, case kept.
std::u32string writtenForm(std::string_view word) {
    std::u32string out;
    for (const char32_t c : widthFoldedCodePoints(word)) {
        if (!isSpaceCharacter(c))
            out.push_back(c);
    }
    return out;
}

// Every word of the tables, indexed by its first folded code point, longest first.
class Lexicon {
public:
    // Markers are added after terms and levels so `addMarker` can find an entry of the same form
    // and attach its weight to it. Adding them earlier would create a separate Marker entry
    // instead.
    Lexicon() {
        const MatchWords& words = matchWords();
        for (const TermEntry& term : words.terms) {
            addTerm(term, term.canonical);
            forEachAlias(term.aliases, [&](std::string_view alias) { addTerm(term, alias); });
        }
        for (const DegreeWord& degree : words.degrees) {
            VocabularyMention meaning = meaningOf(Role::Degree);
            meaning.value = degree.rank;
            add(degree.word, meaning);
        }
        for (const LevelWord& level : words.levels) {
            VocabularyMention meaning = meaningOf(Role::LanguageLevel);
            meaning.name = level.name;
            meaning.value = level.value;
            meaning.language = level.language;
            meaning.score = level.score;
            add(level.word, meaning);
        }
        for (const MarkerWord& marker : words.markers)
            addMarker(marker);
        for (const std::string_view word : words.notTerms)
            add(word, meaningOf(Role::NotATerm));
        // `find` compares match ends, so this order only decides ties. The stable sort keeps table
        // order among equal lengths, so a term, added first, beats a later degree, level or
        // NotATerm entry of the same length.
        for (auto& [first, entries] : m_byFirst) {
            std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
                return a.form.size() > b.form.size();
            });
        }
    }

    std::vector<VocabularyMention> find(std::u32string_view text) const {
        // Chinese writers do not capitalise tools consistently ("熟练使用office"), and in
        // Chinese text a lower-case "office" never means a room.
        const bool caseMatters = !hasHan(text);
        std::vector<VocabularyMention> mentions;
        for (std::size_t i = 0; i < text.size();) {
            const VocabularyMention* longest = nullptr;
            std::size_t longestEnd = 0;
            // Forms are stored lowered, so the text's first character is lowered before the
            // lookup.
            if (const auto found = m_byFirst.find(lowerAscii(text[i])); found != m_byFirst.end()) {
                for (const LexiconEntry& entry : found->second) {
                    const std::size_t end = matchEnd(text, i, entry.form);
                    // An exact-case entry written in another case is skipped, so another entry of
                    // equal length can still win.
                    if (end > 0 && caseMatters && !entry.exactCase.empty() &&
                        !writtenInCase(text, i, end, entry.exactCase))
                        continue;
                    // The comparison is strict, so among entries ending at the same place, the
                    // first in sorted order wins.
                    if (end > longestEnd) {
                        longest = &entry.meaning;
                        longestEnd = end;
                    }
                }
            }
            // With no match, the scan advances one code point. After a match it jumps past its
            // end, so mentions never overlap.
            if (!longest) {
                ++i;
                continue;
            }
            VocabularyMention& mention = mentions.emplace_back(*longest);
            mention.begin = i;
            mention.end = longestEnd;
            i = longestEnd;
        }
        return mentions;
    }

    // The canonical name of a term written as `form` (folded), if the table knows it.
    const TermEntry* term(std::u32string_view form) const {
        // The key is the lexicon form, so case, width and spaces in `form` must already be folded
        // the way `lexiconForm` folds them.
        const auto found = m_terms.find(std::u32string(form));
        return found == m_terms.end() ? nullptr : found->second;
    }

private:
    void addTerm(const TermEntry& term, std::string_view written) {
        VocabularyMention meaning = meaningOf(Role::Term);
        meaning.name = term.canonical;
        meaning.kind = term.kind;
        add(written, meaning);
        // `emplace` keeps the first entry, so when two terms share an alias, the term earlier in
        // the table owns it.
        m_terms.emplace(lexiconForm(written), &term);
    }

    // A marker that is a level or a term as well gives that word its weight.
    void addMarker(const MarkerWord& marker) {
        const std::u32string form = lexiconForm(marker.word);
        bool known = false;
        // Every entry of the same form takes the marker, for example both a level and a term
        // spelled alike.
        for (LexiconEntry& entry : m_byFirst[form.front()]) {
            if (entry.form == form) {
                entry.meaning.marker = marker.marker;
                known = true;
            }
        }
        if (!known) {
            VocabularyMention meaning = meaningOf(Role::Marker);
            meaning.marker = marker.marker;
            add(marker.word, meaning);
        }
    }

    void add(std::string_view word, VocabularyMention meaning) {
        // A word that folds to nothing, such as all spaces, is not indexed.
        std::u32string form = lexiconForm(word);
        if (form.empty())
            return;
        const char32_t first = form.front();
        // The lookup uses the word as the table writes it, before folding, so it must equal an
        // `exactCaseForms` entry verbatim.
        const bool exactCase = std::ranges::find(matchWords().exactCaseForms, word) !=
                               matchWords().exactCaseForms.end();
        m_byFirst[first].push_back(
            {std::move(form), meaning, exactCase ? writtenForm(word) : std::u32string()});
    }

    std::unordered_map<char32_t, std::vector<LexiconEntry>> m_byFirst;
    std::unordered_map<std::u32string, const TermEntry*> m_terms;
};

const Lexicon& lexicon() {
    // A function-local static is built on the first call. C++ runs this initialisation once even
    // when the first calls come from several threads.
    static const Lexicon instance;
    return instance;
}

// ---- language levels ----------------------------------------------------------------------

struct HeldLevel {
    // Two levels are compared only when their scales are equal; `value` is the level's rank or the
    // exam score.
    std::string_view scale;
    double value = 0;
};

// The scale of a level: the language exam it belongs to, or fluency words.
std::string_view scaleOf(const VocabularyMention& level) {
    // A score level uses its own name (the exam) as its scale. Other levels take the scale of the
    // first level word with the same name, or an empty scale when there is none.
    if (level.score)
        return level.name;
    for (const LevelWord& word : matchWords().levels) {
        if (word.name == level.name)
            return word.scale;
    }
    return {};
}

// The figure written after a score word ("雅思6.5", "TOEFL: 100"), within a few characters.
double scoreAfter(std::u32string_view text, std::size_t end) {
    std::size_t i = end;
    // Up to four non-digits are skipped after the word. For "TOEFL: 100", the ':' and the space
    // are skipped and "100" is read as 100. With five or more characters before a digit, no figure
    // is read and the result is 0.
    while (i < text.size() && i < end + 4 && !(text[i] >= U'0' && text[i] <= U'9'))
        ++i;
    std::string digits;
    while (i < text.size() && ((text[i] >= U'0' && text[i] <= U'9') || text[i] == U'.'))
        digits.push_back(static_cast<char>(text[i++]));
    // `strtod` stops at the first character it cannot parse, so "6.5." reads as 6.5.
    return digits.empty() ? 0 : std::strtod(digits.c_str(), nullptr);
}

std::vector<HeldLevel> levelsIn(std::string_view text) {
    const std::u32string codePoints = widthFoldedCodePoints(text);
    std::vector<HeldLevel> levels;
    for (const VocabularyMention& mention : lexicon().find(codePoints)) {
        if (mention.role != Role::LanguageLevel)
            continue;
        const double value = mention.score ? scoreAfter(codePoints, mention.end)
                                           : static_cast<double>(mention.value);
        // A score word with no figure after it yields 0 and adds no level.
        if (value > 0)
            levels.push_back({scaleOf(mention), value});
    }
    return levels;
}

}  // namespace

// ---- the public readers -------------------------------------------------------------------

std::string canonicalTerm(std::string_view written) {
    const std::string trimmed = trim(written);
    const TermEntry* term = lexicon().term(lexiconForm(trimmed));
    // An unknown word comes back trimmed but otherwise as written.
    return term ? std::string(term->canonical) : trimmed;
}

std::vector<std::string> termForms(std::string_view canonical) {
    const TermEntry* term = lexicon().term(lexiconForm(canonical));
    if (!term)
        return {factMatchKey(canonical)};
    // The canonical name's key comes first, then each alias key not already present. An unknown
    // name gives only its own key.
    std::vector<std::string> forms{factMatchKey(term->canonical)};
    forEachAlias(term->aliases, [&](std::string_view alias) {
        std::string form = factMatchKey(alias);
        if (std::find(forms.begin(), forms.end(), form) == forms.end())
            forms.push_back(std::move(form));
    });
    return forms;
}

bool containsTerm(std::string_view foldedText, std::string_view foldedForm) {
    const std::u32string form = lexiconForm(foldedForm);
    const std::u32string text = codePointsOf(foldedText);
    if (form.empty())
        return false;
    // Every start position is tried, so any occurrence with proper ASCII boundaries counts. An
    // empty form never matches.
    for (std::size_t i = 0; i + form.size() <= text.size(); ++i) {
        if (matchEnd(text, i, form) > 0)
            return true;
    }
    return false;
}

std::string foldTermText(std::string_view text) {
    std::u32string out;
    for (const char32_t c : widthFoldedCodePoints(text)) {
        // Each run of spaces becomes one space and leading spaces are dropped. For example, "
        // Power   BI " becomes "power bi" once the trailing space is removed below.
        if (!isSpaceCharacter(c))
            out.push_back(lowerAscii(c));
        else if (!out.empty() && out.back() != U' ')
            out.push_back(U' ');
    }
    while (!out.empty() && out.back() == U' ')
        out.pop_back();
    return utf8Of(out);
}

int degreeRank(std::string_view text) {
    int rank = 0;
    for (const VocabularyMention& mention : lexicon().find(widthFoldedCodePoints(text))) {
        // The highest degree mentioned wins, so text naming two degrees ranks as the higher one.
        // Text with no degree gives 0.
        if (mention.role == Role::Degree)
            rank = std::max(rank, mention.value);
    }
    return rank;
}

std::string_view degreeName(int rank) {
    static constexpr std::string_view kNames[] = {"", "大专", "本科", "硕士", "博士"};
    // Ranks outside 1 to 4, including 0, have no name.
    return rank >= 1 && rank <= 4 ? kNames[rank] : "";
}

bool languageLevelMeets(std::string_view asked, std::string_view held) {
    // Nothing asked is always met. When the ask names no known level, the held text need only
    // contain the asked words.
    if (isBlank(asked))
        return true;
    const std::vector<HeldLevel> askedLevels = levelsIn(asked);
    if (askedLevels.empty())
        return containsTerm(foldTermText(held), factMatchKey(asked));
    // Only the first level asked is compared. Any held level on the same scale at or above it
    // meets the ask: asked 6.5, held 7 meets; held 6 does not.
    const HeldLevel& want = askedLevels.front();
    return std::ranges::any_of(levelsIn(held), [&](const HeldLevel& level) {
        return level.scale == want.scale && level.value >= want.value;
    });
}

std::vector<VocabularyMention> findVocabulary(std::u32string_view text) {
    return lexicon().find(text);
}

namespace {

DescriptionPart exactHeadingPart(std::u32string_view title) {
    // Both sides are compared in lexicon form, so case, width and spaces do not matter. The first
    // matching heading in the table decides the part.
    const std::u32string key = lexiconForm(utf8Of(title));
    for (const HeadingWord& heading : matchWords().headings) {
        if (key == lexiconForm(heading.word))
            return heading.part;
    }
    return DescriptionPart::None;
}

// The pieces of a heading written in both languages: parted at "/", "|", brackets and
// colons, and where Chinese meets Latin letters across a space ("岗位职责 Responsibilities").
std::vector<std::u32string_view> headingPieces(std::u32string_view title) {
    constexpr std::u32string_view kPartings = U"/|｜（）()：:";
    std::vector<std::u32string_view> pieces;
    std::size_t start = 0;
    const auto close = [&](std::size_t end) {
        const Span piece = trimSpaces(title, {start, end});
        if (piece.end > piece.begin)
            pieces.push_back(title.substr(piece.begin, piece.end - piece.begin));
    };
    for (std::size_t i = 0; i < title.size(); ++i) {
        const bool scriptsMeet = isSpaceCharacter(title[i]) && i > 0 && i + 1 < title.size() &&
                                 isHan(title[i - 1]) != isHan(title[i + 1]);
        // A title with no parting character and no script change yields a single piece, the whole
        // title.
        if (kPartings.find(title[i]) != std::u32string_view::npos || scriptsMeet) {
            close(i);
            start = i + 1;
        }
    }
    close(title.size());
    return pieces;
}

}  // namespace

DescriptionPart headingPart(std::string_view title) {
    const std::u32string text = widthFoldedCodePoints(title);
    if (const DescriptionPart part = exactHeadingPart(text); part != DescriptionPart::None)
        return part;
    // "Nice to have / 加分项": every piece a heading; pieces naming different parts make a
    // part of duties and requirements mixed.
    const std::vector<std::u32string_view> pieces = headingPieces(text);
    DescriptionPart found = DescriptionPart::None;
    // One piece that is not a heading makes the whole title none. A title whose pieces are all
    // empty finds nothing and also gives None.
    for (const std::u32string_view piece : pieces) {
        const DescriptionPart part = exactHeadingPart(piece);
        if (part == DescriptionPart::None)
            return DescriptionPart::None;
        found = found == DescriptionPart::None || found == part ? part : DescriptionPart::Overview;
    }
    return found;
}

DescriptionPart labelPart(std::string_view label) {
    if (const DescriptionPart part = headingPart(label); part != DescriptionPart::None)
        return part;
    const std::u32string key = lexiconForm(label);
    const bool aside = std::ranges::any_of(matchWords().asideLabels, [&](std::string_view word) {
        // An aside word need only open the label, so a longer label beginning with one still
        // counts as Other.
        return key.starts_with(lexiconForm(word));
    });
    return aside ? DescriptionPart::Other : DescriptionPart::None;
}

bool isEverydayWord(std::string_view word) {
    static const std::unordered_set<std::string_view> kWords(matchWords().everydayWords.begin(),
                                                             matchWords().everydayWords.end());
    // Table words are stored as written, so only a table word equal to the word's `factMatchKey`
    // matches.
    return kWords.contains(factMatchKey(word));
}

bool opensWithCertificateWord(std::u32string_view text) {
    const std::u32string lower = lowered(text);
    return std::ranges::any_of(matchWords().certificateWords, [&](std::string_view word) {
        const std::u32string form = lexiconForm(word);
        // A Han form needs only to open the text. A Latin form must be followed by the text's end,
        // a non-letter or a plural 's'. For a form "pmp", "pmp认证" and "pmps" match but "pmpx" does
        // not.
        return isHan(form.front())
                   ? lower.starts_with(form)
                   : lower.starts_with(form) &&
                         (lower.size() == form.size() || !isAsciiLetter(lower[form.size()]) ||
                          lower[form.size()] == U's');
    });
}

}  // namespace kestrova
