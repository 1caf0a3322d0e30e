#pragma once

#include <functional>
#include <string>

#include "agent/tool_registry.hpp"
#include "resume/resume_document.hpp"
#include "resume/resume_edits.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The twelve tools through which the agent reads the archive, the JD and the resume, and
// changes the resume and its cover letter. The archive is the source of facts: no tool writes to
// it.
namespace kestrova {

/// The callbacks through which the tools reach the application's state. Each reads the
/// latest value at the moment of the call, so a tool sees what an earlier tool (or the user)
/// changed.
struct ResumeToolHost {
    /// The open archive (a FileX), or null when none is open.
    std::function<Json()> getFileX;
    /// The JD of the resume page, possibly empty.
    std::function<std::string()> getJd;
    /// The current resume, or null.
    std::function<ResumeDocument()> getResume;
    /// Changes the current resume in one step nothing else interleaves with: `change` makes
    /// the next document from the current one, which becomes current (the replaced one stays
    /// as an undo version). False, without calling `change`, while there is no resume.
    std::function<bool(const ResumeChange& change)> changeResume;
    /// Exports the current resume as PDF and gives the result word ("print-window" or
    /// "print-dialog-fallback"), or fails with a message. Blocks until the export is done.
    /// Unset while no preview can be printed. Where the file went stays with the user: the
    /// model reads only "exported: {result word}".
    std::function<Result<std::string>()> exportPdf;
};

/// What the model reads in place of the resume's photo (`avatarDataUrl`): the picture tells
/// it nothing, costs some 30 K tokens, and is the user's own. A document sent back with
/// this value keeps the current photo; null still removes it.
inline constexpr const char* AVATAR_MARKER = "（头像图片未发送；保留此值即保留头像）";

/// A registry holding, in this order, read_filex, parse_jd, get_match_report, get_resume,
/// get_section, apply_resume_patch, list_sections, reorder_sections, toggle_section,
/// validate_resume, export_pdf and set_cover_letter over `host`. Patches, and the date of a
/// letter given without one, come from `clock`'s time; `clock` must outlive the registry.
ToolRegistry createResumeTools(ResumeToolHost host, const Clock& clock);

}  // namespace kestrova
