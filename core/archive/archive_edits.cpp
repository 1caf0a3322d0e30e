/*
 * Works out the edits the archive page makes to an archive held as JSON. Edits to the structure
 * copy the whole archive, change the copy and stamp it with touchArchive only once the change has
 * succeeded. Edits typed key by key instead return a small part edit: the changed profile, section
 * title or item, plus the touched meta. applyArchivePartEdit later writes that part edit into an
 * archive in place. Sections are found by id through sectionPosition and items by position, and
 * refusals are failed Results carrying a message.
 */
#include "archive/archive_edits.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "archive/file_x.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

// The refusal messages for a section id that matches no section and for an item position outside
// the items list.
constexpr const char* kUnknownSection = "板块不存在";
constexpr const char* kUnknownItem = "条目不存在";

Result<Json> refuse(std::string message) {
    return Result<Json>::failure(std::move(message));
}

// Every edit that copies the whole archive ends here, so the stamp is applied only after the
// change has been accepted.
Result<Json> touched(const Json& archive, const Clock& clock) {
    return Result<Json>::success(touchArchive(archive, clock));
}

// The member `key` of `object` as a list to edit; a missing or mistyped one becomes empty.
Json& editableList(Json& object, const char* key) {
    // operator[] creates the member as null when it is missing, so both a missing member and a
    // mistyped one end up as a fresh array.
    Json& list = object[key];
    if (!list.is_array()) {
        list = Json::array();
    }
    return list;
}

// A linear scan that returns the first match. The ids are compared as JSON values, so the number 7
// never matches the text "7". Sections without an id are skipped.
std::optional<std::size_t> sectionPosition(const Json& archive, const Json& sectionId) {
    const Json& sections = listMember(archive, "sections");
    for (std::size_t position = 0; position < sections.size(); ++position) {
        const Json* id = findMember(sections[position], "id");
        if (id != nullptr && *id == sectionId) {
            return position;
        }
    }
    return std::nullopt;
}

bool isPositionIn(const Json& list, std::int64_t position) {
    // The negative case is rejected first, so the cast to size_t cannot wrap a negative position
    // into a huge one.
    return position >= 0 && static_cast<std::size_t>(position) < list.size();
}

// A move that changes something: two different positions, both inside the list.
bool isEffectiveMove(const Json& list, std::int64_t from, std::int64_t to) {
    return from != to && isPositionIn(list, from) && isPositionIn(list, to);
}

// After the erase the list is one shorter, so `to` names the element's final position. For
// example, [a,b,c,d] moved from 0 to 2 becomes [b,c,d] and then [b,c,a,d], leaving a at index 2.
// When `to` is the last index, the insert appends.
void moveElement(Json& list, std::int64_t from, std::int64_t to) {
    Json moved = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(moved));
}

// Runs `change` on the section with that id inside a copy of the archive, and returns the
// copy touched, or the refusal of `change`.
Result<Json> editSection(const Json& archive, const Json& sectionId, const Clock& clock,
                         const std::function<std::optional<std::string>(Json& section)>& change) {
    const std::optional<std::size_t> position = sectionPosition(archive, sectionId);
    if (!position) {
        return refuse(kUnknownSection);
    }
    // `change` works on the copy, so a refusal leaves the caller's archive as it was.
    Json edited = archive;
    // The "sections" member is known to exist here, because sectionPosition found the id in it.
    if (std::optional<std::string> refusal = change(edited["sections"][*position])) {
        return refuse(std::move(*refusal));
    }
    return touched(edited, clock);
}

// The members of a section that the title rule reads (checkSectionTitle).
Json sectionHeadOf(const Json& section) {
    // Only these three members are copied, so the comparison never copies a section's items.
    Json head = Json::object();
    for (const char* member : {"id", "type", "title"}) {
        if (const Json* value = findMember(section, member)) {
            head[member] = *value;
        }
    }
    return head;
}

