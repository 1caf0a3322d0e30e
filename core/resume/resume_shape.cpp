#include "resume/resume_shape.hpp"

#include <set>
#include <string>
#include <utility>

#include "archive/document_shape.hpp"
#include "resume/cover_letter.hpp"
#include "resume/document_language.hpp"
#include "util/json_access.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

// Member `key` of `parent`, made an object when it is missing or of another shape.
Json& objectPart(Json& parent, const char* key, const Json& fallback = Json::object()) {
    Json& member = parent[key];
    if (!member.is_object()) {
        member = fallback;
    }
    return member;
}

std::set<std::string> sectionIds(const Json& sections) {
    std::set<std::string> ids;
    for (const Json& section : sections) {
        const Json* id = findMember(section, "id");
        if (id != nullptr && (id->is_string() || id->is_number())) {
            ids.insert(shapedText(*id));
        }
    }
    return ids;
}

Json shapedOrder(const Json& order) {
    Json shaped = Json::array();
    for (const Json& id : order.is_array() ? order : Json::array()) {
        if (id.is_string() || id.is_number()) {
            shaped.push_back(shapedText(id));
        }
    }
    return shaped;
}

}  // namespace

ResumeDocument renderSafeResume(ResumeDocument document) {
    if (!document.is_object()) {
        return document;
    }
    if (const Json* id = findMember(document, "id"); id == nullptr || id->is_null()) {
        document["id"] = randomUuid();
    } else if (!id->is_string()) {
        document["id"] = shapedText(*id);
    }
    // Members are added one at a time: adding one may move the others of the same object.
    objectPart(document, "content");
    const Json given =
        document["content"].contains("sections") ? document["content"]["sections"] : Json();
    {
        Json& content = document["content"];
        content["profile"] =
            renderSafeProfile(content.contains("profile") ? content["profile"] : Json());
        content["sections"] = renderSafeSections(given);
        for (Json& section : content["sections"]) {
            // Only false hides a section, so anything else that is no boolean shows it.
            if (!section.contains("visible") || !section["visible"].is_boolean()) {
                section["visible"] = true;
            }
        }
    }
    const Json& sections = document["content"]["sections"];
    Json order = shapedOrder(objectMember(document, "layout").contains("sectionOrder")
                                 ? document["layout"]["sectionOrder"]
                                 : Json());
    if (!order.empty()) {
        // A section that had no usable id was listed under none, so it is added at the end.
        const std::set<std::string> before = sectionIds(given.is_array() ? given : Json::array());
        for (const Json& section : sections) {
            if (before.count(section["id"].get<std::string>()) == 0) {
                order.push_back(section["id"]);
            }
        }
    }
    Json& layout = objectPart(document, "layout");
    if (!layout.contains("templateId") || !layout["templateId"].is_string()) {
        layout["templateId"] = std::string(DEFAULT_TEMPLATE_ID);
    }
    layout["sectionOrder"] = std::move(order);

    objectPart(document, "theme", defaultTheme());
    objectPart(document, "meta");
    const auto avatar = document.find("avatarDataUrl");
    if (avatar != document.end() && !avatar->is_string() && !avatar->is_null()) {
        document.erase(avatar);
    }
    // Only a tag the program draws in is kept; anything else reads as Chinese anyway.
    if (const auto language = document.find("language");
        language != document.end() &&
        *language != Json(std::string(languageTag(languageOf(*language))))) {
        document.erase(language);
    }
    if (const auto letter = document.find("coverLetter"); letter != document.end()) {
        *letter = renderSafeCoverLetter(*letter);
    }
    return document;
}

}  // namespace kestrova
