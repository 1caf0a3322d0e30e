/*
 * Compares two versions of a resume and collects the changes as JSON for the preview.
 * ResumeDiffer::finish walks the layout, then the profile, then each visible section, and appends
 * what it finds to its own arrays. Items and list entries are first paired by alignTexts, which
 * weighs each possible pair by WordBag similarity. Each paired text is then diffed by diffTexts,
 * and isRewrite may collapse that diff into one whole removal and one whole insertion. diffWords
 * supplies the words that both the word diff and the similarity count use, and entries left
 * without a partner are reported as removed.
 */
#include "resume/resume_diff.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "resume/diagnostics.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// Above this many word pairs a text is not compared word by word (memory of the table).
constexpr std::size_t kLargestComparison = 4'000'000;
// Two items (or list entries) are the same one rewritten when at least this share of their
// words is common to both.
constexpr double kSameEntrySimilarity = 0.3;
// A text is rewritten, not edited, when the words it keeps are fewer than this share of the
// longer version's: below half, kept and changed words alternate so often that the marks in
// place read as neither version, and the two texts read whole are quicker to compare.
constexpr double kRewrittenBelowKept = 0.5;
// Removed texts longer than this many UTF-16 units are cut and end in "…" (see reportRemoved).
constexpr std::size_t kRemovedTextLength = 80;

// ASCII letters and digits, plus the range up to 0x24F minus two excluded code points, form words;
// every other character ends a word.
bool isWordCharacter(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);  // accented Latin letters
}

enum class WordKind { Word, Space, Single };

// Space is tested first, so white space runs never count as words; CJK characters and punctuation
// come out as Single and stand alone.
WordKind kindOf(char32_t c) {
    if (isUnicodeSpace(c))
        return WordKind::Space;
    if (!isCjkCharacter(c) && isWordCharacter(c))
        return WordKind::Word;
    return WordKind::Single;
}

// The names the page reads; the return after the switch covers a value outside the three
// enumerators.
const char* changeName(DiffSpan::Change change) {
    switch (change) {
        case DiffSpan::Change::Same:
            return "same";
        case DiffSpan::Change::Inserted:
            return "inserted";
        case DiffSpan::Change::Removed:
            return "removed";
    }
    return "same";
}

// Joins a run onto the previous span when the change matches, so a diff never holds two adjacent
// spans of one kind: kept "a", " ", "b" become one Same span "a b".
void appendSpan(std::vector<DiffSpan>& spans, DiffSpan::Change change, const std::string& text) {
    if (!spans.empty() && spans.back().change == change) {
        spans.back().text += text;
    } else {
        spans.push_back({change, text});
    }
}

/// The words of a text without its white space, counted: what two texts are compared by.
struct WordBag {
    // Each word mapped to how often it occurs; total is the sum of these counts.
    std::map<std::string, int> counts;
    std::size_t total = 0;

    explicit WordBag(std::string_view text) {
        for (const std::string& word : diffWords(text)) {
            // White space words are recognised by their first code point, since diffWords never
            // mixes white space with other kinds in one word.
            if (kindOf(decodeUtf8(word, 0).codePoint) == WordKind::Space)
                continue;
            ++counts[word];
            ++total;
        }
    }

    /// The share of words two texts have in common (Dice's coefficient).
    double similarity(const WordBag& other) const {
        // Two texts without words count as identical, which also keeps the division below from
        // dividing by zero.
        if (total + other.total == 0)
            return 1.0;
        std::size_t common = 0;
        // A shared word counts as often as the side with fewer copies has it: "a a b" against "a
        // c" shares one "a", giving 2·1/(3+2) = 0.4.
        for (const auto& [word, count] : counts) {
            if (const auto found = other.counts.find(word); found != other.counts.end())
                common += static_cast<std::size_t>(std::min(count, found->second));
        }
        return 2.0 * static_cast<double>(common) / static_cast<double>(total + other.total);
    }
};