// `edit` of one part completed with the archive's meta touched.
Result<Json> partEdit(Json edit, const Json& archive, const Clock& clock) {
    // The meta is derived from the unchanged archive, because a part edit never holds a copy of
    // the archive.
    edit["meta"] = touchedMeta(archive, clock);
    return Result<Json>::success(std::move(edit));
}

// The edit of the profile that `change` makes of it; a profile that is no JSON object is an
// empty one first.
Result<Json> profileEdit(const Json& archive, const Clock& clock,
                         const std::function<void(Json& profile)>& change) {
    const Json* current = findMember(archive, "profile");
    // Only the profile is copied, not the whole archive.
    Json profile = current != nullptr && current->is_object() ? *current : Json::object();
    change(profile);
    return partEdit({{"part", "profile"}, {"profile", std::move(profile)}}, archive, clock);
}

// The edit of the item at `index` of the section with that id that `change` makes of it; an
// item that is no JSON object is an empty one first.
Result<Json> itemEdit(const Json& archive, const Json& sectionId, std::int64_t index,
                      const Clock& clock, const std::function<void(Json& item)>& change) {
    const std::optional<std::size_t> position = sectionPosition(archive, sectionId);
    if (!position) {
        return refuse(kUnknownSection);
    }
    // Indexing the const archive is valid here, because sectionPosition has just found this
    // section and its id.
    const Json& section = archive["sections"][*position];
    const Json& items = listMember(section, "items");
    if (!isPositionIn(items, index)) {
        return refuse(kUnknownItem);
    }
    const Json& current = items[static_cast<std::size_t>(index)];
    // The item is replaced by an empty object before `change` runs, so `change` can always assign
    // members to it.
    Json item = current.is_object() ? current : Json::object();
    change(item);
    return partEdit({{"part", "item"},
                     {"sectionId", section["id"]},
                     {"index", index},
                     {"item", std::move(item)}},
                    archive, clock);
}

// `text` without the Unicode white space at its end.
std::string withoutTrailingSpace(std::string_view text) {
    // `kept` is the end of the last code point that is not white space. For example, "ab  " leaves
    // kept at 2 and gives "ab", and text made only of white space gives "".
    std::size_t kept = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const Utf8Step step = decodeUtf8(text, offset);
        offset += step.length;
        if (!isUnicodeSpace(step.codePoint)) {
            kept = offset;
        }
    }
    return std::string(text.substr(0, kept));
}

std::string customSectionTitle(const Json& sections) {
    // With two custom sections already present, the new title is numbered 3. Deleting a section
    // can therefore lead to a repeated number, which checkSectionTitle then judges.
    const auto customs = std::count_if(sections.begin(), sections.end(), [](const Json& section) {
        return textMember(section, "type") == "custom";
    });
    return "自定义 " + std::to_string(customs + 1);
}

std::string customTypeIdNow(const Clock& clock) {
    // The milliseconds counted from the clock's epoch, taken from the injected Clock so that tests
    // can fix the value.
    const auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch());
    return "custom_" + std::to_string(milliseconds.count());
}

}  // namespace

Result<Json> profileFieldEdit(const Json& archive, std::string_view field, std::string_view value,
                              const Clock& clock) {
    // Only the fields that isProfileField accepts are allowed, so this edit cannot set arbitrary
    // profile members such as "links".
    if (!isProfileField(field)) {
        return refuse(kInvalidEditMessage);
    }
    return profileEdit(archive, clock,
                       [&](Json& profile) { profile[std::string(field)] = std::string(value); });
}

Result<Json> profileLinksEdit(const Json& archive, const Json& links, const Clock& clock) {
    // An empty array passes and clears every link. A single element that is not an object refuses
    // the whole list.
    if (!links.is_array() || !std::all_of(links.begin(), links.end(),
                                          [](const Json& link) { return link.is_object(); })) {
        return refuse(kInvalidEditMessage);
    }
    return profileEdit(archive, clock, [&](Json& profile) { profile["links"] = links; });
}

