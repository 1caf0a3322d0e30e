/*
 * Works out what a resume actually shows from its sections and layout order, finds blank items,
 * and lists the problems reported before export. visibleSections is the shared path:
 * diagnoseResume tests its result for emptiness and checks items section by section on it. So a
 * section missing from a non-empty order is never warned about. Each function builds and returns
 * new JSON and leaves the document unchanged.
 */
#include "resume/diagnostics.hpp"

#include <algorithm>

#include "archive/file_x.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// The last section with this id: when ids repeat, the later section wins.
const Json* lastSectionWithId(const Json& sections, const Json& id) {
    // Searching from the back makes the later of two sections with one id win; a section without
    // an id never matches.
    for (auto section = sections.rbegin(); section != sections.rend(); ++section) {
        const Json* sectionId = findMember(*section, "id");
        if (sectionId != nullptr && *sectionId == id) {
            return &*section;
        }
    }
    return nullptr;
}

Json idsOf(const Json& sections) {
    Json ids = Json::array();
    for (const Json& section : sections) {
        const Json* id = findMember(section, "id");
        // Sections without an id are left out of the fallback order, so they are never shown.
        if (id != nullptr) {
            ids.push_back(*id);
        }
    }
    return ids;
}

bool isHidden(const Json& section) {
    const Json* visible = findMember(section, "visible");
    // Only a literal false hides a section; a missing or non-boolean visible leaves it shown.
    return visible != nullptr && visible->is_boolean() && !visible->get<bool>();
}

}  // namespace

bool isCompactSection(std::string_view type) {
    return std::find(COMPACT_SECTION_TYPES.begin(), COMPACT_SECTION_TYPES.end(), type) !=
           COMPACT_SECTION_TYPES.end();
}

Json visibleSections(const ResumeDocument& document) {
    const Json& sections = resumeSections(document);
    const Json& order = resumeSectionOrder(document);
    // Each id is looked up on its own, so repeated ids show a section more than once. For example,
    // sections with ids [a, b, a] and an empty order show the later a, then b, then the later a
    // again.
    const Json ids = order.empty() ? idsOf(sections) : order;
    Json visible = Json::array();
    for (const Json& id : ids) {
        const Json* section = lastSectionWithId(sections, id);
        if (section != nullptr && !isHidden(*section)) {
            visible.push_back(*section);
        }
    }
    return visible;
}

Json blankItemsOf(const ResumeDocument& document) {
    Json places = Json::array();
    for (const Json& section : resumeSections(document)) {
        const Json& items = listMember(section, "items");
        Json blank = Json::array();
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (isBlankItem(items[index])) {
                blank.push_back(index);
            }
        }
        const Json* id = findMember(section, "id");
        // Positions count every item, blank or not, so they index the section's items directly. A
        // section without an id is skipped even when it holds blank items.
        if (!blank.empty() && id != nullptr) {
            places.push_back(Json{{"sectionId", *id}, {"items", std::move(blank)}});
        }
    }
    return places;
}

std::vector<Diagnostic> diagnoseResume(const ResumeDocument& document) {
    std::vector<Diagnostic> diagnostics;
    if (isBlank(textMember(resumeProfile(document), "name"))) {
        diagnostics.push_back({"error", "姓名为空"});
    }
    const Json visible = visibleSections(document);
    if (visible.empty()) {
        diagnostics.push_back({"error", "没有可见板块"});
    }
    for (const Json& section : visible) {
        // A section whose items are all blank counts as empty, matching what the exports leave
        // out.
        if (withoutBlankItems(listMember(section, "items")).empty()) {
            diagnostics.push_back({"warn", "板块「" + textMember(section, "title") + "」无条目"});
        }
    }
    return diagnostics;
}

Json diagnosticsToJson(const std::vector<Diagnostic>& diagnostics) {
    Json list = Json::array();
    for (const Diagnostic& diagnostic : diagnostics) {
        list.push_back({{"level", diagnostic.level}, {"message", diagnostic.message}});
    }
    return list;
}

}  // namespace kestrova
