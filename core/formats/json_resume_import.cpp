// JSON Resume → archive.
#include <array>
#include <map>
#include <optional>
#include <set>

#include "archive/file_x.hpp"
#include "formats/json_resume.hpp"
#include "formats/json_resume_rules.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

using namespace json_resume;

// These are the schema's eleven top-level lists. isJsonResume accepts a file holding any one of
// them as an array, and addUnknownMembers treats them as known.
constexpr std::array<std::string_view, 11> kSchemaLists = {
    "work",   "volunteer", "education", "awards",     "certificates", "publications",
    "skills", "languages", "interests", "references", "projects"};

constexpr std::string_view kLeftoverTitle = "其他信息";

// How the leftover lines name the schema's members that have no place in the archive.
const std::map<std::string, std::string, std::less<>> kMemberLabels = {
    {"url", "网址"},        {"description", "简介"},
    {"score", "成绩"},      {"courses", "课程"},
    {"level", "水平"},      {"keywords", "关键词"},
    {"entity", "机构"},     {"type", "类型"},
    {"summary", "概述"},    {"label", "头衔"},
    {"image", "照片"},      {"address", "地址"},
    {"postalCode", "邮编"}, {"countryCode", "国家/地区"},
    {"region", "省/州"},    {"username", "用户名"},
    {"position", "职位"},   {"reference", "推荐语"},
    {"location", "所在地"},
};

// A member without a label is shown under its own key; for example, "network" stays "network".
std::string labelOf(const std::string& member) {
    const auto found = kMemberLabels.find(member);
    return found != kMemberLabels.end() ? found->second : member;
}

// A value as one line of text: lists joined, objects as their members' lines joined.
std::string lineTextOf(const Json& value) {
    // Objects are flattened recursively into "label：text" parts joined by a full-width comma. For
    // example, {"city":"X","region":"Y"} gives "city：X，省/州：Y", because city has no label.
    if (value.is_array()) {
        return joinKeywords(value);
    }
    if (value.is_object()) {
        std::string text;
        for (const auto& [member, inner] : value.items()) {
            const std::string innerText = lineTextOf(inner);
            if (!isBlank(innerText)) {
                text += (text.empty() ? "" : "，") + labelOf(member) + "：" + innerText;
            }
        }
        return text;
    }
    return scalarText(&value);
}

// Collects what has no place in the archive, as items of the custom section "其他信息".
class Leftovers {
public:
    // The members of `entry` outside `mapped` (and x-kestrova), as one item headed `heading`.
    void add(const std::string& heading, const Json& entry, const std::set<std::string>& mapped) {
        // An entry that is not an object is read as an empty one, so it adds nothing.
        Json bullets = Json::array();
        static const Json kNoMembers = Json::object();
        for (const auto& [member, value] : (entry.is_object() ? entry : kNoMembers).items()) {
            // Mapped members and x-kestrova are skipped because they already reach the item.
            if (mapped.contains(member) || member == EXTRA_KEY) {
                continue;
            }
            const std::string text = lineTextOf(value);
            if (!isBlank(text)) {
                bullets.push_back(labelOf(member) + "：" + text);
            }
        }
        // An item is added only when at least one line survives, so a fully mapped entry leaves no
        // trace here.
        if (!bullets.empty()) {
            Json item = createBlankItem("custom");
            item["leftBold"] = heading;
            item["bullets"] = std::move(bullets);
            m_items.push_back(std::move(item));
        }
    }

    bool empty() const { return m_items.empty(); }
    const Json& items() const { return m_items; }

private:
    // Items build up across profileOf, sectionsOf and addUnknownMembers, in that call order.
    // archiveFromJsonResume then appends them as one section at the end.
    Json m_items = Json::array();
};

// Each section gets a fresh random id, which arranged replaces when an export recorded one.
Json newSection(std::string_view type, std::string_view title, Json items) {
    return Json{
        {"id", randomUuid()}, {"type", type}, {"title", title}, {"items", std::move(items)}};
}

// Falls back to the type itself when sectionTitleFor has no title for it.
std::string defaultTitle(std::string_view type) {
    return std::string(sectionTitleFor(type).value_or(type));
}

