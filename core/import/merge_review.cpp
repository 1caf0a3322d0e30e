/*
 * Builds the review of an import using the same helpers the merge uses
 * (profileFieldsFilledByMerge, linksAddedByMerge, mergePartnerIndex, isBlankItem), then applies
 * the user's choices. planImportMerge and summarizeImport both go through reviewOf, which adds the
 * profile and link groups first and the section groups after them. Every entry id comes only from
 * positions in the imported archive. applyImportMerge rebuilds the plan to learn every planned id.
 * It then strips from a copy of the import each planned id that was not accepted, and passes the
 * trimmed import to mergeImportedArchive, so the review and the merge follow one set of rules.
 */
#include "import/merge_review.hpp"

#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "archive/file_x.hpp"
#include "import/loose_text.hpp"
#include "import/merge.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// How far a row's texts go before they are cut with "…" (UTF-16 units, as the page counts).
constexpr std::size_t kTitleUnits = 60;
constexpr std::size_t kDetailUnits = 120;

// The members that describe an item of a kind on a second line, below the member that names
// it (its form's title member); "period" stands for start and end together.
struct ItemDetails {
    // The section kind, compared exactly with the section's "type" text.
    std::string_view type;
    // Order matters: the parts join the second line in this order, and when the naming member is
    // blank the first non-empty part becomes the title.
    std::vector<std::string_view> details;
};

// A linear search of a small fixed table. A kind that is not listed, the empty type included, gets
// the shared empty list, so its items show only a title. Both lists are static, so the returned
// reference stays valid after the call.
const std::vector<std::string_view>& detailsOf(std::string_view type) {
    static const std::vector<ItemDetails> table = {
        {"summary", {}},
        {"education", {"degree", "major", "period"}},
        {"experience", {"title", "period", "location"}},
        {"project", {"role", "period"}},
        {"skill", {"items", "level"}},
        {"certificate", {"issuer", "date"}},
        {"language", {"level"}},
        {"award", {"issuer", "date"}},
        {"publication", {"venue", "date"}},
        {"interest", {"description"}},
        {"custom", {"rightPlain", "leftPlain"}},
    };
    static const std::vector<std::string_view> none;
    for (const ItemDetails& entry : table) {
        if (entry.type == type) {
            return entry.details;
        }
    }
    return none;
}

// A value as one line: runs of white space (line breaks too) become one space; a list
// becomes its non-blank elements joined by "；".
std::string lineOf(const Json* value) {
    // A list's elements are trimmed one by one and blank ones dropped, e.g. ["C++", " ", "Go"]
    // gives "C++；Go" before the spacing pass below.
    std::string text;
    if (value != nullptr && value->is_array()) {
        for (const Json& element : *value) {
            const std::string part = trim(import_text::memberText(&element));
            if (!part.empty()) {
                text += text.empty() ? part : "；" + part;
            }
        }
    } else {
        text = import_text::memberText(value);
    }
    // Collapses white space by code point. A space is set pending only once something has been
    // written, and it is emitted only before the next non-space, so leading and trailing runs
    // vanish: "  a \n b  " gives "a b".
    std::string line;
    bool pendingSpace = false;
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        if (isUnicodeSpace(step.codePoint)) {
            pendingSpace = !line.empty();
        } else {
            if (pendingSpace) {
                line += ' ';
                pendingSpace = false;
            }
            line.append(text, offset, step.length);
        }
        offset += step.length;
    }
    return line;
}

// Lengths are counted in UTF-16 units. An over-long line keeps maxUnits - 1 units and then "…",
// which is one unit, so a 61-unit title cut to 60 becomes 59 units plus "…".
std::string cutLine(const std::string& line, std::size_t maxUnits) {
    if (utf16Length(line) <= maxUnits) {
        return line;
    }
    return utf16Cut(line, maxUnits - 1) + "…";
}

// Each side is flattened by lineOf. The dash appears only when both sides are filled: start "2019"
// with end "2021" gives "2019 – 2021", start "2019" with a blank end gives "2019", and two blanks
// give "".
std::string periodOf(const Json& item) {
    const std::string start = lineOf(findMember(item, "start"));
    const std::string end = lineOf(findMember(item, "end"));
    if (start.empty() || end.empty()) {
        return start + end;
    }
    return start + " – " + end;
}

// "period" is not a real member; it is built from start and end together.
std::string detailPart(const Json& item, std::string_view member) {
    return member == "period" ? periodOf(item) : lineOf(findMember(item, member));
}