/// How the entries of two lists pair up.
struct Alignment {
    // Keyed by the index in the new list.
    std::map<std::size_t, std::size_t> counterpartOf;  ///< new entry → its old entry
    // One flag per old entry; callers report entries still false as removed.
    std::vector<bool> paired;                          ///< old entry → has a new counterpart
};

/// Pairs the one old and the one new entry left between two pairs (or a list's ends): an
/// entry replaced in place is that entry rewritten, however little the two have in common.
void pairReplacements(Alignment& alignment, std::size_t columns) {
    // The pairs sorted by new index, plus a sentinel (columns, rows) so the gap after the last
    // pair is checked too; pairs from alignTexts rise in both indices, so old indices rise with
    // the new ones.
    std::map<std::size_t, std::size_t> bounds = alignment.counterpartOf;
    bounds[columns] = alignment.paired.size();
    std::size_t nextOld = 0, nextNew = 0;
    // nextOld and nextNew sit one past the previous pair, and a gap holding exactly one entry on
    // each side is paired. Before [A, B, C] and after [A, X, C], with A and C paired: at pair (2,
    // 2) the gap holds old 1 and new 1, so X becomes B rewritten. Two one-entry lists with no pair
    // meet the same test at the sentinel.
    for (const auto& [pairNew, pairOld] : bounds) {
        if (pairOld == nextOld + 1 && pairNew == nextNew + 1) {
            alignment.counterpartOf[nextNew] = nextOld;
            alignment.paired[nextOld] = true;
        }
        nextOld = pairOld + 1;
        nextNew = pairNew + 1;
    }
}

/// The entries of two lists paired by a longest common subsequence, weighted by how alike
/// each pair is; entries less alike than kSameEntrySimilarity pair only as a replacement in
/// place (`pairReplacements`).
Alignment alignTexts(const std::vector<std::string>& before,
                     const std::vector<std::string>& after) {
    const std::size_t rows = before.size();
    const std::size_t columns = after.size();
    std::vector<WordBag> bagsAfter;
    for (const std::string& text : after)
        bagsAfter.emplace_back(text);
    // alike[i][j] is the similarity of old entry i and new entry j; the new entries' bags are
    // built once and reused for every row.
    std::vector<std::vector<double>> alike(rows, std::vector<double>(columns));
    for (std::size_t i = 0; i < rows; ++i) {
        const WordBag bag(before[i]);
        for (std::size_t j = 0; j < columns; ++j)
            alike[i][j] = bag.similarity(bagsAfter[j]);
    }
    const auto pairs = [&](std::size_t i, std::size_t j) {
        return alike[i][j] >= kSameEntrySimilarity;
    };
    // best[i][j] is the largest summed similarity that pairing before[i..] with after[j..] can
    // reach, counting only pairs at or above kSameEntrySimilarity; the extra row and column hold 0
    // for empty suffixes.
    std::vector<std::vector<double>> best(rows + 1, std::vector<double>(columns + 1));
    for (std::size_t i = rows; i-- > 0;) {
        for (std::size_t j = columns; j-- > 0;) {
            double score = std::max(best[i + 1][j], best[i][j + 1]);
            if (pairs(i, j))
                score = std::max(score, best[i + 1][j + 1] + alike[i][j]);
            best[i][j] = score;
        }
    }
    Alignment alignment{{}, std::vector<bool>(rows)};
    // The trace takes a pair whenever it attains best[i][j], otherwise skips an old entry on ties,
    // as the table was built; the equality holds exactly because it repeats the same sum.
    for (std::size_t i = 0, j = 0; i < rows && j < columns;) {
        if (pairs(i, j) && best[i][j] == best[i + 1][j + 1] + alike[i][j]) {
            alignment.counterpartOf[j] = i;
            alignment.paired[i++] = true;
            ++j;
        } else if (best[i + 1][j] >= best[i][j + 1]) {
            ++i;
        } else {
            ++j;
        }
    }
    // Pairs below the threshold are added only after the trace, so a replacement in place never
    // displaces a pairing the table chose.
    pairReplacements(alignment, columns);
    return alignment;
}