// Members of x-kestrova copied over `target`: the archive's own record wins.
void restoreExtras(Json& target, const Json& entry) {
    // This runs after the mapped members are written, so a value saved in x-kestrova overrides the
    // one read from the schema member.
    for (const auto& [member, value] : objectMember(entry, EXTRA_KEY).items()) {
        target[member] = value;
    }
}

// The item's main text, naming it in the leftover section.
std::string headingOf(const KindMap& kind, const Json& item) {
    // The kind's first field names the item. If that member holds "X", the heading is "<section
    // title> · X"; if it is blank, the heading is the section title alone.
    return isBlank(textMember(item, kind.fields.front().archiveMember))
               ? defaultTitle(kind.sectionType)
               : defaultTitle(kind.sectionType) + " · " +
                     textMember(item, kind.fields.front().archiveMember);
}

Json itemOf(const KindMap& kind, const Json& entry, Leftovers& leftovers) {
    // Every mapped member is set even when the entry lacks it, so the item has the kind's full
    // shape.
    Json item = createBlankItem(kind.sectionType);
    std::set<std::string> mapped;
    for (const FieldMap& field : kind.fields) {
        item[std::string(field.archiveMember)] = archiveValueOf(field, entry);
        // Schema names are collected, not archive names, because leftovers are checked against the
        // entry's own keys.
        mapped.emplace(field.schemaMember);
    }
    restoreExtras(item, entry);
    // The heading is taken after restoreExtras, so it shows the restored main text.
    leftovers.add(headingOf(kind, item), entry, mapped);
    return item;
}

std::string datesOf(const Json& entry) {
    // If only a start exists, the end becomes ONGOING_TEXT. If only an end exists, the result is "
    // — " plus that end; if neither exists, the result is "".
    const std::string start = scalarText(findMember(entry, "startDate"));
    std::string end = scalarText(findMember(entry, "endDate"));
    if (end.empty() && !start.empty()) {
        end = ONGOING_TEXT;
    }
    return start.empty() && end.empty() ? "" : start + " — " + end;
}

Json joinedTitle(const std::string& main, const std::string& extra) {
    // Joins with " · " only when both parts are present. For example, "A","B" gives "A · B", and
    // "A","" gives "A".
    return extra.empty() ? main : main.empty() ? extra : main + " · " + extra;
}

// volunteer and references have no kind: their entries become custom items.
Json volunteerItem(const Json& entry, Leftovers& leftovers) {
    Json item = createBlankItem("custom");
    item["leftBold"] =
        joinedTitle(textMember(entry, "organization"), textMember(entry, "position"));
    item["rightPlain"] = datesOf(entry);
    item["leftPlain"] = scalarText(findMember(entry, "summary"));
    // Each highlight becomes a bullet, in order; a value that is not a string goes through
    // scalarText.
    for (const Json& highlight : listMember(entry, "highlights")) {
        item["bullets"].push_back(scalarText(&highlight));
    }
    // The listed members are already copied into the item. The rest go to leftovers under a
    // heading built from organization and position.
    leftovers.add("志愿经历 · " + textMember(item, "leftBold"), entry,
                  {"organization", "position", "startDate", "endDate", "summary", "highlights"});
    return item;
}

Json referenceItem(const Json& entry, Leftovers& leftovers) {
    Json item = createBlankItem("custom");
    item["leftBold"] = scalarText(findMember(entry, "name"));
    item["leftPlain"] = scalarText(findMember(entry, "reference"));
    leftovers.add("推荐人 · " + textMember(item, "leftBold"), entry, {"name", "reference"});
    return item;
}

Json linkOf(const Json& entry) {
    Json link{{"label", scalarText(findMember(entry, "network"))},
              {"url", scalarText(findMember(entry, "url"))}};
    // Without a url, the username stands in as the address. With a url, the username is kept as
    // its own member.
    if (isBlank(textMember(link, "url"))) {
        link["url"] = scalarText(findMember(entry, "username"));
    } else if (const Json* username = findMember(entry, "username")) {
        link["username"] = *username;
    }
    // Other members are copied onto the link as they are, matching profileEntryOf. No profile
    // member goes to the leftovers.
    for (const auto& [member, value] : entry.items()) {
        if (member != "network" && member != "url" && member != "username" && member != EXTRA_KEY) {
            link[member] = value;
        }
    }
    // Applied last, so the url the export saved in x-kestrova replaces the rewritten URI.
    restoreExtras(link, entry);
    return link;
}

