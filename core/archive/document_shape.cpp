#include "archive/document_shape.hpp"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

#include "archive/archive_edits.hpp"
#include "archive/file_x.hpp"
#include "util/json_access.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

// The kind whose item form an unknown section type borrows: the page draws such items as
// items of a custom section.
constexpr std::string_view kFallbackKind = "custom";

// Makes member `key` of `object` text when it is there.
void shapeTextMember(Json& object, std::string_view key) {
    const auto member = object.find(std::string(key));
    if (member != object.end() && !member->is_string()) {
        *member = shapedText(*member);
    }
}

// A value where a list of texts belongs. Empty texts in a list stay: the archive page keeps
// them while the user types a new line.
Json shapedTextList(const Json& value) {
    if (value.is_string()) {
        // Read as the archive page reads a list field when it is left.
        return listFieldEntries(value.get_ref<const std::string&>(), true);
    }
    Json list = Json::array();
    if (value.is_array()) {
        for (const Json& element : value) {
            if (!element.is_null()) {
                list.push_back(element.is_string() ? element : Json(shapedText(element)));
            }
        }
    } else if (!value.is_null()) {
        list.push_back(shapedText(value));
    }
    return list;
}

// An item shaped by `form`, the blank item of its kind (whose texts and lists name the
// item's text and list members); null when nothing of it can be kept.
Json shapedItem(const Json& item, const Json& form) {
    if (item.is_string() || item.is_number() || item.is_boolean()) {
        for (const auto& [key, blank] : form.items()) {
            if (blank.is_string()) {
                return Json{{key, shapedText(item)}};
            }
        }
        return nullptr;
    }
    if (!item.is_object()) {
        return nullptr;
    }
    Json shaped = item;
    for (const auto& [key, blank] : form.items()) {
        const auto member = shaped.find(key);
        if (member == shaped.end()) {
            continue;
        }
        if (blank.is_array()) {
            *member = shapedTextList(*member);
        } else if (!member->is_string()) {
            *member = shapedText(*member);
        }
    }
    return shaped;
}

// The blank item whose members give the shape of the items of a section of `type`.
Json blankItemShapeOf(std::string_view type) {
    return createBlankItem(sectionTitleFor(type) ? type : kFallbackKind);
}

Json shapedItems(const Json& items, std::string_view type) {
    const Json form = blankItemShapeOf(type);
    Json list = Json::array();
    // A lone item (an object, or a text) where the list belongs is a list of one.
    const Json single = items.is_null() ? Json::array() : Json::array({items});
    for (const Json& item : items.is_array() ? items : single) {
        Json shaped = shapedItem(item, form);
        if (!shaped.is_null()) {
            list.push_back(std::move(shaped));
        }
    }
    return list;
}

// The section's id as text, or "" when it has none usable.
std::string idText(const Json& section) {
    const Json* id = findMember(section, "id");
    if (id == nullptr || !(id->is_string() || id->is_number())) {
        return {};
    }
    return shapedText(*id);
}

Json shapedSection(Json section, std::set<std::string>& taken) {
    std::string id = idText(section);
    if (id.empty() || !taken.insert(id).second) {
        id = randomUuid();
        taken.insert(id);
    }
    section["id"] = std::move(id);
    const Json* type = findMember(section, "type");
    if (type == nullptr || !type->is_string()) {
        section["type"] = std::string(kFallbackKind);
    }
    const std::string kind = section["type"].get<std::string>();
    if (!section.contains("title")) {
        section["title"] = std::string(sectionTitleFor(kind).value_or(""));
    }
    shapeTextMember(section, "title");
    section["items"] = shapedItems(section.contains("items") ? section["items"] : Json(), kind);
    shapeTextMember(section, "customTypeId");
    return section;
}

Json shapedLink(const Json& link) {
    if (link.is_string()) {
        return Json{{"url", link}};
    }
    if (!link.is_object()) {
        return nullptr;
    }
    Json shaped = link;
    shapeTextMember(shaped, "label");
    shapeTextMember(shaped, "url");
    return shaped;
}

}  // namespace

std::string shapedText(const Json& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_null()) {
        return {};
    }
    if (value.is_array()) {
        std::string joined;
        for (const Json& element : value) {
            const std::string text = shapedText(element);
            if (!text.empty()) {
                joined += joined.empty() ? text : "、" + text;
            }
        }
        return joined;
    }
    if (value.is_object()) {
        return serializeJson(value, 0);
    }
    return javaScriptString(value);
}

Json renderSafeProfile(Json profile) {
    if (!profile.is_object()) {
        return createBlankProfile();
    }
    for (const ProfileField& field : PROFILE_FIELDS) {
        shapeTextMember(profile, field.member);
    }
    const auto links = profile.find("links");
    if (links != profile.end()) {
        Json shaped = Json::array();
        for (const Json& link : links->is_array() ? *links : Json::array()) {
            Json shapedOne = shapedLink(link);
            if (!shapedOne.is_null()) {
                shaped.push_back(std::move(shapedOne));
            }
        }
        *links = std::move(shaped);
    }
    return profile;
}

Json renderSafeSections(const Json& sections) {
    Json shaped = Json::array();
    if (!sections.is_array()) {
        return shaped;
    }
    std::set<std::string> taken;
    for (const Json& section : sections) {
        if (section.is_object()) {
            shaped.push_back(shapedSection(section, taken));
        }
    }
    return shaped;
}

Json renderSafePartEdit(Json partEdit, const Json& archive) {
    const std::string part = textMember(partEdit, "part");
    if (part == "profile") {
        partEdit["profile"] = renderSafeProfile(std::move(partEdit["profile"]));
    } else if (part == "item") {
        const Json& sectionId = partEdit["sectionId"];
        const Json& sections = listMember(archive, "sections");
        const auto section = std::find_if(sections.begin(), sections.end(), [&](const Json& one) {
            const Json* id = findMember(one, "id");
            return id != nullptr && *id == sectionId;
        });
        const std::string type = section == sections.end() ? "" : textMember(*section, "type");
        partEdit["item"] = shapedItem(partEdit["item"], blankItemShapeOf(type));
    } else {
        shapeTextMember(partEdit, "title");
    }
    return partEdit;
}

Json renderSafeArchive(Json archive) {
    if (!archive.is_object()) {
        return archive;
    }
    archive["profile"] =
        renderSafeProfile(archive.contains("profile") ? archive["profile"] : Json());
    archive["sections"] =
        renderSafeSections(archive.contains("sections") ? archive["sections"] : Json());
    const auto types = archive.find("customSectionTypes");
    if (types != archive.end() && !types->is_array()) {
        *types = Json::array();
    }
    return archive;
}

}  // namespace kestrova