/// A member's value as the preview shows it: a text, a number in JavaScript's form, else "".
std::string shownText(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number())
        return javaScriptString(value);
    return {};
}

/// The texts of an item, one line each, for telling alike items apart.
std::string itemText(const Json& item, const char* separator) {
    std::string text;
    const auto add = [&](const std::string& part) {
        if (part.empty())
            return;
        text += text.empty() ? "" : separator;
        text += part;
    };
    if (!item.is_object())
        return shownText(item);
    for (const auto& [field, value] : item.items()) {
        if (value.is_array()) {
            for (const Json& entry : value)
                add(shownText(entry));
        } else {
            add(shownText(value));
        }
    }
    return text;
}

/// How a dropped item is named: its first two texts ("示例研究院 · 研究助理").
std::string itemLabel(const Json& item) {
    if (!item.is_object())
        return shownText(item);
    std::string label;
    int parts = 0;
    for (const auto& [field, value] : item.items()) {
        const std::string text = shownText(value);
        if (text.empty() || parts == 2)
            continue;
        label += (parts++ > 0 ? " · " : "") + text;
    }
    return label;
}

/// A place in the resume that the diff reports on.
struct Place {
    std::string sectionId;
    std::string sectionTitle;
    // Index in the section's new items; -1 for the profile, a section title and removed items.
    int item = -1;
};

class ResumeDiffer {
public:
    // Single use: the members are moved into the result, so diffResumes builds a new differ for
    // each call.
    Json finish(const ResumeDocument& before, const ResumeDocument& after) {
        diffLayout(before, after);
        const Json& profileBefore = objectMember(objectMember(before, "content"), "profile");
        const Json& profileAfter = objectMember(objectMember(after, "content"), "profile");
        // The profile diffs with an empty section id and its "links" member skipped.
        diffFields(Place{}, profileBefore, profileAfter, {"links"});
        diffSections(before, after);
        // Counted before the moves below empty the members; a template change and an order change
        // add one each.
        const std::size_t changes = m_texts.size() + m_removed.size() + m_sections.size() +
                                    m_theme.size() + (m_template.is_null() ? 0 : 1) +
                                    (m_orderChanged ? 1 : 0);
        return Json{{"texts", std::move(m_texts)},
                    {"removed", std::move(m_removed)},
                    {"sections", std::move(m_sections)},
                    {"orderChanged", m_orderChanged},
                    {"template", std::move(m_template)},
                    {"theme", std::move(m_theme)},
                    {"changes", changes}};
    }

private:
    void diffLayout(const ResumeDocument& before, const ResumeDocument& after) {
        const std::string templateBefore = textMember(objectMember(before, "layout"), "templateId");
        const std::string templateAfter = textMember(objectMember(after, "layout"), "templateId");
        if (templateBefore != templateAfter)
            m_template = Json{{"before", templateBefore}, {"after", templateAfter}};
        const Json& themeBefore = objectMember(before, "theme");
        const Json& themeAfter = objectMember(after, "theme");
        // Members new or changed in the new theme come first, with before null for a new member;
        // members only the old theme has follow, with after null.
        for (const auto& [field, value] : themeAfter.items()) {
            const auto old = themeBefore.find(field);
            if (old == themeBefore.end() || *old != value)
                m_theme.push_back({{"field", field},
                                   {"before", old == themeBefore.end() ? Json(nullptr) : *old},
                                   {"after", value}});
        }
        for (const auto& [field, value] : themeBefore.items()) {
            if (!themeAfter.contains(field))
                m_theme.push_back({{"field", field}, {"before", value}, {"after", nullptr}});
        }
    }

