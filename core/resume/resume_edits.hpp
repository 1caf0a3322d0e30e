#pragma once

#include <functional>
#include <optional>
#include <string>

#include "resume/patch.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

// The resume page's edits. The page names what the user did; the core turns it into the one
// patch that does it on the resume as it is at that moment, so an edit never carries a copy
// of parts the agent may have changed meanwhile. An edit is one of:
//
//   {"kind": "text", "target": {...}, "text"}            a text written where the preview shows it
//   {"kind": "theme", "theme": {member: value, …}}      theme members set
//   {"kind": "template", "templateId"}                  another template (one of templateIds)
//   {"kind": "sectionVisible", "sectionId", "visible"}   a section shown or hidden
//
// A text target names a place, positions counting from 0:
//
//   {"kind": "profile", "field"}                         a profile field
//   {"kind": "link", "index", "part": "label" | "url"}   part of a profile link
//   {"kind": "sectionTitle", "sectionId"}
//   {"kind": "itemField", "sectionId", "item", "field"}
//   {"kind": "bullet", "sectionId", "item", "field", "bullet", "insert"?}
//       one entry of a list field; with "insert": true a new entry put at `bullet`
//   {"kind": "letter", "field"}                          a text of the cover letter: "date",
//       "salutation", "closing", "signature", "recipient.company" | ".role" | ".person"
//   {"kind": "letterParagraph", "index", "insert"?}      one paragraph of the cover letter,
//       as a bullet is one entry of a list field
//
// A letter edit is one "set_cover_letter" patch of the whole letter as it is now.
namespace kestrova {

/// A change of the whole resume: the next document made from the current one (an object).
/// The state runs it under its lock, so nothing else changes the resume in between.
using ResumeChange = std::function<ResumeDocument(const ResumeDocument& current)>;

/// The patch that makes `edit` on `resume` (a resume document), or null when it would change
/// nothing: the text is already there, or its place is gone (the agent removed it meanwhile).
/// A bullet or letter paragraph emptied goes away, an empty new one is not added; a letter
/// edit of a resume without a letter is null; a list field written as one
/// text becomes a list. Refuses an unknown kind or target, or a missing or mistyped argument,
/// with kInvalidEditMessage ("无效的编辑").
Result<ResumePatch> patchForResumeEdit(const ResumeDocument& resume, const Json& edit);

/// The template a well-formed "template" edit chooses; nothing for any other edit.
std::optional<std::string> templateChosenBy(const Json& edit);

}  // namespace kestrova
