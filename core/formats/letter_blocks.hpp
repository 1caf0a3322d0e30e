#pragma once

#include <vector>

#include "formats/resume_blocks.hpp"
#include "resume/resume_document.hpp"

namespace kestrova {

/// The cover letter of `resume` as the letter view draws it, in reading order: the resume's
/// header (headerBlocks), then one LetterPart each for the recipient (company, role and
/// person, one line each), the date, the salutation, every paragraph, the closing and the
/// signature. Blank parts are left out; lines inside a part stay line breaks. Without a letter
/// only the header.
std::vector<ResumeBlock> coverLetterBlocks(const ResumeDocument& resume);

}  // namespace kestrova
