#include "resume/patch.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resume/cover_letter.hpp"
#include "resume/resume_document.hpp"
#include "resume/theme.hpp"
#include "util/json_access.hpp"
#include "util/truthy.hpp"

namespace kestrova {

// --- Normalising: from the loosely shaped patches a language model writes to plain ones --

namespace {

// The texts teach the model the right form, so each carries an example.
constexpr std::string_view kNotJson =
    R"(patch 无效：字符串不是合法 JSON。正确示例：{"op":"set_section_items","sectionId":"<id>","items":[]})";
constexpr std::string_view kNotObject =
    R"(patch 无效：需要对象。正确示例：{"op":"set_section_items","sectionId":"<id>","items":[]})";
constexpr std::string_view kNoOp =
    R"(patch 无效：缺少 op。正确示例：{"op":"set_section_items","sectionId":"<板块id>","items":[...]})";
constexpr std::string_view kNoSectionId = "patch 缺少 sectionId";

// The ops that name the section they change.
constexpr std::string_view kSectionOps[] = {"replace_section", "toggle_section",
                                            "set_section_items"};

// A member that is there and not null.
const Json* givenMember(const Json& object, std::string_view key) {
    const Json* member = findMember(object, key);
    return member != nullptr && !member->is_null() ? member : nullptr;
}

bool hasSectionId(const Json& patch) {
    return isTruthy(findMember(patch, "sectionId"));
}

bool isListMember(const Json& patch, std::string_view key) {
    const Json* member = findMember(patch, key);
    return member != nullptr && member->is_array();
}

bool isBooleanMember(const Json& patch, std::string_view key) {
    const Json* member = findMember(patch, key);
    return member != nullptr && member->is_boolean();
}

// What an op needs beside `op`, checked on a patch in plain form, and the text that tells
// the model so.
struct Requirement {
    std::string_view op;
    bool (*isMet)(const Json& patch);
    std::string_view message;
};

constexpr Requirement kRequirements[] = {
    {"replace_document",
     [](const Json& patch) {
         const Json* document = findMember(patch, "document");
         return document != nullptr && givenMember(*document, "content") != nullptr;
     },
     "replace_document 需要完整 document"},
    {"set_template", [](const Json& patch) { return isTruthy(findMember(patch, "templateId")); },
     "set_template 需要 templateId"},
    {"replace_section", hasSectionId, "replace_section 需要 sectionId/id"},
    {"reorder_sections", [](const Json& patch) { return isListMember(patch, "order"); },
     "reorder_sections 需要 order 数组"},
    {"toggle_section",
     [](const Json& patch) { return hasSectionId(patch) && isBooleanMember(patch, "visible"); },
     "toggle_section 需要 sectionId/id 与 visible"},
    {"set_section_items",
     [](const Json& patch) { return hasSectionId(patch) && isListMember(patch, "items"); },
     R"(set_section_items 需要 sectionId/id 与 items。示例：{"op":"set_section_items","sectionId":"...","items":[...]})"},
};

bool isSectionOp(std::string_view op) {
    return std::find(std::begin(kSectionOps), std::end(kSectionOps), op) != std::end(kSectionOps);
}

Result<ResumePatch> checked(ResumePatch patch) {
    const std::string& op = patch["op"].get_ref<const std::string&>();
    for (const Requirement& requirement : kRequirements) {
        if (requirement.op == op && !requirement.isMet(patch)) {
            return Result<ResumePatch>::failure(std::string(requirement.message));
        }
    }
    return Result<ResumePatch>::success(std::move(patch));
}

// {"op": "...", ...}: taken as it is, with `sectionId` filled in from `id`.
Result<ResumePatch> normalizePlain(const Json& object) {
    ResumePatch patch = object;
    const Json* id = givenMember(object, "id");
    if (givenMember(object, "sectionId") == nullptr && id != nullptr) {
        patch["sectionId"] = *id;
    }
    if (isSectionOp(patch["op"].get_ref<const std::string&>()) && !hasSectionId(patch)) {
        return Result<ResumePatch>::failure(std::string(kNoSectionId));
    }
    return checked(std::move(patch));
}

// {"<op>": {fields}}: the fields come out of the wrapper W; set_profile, set_theme,
// replace_section and replace_document read W itself when it lacks its record, and
// set_template and reorder_sections read their field beside the wrapper when W lacks it.
Result<ResumePatch> normalizeWrapped(std::string_view op, const Json& outer) {
    const Json& wrapped = objectMember(outer, op);
    ResumePatch patch = {{"op", op}};
    const auto put = [&patch](std::string_view key, const Json* value) {
        if (value != nullptr) {
            patch[std::string(key)] = *value;
        }
    };
    const auto recordOrWrapper = [&wrapped](std::string_view key) {
        const Json* record = givenMember(wrapped, key);
        return record != nullptr ? record : &wrapped;
    };
    const auto innerOrOuter = [&wrapped, &outer](std::string_view key) {
        const Json* inner = givenMember(wrapped, key);
        return inner != nullptr ? inner : findMember(outer, key);
    };
    if (isSectionOp(op)) {
        const Json* sectionId = givenMember(wrapped, "sectionId");
        put("sectionId", sectionId != nullptr ? sectionId : findMember(wrapped, "id"));
    }
    if (op == "set_section_items") {
        put("items", findMember(wrapped, "items"));
    } else if (op == "replace_section") {
        put("section", recordOrWrapper("section"));
    } else if (op == "toggle_section") {
        put("visible", findMember(wrapped, "visible"));
    } else if (op == "set_profile") {
        put("profile", recordOrWrapper("profile"));
    } else if (op == "set_theme") {
        put("theme", recordOrWrapper("theme"));
    } else if (op == "set_template") {
        put("templateId", innerOrOuter("templateId"));
    } else if (op == "reorder_sections") {
        put("order", innerOrOuter("order"));
    } else if (op == "replace_document") {
        put("document", recordOrWrapper("document"));
    }
    return checked(std::move(patch));
}

}  // namespace

Result<ResumePatch> normalizePatch(const Json& input) {
    Json parsed;
    if (input.is_string()) {
        Result<Json> result = parseJson(input.get_ref<const std::string&>());
        if (!result.ok()) {
            return Result<ResumePatch>::failure(std::string(kNotJson));
        }
        parsed = std::move(result).value();
    }
    const Json& value = input.is_string() ? parsed : input;
    if (!value.is_object()) {
        return Result<ResumePatch>::failure(std::string(kNotObject));
    }
    const Json* op = findMember(value, "op");
    if (op != nullptr && op->is_string()) {
        return normalizePlain(value);
    }
    for (const std::string_view name : PATCH_OPS) {
        if (findMember(value, name) != nullptr) {
            return normalizeWrapped(name, value);
        }
    }
    return Result<ResumePatch>::failure(std::string(kNoOp));
}

// --- Applying: the effect of each op on a copy of the document ------------------------

namespace {

// The member `key` of `parent` as an object to write into; one that is missing or of
// another shape becomes an empty object first.
Json& objectSlot(Json& parent, std::string_view key) {
    Json& member = parent[std::string(key)];
    if (!member.is_object()) {
        member = Json::object();
    }
    return member;
}

void stampUpdated(Json& document, const std::string& now) {
    objectSlot(document, "meta")["updatedAt"] = now;
}

// Writes every member of `changes` over `target`; changes that are no object change nothing.
void mergeInto(Json& target, const Json* changes) {
    if (changes == nullptr || !changes->is_object()) {
        return;
    }
    for (const auto& [key, member] : changes->items()) {
        target[key] = member;
    }
}

// content.sections to write into, or nullptr when the document has no such list.
Json* sectionList(Json& document) {
    const auto content = document.find("content");
    if (content == document.end() || !content->is_object()) {
        return nullptr;
    }
    const auto sections = content->find("sections");
    return sections != content->end() && sections->is_array() ? &*sections : nullptr;
}

// The first section whose id equals the patch's sectionId, or nullptr.
Json* patchedSection(Json& document, const ResumePatch& patch) {
    const Json* sectionId = findMember(patch, "sectionId");
    Json* sections = sectionList(document);
    if (sectionId == nullptr || sections == nullptr) {
        return nullptr;
    }
    for (Json& section : *sections) {
        const Json* id = findMember(section, "id");
        if (id != nullptr && *id == *sectionId) {
            return &section;
        }
    }
    return nullptr;
}

// Position of the section's id in `order`; -1 when it is not there.
long positionIn(const Json& order, const Json& section) {
    const Json* id = findMember(section, "id");
    if (id == nullptr) {
        return -1;
    }
    const auto found = std::find(order.begin(), order.end(), *id);
    return found == order.end() ? -1 : static_cast<long>(std::distance(order.begin(), found));
}

// Sorts the sections stably by their position in `order`, the ones it leaves out first.
void sortSections(Json& document, const Json& order) {
    Json* sections = sectionList(document);
    if (sections == nullptr) {
        return;
    }
    std::vector<std::pair<long, Json>> ranked;
    ranked.reserve(sections->size());
    for (Json& section : *sections) {
        const long position = positionIn(order, section);
        ranked.emplace_back(position, std::move(section));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sections->clear();
    for (auto& [position, section] : ranked) {
        sections->push_back(std::move(section));
    }
}

void setSectionMember(Json& document, const ResumePatch& patch, std::string_view key) {
    Json* section = patchedSection(document, patch);
    const Json* value = findMember(patch, key);
    if (section != nullptr && value != nullptr) {
        (*section)[std::string(key)] = *value;
    }
}

// Gives `into` the member `key` of `from` (or `last`, when `from` lacks a usable one too)
// unless `into` holds a usable one already.
void keepUsable(Json& into, const Json& from, const char* key, bool (Json::*usable)() const,
                const Json& last) {
    const auto found = into.find(key);
    if (found != into.end() && ((*found).*usable)()) {
        return;
    }
    const auto fallback = from.find(key);
    into[key] = fallback != from.end() && ((*fallback).*usable)() ? *fallback : last;
}

// A replacement document as given, except that the parts every view reads (the section
// list, the layout with its template and order, the theme) come from the current resume
// when the replacement lacks them or holds something unusable there.
ResumeDocument replacementDocument(const ResumeDocument& current, const ResumePatch& patch,
                                   const std::string& now) {
    const Json* given = findMember(patch, "document");
    if (given == nullptr || !given->is_object()) {
        throw std::invalid_argument("replace_document needs a document object");
    }
    ResumeDocument replaced = *given;
    Json& content = objectSlot(replaced, "content");
    const Json& currentContent = objectMember(current, "content");
    keepUsable(content, currentContent, "sections", &Json::is_array, Json::array());
    keepUsable(content, currentContent, "profile", &Json::is_object, Json::object());
    keepUsable(replaced, current, "layout", &Json::is_object, Json::object());
    Json& layout = replaced["layout"];
    const Json& currentLayout = objectMember(current, "layout");
    keepUsable(layout, currentLayout, "templateId", &Json::is_string,
               Json(std::string(DEFAULT_TEMPLATE_ID)));
    keepUsable(layout, currentLayout, "sectionOrder", &Json::is_array, Json::array());
    keepUsable(replaced, current, "theme", &Json::is_object, defaultTheme());
    stampUpdated(replaced, now);
    return replaced;
}

// The letter as the page reads it, or no letter when the patch gives none (or null).
void setCoverLetter(Json& document, const Json* letter) {
    Json shaped = letter != nullptr ? renderSafeCoverLetter(*letter) : Json();
    if (shaped.is_null()) {
        document.erase("coverLetter");
    } else {
        document["coverLetter"] = std::move(shaped);
    }
}

}  // namespace

ResumeDocument applyPatch(const ResumeDocument& document, const ResumePatch& patch,
                          const Clock& clock) {
    if (!document.is_object()) {
        throw std::invalid_argument("applyPatch needs a resume document object");
    }
    const std::string now = nowIso(clock);
    const std::string op = textMember(patch, "op");
    if (op == "replace_document") {
        return replacementDocument(document, patch, now);
    }
    ResumeDocument result = document;
    stampUpdated(result, now);
    if (op == "set_theme") {
        mergeInto(objectSlot(result, "theme"), findMember(patch, "theme"));
    } else if (op == "set_template") {
        if (const Json* templateId = findMember(patch, "templateId")) {
            objectSlot(result, "layout")["templateId"] = *templateId;
        }
    } else if (op == "set_profile") {
        mergeInto(objectSlot(objectSlot(result, "content"), "profile"),
                  findMember(patch, "profile"));
    } else if (op == "replace_section") {
        if (Json* section = patchedSection(result, patch)) {
            mergeInto(*section, findMember(patch, "section"));
        }
    } else if (op == "reorder_sections") {
        const Json& order = listMember(patch, "order");
        objectSlot(result, "layout")["sectionOrder"] = order;
        sortSections(result, order);
    } else if (op == "toggle_section") {
        setSectionMember(result, patch, "visible");
    } else if (op == "set_section_items") {
        setSectionMember(result, patch, "items");
    } else if (op == kSetCoverLetterOp) {
        setCoverLetter(result, findMember(patch, "coverLetter"));
    }
    return result;
}

}  // namespace kestrova