Result<Json> deleteProfileLink(const Json& archive, std::int64_t index, const Clock& clock) {
    const Json* profile = findMember(archive, "profile");
    if (profile == nullptr || !isPositionIn(listMember(*profile, "links"), index)) {
        return refuse("链接不存在");
    }
    Json edited = archive;
    // The index was checked against the same list on the original archive, so the erase cannot go
    // out of range.
    edited["profile"]["links"].erase(static_cast<std::size_t>(index));
    return touched(edited, clock);
}

Result<Json> sectionTitleEdit(const Json& archive, const Json& sectionId, std::string_view title,
                              const Clock& clock) {
    const std::optional<std::size_t> position = sectionPosition(archive, sectionId);
    if (!position) {
        return refuse(kUnknownSection);
    }
    const Json& section = archive["sections"][*position];
    // The section itself is left out of the comparison by its position as well as by its
    // id, so that a section whose id is no text is not compared with itself either. The
    // others are compared by what the rule reads, without their items: a keystroke in a title
    // costs the same however many items the archive holds.
    Json others = Json::array();
    const Json& sections = archive["sections"];
    for (std::size_t other = 0; other < sections.size(); ++other) {
        if (other != *position) {
            others.push_back(sectionHeadOf(sections[other]));
        }
    }
    // The pointer cannot be null here, because sectionPosition only matches a section that has an
    // id member.
    const Json* id = findMember(section, "id");
    const SectionCandidate candidate{
        id->is_string() ? std::optional<std::string>(id->get<std::string>()) : std::nullopt,
        textMember(section, "type"), std::string(title)};
    if (std::optional<std::string> refusal = checkSectionTitle(others, candidate)) {
        return refuse(std::move(*refusal));
    }
    // The part edit carries the section's stored id, which is the value applyArchivePartEdit looks
    // up again.
    return partEdit({{"part", "sectionTitle"}, {"sectionId", *id}, {"title", std::string(title)}},
                    archive, clock);
}

Result<Json> addArchiveSection(const Json& archive, std::string_view sectionType,
                               const Clock& clock) {
    // An unknown section type is refused before any title is computed.
    const std::optional<std::string_view> typeTitle = sectionTitleFor(sectionType);
    if (!typeTitle) {
        return refuse(kInvalidEditMessage);
    }
    const Json& sections = listMember(archive, "sections");
    const bool custom = sectionType == "custom";
    const std::string title = custom ? customSectionTitle(sections) : std::string(*typeTitle);
    // The candidate has no id, because the new section has none yet, so it is checked against
    // every existing section.
    if (std::optional<std::string> refusal =
            checkSectionTitle(sections, {std::nullopt, std::string(sectionType), title})) {
        return refuse(std::move(*refusal));
    }
    // A new section starts with one blank item of its type.
    Json section = {{"id", randomUuid()},
                    {"type", sectionType},
                    {"title", title},
                    {"items", Json::array({createBlankItem(sectionType)})}};
    if (custom) {
        section["customTypeId"] = customTypeIdNow(clock);
    }
    Json edited = archive;
    // An archive without a usable sections list gets a new list that contains only this section.
    editableList(edited, "sections").push_back(std::move(section));
    return touched(edited, clock);
}

Result<Json> moveArchiveSection(const Json& archive, std::int64_t from, std::int64_t to,
                                const Clock& clock) {
    // A move that changes nothing returns the archive as it is, neither copied nor stamped.
    if (!isEffectiveMove(listMember(archive, "sections"), from, to)) {
        return Result<Json>::success(archive);
    }
    Json edited = archive;
    moveElement(edited["sections"], from, to);
    return touched(edited, clock);
}

Result<Json> deleteArchiveSection(const Json& archive, const Json& sectionId, const Clock& clock) {
    const std::optional<std::size_t> position = sectionPosition(archive, sectionId);
    if (!position) {
        return refuse(kUnknownSection);
    }
    Json edited = archive;
    // The position comes from a search of the same list, so the erase removes exactly the matched
    // section.
    edited["sections"].erase(*position);
    return touched(edited, clock);
}