Json profileOf(const Json& basics, Leftovers& leftovers) {
    Json profile = createBlankProfile();
    for (const char* member : {"name", "email", "phone"}) {
        profile[member] = scalarText(findMember(basics, member));
    }
    const Json& location = objectMember(basics, "location");
    profile["city"] = scalarText(findMember(location, "city"));
    // basics.url has no profile field of its own. It becomes the first link, labelled "个人主页",
    // ahead of the profiles.
    if (const std::string url = scalarText(findMember(basics, "url")); !isBlank(url)) {
        profile["links"].push_back(Json{{"label", "个人主页"}, {"url", url}});
    }
    for (const Json& entry : listMember(basics, "profiles")) {
        if (entry.is_object()) {
            profile["links"].push_back(linkOf(entry));
        }
    }
    // This restores what the export kept aside, such as an email that isEmailAddress rejected and
    // other profile members.
    restoreExtras(profile, basics);
    // The rest of the location (address, region, …) has no place but the leftovers.
    Json rest = basics.is_object() ? basics : Json::object();
    Json otherPlaces = location;
    otherPlaces.erase("city");
    rest["location"] = std::move(otherPlaces);
    leftovers.add("基本信息", rest,
                  {"name", "email", "phone", "url", "profiles", "summary", "label"});
    return profile;
}

// The sections of the file's lists, in the file's order, by section type; volunteer and
// references as custom sections keyed by their list's name.
std::vector<Json> sectionsOf(const Json& resume, Leftovers& leftovers) {
    std::vector<Json> sections;
    const std::string summary = scalarText(findMember(objectMember(resume, "basics"), "summary"));
    // The summary section is emitted when iteration reaches basics, so it takes basics' position
    // in the object's iteration order.
    for (const auto& [key, value] : resume.items()) {
        if (key == "basics" && !isBlank(summary)) {
            Json item = createBlankItem("summary");
            item["content"] = summary;
            sections.push_back(newSection("summary", defaultTitle("summary"), Json::array({item})));
        }
        // Non-arrays and empty lists give no section; for basics, this comes after its summary is
        // handled.
        if (!value.is_array() || value.empty()) {
            continue;
        }
        Json items = Json::array();
        const KindMap* kind = kindOfList(key);
        for (const Json& entry : value) {
            // An entry that is not an object is read as an empty one, so it still adds an item.
            const Json& object = entry.is_object() ? entry : Json::object();
            if (kind != nullptr) {
                items.push_back(itemOf(*kind, object, leftovers));
            } else if (key == "volunteer") {
                items.push_back(volunteerItem(object, leftovers));
            } else if (key == "references") {
                items.push_back(referenceItem(object, leftovers));
            }
        }
        // Arrays that are neither a kind nor volunteer or references add no section here.
        // addUnknownMembers reports such members when they are not schema lists.
        if (kind != nullptr) {
            sections.push_back(
                newSection(kind->sectionType, defaultTitle(kind->sectionType), items));
        } else if (key == "volunteer" || key == "references") {
            sections.push_back(
                newSection("custom", key == "volunteer" ? "志愿经历" : "推荐人", items));
        }
    }
    return sections;
}

// The file's other top-level members (not the schema's, not $schema or meta) as leftovers.
void addUnknownMembers(const Json& resume, Leftovers& leftovers) {
    // Everything except the schema's lists, basics, meta and $schema lands under the heading
    // "其他信息".
    std::set<std::string> known(kSchemaLists.begin(), kSchemaLists.end());
    known.insert({"basics", "meta", "$schema"});
    leftovers.add(std::string(kLeftoverTitle), resume, known);
}

