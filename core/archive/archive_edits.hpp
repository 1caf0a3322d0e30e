#pragma once

#include <cstdint>
#include <string_view>

#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The edits the archive page makes to an archive. Each takes the archive and returns an
// edited copy stamped by touchArchive (an edit of one part returns that part's edit, below), in
// which only the edited part differs: every other member, unknown ones included, stays where
// it was. The archive given (a JSON object, as touchArchive requires) is never changed.
// Archives from files may be loosely shaped (a section without `items`, a profile link list
// that is no list, a text where a list of points belongs): the edits read a missing or
// mistyped list as empty and never fail on such shapes; a mistyped member is replaced only by
// an edit of that member itself.
//
// Sections are found by their `id` (the first section with an equal id); items by their
// position in the section, from 0.
namespace kestrova {

/// The refusal of an edit that the page cannot have meant: an unknown kind, a missing or
/// mistyped argument, a field or section type that does not exist.
inline constexpr const char* kInvalidEditMessage = "无效的编辑";

/// The edits typed key by key change one part of the archive; each is worked out as a part
/// edit, which names the part with its new value and touches nothing else, so it can be applied
/// in place at the cost of that part (applyArchivePartEdit) and laid over the page's copy of the
/// archive as it stands ("fileXChange"). One of
///   {"part": "profile", "profile": {…}}                           the whole profile record
///   {"part": "sectionTitle", "sectionId": id, "title": "…"}      one section's title
///   {"part": "item", "sectionId": id, "index": n, "item": {…}}   one item of one section
/// each with "meta", the archive's meta touched as touchArchive touches it.

/// The part edit that sets one text field of the profile (a member of PROFILE_FIELDS) to
/// `value` exactly as typed. Refuses any other field with "无效的编辑".
Result<Json> profileFieldEdit(const Json& archive, std::string_view field, std::string_view value,
                              const Clock& clock);

/// The part edit that replaces profile.links with the rows shown on the page, as given. Refuses
/// a value that is not a list of objects with "无效的编辑".
Result<Json> profileLinksEdit(const Json& archive, const Json& links, const Clock& clock);

/// Removes the link at `index` of profile.links. Refuses a position outside the list with
/// "链接不存在".
Result<Json> deleteProfileLink(const Json& archive, std::int64_t index, const Clock& clock);

/// The part edit that sets a section's title as typed, after checkSectionTitle with the
/// section's own id and type has accepted it; otherwise refuses with checkSectionTitle's message
/// (for instance "板块标题不能为空"). Refuses an unknown section with "板块不存在".
Result<Json> sectionTitleEdit(const Json& archive, const Json& sectionId, std::string_view title,
                              const Clock& clock);

/// Appends a section of a type of SECTION_TITLES: a new random id, the type's title (for
/// "custom": "自定义 {n}", n = the custom sections present + 1, and a customTypeId
/// "custom_{milliseconds since 1970}"), and one blank item. Refuses what checkSectionTitle
/// refuses for that type and title (no id), and an unknown type with "无效的编辑".
Result<Json> addArchiveSection(const Json& archive, std::string_view sectionType,
                               const Clock& clock);

/// Moves the section at `from` to position `to`. When the two are equal or either lies
/// outside the list nothing happens: the archive comes back unchanged and unstamped.
Result<Json> moveArchiveSection(const Json& archive, std::int64_t from, std::int64_t to,
                                const Clock& clock);

/// Removes a section. Refuses an unknown section with "板块不存在".
Result<Json> deleteArchiveSection(const Json& archive, const Json& sectionId, const Clock& clock);

/// Appends createBlankItem of the section's type to its items (a section without an items
/// list gets one). Refuses an unknown section with "板块不存在".
Result<Json> addSectionItem(const Json& archive, const Json& sectionId, const Clock& clock);

/// Moves an item inside its section, by the rule of moveArchiveSection.
Result<Json> moveSectionItem(const Json& archive, const Json& sectionId, std::int64_t from,
                             std::int64_t to, const Clock& clock);

/// Removes an item; the last one too, leaving the section without items. Refuses an unknown
/// section ("板块不存在") or position ("条目不存在").
Result<Json> deleteSectionItem(const Json& archive, const Json& sectionId, std::int64_t index,
                               const Clock& clock);

/// The part edit that sets one member of an item to `value` exactly as typed; an item that is
/// no JSON object becomes one. Refuses an unknown section ("板块不存在") or position
/// ("条目不存在").
Result<Json> itemFieldEdit(const Json& archive, const Json& sectionId, std::int64_t index,
                           std::string_view field, std::string_view value, const Clock& clock);

/// The part edit that sets a list member of an item (`highlights`, `bullets`) from the text of
/// its field, read by listFieldEntries. Refuses as itemFieldEdit does.
Result<Json> itemListEdit(const Json& archive, const Json& sectionId, std::int64_t index,
                          std::string_view field, std::string_view text, bool final,
                          const Clock& clock);

/// Writes a part edit worked out against `archive` (or an archive that differs from it in no
/// other part) into it, in place.
void applyArchivePartEdit(Json& archive, const Json& partEdit);

/// The entries of a list field's text, one per line. While the user types (`final` false)
/// each line loses its trailing white space only and empty lines stay, so that a new line
/// can be typed; when the field is left (`final` true) each line is trimmed at both ends
/// and empty lines are dropped.
Json listFieldEntries(std::string_view text, bool final);

/// Applies one edit as the page sends it: {"kind": "profileField" | "links" | "deleteLink" |
/// "sectionTitle" | "addSection" | "moveSection" | "deleteSection" | "addItem" | "moveItem"
/// | "deleteItem" | "itemField" | "itemList", …its arguments}. Refuses what the edit
/// refuses, an archive that is no JSON object with "没有打开的档案", and an unknown kind or
/// a missing or mistyped argument with "无效的编辑".
Result<Json> applyArchiveEdit(const Json& archive, const Json& edit, const Clock& clock);

/// The part edit of an edit typed key by key ("profileField", "links", "sectionTitle",
/// "itemField", "itemList"), worked out without copying the archive; null for the other kinds,
/// which applyArchiveEdit applies to a copy of the whole archive. Refuses as applyArchiveEdit.
Result<Json> archivePartEditOf(const Json& archive, const Json& edit, const Clock& clock);

}  // namespace kestrova