    void diffSections(const ResumeDocument& before, const ResumeDocument& after) {
        // Keyed by id over all sections, hidden ones too, so a section shown again diffs against
        // its old content; a repeated id keeps the last section.
        std::map<std::string, Json> sectionsBefore;
        for (const Json& section : listMember(objectMember(before, "content"), "sections"))
            sectionsBefore[textMember(section, "id")] = section;
        // Every id the new version holds, visible or not, so that a hidden section can be told
        // from a removed one.
        std::set<std::string> sectionsAfter;
        for (const Json& section : listMember(objectMember(after, "content"), "sections"))
            sectionsAfter.insert(textMember(section, "id"));
        const std::vector<std::string> shownBefore = idsOf(visibleSections(before));
        const Json visibleAfter = visibleSections(after);
        const std::vector<std::string> shownAfter = idsOf(visibleAfter);

        for (const Json& section : visibleAfter) {
            const std::string id = textMember(section, "id");
            const auto old = sectionsBefore.find(id);
            const bool existed = old != sectionsBefore.end();
            // A section new by id is "added", one that existed but was not visible is "shown"; its
            // content is diffed either way, against an empty object when it is new, so its title
            // and items read as inserted.
            if (!existed || !contains(shownBefore, id))
                reportSection(section, existed ? "shown" : "added");
            diffSection(section, existed ? old->second : Json::object());
        }
        // Sections visible before and not now are "hidden" when the new version still has the id,
        // "removed" otherwise.
        for (const std::string& id : shownBefore) {
            if (!contains(shownAfter, id))
                reportSection(sectionsBefore[id],
                              sectionsAfter.count(id) > 0 ? "hidden" : "removed");
        }
        // Only ids both versions show are compared, so adding, hiding or removing a section alone
        // never sets orderChanged: before [a, b, c] and after [b, a] compare [a, b] with [b, a],
        // which differ.
        std::vector<std::string> commonBefore, commonAfter;
        for (const std::string& id : shownBefore) {
            if (contains(shownAfter, id))
                commonBefore.push_back(id);
        }
        for (const std::string& id : shownAfter) {
            if (contains(shownBefore, id))
                commonAfter.push_back(id);
        }
        m_orderChanged = commonBefore != commonAfter;
    }

    void diffSection(const Json& after, const Json& before) {
        Place place{textMember(after, "id"), textMember(after, "title"), -1};
        // For a section new to the document the old title is "", so the whole title comes out as
        // one inserted span.
        diffText(place, "title", textMember(before, "title"), place.sectionTitle);
        const Json& itemsBefore = listMember(before, "items");
        const Json& itemsAfter = listMember(after, "items");
        std::vector<std::string> textsBefore, textsAfter;
        // Newlines keep words from neighbouring members apart; joined directly, "abc" and "def"
        // would count as the single word "abcdef".
        for (const Json& item : itemsBefore)
            textsBefore.push_back(itemText(item, "\n"));
        for (const Json& item : itemsAfter)
            textsAfter.push_back(itemText(item, "\n"));
        const Alignment alignment = alignTexts(textsBefore, textsAfter);
        // Each new item diffs against its counterpart, or against an empty object when it has
        // none, which makes each of its members one inserted span; "url" members are skipped.
        for (std::size_t j = 0; j < itemsAfter.size(); ++j) {
            place.item = static_cast<int>(j);
            const auto found = alignment.counterpartOf.find(j);
            diffFields(place,
                       found == alignment.counterpartOf.end() ? Json::object()
                                                              : itemsBefore[found->second],
                       itemsAfter[j], {"url"});
        }
        place.item = -1;
        // Old items that were not paired are reported by their label, with item -1.
        for (std::size_t i = 0; i < itemsBefore.size(); ++i) {
            if (!alignment.paired[i])
                reportRemoved(place, itemLabel(itemsBefore[i]));
        }
    }

