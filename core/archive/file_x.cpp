/*
 * Builds, checks and saves the archive document, which is held as a Json value. The constant
 * tables (SECTION_TITLES, PROFILE_FIELDS) and the item forms that itemForms builds once drive
 * every blank form: createBlankArchive asks createBlankItem for each type's item, which finds the
 * type's form through itemFormOf, and newSection takes the default title from sectionTitleFor. On
 * load, validateFileX lays the stored profile over createBlankProfile. On save, serializeFileX
 * stamps a copy through touchArchive, which gets its meta from touchedMeta. checkSectionTitle
 * compares a candidate with every other section, and isOtherSection decides which section is the
 * candidate itself.
 */
#include "archive/file_x.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/truthy.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

// The sections of a new archive, in their order.
constexpr std::string_view kBlankArchiveSectionTypes[] = {"summary", "education", "experience",
                                                          "project", "skill",     "interest"};

// The blank profile overlaid with the stored one: stored members win in the blank form's
// order, unknown ones follow; politicalStatus becomes text and links a list.
Json normaliseProfile(const Json& stored) {
    Json profile = createBlankProfile();
    // get_ref throws unless `stored` is an object; validateFileX checks profile->is_object()
    // before it calls this.
    for (const auto& [key, member] : stored.get_ref<const Json::object_t&>()) {
        profile[key] = member;
    }
    const Json* politicalStatus = findMember(stored, "politicalStatus");
    // A number stored here comes out as its JavaScript text, so 2 becomes "2"; a missing or null
    // member becomes "".
    profile["politicalStatus"] = politicalStatus == nullptr || politicalStatus->is_null()
                                     ? std::string()
                                     : javaScriptString(*politicalStatus);
    // This replaces whatever links value the loop copied, so only listMember's result for it
    // survives.
    profile["links"] = listMember(stored, "links");
    return profile;
}

// The title lookup is dereferenced without a check, so `type` must be in SECTION_TITLES; every
// entry of kBlankArchiveSectionTypes is. Each call draws a new random id.
Json newSection(std::string_view type, Json item) {
    return Json{{"id", randomUuid()},
                {"type", type},
                {"title", *sectionTitleFor(type)},
                {"items", Json::array({std::move(item)})}};
}

// True when `section` is not the candidate itself. A candidate without id matches only a
// section without id:
// two absent ids count as the same.
bool isOtherSection(const Json& section, const SectionCandidate& candidate) {
    // Trace with candidate id "a": a section with id "a" gives false (it is the candidate), one
    // with id 7 or with no id gives true. With a candidate that has no id, only sections that lack
    // an id give false.
    const Json* id = findMember(section, "id");
    if (!candidate.id) {
        return id != nullptr;
    }
    return id == nullptr || !id->is_string() || id->get_ref<const std::string&>() != *candidate.id;
}

}  // namespace

// A linear search over the 11 entries. The pointer points into the constexpr table, so it stays
// valid for the whole run.
const SectionTitle* sectionTitleEntry(std::string_view type) {
    const auto found =
        std::find_if(SECTION_TITLES.begin(), SECTION_TITLES.end(),
                     [type](const SectionTitle& entry) { return entry.type == type; });
    return found == SECTION_TITLES.end() ? nullptr : &*found;
}

std::optional<std::string_view> sectionTitleFor(std::string_view type) {
    const SectionTitle* entry = sectionTitleEntry(type);
    if (entry == nullptr) {
        return std::nullopt;
    }
    return entry->title;
}

