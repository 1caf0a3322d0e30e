// "加入简历": an archive item, or one skill of a skill list, put into the resume as one next
// document. The archive is only read.
#include <algorithm>
#include <string>

#include "match/archive_items.hpp"
#include "match/job_match.hpp"
#include "resume/diagnostics.hpp"
#include "resume/fact_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

/// The archive's section and item that `source` names, when the archive still holds them.
struct HeldSource {
    const Json* section = nullptr;
    const Json* item = nullptr;
};

bool itemIsSource(const Json& section, const Json& item, const ArchiveSource& source) {
    if (!source.skill.empty()) {
        return textMember(section, "type") == "skill" &&
               skillNamedIn(textMember(item, "items"), source.skill).has_value();
    }
    return archiveItemLabel(textMember(section, "type"), item) == source.label;
}

std::optional<HeldSource> findSource(const Json& archive, const ArchiveSource& source) {
    for (const Json& section : listMember(archive, "sections")) {
        if (textMember(section, "id") != source.sectionId) {
            continue;
        }
        const Json& items = listMember(section, "items");
        if (source.item >= 0 && static_cast<std::size_t>(source.item) < items.size() &&
            itemIsSource(section, items[source.item], source)) {
            return HeldSource{&section, &items[source.item]};
        }
        const auto moved = std::find_if(items.begin(), items.end(), [&](const Json& item) {
            return itemIsSource(section, item, source);
        });
        if (moved != items.end()) {
            return HeldSource{&section, &*moved};
        }
    }
    return std::nullopt;
}

/// Whether a visible skill section of the resume lists the skill.
bool resumeShowsSkill(const Json& visible, const std::string& skill) {
    for (const Json& section : visible) {
        if (textMember(section, "type") != "skill") {
            continue;
        }
        for (const Json& item : listMember(section, "items")) {
            if (skillNamedIn(textMember(item, "items"), skill)) {
                return true;
            }
        }
    }
    return false;
}

/// The separator a skill list is written with: the first of "、", "，", ",", "/", ";" it uses.
std::string separatorOf(const std::string& itemsText) {
    static constexpr std::string_view kSeparators[] = {"、",  "，", ", ", ",",
                                                       " / ", "/",  "；", ";"};
    for (const std::string_view separator : kSeparators) {
        if (itemsText.find(separator) != std::string::npos) {
            return std::string(separator);
        }
    }
    return "、";
}

/// `skill` added to the skill item of the archive item's category, or as a new item of it.
void addSkill(Json& items, const Json& archiveItem, const std::string& skill) {
    const std::string category = factMatchKey(textMember(archiveItem, "category"));
    for (Json& item : items) {
        if (item.is_object() && factMatchKey(textMember(item, "category")) == category) {
            std::string listed = trim(textMember(item, "items"));
            if (!skillNamedIn(listed, skill)) {
                item["items"] = listed.empty() ? skill : listed + separatorOf(listed) + skill;
            }
            return;
        }
    }
    items.push_back(Json{{"category", textMember(archiveItem, "category")}, {"items", skill}});
}

/// What the section of the archive adds to a resume that has none of its kind: itself, with
/// only `item`.
Json sectionWithOnly(const Json& archiveSection, Json item) {
    Json section = {{"id", archiveSection["id"]},
                    {"type", textMember(archiveSection, "type")},
                    {"title", textMember(archiveSection, "title")},
                    {"visible", true},
                    {"items", Json::array({std::move(item)})}};
    if (const Json* custom = findMember(archiveSection, "customTypeId")) {
        section["customTypeId"] = *custom;
    }
    return section;
}

/// The resume's section with the archive section's id, else its first of the same kind.
Json* targetSection(Json& sections, const Json& archiveSection) {
    const auto withId = std::find_if(sections.begin(), sections.end(), [&](const Json& section) {
        return section.is_object() && section.value("id", Json()) == archiveSection["id"];
    });
    if (withId != sections.end()) {
        return &*withId;
    }
    const std::string type = textMember(archiveSection, "type");
    const auto sameKind = std::find_if(sections.begin(), sections.end(), [&](const Json& section) {
        return textMember(section, "type") == type;
    });
    return sameKind == sections.end() ? nullptr : &*sameKind;
}

/// The section visible, and in the section order when the resume keeps one.
void showSection(ResumeDocument& resume, Json& section) {
    section["visible"] = true;
    Json& layout = resume["layout"];
    if (!layout.is_object() || !layout.contains("sectionOrder") ||
        !layout["sectionOrder"].is_array() || layout["sectionOrder"].empty()) {
        return;
    }
    Json& order = layout["sectionOrder"];
    if (std::find(order.begin(), order.end(), section["id"]) == order.end()) {
        order.push_back(section["id"]);
    }
}

}  // namespace

bool archiveHoldsSource(const Json& archive, const ArchiveSource& source) {
    return findSource(archive, source).has_value();
}

std::optional<ResumeDocument> resumeWithArchiveSource(const ResumeDocument& resume,
                                                      const Json& archive,
                                                      const ArchiveSource& source,
                                                      const Clock& clock) {
    const std::optional<HeldSource> held = findSource(archive, source);
    if (!resume.is_object() || !held) {
        return std::nullopt;
    }
    const Json& archiveSection = *held->section;
    const std::string type = textMember(archiveSection, "type");
    const Json visible = visibleSections(resume);
    const std::string skill =
        source.skill.empty() ? "" : *skillNamedIn(textMember(*held->item, "items"), source.skill);
    if (skill.empty() ? sectionsShowItem(visible, type, *held->item)
                      : resumeShowsSkill(visible, skill)) {
        return std::nullopt;
    }
    ResumeDocument next = resume;
    Json& sections = next["content"]["sections"];
    Json* section = targetSection(sections, archiveSection);
    if (section == nullptr) {
        Json item = skill.empty()
                        ? *held->item
                        : Json{{"category", textMember(*held->item, "category")}, {"items", skill}};
        sections.push_back(sectionWithOnly(archiveSection, std::move(item)));
        section = &sections.back();
    } else if (!section->contains("items") || !(*section)["items"].is_array()) {
        (*section)["items"] = Json::array();
    }
    Json& items = (*section)["items"];
    if (!skill.empty()) {
        addSkill(items, *held->item, skill);
    } else if (std::none_of(items.begin(), items.end(),
                            [&](const Json& item) { return sameItem(type, item, *held->item); })) {
        items.push_back(*held->item);
    }
    showSection(next, *section);
    next["meta"]["updatedAt"] = nowIso(clock);
    return next;
}

}  // namespace kestrova
