#pragma once

#include <string>
#include <string_view>

#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// JSON Resume (jsonresume.org), the open format people carry their data between resume tools
// in. An archive maps onto it kind by kind; what the archive holds beyond the schema travels
// in "x-kestrova" members (allowed by the schema), so an archive comes back from its own
// export unchanged, and what a JSON Resume holds beyond the archive becomes a custom section.
namespace kestrova {

/// Said of a .json file to import that is no JSON Resume.
inline constexpr std::string_view NOT_JSON_RESUME_MESSAGE =
    "导入失败，该 JSON 文件不是 JSON Resume 简历。";

/// The input is JSON but no JSON Resume; an import reports it with its own text (see
/// importErrorMessage).
class NotJsonResumeError : public UserError {
public:
    NotJsonResumeError() : UserError(std::string(NOT_JSON_RESUME_MESSAGE)) {}
};

/// Whether a parsed value looks like a JSON Resume: a JSON object holding `basics` as an
/// object or one of the schema's lists (work, volunteer, education, awards, certificates,
/// publications, skills, languages, interests, references, projects) as a list.
bool isJsonResume(const Json& value);

/// An archive (FileX) from a JSON Resume, created and updated at the clock's time.
/// basics becomes the profile (profiles and url become links, summary the summary section,
/// label the custom section "求职意向" in front, holding it as its one item's leftBold);
/// each list becomes the section of its kind, in the file's order: work → experience,
/// education, projects → project, skills → skill (keywords joined, level kept), certificates,
/// languages,
/// awards, publications, interests (keywords joined); highlights become highlights, a
/// missing end date after a start date becomes "至今". volunteer and references become
/// custom sections "志愿经历" and "推荐人"; every other member with a value and no place
/// in the archive becomes a line of the custom section "其他信息", so nothing is dropped.
/// Empty lists give no section. Throws NotJsonResumeError when isJsonResume says no.
Json archiveFromJsonResume(const Json& resume, const Clock& clock);

/// The archive as a JSON Resume valid against the published schema (draft-07, schema 1.0):
/// the reverse of archiveFromJsonResume. Dates become ISO 8601 (2022.09 → 2022-09; "至今"
/// leaves the end date out); addresses get a scheme and percent-encoding where the schema
/// wants a URI. Members without a place in the schema (a date no ISO form fits, an
/// education note, gender, a section's own title) go into "x-kestrova" members beside
/// them; custom sections go into meta["x-kestrova"].customSections, and the first item of
/// the custom section "求职意向" is basics.label as well. Blank items (isBlankItem) are left
/// out.
Json jsonResumeFromArchive(const Json& archive);

/// The resume as it shows: its profile and its visible sections in layout order, as
/// jsonResumeFromArchive writes an archive.
Json jsonResumeFromResume(const ResumeDocument& document);

}  // namespace kestrova