// The lambdas and the shared fields below run on every call, but only the first call uses them,
// because `forms` is a function-local static that is initialised once.
const std::vector<ItemForm>& itemForms() {
    const auto line = [](std::string_view member, std::string_view label) {
        return ItemField{member, label, "line", 0};
    };
    const auto paragraph = [](std::string_view member, std::string_view label, int rows) {
        return ItemField{member, label, "text", rows};
    };
    const auto list = [](std::string_view member, std::string_view label) {
        return ItemField{member, label, "list", 3};
    };
    const ItemField start = line("start", "开始");
    const ItemField end = line("end", "结束");
    const ItemField note = paragraph("note", "说明", 2);
    const ItemField highlights = list("highlights", "要点（每行一条）");
    // The entries follow SECTION_TITLES one for one. Only experience has a blankOrder, so it is
    // the only type whose blank item differs from its editor's field order.
    static const std::vector<ItemForm> forms = {
        {"summary", "content", {paragraph("content", "总结内容", 4)}, {}},
        {"education",
         "school",
         {line("school", "学校"), line("degree", "学历"), line("major", "专业"), start, end, note,
          highlights},
         {}},
        // The editor asks for the place beside the title; archives have always stored it after
        // the dates, and that is the form a model is shown.
        {"experience",
         "company",
         {line("company", "公司"), line("title", "职位"), line("location", "地点"), start, end,
          note, highlights},
         {"company", "title", "start", "end", "location", "note", "highlights"}},
        {"project",
         "name",
         {line("name", "项目名"), line("role", "角色"), start, end, note, highlights},
         {}},
        {"skill",
         "category",
         {line("category", "类别"), line("items", "技能列表"), line("level", "熟练程度")},
         {}},
        {"certificate",
         "name",
         {line("name", "名称"), line("issuer", "颁发方"), line("date", "日期")},
         {}},
        {"language", "language", {line("language", "语言"), line("level", "水平")}, {}},
        {"award",
         "name",
         {line("name", "名称"), line("issuer", "颁发方"), line("date", "日期"),
          line("description", "说明")},
         {}},
        {"publication",
         "title",
         {line("title", "标题"), line("venue", "刊物/会议"), line("date", "日期"),
          line("url", "链接")},
         {}},
        {"interest", "name", {line("name", "兴趣"), line("description", "说明")}, {}},
        {"custom",
         "leftBold",
         {line("leftBold", "左粗体"), line("rightPlain", "右文本"), line("leftPlain", "左文本"),
          list("bullets", "要点（每行一条）")},
         {}},
    };
    return forms;
}

bool isBlankItem(const Json& item) {
    // Numbers and booleans go through javaScriptString, so 0 reads as "0" and is not blank. An
    // empty list is blank, since all_of over no elements is true.
    const auto isBlankValue = [](const Json& value) {
        if (!value.is_array()) {
            return value.is_null() || isBlank(javaScriptString(value));
        }
        return std::all_of(value.begin(), value.end(), [](const Json& element) {
            return element.is_null() || isBlank(javaScriptString(element));
        });
    };
    if (!item.is_object()) {
        return isBlankValue(item);
    }
    // Iterating an object visits its values, so {"name":"  ","highlights":[]} is blank and
    // {"level":0} is not.
    return std::all_of(item.begin(), item.end(), isBlankValue);
}

Json withoutBlankItems(const Json& items) {
    Json kept = Json::array();
    // A value that is not a list iterates an empty list, so the result is [] and nothing fails.
    for (const Json& item : items.is_array() ? items : Json::array()) {
        if (!isBlankItem(item)) {
            kept.push_back(item);
        }
    }
    return kept;
}

const ItemForm* itemFormOf(std::string_view type) {
    const auto& forms = itemForms();
    const auto form = std::find_if(forms.begin(), forms.end(),
                                   [type](const ItemForm& entry) { return entry.type == type; });
    return form == forms.end() ? nullptr : &*form;
}

bool isProfileField(std::string_view member) {
    return std::any_of(PROFILE_FIELDS.begin(), PROFILE_FIELDS.end(),
                       [member](const ProfileField& field) { return field.member == member; });
}

// Trace with PROFILE_FIELDS: name (place 0) is dropped and the rest sort to phone, email, city,
// gender, birthday, politicalStatus.
std::vector<std::string_view> contactLineFields() {
    std::vector<ProfileField> shown;
    std::copy_if(PROFILE_FIELDS.begin(), PROFILE_FIELDS.end(), std::back_inserter(shown),
                 [](const ProfileField& field) { return field.contactPlace > 0; });
    std::sort(shown.begin(), shown.end(), [](const ProfileField& a, const ProfileField& b) {
        return a.contactPlace < b.contactPlace;
    });
    std::vector<std::string_view> members;
    for (const ProfileField& field : shown) {
        members.push_back(field.member);
    }
    return members;
}

Json createBlankProfile() {
    Json profile = Json::object();
    for (const ProfileField& field : PROFILE_FIELDS) {
        // Each member is inserted in the table's order, which is the order the header promises for
        // a blank profile.
        profile[std::string(field.member)] = "";
    }
    profile["links"] = Json::array();
    return profile;
}

Json createBlankItem(std::string_view type) {
    Json item = Json::object();
    const ItemForm* form = itemFormOf(type);
    if (form == nullptr) {
        return item;
    }
    // In the form's order (each form puts its one list last), unless it gives an order of its own.
    std::vector<std::string_view> members = form->blankOrder;
    // An empty blankOrder means the field order is used as it stands.
    if (members.empty()) {
        for (const ItemField& field : form->fields) {
            members.push_back(field.member);
        }
    }
    for (const std::string_view member : members) {
        // `field` is dereferenced unchecked, so each member of a blankOrder must also appear in
        // `fields`; experience's order names exactly its seven fields.
        const auto field =
            std::find_if(form->fields.begin(), form->fields.end(),
                         [member](const ItemField& entry) { return entry.member == member; });
        // For education this gives school, degree, major, start, end and note as "" and highlights
        // as [].
        item[std::string(member)] = field->kind == "list" ? Json::array() : Json(std::string());
    }
    return item;
}