// The headline (basics.label) as the custom section HEADLINE_TITLE; nothing when it is blank
// or the archive's own record already holds that section (a file this program exported).
std::optional<Json> headlineSection(const Json& basics, const Json& records) {
    const std::string label = trim(scalarText(findMember(basics, "label")));
    // A recorded custom section titled HEADLINE_TITLE comes back through arranged with its own
    // items, so adding another would duplicate it.
    const bool recorded = std::any_of(records.begin(), records.end(), [](const Json& record) {
        return textMember(record, "type") == "custom" &&
               trim(textMember(record, "title")) == HEADLINE_TITLE;
    });
    if (label.empty() || recorded) {
        return std::nullopt;
    }
    Json item = createBlankItem("custom");
    item["leftBold"] = label;
    return newSection("custom", HEADLINE_TITLE, Json::array({std::move(item)}));
}

// The archive's own record of its sections (order, titles, ids, custom sections), written
// by the export, puts the sections back in place; sections it does not name follow.
Json arranged(std::vector<Json> sections, const Json& records) {
    // Records are handled in order. A record carrying items (a custom section the export saved) is
    // rebuilt from the record itself. Otherwise, the first unplaced built section of the same type
    // takes the record's id, title and customTypeId. For example, records [experience, custom,
    // experience] with two built experience sections put them first and third. A record with no
    // match adds nothing.
    Json ordered = Json::array();
    std::vector<bool> placed(sections.size(), false);
    for (const Json& record : records) {
        const std::string type = textMember(record, "type");
        if (const Json* items = findMember(record, "items")) {
            Json section = record;
            // Items that are not an array become an empty list.
            section["items"] = items->is_array() ? *items : Json::array();
            ordered.push_back(std::move(section));
            continue;
        }
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (!placed[i] && textMember(sections[i], "type") == type) {
                placed[i] = true;
                for (const char* member : {"id", "title", "customTypeId"}) {
                    if (const Json* value = findMember(record, member)) {
                        sections[i][member] = *value;
                    }
                }
                ordered.push_back(sections[i]);
                break;
            }
        }
    }
    // Built sections no record named follow, in the order they were built.
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!placed[i]) {
            ordered.push_back(std::move(sections[i]));
        }
    }
    return ordered;
}

}  // namespace

// An object with basics as an object qualifies; otherwise at least one schema list must be an
// array. {} and a bare array are rejected.
bool isJsonResume(const Json& value) {
    if (!value.is_object()) {
        return false;
    }
    if (const Json* basics = findMember(value, "basics");
        basics != nullptr && basics->is_object()) {
        return true;
    }
    return std::any_of(kSchemaLists.begin(), kSchemaLists.end(), [&](std::string_view list) {
        const Json* member = findMember(value, list);
        return member != nullptr && member->is_array();
    });
}

Json archiveFromJsonResume(const Json& resume, const Clock& clock) {
    if (!isJsonResume(resume)) {
        throw NotJsonResumeError();
    }
    Leftovers leftovers;
    // The calls run in this order because profileOf, sectionsOf and addUnknownMembers fill
    // leftovers in sequence, which fixes the order of its items.
    Json profile = profileOf(objectMember(resume, "basics"), leftovers);
    std::vector<Json> sections = sectionsOf(resume, leftovers);
    addUnknownMembers(resume, leftovers);
    const Json& records =
        listMember(objectMember(objectMember(resume, "meta"), EXTRA_KEY), "sections");
    Json archiveSections = arranged(std::move(sections), records);
    // The headline goes in front of all other sections, including the arranged ones.
    if (std::optional<Json> headline = headlineSection(objectMember(resume, "basics"), records)) {
        archiveSections.insert(archiveSections.begin(), std::move(*headline));
    }
    if (!leftovers.empty()) {
        // The leftover section always comes last, after any headline and arranged sections.
        archiveSections.push_back(newSection("custom", kLeftoverTitle, leftovers.items()));
    }
    Json archive = Json::object();
    archive["schemaVersion"] = SCHEMA_VERSION;
    // createdAt and updatedAt share one reading of the clock.
    const std::string now = nowIso(clock);
    archive["meta"] = Json{{"createdAt", now}, {"updatedAt", now}, {"locale", "zh-CN"}};
    archive["profile"] = std::move(profile);
    archive["sections"] = std::move(archiveSections);
    archive["customSectionTypes"] = Json::array();
    return archive;
}

}  // namespace kestrova