// The first non-blank member of an item, for items whose naming member is blank.
std::string firstFilledMember(const Json& item) {
    // An item that is not an object, such as a bare string, is shown as itself. For an object,
    // members are tried in the Json's iteration order and the first non-blank one wins.
    if (!item.is_object()) {
        return lineOf(&item);
    }
    for (const auto& [key, value] : item.items()) {
        std::string line = lineOf(&value);
        if (!line.empty()) {
            return line;
        }
    }
    return {};
}

// The title comes from the form's naming member. A kind with no form starts with an empty title
// and falls to the fallbacks below. Example: an experience item with a blank naming member, title
// "Engineer", start "2020" and end "2022" gets parts ["Engineer", "2020 – 2022"]. The first part
// moves up to become the title, leaving the detail "2020 – 2022".
ImportReviewEntry itemEntry(std::string id, std::string_view type, const Json& item) {
    const ItemForm* form = itemFormOf(type);
    std::string title =
        form == nullptr ? std::string() : lineOf(findMember(item, form->titleMember));
    std::vector<std::string> parts;
    for (const std::string_view member : detailsOf(type)) {
        if (std::string part = detailPart(item, member); !part.empty()) {
            parts.push_back(std::move(part));
        }
    }
    // Without its naming member, the first thing that describes the item names it.
    if (title.empty() && !parts.empty()) {
        title = std::move(parts.front());
        parts.erase(parts.begin());
    } else if (title.empty()) {
        title = firstFilledMember(item);
    }
    std::string detail;
    for (const std::string& part : parts) {
        detail += detail.empty() ? part : " · " + part;
    }
    // field stays "" for items; only profile entries name a member.
    return ImportReviewEntry{
        std::move(id), {}, cutLine(title, kTitleUnits), cutLine(detail, kDetailUnits)};
}

// Positions in the imported archive only, so planning and applying against the same import produce
// the same ids.
std::string itemId(std::size_t section, std::size_t item) {
    return "item:" + std::to_string(section) + ":" + std::to_string(item);
}

std::string newSectionId(std::size_t section) {
    return "section:" + std::to_string(section);
}

// Blank items get no entry but still count toward the index, so for items [blank, X] the single
// entry is "item:{section}:1". acceptedSection relies on this: an item id that is absent from the
// plan marks an item the merge rules decide.
std::vector<ImportReviewEntry> itemEntries(std::size_t sectionIndex, const Json& section) {
    std::vector<ImportReviewEntry> entries;
    const std::string type = textMember(section, "type");
    const Json& items = listMember(section, "items");
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (!isBlankItem(items[index])) {
            entries.push_back(itemEntry(itemId(sectionIndex, index), type, items[index]));
        }
    }
    return entries;
}

// A blank title falls back to the kind's default title, or to the raw type when the kind has none.
ImportReviewGroup sectionGroup(const Json& section) {
    const std::string type = textMember(section, "type");
    std::string title = lineOf(findMember(section, "title"));
    if (title.empty()) {
        title = std::string(sectionTitleFor(type).value_or(type));
    }
    return ImportReviewGroup{"section", cutLine(title, kTitleUnits), type, {}, {}};
}

// The fields group lists what mergeProfile would fill, showing the imported value. The links group
// lists what it would append, with ids from the link's position in the imported list. A link
// without a label shows its url as the title and leaves the detail "".
void addProfileGroups(ImportReview& review, const Json& current, const Json& imported) {
    ImportReviewGroup fields{"profile", {}, {}, {}, {}};
    for (const std::string& key : profileFieldsFilledByMerge(current, imported)) {
        fields.entries.push_back(ImportReviewEntry{
            "profile:" + key, key, cutLine(lineOf(findMember(imported, key)), kDetailUnits), {}});
    }
    ImportReviewGroup links{"links", {}, {}, {}, {}};
    const Json& importedLinks = listMember(imported, "links");
    for (const std::size_t index : linksAddedByMerge(listMember(current, "links"), importedLinks)) {
        const Json& link = importedLinks[index];
        std::string label = lineOf(findMember(link, "label"));
        std::string url = lineOf(findMember(link, "url"));
        if (label.empty()) {
            label = std::exchange(url, {});
        }
        links.entries.push_back(ImportReviewEntry{"link:" + std::to_string(index),
                                                  {},
                                                  cutLine(label, kTitleUnits),
                                                  cutLine(url, kDetailUnits)});
    }
    // Fields come before links, and an empty group is not added at all.
    for (ImportReviewGroup* group : {&fields, &links}) {
        if (!group->entries.empty()) {
            review.groups.push_back(std::move(*group));
        }
    }
}