    /// The members of an item (or the profile), text by text; list members entry by entry.
    void diffFields(const Place& place, const Json& before, const Json& after,
                    const std::set<std::string>& skipped) {
        // A string item (a list of plain texts) is diffed as one text under field ""; other
        // non-object values report nothing.
        if (!after.is_object()) {
            if (after.is_string())
                diffText(place, "", shownText(before), after.get<std::string>());
            return;
        }
        for (const auto& [field, value] : after.items()) {
            if (skipped.count(field) > 0)
                continue;
            // A member the old version lacks compares against null, which shows as "", so its
            // whole value is inserted.
            const Json& old = before.is_object() && before.contains(field) ? before[field] : Json();
            if (value.is_array()) {
                diffList(place, field, old.is_array() ? old : Json::array(), value);
            } else {
                diffText(place, field, shownText(old), shownText(value));
            }
        }
        // Members only the old version has are reported when they show as non-empty text; lists
        // and objects show as "" and are not reported here.
        if (!before.is_object())
            return;
        for (const auto& [field, value] : before.items()) {
            if (skipped.count(field) == 0 && !after.contains(field) && !shownText(value).empty())
                reportRemoved(place, shownText(value));
        }
    }

    void diffList(const Place& place, const std::string& field, const Json& before,
                  const Json& after) {
        // Entries compare by shown text, so an entry that is an object shows as "" and has no diff
        // of its own.
        std::vector<std::string> textsBefore, textsAfter;
        for (const Json& entry : before)
            textsBefore.push_back(shownText(entry));
        for (const Json& entry : after)
            textsAfter.push_back(shownText(entry));
        const Alignment alignment = alignTexts(textsBefore, textsAfter);
        for (std::size_t j = 0; j < textsAfter.size(); ++j) {
            const auto found = alignment.counterpartOf.find(j);
            // Field names carry the new index, as "highlights[2]"; an entry without a counterpart
            // diffs against "" and comes out as one inserted span.
            diffText(
                place, field + "[" + std::to_string(j) + "]",
                found == alignment.counterpartOf.end() ? std::string() : textsBefore[found->second],
                textsAfter[j]);
        }
        for (std::size_t i = 0; i < textsBefore.size(); ++i) {
            // Empty old entries are not reported as removed.
            if (!alignment.paired[i] && !textsBefore[i].empty())
                reportRemoved(place, textsBefore[i]);
        }
    }

    void diffText(const Place& place, const std::string& field, const std::string& before,
                  const std::string& after) {
        // Unchanged texts add no entry, so "texts" holds only changes.
        if (before == after)
            return;
        std::vector<DiffSpan> diff = diffTexts(before, after);
        const bool rewritten = isRewrite(diff);
        // A rewrite keeps the full texts as two spans, old removed then new inserted, in place of
        // the interleaved word runs.
        if (rewritten)
            diff = {{DiffSpan::Change::Removed, before}, {DiffSpan::Change::Inserted, after}};
        Json spans = Json::array();
        for (const DiffSpan& span : diff)
            spans.push_back({{"change", changeName(span.change)}, {"text", span.text}});
        m_texts.push_back({{"sectionId", place.sectionId},
                           {"item", place.item},
                           {"field", field},
                           {"rewritten", rewritten},
                           {"spans", std::move(spans)}});
    }

    void reportRemoved(const Place& place, const std::string& text) {
        // utf16Cut bounds the length in UTF-16 units; the ellipsis is added only when the cut
        // shortened the text.
        const std::string cut = utf16Cut(text, kRemovedTextLength);
        m_removed.push_back({{"sectionId", place.sectionId},
                             {"sectionTitle", place.sectionTitle},
                             {"text", cut.size() < text.size() ? cut + "…" : cut}});
    }

    void reportSection(const Json& section, const char* change) {
        m_sections.push_back({{"sectionId", textMember(section, "id")},
                              {"title", textMember(section, "title")},
                              {"change", change}});
    }

    static std::vector<std::string> idsOf(const Json& sections) {
        std::vector<std::string> ids;
        for (const Json& section : sections)
            ids.push_back(textMember(section, "id"));
        return ids;
    }

    static bool contains(const std::vector<std::string>& ids, const std::string& id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    Json m_texts = Json::array();
    Json m_removed = Json::array();
    Json m_sections = Json::array();
    Json m_theme = Json::array();
    // Stays null unless diffLayout finds a different template id.
    Json m_template = nullptr;
    bool m_orderChanged = false;
};

}  // namespace

