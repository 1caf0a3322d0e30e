#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The archive document (FileX): its blank forms, validation on load, the time stamp every
// edit refreshes, the rule on section titles and the text form it is saved in. An archive is
// a Json value, so members the program does not know are kept, in their order, at every level.
namespace kestrova {

/// The document format version written into every new archive.
inline constexpr std::string_view SCHEMA_VERSION = "1.0";

/// A section type with the title a new section of that type gets, and the title an English
/// resume shows in its place while the section keeps it.
struct SectionTitle {
    std::string_view type;
    std::string_view title;
    std::string_view titleEn;
};

/// The section types (this table is the set of known types) with their default titles and
/// English titles.
inline constexpr std::array<SectionTitle, 11> SECTION_TITLES = {{
    {"summary", "个人总结", "Summary"},
    {"education", "教育经历", "Education"},
    {"experience", "工作经历", "Work Experience"},
    {"project", "项目经历", "Projects"},
    {"skill", "专业技能", "Skills"},
    {"certificate", "证书资质", "Certificates"},
    {"language", "语言能力", "Languages"},
    {"award", "获奖荣誉", "Awards"},
    {"publication", "论文著作", "Publications"},
    {"interest", "兴趣爱好", "Interests"},
    {"custom", "自定义板块", "Custom Section"},
}};

/// The entry of a section type in SECTION_TITLES; nullptr for a type outside it.
const SectionTitle* sectionTitleEntry(std::string_view type);

/// The default title of a section type; nothing for a type outside SECTION_TITLES.
std::optional<std::string_view> sectionTitleFor(std::string_view type);

/// A text field of the profile: its member, the label the archive page gives it, and its
/// place on the resume's contact line (from 1; 0 for the name, which heads the resume on
/// its own).
struct ProfileField {
    std::string_view member;
    std::string_view label;
    int contactPlace;
};

/// The profile's text fields in the profile card's order, which a blank profile keeps too.
inline constexpr std::array<ProfileField, 7> PROFILE_FIELDS = {{
    {"name", "姓名", 0},
    {"gender", "性别", 4},
    {"birthday", "生日", 5},
    {"phone", "电话", 1},
    {"email", "邮箱", 2},
    {"city", "城市", 3},
    {"politicalStatus", "政治面貌", 6},
}};

/// Whether `member` is one of PROFILE_FIELDS.
bool isProfileField(std::string_view member);

/// The members the resume's contact line shows, in its order.
std::vector<std::string_view> contactLineFields();

/// One field of an item's form: the member it edits, its label, and how it is typed —
/// "line" (one line of text), "text" (a paragraph of `rows` lines) or "list" (one entry a
/// line, in `rows` lines; the member is a list).
struct ItemField {
    std::string_view member;
    std::string_view label;
    std::string_view kind;
    int rows = 0;
};

/// The form of a section type's items: its fields in the order the editor shows them, the
/// member that names an item (its header in the editor, its row in the import review), and
/// the order a blank item holds its members in when that differs from the fields' order.
struct ItemForm {
    std::string_view type;
    std::string_view titleMember;
    std::vector<ItemField> fields;
    std::vector<std::string_view> blankOrder;
};

/// The item forms of every type of SECTION_TITLES, in that table's order.
const std::vector<ItemForm>& itemForms();

/// The item form of a section type; nullptr for a type outside SECTION_TITLES.
const ItemForm* itemFormOf(std::string_view type);

/// Whether an item holds nothing a reader would see: every member is blank as text after
/// trimming (white space as JavaScript counts it, U+3000 included; a missing or null value is
/// blank) or is a list whose elements all are. An item without members is blank; numbers and
/// booleans are text, so never blank. A value that is no JSON object is blank when its text is.
/// The exports and the preview leave such items out; the archive and the editors keep them.
bool isBlankItem(const Json& item);

/// The elements of `items` that are no blank item, in order; an empty list for a value that
/// is no list.
Json withoutBlankItems(const Json& items);

/// A new profile: every member of PROFILE_FIELDS "", in that table's order, and links an
/// empty list.
Json createBlankProfile();

/// A new blank item of a section type: the members of its form (in the form's blank order),
/// texts "" and lists empty. An empty object for a type outside SECTION_TITLES.
Json createBlankItem(std::string_view type);

/// A new archive stamped with the clock's time (created and updated at the same instant):
/// a blank profile and six sections (summary, education, experience, project, skill with
/// the category "综合", interest), each with a fresh random id and one item.
Json createBlankArchive(const Clock& clock);

/// Checks a parsed JSON value as an archive and returns a normalised copy: the profile
/// completed to the blank form (politicalStatus made text, links made a list) and
/// customSectionTypes made a list. Sections and items are taken over unchecked. Refuses a
/// value that is no JSON object, lacks schemaVersion, a profile object or a sections list,
/// with the message the user sees. Leaves `value` untouched.
Result<Json> validateFileX(const Json& value);

/// A copy of `archive` (a JSON object) whose meta.updatedAt is the clock's time; a missing
/// or non-object meta becomes one holding only updatedAt. Throws std::invalid_argument
/// when `archive` is no JSON object.
Json touchArchive(const Json& archive, const Clock& clock);

/// The meta of touchArchive(archive), worked out without copying the archive.
Json touchedMeta(const Json& archive, const Clock& clock);

/// A section to be added (no id yet) or a changed section (its id), as checkSectionTitle
/// sees it.
struct SectionCandidate {
    std::optional<std::string> id;
    std::string type;
    std::string title;
};

/// Checks a section's title and type against the archive's `sections` list, skipping the
/// section with the candidate's id. Returns nothing when accepted, else the message: an
/// empty trimmed title, a trimmed title that another section has, or a second section of
/// a type other than custom.
std::optional<std::string> checkSectionTitle(const Json& sections,
                                             const SectionCandidate& candidate);

/// The text an archive is saved as: touchArchive(archive) as JSON, two spaces per level,
/// line feeds, no line break at the end.
std::string serializeFileX(const Json& archive, const Clock& clock);

}  // namespace kestrova