// The imported profile fields that differ from values the archive has, which the merge keeps.
std::vector<ImportKeptField> keptProfileFields(const Json& current, const Json& imported) {
    // Values are compared as trimmed text, so a value that differs only in surrounding spaces is
    // not reported. "links" is never compared. kNoMembers makes a non-object import iterate over
    // nothing.
    std::vector<ImportKeptField> kept;
    static const Json kNoMembers = Json::object();
    for (const auto& [key, value] : (imported.is_object() ? imported : kNoMembers).items()) {
        const std::string ours = trim(import_text::memberText(findMember(current, key)));
        const std::string theirs = trim(import_text::memberText(&value));
        if (key != "links" && !ours.empty() && !theirs.empty() && ours != theirs) {
            kept.push_back(ImportKeptField{key,
                                           cutLine(lineOf(findMember(current, key)), kTitleUnits),
                                           cutLine(lineOf(&value), kTitleUnits)});
        }
    }
    return kept;
}

// The section groups of a review. Joining: an imported section's items go to the section
// the merge puts them in (mergePartnerIndex over the sections as they grow); otherwise
// every imported section stands alone, as in an archive imported as new.
void addSectionGroups(ImportReview& review, const Json& current, const Json& imported,
                      bool joining) {
    // A working copy of the sections that grows the way the merge's sections do. A later imported
    // section of the same kind can therefore join one appended by an earlier step, as
    // mergeImportedArchive does. When not joining, the copy starts empty and no partner is sought,
    // so each object section becomes a new group.
    Json sections = joining ? listMember(current, "sections") : Json::array();
    // The groups by the position of their section in the merged archive.
    std::map<std::size_t, ImportReviewGroup> groups;
    const Json& importedSections = listMember(imported, "sections");
    for (std::size_t index = 0; index < importedSections.size(); ++index) {
        const Json& section = importedSections[index];
        // A non-object section gets no group, but its index still counts toward later ids.
        if (!section.is_object()) {
            continue;
        }
        std::optional<std::size_t> partner =
            joining ? mergePartnerIndex(sections, section) : std::nullopt;
        std::vector<ImportReviewEntry> entries = itemEntries(index, section);
        // With no partner the section is appended whole and gets a group with its own
        // newSectionId, even when it holds no non-empty items. A joining section with nothing to
        // add produces no group. A partner that already has a group, from an earlier imported
        // section or an appended one, collects the new entries after the existing ones.
        if (!partner) {
            partner = sections.size();
            sections.push_back(section);
            groups[*partner] = sectionGroup(section);
            groups[*partner].newSectionId = newSectionId(index);
        } else if (entries.empty()) {
            continue;
        } else if (!groups.contains(*partner)) {
            groups[*partner] = sectionGroup(sections[*partner]);
        }
        std::vector<ImportReviewEntry>& into = groups[*partner].entries;
        into.insert(into.end(), std::make_move_iterator(entries.begin()),
                    std::make_move_iterator(entries.end()));
    }
    for (auto& [position, group] : groups) {
        review.groups.push_back(std::move(group));
    }
}

// Both the profile groups and the section groups read the same two archives.
ImportReview reviewOf(const Json& current, const Json& imported, bool joining) {
    ImportReview review;
    addProfileGroups(review, objectMember(current, "profile"), objectMember(imported, "profile"));
    addSectionGroups(review, current, imported, joining);
    return review;
}

// The imported profile without the fields and links the user left out.
Json acceptedProfile(const Json& profile, const std::set<std::string>& planned,
                     const std::set<std::string>& accepted) {
    // Only a planned id that was not accepted removes anything. Unplanned ids, such as a link the
    // merge would skip anyway or a field the archive already holds, stay in the copy so that the
    // merge rules decide them. Accepted ids that are not in the plan have no effect.
    const auto leftOut = [&](const std::string& id) {
        return planned.contains(id) && !accepted.contains(id);
    };
    Json kept = Json::object();
    for (const auto& [key, value] : profile.items()) {
        // Links are filtered by position in the imported list. A non-array "links" is treated as
        // an ordinary member whose id "profile:links" is never planned, so it is kept.
        if (key == "links" && value.is_array()) {
            Json links = Json::array();
            for (std::size_t index = 0; index < value.size(); ++index) {
                if (!leftOut("link:" + std::to_string(index))) {
                    links.push_back(value[index]);
                }
            }
            kept[key] = std::move(links);
        } else if (!leftOut("profile:" + key)) {
            kept[key] = value;
        }
    }
    return kept;
}