Result<Json> addSectionItem(const Json& archive, const Json& sectionId, const Clock& clock) {
    return editSection(archive, sectionId, clock, [](Json& section) {
        // A section without a text type passes textMember's result straight to createBlankItem.
        editableList(section, "items").push_back(createBlankItem(textMember(section, "type")));
        return std::optional<std::string>();
    });
}

Result<Json> moveSectionItem(const Json& archive, const Json& sectionId, std::int64_t from,
                             std::int64_t to, const Clock& clock) {
    const std::optional<std::size_t> position = sectionPosition(archive, sectionId);
    if (!position) {
        return refuse(kUnknownSection);
    }
    // The move is checked on the original archive before editSection copies it, so a move that
    // changes nothing costs no copy.
    if (!isEffectiveMove(listMember(archive["sections"][*position], "items"), from, to)) {
        return Result<Json>::success(archive);
    }
    return editSection(archive, sectionId, clock, [&](Json& section) {
        moveElement(section["items"], from, to);
        return std::optional<std::string>();
    });
}

Result<Json> deleteSectionItem(const Json& archive, const Json& sectionId, std::int64_t index,
                               const Clock& clock) {
    return editSection(archive, sectionId, clock, [&](Json& section) -> std::optional<std::string> {
        // An empty or missing items list refuses every index with the unknown-item message.
        if (!isPositionIn(listMember(section, "items"), index)) {
            return kUnknownItem;
        }
        section["items"].erase(static_cast<std::size_t>(index));
        return std::nullopt;
    });
}

Result<Json> itemFieldEdit(const Json& archive, const Json& sectionId, std::int64_t index,
                           std::string_view field, std::string_view value, const Clock& clock) {
    return itemEdit(archive, sectionId, index, clock,
                    [&](Json& item) { item[std::string(field)] = std::string(value); });
}

Result<Json> itemListEdit(const Json& archive, const Json& sectionId, std::int64_t index,
                          std::string_view field, std::string_view text, bool final,
                          const Clock& clock) {
    // `final` chooses how listFieldEntries reads the text, as described below.
    return itemEdit(archive, sectionId, index, clock,
                    [&](Json& item) { item[std::string(field)] = listFieldEntries(text, final); });
}

void applyArchivePartEdit(Json& archive, const Json& partEdit) {
    const std::string part = textMember(partEdit, "part");
    if (part == "profile") {
        archive["profile"] = partEdit["profile"];
    } else {
        Json& section =
            archive["sections"][sectionPosition(archive, partEdit["sectionId"]).value()];
        if (part == "sectionTitle") {
            section["title"] = partEdit["title"];
        } else {
            // Any part other than "profile" or "sectionTitle" is taken to be an item edit, and its
            // index must still lie inside the items list.
            section["items"][partEdit["index"].get<std::size_t>()] = partEdit["item"];
        }
    }
    // Every branch replaces the meta, so the stamp travels with the part.
    archive["meta"] = partEdit["meta"];
}

Json listFieldEntries(std::string_view text, bool final) {
    Json entries = Json::array();
    std::size_t start = 0;
    // The condition `<=` makes text ending in a newline yield one last empty line, and empty text
    // yields one line. For example, while typing "a\nb\n" gives ["a","b",""], and when the field
    // is left it gives ["a","b"].
    while (start <= text.size()) {
        // find returns npos on the last line, and min clamps that to the text's end.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (!final) {
            entries.push_back(withoutTrailingSpace(line));
        } else if (std::string entry = trim(line); !entry.empty()) {
            entries.push_back(std::move(entry));
        }
        // After the last line, start becomes size+1 and the loop ends.
        start = end + 1;
    }
    return entries;
}

}  // namespace kestrova
