#pragma once

#include <set>
#include <string>
#include <vector>

#include "util/json.hpp"
#include "util/time.hpp"

// What an import would add, shown to the user before anything is written: the merge into
// the open archive as a list of entries the user can leave out, and the archive imported as
// new as a read-only summary of the same form.
namespace kestrova {

/// One thing the import adds: a profile field it fills, a link, or an item of a section.
/// `id` stays the same for the same imported archive, whatever the current one holds:
/// "profile:{member}", "link:{position in the imported links}", and
/// "item:{position of the imported section}:{position of the item in it}".
struct ImportReviewEntry {
    std::string id;
    /// The profile member the entry fills ("email"); "" for links and items.
    std::string field;
    /// What the row shows first: the value, the link's label, the item's school, company,
    /// project, name… (cut to a line).
    std::string title;
    /// A second line: the address, the degree and dates…; "" when there is nothing more.
    std::string detail;
};

/// The entries that land in one place: the profile, its links, or one section.
struct ImportReviewGroup {
    /// "profile", "links" or "section".
    std::string kind;
    /// The section's title (its kind's default title when blank); "" for profile and links.
    std::string title;
    /// The section's kind ("education", "custom"…); "" for profile and links.
    std::string sectionType;
    /// A section the import appends whole: its own entry id, "section:{position of the
    /// imported section}". "" when the items join a section the archive already has.
    std::string newSectionId;
    std::vector<ImportReviewEntry> entries;
};

/// A profile field of the import that the merge does not take, since the archive has a
/// value of its own there: the member ("email") and both values, each cut to a line.
struct ImportKeptField {
    std::string field;
    std::string current;
    std::string imported;
};

/// The groups in the order they appear in the archive: profile, links, then the sections
/// in the merged archive's order. Groups with nothing to add are left out. `notImported`:
/// the profile fields the merge leaves as they are, in the import's order.
struct ImportReview {
    std::vector<ImportReviewGroup> groups;
    std::vector<ImportKeptField> notImported;
};

/// What mergeImportedArchive(current, imported) would add: the profile fields it fills, the
/// links it appends, the non-empty items each section receives (grouped by the section they
/// land in, sections the merge appends included) and the sections it appends whole; and what
/// it would not take: each imported profile field (links aside) that is not blank where the
/// archive's is not blank either and says something else (trimmed). Neither archive changes;
/// anything but an object reads as an empty archive.
ImportReview planImportMerge(const Json& current, const Json& imported);

/// The imported archive as it would open as a new archive: its non-blank profile fields,
/// its filled links and each section with its non-empty items, all as new (nothing in
/// `notImported`). Read-only: the ids are those planImportMerge would give against an empty
/// archive.
ImportReview summarizeImport(const Json& imported);

/// Every entry id of `review`, the sections appended whole included: the review with every
/// box checked.
std::set<std::string> allReviewIds(const ImportReview& review);

/// mergeImportedArchive(current, imported) with only the accepted entries of
/// planImportMerge(current, imported): an unchecked profile field keeps the current value,
/// an unchecked link or item is not added, an unchecked new section is not appended (nor
/// are items that would have joined it, unless accepted themselves, when they start the
/// section anew). Ids that the plan does not hold are ignored. With every id of the plan
/// accepted the result equals mergeImportedArchive's. Throws std::invalid_argument when
/// `current` is no JSON object.
Json applyImportMerge(const Json& current, const Json& imported,
                      const std::set<std::string>& acceptedIds, const Clock& clock);

/// The review as the page reads it: {"groups": [{kind, title, sectionType, newSectionId,
/// entries: [{id, field, title, detail}]}], "notImported": [{field, current, imported}]}.
Json importReviewJson(const ImportReview& review);

}  // namespace kestrova
