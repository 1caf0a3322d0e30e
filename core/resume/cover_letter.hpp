#pragma once

#include <string>
#include <string_view>

#include "resume/patch.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The cover letter (求职信) that goes with a resume. It lives in the resume document as the
// optional member `coverLetter`, so it is kept, copied, renamed and deleted with its resume
// and every change of it is a version like any change of the resume. Plain texts, no markup:
//
//   "coverLetter": {"recipient": {"company", "role", "person"}, "date", "salutation",
//                   "paragraphs": [text, …], "closing", "signature"}
namespace kestrova {

/// The op of the patch that replaces a resume's letter: {"op": "set_cover_letter",
/// "coverLetter": {…}} (a null letter removes it). It is the program's own: it is not in
/// PATCH_OPS, and the agent writes a letter only through its tool of the same name.
inline constexpr std::string_view kSetCoverLetterOp = "set_cover_letter";

/// The letter of `resume`: its `coverLetter` when that is an object, else null.
const Json& coverLetterOf(const ResumeDocument& resume);

/// `letter` in the shape the page reads: an object with every member above present
/// (`recipient` an object of three texts, `paragraphs` a list of texts, the rest texts;
/// anything else kept as text where it can be, else ""), unknown members kept in order.
/// Null (or anything that is no object) stays null.
Json renderSafeCoverLetter(const Json& letter);

/// The arguments of the `set_cover_letter` tool as a letter: `recipient` (`company` and
/// `role` required, `person` optional), `date` (optional: today as "YYYY年M月D日" from
/// `clock` when absent or blank), `salutation`, `paragraphs` (a list of 1 to 8 texts, none
/// blank), `closing`, `signature`. The failure is the error text the model reads, naming
/// the first missing or mistyped member and showing the right form.
Result<Json> coverLetterFromToolArguments(const Json& args, const Clock& clock);

/// The letter's texts in reading order as plain lines: recipient (company, role, person),
/// date, salutation, each paragraph, closing, signature — blank ones left out. What
/// "复制为文本" copies and what the export check compares a printed letter with.
std::string coverLetterToPlainText(const Json& letter);

}  // namespace kestrova
