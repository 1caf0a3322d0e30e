#pragma once

#include <string>

#include "resume/resume_document.hpp"

namespace kestrova {

/// The resume as Markdown, for pasting into web forms: the visible text in reading order
/// (resumeBlocks): "# name", the contact line, the links as [label](target), "## " before
/// each section title, entry titles in bold with their dates after " · ", list points as
/// "- ". Characters Markdown would take for markup are escaped with a backslash, and a bold
/// run's trailing punctuation stands after its closing "**" (so "**技能**：" renders in every
/// CommonMark reader). Lines end in a line feed, blocks of a kind are separated by blank lines.
std::string resumeToMarkdown(const ResumeDocument& document);

/// The same text without any markup, for forms that take plain text: the name, the contact
/// line, the links ("label（address）"), each section title after a
/// blank line, entry titles with their dates after " · ", list points as "• ".
std::string resumeToPlainText(const ResumeDocument& document);

/// The resume's cover letter as plain text ("复制为文本" of the letter view): the header as
/// resumeToPlainText writes it (name, contact line, links), a blank line, then the letter's
/// lines (coverLetterToPlainText). Without a letter, the header alone.
std::string letterToPlainText(const ResumeDocument& document);

}  // namespace kestrova
