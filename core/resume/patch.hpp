#pragma once

#include <array>
#include <string_view>

#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// Patches: the one vocabulary of edits to a resume after it is built. The resume page's
// controls, the JSON editor and the agent's tools all change a resume through applyPatch;
// patches written by a language model pass through normalizePatch first, whose error texts
// teach the model the right form.
namespace kestrova {

/// One edit of a resume: a JSON object with `op` and the fields of that op.
using ResumePatch = Json;

/// The operation names. Their order decides which key wins in the wrapped form
/// ({"set_theme": {...}}) when an object holds several.
inline constexpr std::array<std::string_view, 8> PATCH_OPS = {
    "replace_document", "set_theme",        "set_template",   "set_profile",
    "replace_section",  "reorder_sections", "toggle_section", "set_section_items",
};

/// Turns a loosely shaped patch into a proper ResumePatch. Takes any value: a JSON text
/// (parsed once), a plain patch ({"op": "...", ...}; `sectionId` taken from `id` when
/// missing) or a wrapped one ({"<op>": {fields}}, the first op of PATCH_OPS among its keys
/// winning). Returns the patch in plain form, or the error text for the model: a text that
/// is no JSON, a value that is no object, an object without op, or an op lacking the
/// fields it requires. Never throws; an `op` outside PATCH_OPS passes unchanged.
Result<ResumePatch> normalizePatch(const Json& input);

/// The document after `patch` (well formed, as normalizePatch yields or the program builds
/// it), with meta.updatedAt set to the clock's time whatever the op. The program's own op
/// "set_cover_letter" replaces `coverLetter` with renderSafeCoverLetter of the patch's
/// letter, or removes it when that is null. A patch naming a
/// section that no section has, or an unknown op, changes nothing else. Never changes its
/// arguments. Throws std::invalid_argument when `document`, or the document of a
/// "replace_document" patch, is no JSON object.
ResumeDocument applyPatch(const ResumeDocument& document, const ResumePatch& patch,
                          const Clock& clock);

}  // namespace kestrova