Json createBlankArchive(const Clock& clock) {
    // One reading of the clock serves both createdAt and updatedAt, so the two are equal.
    const std::string now = nowIso(clock);
    Json sections = Json::array();
    for (const std::string_view type : kBlankArchiveSectionTypes) {
        Json item = createBlankItem(type);
        if (type == "skill") {
            // This overwrites the "" that the skill form gave category.
            item["category"] = "综合";
        }
        sections.push_back(newSection(type, std::move(item)));
    }
    return Json{{"schemaVersion", SCHEMA_VERSION},
                {"meta", {{"createdAt", now}, {"updatedAt", now}, {"locale", "zh-CN"}}},
                {"profile", createBlankProfile()},
                {"sections", std::move(sections)},
                {"customSectionTypes", Json::array()}};
}

Result<Json> validateFileX(const Json& value) {
    if (!value.is_object() && !value.is_array()) {
        return Result<Json>::failure("fileX 必须是 JSON 对象");
    }
    // A list has no members, so it fails on the first one asked for.
    const Json* version = findMember(value, "schemaVersion");
    // A schemaVersion that is present but fails isTruthy is refused like a missing one.
    if (version == nullptr || !isTruthy(*version)) {
        return Result<Json>::failure("缺少 schemaVersion");
    }
    const Json* profile = findMember(value, "profile");
    if (profile == nullptr || !profile->is_object()) {
        return Result<Json>::failure("缺少 profile");
    }
    const Json* sections = findMember(value, "sections");
    if (sections == nullptr || !sections->is_array()) {
        return Result<Json>::failure("缺少 sections");
    }
    // Only this copy changes; members the program does not know stay where they were.
    Json archive = value;
    archive["profile"] = normaliseProfile(*profile);
    // operator[] inserts null when the member is absent, and the check below replaces that null,
    // or any other value that is not a list, with [].
    Json& customSectionTypes = archive["customSectionTypes"];  // appended last when absent
    if (!customSectionTypes.is_array()) {
        customSectionTypes = Json::array();
    }
    return Result<Json>::success(std::move(archive));
}

Json touchArchive(const Json& archive, const Clock& clock) {
    if (!archive.is_object()) {
        throw std::invalid_argument("touchArchive needs an archive object");
    }
    // Replacing meta on the copy keeps its position among the members when it was already present.
    Json touched = archive;
    touched["meta"] = touchedMeta(archive, clock);
    return touched;
}

Json touchedMeta(const Json& archive, const Clock& clock) {
    const Json* meta = findMember(archive, "meta");
    // A meta that is not an object is dropped whole, so the result holds updatedAt alone.
    Json touched = meta != nullptr && meta->is_object() ? *meta : Json::object();
    touched["updatedAt"] = nowIso(clock);
    return touched;
}

std::optional<std::string> checkSectionTitle(const Json& sections,
                                             const SectionCandidate& candidate) {
    const std::string title = trim(candidate.title);
    if (title.empty()) {
        return "板块标题不能为空";
    }
    const auto anyOther = [&](const auto& matches) {
        // Sections that are not a list match nothing, so every candidate with a non-blank title
        // passes.
        return sections.is_array() &&
               std::any_of(sections.begin(), sections.end(), [&](const Json& section) {
                   return isOtherSection(section, candidate) && matches(section);
               });
    };
    // Both sides are trimmed, so an existing " 项目 " clashes with a candidate "项目".
    if (anyOther([&](const Json& s) { return trim(textMember(s, "title")) == title; })) {
        return "标题「" + title + "」已存在";
    }
    // Custom sections may repeat; every other type may appear once. A type outside the table, such
    // as "foo", appears in the message under its own key.
    if (candidate.type != "custom" &&
        anyOther([&](const Json& s) { return textMember(s, "type") == candidate.type; })) {
        // A type outside the table has no title of its own: its key stands in.
        const std::string_view typeTitle = sectionTitleFor(candidate.type).value_or(candidate.type);
        return "类型「" + std::string(typeTitle) + "」已存在";
    }
    return std::nullopt;
}

std::string serializeFileX(const Json& archive, const Clock& clock) {
    // touchArchive throws on a value that is not an object, and the exception passes up to the
    // caller.
    return serializeJson(touchArchive(archive, clock), 2);
}

}  // namespace kestrova