// Walks the text code point by code point; a piece joins the last word when it has that word's
// kind and the kind is not Single, so "Python3 is" gives "Python3", " ", "is". Because current
// starts as Single, the first piece always opens a word.
std::vector<std::string> diffWords(std::string_view text) {
    std::vector<std::string> words;
    WordKind current = WordKind::Single;
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        const WordKind kind = kindOf(step.codePoint);
        const std::string_view piece = text.substr(offset, step.length);
        // A decimal point or thousands separator between digits stays inside the number.
        const bool innerMark =
            (piece == "." || piece == ",") && current == WordKind::Word && !words.empty() &&
            std::isdigit(static_cast<unsigned char>(words.back().back())) &&
            offset + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[offset + 1]));
        // After an inner mark, current stays Word, so the digits that follow join too: "12.5"
        // stays one word, while "5, 6" splits because a space follows the comma.
        if (!words.empty() && ((kind == current && kind != WordKind::Single) || innerMark)) {
            words.back() += piece;
        } else {
            words.emplace_back(piece);
            current = kind;
        }
        offset += step.length;
    }
    return words;
}

std::vector<DiffSpan> diffTexts(std::string_view before, std::string_view after) {
    const std::vector<std::string> a = diffWords(before);
    const std::vector<std::string> b = diffWords(after);
    std::vector<DiffSpan> spans;
    // Above kLargestComparison the table is never built: 2,001 words on each side make 4,004,001
    // pairs, so the texts come back as one removed and one inserted run, with empty sides left
    // out.
    if (a.size() * b.size() > kLargestComparison) {
        if (!before.empty())
            spans.push_back({DiffSpan::Change::Removed, std::string(before)});
        if (!after.empty())
            spans.push_back({DiffSpan::Change::Inserted, std::string(after)});
        return spans;
    }
    // lcs[i][j]: the longest common subsequence of a[i..] and b[j..].
    std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            lcs[i][j] =
                a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
        }
    }
    // Shared words go out as Same; otherwise removal is taken whenever it keeps the longest
    // subsequence reachable, ties included, so removed runs come before the inserted run that
    // replaces them: "a b" to "a c" gives Same "a ", Removed "b", Inserted "c".
    std::size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            appendSpan(spans, DiffSpan::Change::Same, a[i++]);
            ++j;
        } else if (i < a.size() && (j == b.size() || lcs[i + 1][j] >= lcs[i][j + 1])) {
            appendSpan(spans, DiffSpan::Change::Removed, a[i++]);
        } else {
            appendSpan(spans, DiffSpan::Change::Inserted, b[j++]);
        }
    }
    return spans;
}

bool isRewrite(const std::vector<DiffSpan>& spans) {
    std::size_t kept = 0, removed = 0, inserted = 0;
    for (const DiffSpan& span : spans) {
        // Words per span are counted as WordBag counts them, leaving white space out.
        const std::size_t words = WordBag(span.text).total;
        switch (span.change) {
            case DiffSpan::Change::Same:
                kept += words;
                break;
            case DiffSpan::Change::Removed:
                removed += words;
                break;
            case DiffSpan::Change::Inserted:
                inserted += words;
                break;
        }
    }
    // longer is the word count of the longer version: kept 3, removed 1, inserted 2 gives longer
    // 5, and 3 < 2.5 fails, so it is an edit; kept 2, removed 3, inserted 4 gives 6, and 2 < 3
    // holds, so it is a rewrite. Pure insertions or pure removals are never rewrites.
    const std::size_t longer = kept + std::max(removed, inserted);
    return removed > 0 && inserted > 0 &&
           static_cast<double>(kept) < kRewrittenBelowKept * static_cast<double>(longer);
}

Json diffResumes(const ResumeDocument& before, const ResumeDocument& after) {
    return ResumeDiffer{}.finish(before, after);
}

}  // namespace kestrova
