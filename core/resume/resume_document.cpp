/*
 * Builds a resume document from a parsed archive and reads parts of such a document back.
 * buildResumeFromFileX copies each archive section into a visible resume section and keeps the
 * section ids in layout.sectionOrder. It also lays the given theme over the defaults and stamps
 * both timestamps from one clock reading. normalizeCustomItem reduces a custom item to its display
 * texts and bullets, and the accessors reach into content and layout through objectMember and
 * listMember.
 */
#include "resume/resume_document.hpp"

#include <algorithm>
#include <string_view>

#include "archive/file_x.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

// The text members a custom item keeps for display; normalizeCustomItem drops every other member
// except bullets.
constexpr std::string_view kCustomTextMembers[] = {"leftBold", "rightPlain", "leftPlain"};

// Absent keys stay absent in `to` instead of appearing as null.
void copyMemberIfPresent(const Json& from, std::string_view key, Json& to) {
    if (const Json* member = findMember(from, key)) {
        to[std::string(key)] = *member;
    }
}

ResumeSection resumeSectionFrom(const Json& archiveSection) {
    ResumeSection section = Json::object();
    copyMemberIfPresent(archiveSection, "id", section);
    copyMemberIfPresent(archiveSection, "type", section);
    copyMemberIfPresent(archiveSection, "title", section);
    // Every section taken from an archive starts out visible.
    section["visible"] = true;
    section["items"] = listMember(archiveSection, "items");
    copyMemberIfPresent(archiveSection, "customTypeId", section);
    return section;
}

// Given members replace the defaults key by key, as whole values; a theme that is not an object
// yields the defaults alone.
Json overlaidTheme(const Json& theme) {
    Json overlaid = defaultTheme();
    if (theme.is_object()) {
        for (const auto& [key, member] : theme.items()) {
            overlaid[key] = member;
        }
    }
    return overlaid;
}

// Bullets written as a list: each element as text (scalarText), leaving out empty ones.
Json bulletsFromList(const Json& list) {
    Json bullets = Json::array();
    for (const Json& element : list) {
        std::string text = scalarText(element);
        if (!text.empty()) {
            bullets.push_back(std::move(text));
        }
    }
    return bullets;
}

// Bullets written as one text: one per line, trimmed, leaving out empty lines.
Json bulletsFromText(std::string_view text) {
    Json bullets = Json::array();
    std::size_t start = 0;
    // Using <= lets the last line run to the end without a trailing newline; a missing '\n' gives
    // npos, clamped to the size. "a\n\n b " gives ["a", "b"], and an empty text gives no bullets.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = trim(text.substr(start, end - start));
        if (!line.empty()) {
            bullets.push_back(std::move(line));
        }
        start = end + 1;
    }
    return bullets;
}

}  // namespace

ResumeDocument buildResumeFromFileX(const Json& archive, const std::string& templateId,
                                    const Json& theme, const Clock& clock) {
    Json sections = Json::array();
    Json sectionOrder = Json::array();
    for (const Json& archiveSection : listMember(archive, "sections")) {
        // Non-object sections are dropped, and sectionOrder gets one entry for each kept section,
        // null where that section has no id, so the two lists stay the same length.
        if (!archiveSection.is_object()) {
            continue;
        }
        sections.push_back(resumeSectionFrom(archiveSection));
        const Json* id = findMember(archiveSection, "id");
        sectionOrder.push_back(id == nullptr ? Json() : *id);
    }
    // A profile that is missing or is not an object is replaced by a blank one.
    const Json* profile = findMember(archive, "profile");
    // One clock reading serves both timestamps, so a new document has createdAt equal to
    // updatedAt.
    const std::string now = nowIso(clock);
    return Json{
        {"id", randomUuid()},
        {"content",
         {{"profile", profile != nullptr && profile->is_object() ? *profile : createBlankProfile()},
          {"sections", std::move(sections)}}},
        {"layout", {{"templateId", templateId}, {"sectionOrder", std::move(sectionOrder)}}},
        {"theme", overlaidTheme(theme)},
        {"meta", {{"createdAt", now}, {"updatedAt", now}}},
    };
}

Json normalizeCustomItem(const Json& item) {
    Json display = Json::object();
    for (const std::string_view key : kCustomTextMembers) {
        const Json* member = findMember(item, key);
        // Null members are left out; other values become text through scalarText.
        if (member != nullptr && !member->is_null()) {
            display[std::string(key)] = scalarText(*member);
        }
    }
    const Json* given = findMember(item, "bullets");
    Json bullets = Json::array();
    // Bullets may be a list or one newline-separated text; any other value gives none, and an
    // empty result leaves "bullets" out.
    if (given != nullptr && given->is_array()) {
        bullets = bulletsFromList(*given);
    } else if (given != nullptr && given->is_string()) {
        bullets = bulletsFromText(given->get_ref<const std::string&>());
    }
    if (!bullets.empty()) {
        display["bullets"] = std::move(bullets);
    }
    return display;
}

const Json& resumeProfile(const ResumeDocument& document) {
    return objectMember(objectMember(document, "content"), "profile");
}

const Json& resumeSections(const ResumeDocument& document) {
    return listMember(objectMember(document, "content"), "sections");
}

const Json& resumeSectionOrder(const ResumeDocument& document) {
    return listMember(objectMember(document, "layout"), "sectionOrder");
}

// Compares ids as JSON values, so an id of a different type never matches; returns the first match
// as a pointer into `document`, or nullptr.
const ResumeSection* findResumeSection(const ResumeDocument& document, const Json& sectionId) {
    for (const Json& section : resumeSections(document)) {
        const Json* id = findMember(section, "id");
        if (id != nullptr && *id == sectionId) {
            return &section;
        }
    }
    return nullptr;
}

}  // namespace kestrova
