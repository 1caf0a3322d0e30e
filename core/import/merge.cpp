/*
 * Merges an imported archive into the open one without overwriting what the user already has. An
 * imported section joins the first current section of its type (custom ones also by title), or is
 * appended with a fresh id. Profile members fill only blank current ones, links are appended
 * unless already present, and custom section types are added when their typeId is new.
 * linksAddedByMerge and profileFieldsFilledByMerge apply the same rules mergeProfile applies, so a
 * caller can tell in advance what will change.
 */
#include "import/merge.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "archive/file_x.hpp"
#include "import/loose_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/truthy.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

using import_text::memberText;

// A link row that says something: a label or an address.
bool isFilledLink(const Json& link) {
    // A row whose label and url are both missing or falsy, such as two empty strings, is blank.
    return isTruthy(findMember(link, "label")) || isTruthy(findMember(link, "url"));
}

Json filledLinks(const Json& links) {
    Json filled = Json::array();
    for (const Json& link : links) {
        if (isFilledLink(link)) {
            filled.push_back(link);
        }
    }
    return filled;
}

bool sameLink(const Json& a, const Json& b) {
    return memberText(findMember(a, "label")) == memberText(findMember(b, "label")) &&
           memberText(findMember(a, "url")) == memberText(findMember(b, "url"));
}

// The links of the merged profile; nothing when they stay as they were.
std::optional<Json> mergedLinks(const Json& current, const Json& imported) {
    // When no imported link is filled, the current list stays exactly as it was, blank rows
    // included. Otherwise the result also drops the current blank rows.
    if (filledLinks(imported).empty()) {
        return std::nullopt;
    }
    Json merged = filledLinks(current);
    // The indices point into the imported list as given, not into its filled subset, so they index
    // `imported` directly.
    for (const std::size_t index : linksAddedByMerge(current, imported)) {
        merged.push_back(imported[index]);
    }
    return merged;
}

// Whether the merge takes the imported profile member `key`: any but the links, where the
// current value is blank as text and the imported one is not.
bool fillsProfileField(const Json& current, const std::string& key, const Json& value) {
    // Links are left to mergeProfile's list handling. A current "  " is blank and gets filled,
    // while a current 0 reads as "0" and stays.
    return key != "links" && isBlank(memberText(findMember(current, key))) &&
           !isBlank(memberText(&value));
}

bool holdsOneEmptyItem(const Json& items) {
    return items.size() == 1 && isBlankItem(items[0]);
}

void joinSection(Json& partner, const Json& importedSection) {
    Json items = listMember(partner, "items");
    const Json added = withoutBlankItems(listMember(importedSection, "items"));
    // A non-custom section holding a single blank item has that item replaced by the imported
    // ones, but only when there are some. Custom sections always append.
    const bool replaceDefault = textMember(partner, "type") != "custom" && holdsOneEmptyItem(items);
    if (replaceDefault) {
        if (!added.empty()) {
            items = added;
        }
    } else {
        // Blank imported items were already dropped in both branches.
        items.insert(items.end(), added.begin(), added.end());
    }
    partner["items"] = std::move(items);
}

Json mergedSections(const Json& current, const Json& imported) {
    Json sections = listMember(current, "sections");
    for (const Json& importedSection : listMember(imported, "sections")) {
        if (!importedSection.is_object()) {
            continue;
        }
        if (const auto partner = mergePartnerIndex(sections, importedSection)) {
            joinSection(sections[*partner], importedSection);
            continue;
        }
        Json appended = importedSection;
        // A fresh id keeps section ids unique, since the imported id could equal one already
        // present.
        appended["id"] = randomUuid();
        sections.push_back(std::move(appended));
    }
    return sections;
}

Json typeIdOf(const Json& entry) {
    const Json* typeId = findMember(entry, "typeId");
    return typeId == nullptr ? Json() : *typeId;
}

Json mergedCustomSectionTypes(const Json& current, const Json& imported) {
    const Json& known = listMember(current, "customSectionTypes");
    Json merged = known;
    for (const Json& entry : listMember(imported, "customSectionTypes")) {
        // A missing typeId compares as null, so it matches a current entry that also lacks one.
        const bool seen = std::any_of(known.begin(), known.end(), [&entry](const Json& old) {
            return typeIdOf(old) == typeIdOf(entry);
        });
        if (!seen) {
            merged.push_back(entry);
        }
    }
    return merged;
}

}  // namespace

std::vector<std::size_t> linksAddedByMerge(const Json& currentLinks, const Json& importedLinks) {
    std::vector<std::size_t> added;
    if (!importedLinks.is_array()) {
        return added;
    }
    const Json known = filledLinks(currentLinks);
    for (std::size_t index = 0; index < importedLinks.size(); ++index) {
        const Json& link = importedLinks[index];
        // Equality is by label and url as text, against the current filled links only.
        const bool seen = std::any_of(known.begin(), known.end(),
                                      [&link](const Json& old) { return sameLink(old, link); });
        if (isFilledLink(link) && !seen) {
            added.push_back(index);
        }
    }
    return added;
}

std::optional<std::size_t> mergePartnerIndex(const Json& sections, const Json& importedSection) {
    const std::string type = textMember(importedSection, "type");
    const bool custom = type == "custom";
    for (std::size_t index = 0; index < sections.size(); ++index) {
        const Json& section = sections[index];
        // The first match wins. For "custom" the titles must also match: two custom sections
        // titled "Awards" join, while "Awards" and "Prizes" do not.
        if (section.is_object() && textMember(section, "type") == type &&
            (!custom || textMember(section, "title") == textMember(importedSection, "title"))) {
            return index;
        }
    }
    return std::nullopt;
}

std::vector<std::string> profileFieldsFilledByMerge(const Json& current, const Json& imported) {
    std::vector<std::string> filled;
    if (!imported.is_object()) {
        return filled;
    }
    for (const auto& [key, value] : imported.items()) {
        if (fillsProfileField(current, key, value)) {
            filled.push_back(key);
        }
    }
    return filled;
}

Json mergeProfile(const Json& current, const Json& imported) {
    // A current profile that is no object starts empty, so imported members fill it.
    Json merged = current.is_object() ? current : Json::object();
    if (!imported.is_object()) {
        return merged;
    }
    for (const auto& [key, value] : imported.items()) {
        if (key == "links") {
            const Json& importedLinks = listMember(imported, "links");
            if (std::optional<Json> links =
                    mergedLinks(listMember(merged, "links"), importedLinks)) {
                merged["links"] = std::move(*links);
            }
        } else if (fillsProfileField(merged, key, value)) {
            merged[key] = value;
        }
    }
    return merged;
}

Json mergeImportedArchive(const Json& current, const Json& imported, const Clock& clock) {
    if (!current.is_object()) {
        // Only the current archive is checked here; the imported one is read through listMember
        // and objectMember.
        throw std::invalid_argument("mergeImportedArchive: the current archive is no object");
    }
    Json merged = current;
    merged["sections"] = mergedSections(current, imported);
    merged["profile"] =
        mergeProfile(objectMember(current, "profile"), objectMember(imported, "profile"));
    merged["customSectionTypes"] = mergedCustomSectionTypes(current, imported);
    return touchArchive(merged, clock);
}

}  // namespace kestrova
