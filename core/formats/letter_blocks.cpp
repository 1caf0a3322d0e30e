/*
 * Builds the cover letter view's blocks by appending plain LetterPart blocks to the resume's
 * header blocks, one per letter part, through addPart, which skips blank text. The letter first
 * passes through renderSafeCoverLetter, and a null result leaves only the header.
 */
#include "formats/letter_blocks.hpp"

#include <string>

#include "resume/cover_letter.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// The letter's texts are plain: no run is bold or linked.
void addPart(std::vector<ResumeBlock>& blocks, const std::string& text) {
    if (!isBlank(text)) {
        blocks.push_back(ResumeBlock{BlockKind::LetterPart, {TextRun{text, false, {}}}, {}});
    }
}

// Skips blank members, so a missing one leaves no empty line; with all three blank the result is
// "", which addPart then drops.
std::string recipientLines(const Json& recipient) {
    std::string lines;
    for (const char* member : {"company", "role", "person"}) {
        const std::string line = textMember(recipient, member);
        if (!isBlank(line)) {
            lines += (lines.empty() ? "" : "\n") + line;
        }
    }
    return lines;
}

}  // namespace

std::vector<ResumeBlock> coverLetterBlocks(const ResumeDocument& resume) {
    std::vector<ResumeBlock> blocks = headerBlocks(resumeProfile(resume));
    const Json letter = renderSafeCoverLetter(coverLetterOf(resume));
    if (letter.is_null()) {
        return blocks;
    }
    addPart(blocks, recipientLines(letter["recipient"]));
    addPart(blocks, textMember(letter, "date"));
    addPart(blocks, textMember(letter, "salutation"));
    // Each paragraph becomes its own part, in stored order, between the salutation and the
    // closing.
    for (const Json& paragraph : letter["paragraphs"]) {
        addPart(blocks, paragraph.get<std::string>());
    }
    addPart(blocks, textMember(letter, "closing"));
    addPart(blocks, textMember(letter, "signature"));
    return blocks;
}

}  // namespace kestrova
