#pragma once

#include <array>
#include <string>
#include <string_view>

#include "resume/theme.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

// The resume document: a snapshot of an archive's profile and sections with a layout (one of
// four templates, a section order) and a theme. It is a Json value like the archive, so
// members the program does not know travel with it; every change makes a new value.
//
//   {"id", "content": {"profile", "sections"}, "layout": {"templateId", "sectionOrder"},
//    "theme", "meta": {"createdAt", "updatedAt"}, "avatarDataUrl" (optional),
//    "language" (optional: "zh-CN", the default, or "en"; see resume/document_language.hpp)}
namespace kestrova {

/// A resume document (a JSON object, see above).
using ResumeDocument = Json;

/// One element of content.sections: {"id", "type", "title", "visible", "items",
/// "customTypeId" (optional)}.
using ResumeSection = Json;

/// The template of a resume built without one, and the look of an unknown template id.
inline constexpr std::string_view DEFAULT_TEMPLATE_ID = "classic";

/// The template ids, in the order the resume page offers them.
inline constexpr std::array<std::string_view, 4> templateIds = {"classic", "sidebar", "twoColumn",
                                                                "banner"};

/// A template as its button shows it: the label, and the tooltip describing the layout.
struct TemplateInfo {
    std::string_view id;
    std::string_view name;
    std::string_view description;
};

/// The templates, in the order of templateIds.
inline constexpr std::array<TemplateInfo, 4> templateCatalog = {{
    {"classic", "单栏", "上名片 + 下单列时间线"},
    {"sidebar", "左轨", "左侧色轨/姓名区，右侧主内容"},
    {"twoColumn", "双栏", "左联系技能，右经历项目"},
    {"banner", "上轨", "顶部色带标题 + 单栏模块"},
}};

/// Builds a new resume from an archive (a FileX): a new random id; deep copies of the
/// profile (a blank one when the archive has no profile object) and of every section in
/// archive order, each visible, with its id, type, title, items (a list; anything else
/// becomes empty) and customTypeId when it has one; the section ids as the section order;
/// the default theme overlaid member by member with `theme` (pass the editor theme, or
/// null for the default); createdAt and updatedAt both the clock's time, read once. No
/// avatar. Sections that are no JSON objects are left out. Leaves `archive` untouched.
ResumeDocument buildResumeFromFileX(const Json& archive, const std::string& templateId,
                                    const Json& theme, const Clock& clock);

/// The display form of an item of a custom section: `leftBold`, `rightPlain` and
/// `leftPlain` as text (scalarText: a list or an object shows as "") when given and not
/// null, and `bullets` from a list (each element as scalarText; empty ones dropped) or from
/// a text (one per line, trimmed, empty lines dropped). Members with nothing to show are
/// left out. The stored item is not changed.
Json normalizeCustomItem(const Json& item);

/// content.profile, or an empty object when the document has none.
const Json& resumeProfile(const ResumeDocument& document);

/// content.sections, or an empty list when the document has none.
const Json& resumeSections(const ResumeDocument& document);

/// layout.sectionOrder, or an empty list when the document has none.
const Json& resumeSectionOrder(const ResumeDocument& document);

/// The first section whose id equals `sectionId`, or nullptr.
const ResumeSection* findResumeSection(const ResumeDocument& document, const Json& sectionId);

}  // namespace kestrova