// An imported section with only the items the user kept; nothing when the section is left
// out: a new section unchecked, or one joining another with none of its items kept.
std::optional<Json> acceptedSection(const Json& section, std::size_t index,
                                    const std::set<std::string>& planned,
                                    const std::set<std::string>& accepted) {
    // An unchecked new section is dropped together with all its items. If a later section in the
    // plan joined that dropped section, the merge finds no partner for it and appends it whole,
    // carrying only its kept items.
    const bool appended = planned.contains(newSectionId(index));
    if (appended && !accepted.contains(newSectionId(index))) {
        return std::nullopt;
    }
    const Json& items = listMember(section, "items");
    Json keptItems = Json::array();
    bool keepsFilledItem = false;
    for (std::size_t item = 0; item < items.size(); ++item) {
        const std::string id = itemId(index, item);
        // Blank items have no planned id and are always kept. Planned items are kept only when
        // accepted. Example: a joining section with items [blank, A, B] where A is accepted and B
        // is not becomes [blank, A].
        if (!planned.contains(id)) {
            keptItems.push_back(items[item]);  // an empty item: the merge rules decide
        } else if (accepted.contains(id)) {
            keptItems.push_back(items[item]);
            keepsFilledItem = true;
        }
    }
    // A section that only joins another and keeps no filled item would add nothing, so it is left
    // out entirely.
    if (!appended && !keepsFilledItem) {
        return std::nullopt;
    }
    Json kept = section;
    // A section that had no "items" member gets none added.
    if (section.contains("items")) {
        kept["items"] = std::move(keptItems);
    }
    return kept;
}

}  // namespace

ImportReview planImportMerge(const Json& current, const Json& imported) {
    // Joining mode: sections are matched against the current archive as it grows.
    ImportReview review = reviewOf(current, imported, true);
    review.notImported =
        keptProfileFields(objectMember(current, "profile"), objectMember(imported, "profile"));
    return review;
}

ImportReview summarizeImport(const Json& imported) {
    // An empty current archive and no joining, so every object section appears as a new group with
    // the id "section:{index}".
    return reviewOf(Json::object(), imported, false);
}

std::set<std::string> allReviewIds(const ImportReview& review) {
    std::set<std::string> ids;
    for (const ImportReviewGroup& group : review.groups) {
        if (!group.newSectionId.empty()) {
            ids.insert(group.newSectionId);
        }
        for (const ImportReviewEntry& entry : group.entries) {
            ids.insert(entry.id);
        }
    }
    return ids;
}

Json applyImportMerge(const Json& current, const Json& imported,
                      const std::set<std::string>& acceptedIds, const Clock& clock) {
    // The plan is recomputed from the same inputs, so its ids match the ones the user saw as long
    // as both archives are unchanged.
    const std::set<std::string> planned = allReviewIds(planImportMerge(current, imported));
    // A non-object import is read as an empty one; mergeImportedArchive still rejects a non-object
    // current archive.
    Json kept = imported.is_object() ? imported : Json::object();
    if (const Json* profile = findMember(kept, "profile"); profile && profile->is_object()) {
        kept["profile"] = acceptedProfile(*profile, planned, acceptedIds);
    }
    if (const Json* sections = findMember(kept, "sections"); sections && sections->is_array()) {
        Json keptSections = Json::array();
        for (std::size_t index = 0; index < sections->size(); ++index) {
            const Json& section = (*sections)[index];
            // Non-object sections pass through untouched; they received no ids, so the merge
            // decides what happens to them.
            if (!section.is_object()) {
                keptSections.push_back(section);
            } else if (std::optional<Json> accepted =
                           acceptedSection(section, index, planned, acceptedIds)) {
                keptSections.push_back(std::move(*accepted));
            }
        }
        kept["sections"] = std::move(keptSections);
    }
    return mergeImportedArchive(current, kept, clock);
}

// Every member is written even when empty, as "", so the page always finds the same keys.
Json importReviewJson(const ImportReview& review) {
    Json groups = Json::array();
    for (const ImportReviewGroup& group : review.groups) {
        Json entries = Json::array();
        for (const ImportReviewEntry& entry : group.entries) {
            entries.push_back(Json{{"id", entry.id},
                                   {"field", entry.field},
                                   {"title", entry.title},
                                   {"detail", entry.detail}});
        }
        groups.push_back(Json{{"kind", group.kind},
                              {"title", group.title},
                              {"sectionType", group.sectionType},
                              {"newSectionId", group.newSectionId},
                              {"entries", std::move(entries)}});
    }
    Json notImported = Json::array();
    for (const ImportKeptField& kept : review.notImported) {
        notImported.push_back(
            Json{{"field", kept.field}, {"current", kept.current}, {"imported", kept.imported}});
    }
    return Json{{"groups", std::move(groups)}, {"notImported", std::move(notImported)}};
}

}  // namespace kestrova
