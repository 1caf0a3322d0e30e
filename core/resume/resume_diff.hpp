#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resume/resume_document.hpp"
#include "util/json.hpp"

// What changed between two versions of a resume, word by word, so the preview can show
// inserted text marked and removed text struck through, and list what it cannot show in
// place: sections hidden or shown, items dropped, theme and template changes.
namespace kestrova {

/// One run of a text diff: text both versions share, or text only the new or the old one has.
struct DiffSpan {
    enum class Change { Same, Inserted, Removed };
    Change change;
    std::string text;

    bool operator==(const DiffSpan&) const = default;
};

/// The words a text diff compares: each CJK character (ideographs, kana, hangul, and their
/// punctuation) alone, a run of Latin letters and digits as one word ("Python3", "12.5"),
/// a run of white space, and any other character alone.
std::vector<std::string> diffWords(std::string_view text);

/// The word diff of two texts: runs in the order of the new text, a removed run before the
/// inserted run that takes its place. Texts too long to compare word by word (tens of
/// thousands of words each) come back as one removed and one inserted run.
std::vector<DiffSpan> diffTexts(std::string_view before, std::string_view after);

/// Whether a text diff is a rewrite rather than an edit: words were both removed and inserted,
/// and the words kept (white space aside) are fewer than half of the longer version's.
bool isRewrite(const std::vector<DiffSpan>& spans);

/// The changes from `before` to `after`, as the page draws them:
/// - "texts": each changed text that `after` shows, as {"sectionId", "item", "field",
///   "rewritten", "spans": [{"change": "same"|"inserted"|"removed", "text"}]}: the profile
///   has sectionId "" and item -1, a section's title item -1 and field "title", a list entry
///   the field "highlights[2]"; an item or entry that is new is one inserted span. Items are
///   paired by what they say, not by position, so a dropped item does not shift the rest;
///   the one item (or entry) put where one other was is that one rewritten.
///   A rewritten text (`isRewrite`) has "rewritten": true and two spans, its whole old text
///   removed and its whole new text inserted, to be shown one above the other; a smaller
///   edit has "rewritten": false and the word diff.
/// - "removed": what `after` no longer holds, as {"sectionId", "sectionTitle", "text"}
///   (items, list entries, profile fields).
/// - "sections": {"sectionId", "title", "change": "added"|"removed"|"shown"|"hidden"}.
/// - "orderChanged": whether the visible sections that both show come in another order.
/// - "template": {"before", "after"} when the template changed, else null.
/// - "theme": each changed theme member as {"field", "before", "after"}.
/// - "changes": how many of all these there are (0: nothing to show).
Json diffResumes(const ResumeDocument& before, const ResumeDocument& after);

}  // namespace kestrova
