#pragma once

#include <string>
#include <string_view>

#include "resume/resume_document.hpp"
#include "util/result.hpp"

namespace kestrova {

/// What the page says of the Word file beside "导出 Word": the layout resumeToDocx gives it.
inline constexpr std::string_view WORD_EXPORT_NOTE = "Word 文件为单栏排版，便于在 Word 中修改";

/// The resume as a Word document (the bytes of a .docx file), written for editing: one
/// column whatever the template, the visible text in reading order (resumeBlocks) with
/// the theme's font (its first family name), sizes, colours, line height and section gap,
/// A4 with the theme's margins. The name is a "heading 1" paragraph and section titles
/// "heading 2", so the document outlines; entry dates sit at a right tab; list points use
/// a bullet list; links are hyperlinks. The header keeps the template's band colour in
/// "sidebar" and "banner". The document's title and author are the candidate's name.
/// Fails only when the package cannot be zipped.
Result<std::string> resumeToDocx(const ResumeDocument& document);

/// The resume's cover letter as a Word document in the same look: the resume's header, then
/// the letter's parts (coverLetterBlocks) as body paragraphs, each after a blank line's space.
/// Its title is "{name} · 求职信" ("求职信" without a name), its author the name. Fails only
/// when the package cannot be zipped.
Result<std::string> letterToDocx(const ResumeDocument& document);

}  // namespace kestrova
