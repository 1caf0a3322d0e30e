#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "resume/document_language.hpp"
#include "resume/resume_document.hpp"

// The text a resume shows, as the preview draws it, in the order a reader takes it: the
// header (name, contact line, links), then each visible section whole. The Word and
// Markdown exports write these blocks; only their looks differ.
namespace kestrova {

/// A piece of text: plain or bold, and a link when `link` holds its target.
struct TextRun {
    std::string text;
    bool bold = false;
    std::string link;
};

enum class BlockKind {
    Name,          // the candidate's name ("姓名" when empty)
    Contact,       // the contact line: contactLineFields() joined by " · "
    Links,         // the profile's links, one run each
    SectionTitle,  // a section's heading
    EntryHead,     // an entry's bold title, with its dates (`aside`) at the right
    Sub,           // the smaller line under an entry's title
    Paragraph,     // body text
    Bullet,        // one point of a list
    LetterPart,    // a part of a cover letter set apart from its neighbours (its lines kept)
};

struct ResumeBlock {
    BlockKind kind;
    std::vector<TextRun> runs;
    /// Text at the right of an EntryHead (dates); empty otherwise.
    std::vector<TextRun> aside;
};

/// Text with the renderer's link markup: each "**…**" (no asterisk inside) becomes a run of
/// the enclosed text, linked to inlineLinkTarget of it where the page links that address
/// (isOpenableAddress). Runs are bold when `bold` is set.
std::vector<TextRun> inlineRuns(std::string_view text, bool bold = false);

/// Whether the template draws a side column ("sidebar", "twoColumn").
bool hasSideColumn(std::string_view templateId);

/// One item drawn as the preview draws an item of a section of `type` (an unknown type as a
/// custom item) in a document of `language` (its dates and the skill line's separators),
/// blank or not; a value that is no object draws as an empty item.
std::vector<ResumeBlock> itemBlocks(std::string_view type, const Json& item,
                                    DocumentLanguage language);

/// The header of a resume with `profile`: the name ("姓名" when empty), the contact line and
/// the links, as the preview draws them above the sections (and above the cover letter).
std::vector<ResumeBlock> headerBlocks(const Json& profile);

/// The resume's visible text in reading order: the header, then the visible sections in
/// layout order (in a template with a side column, the side column's sections first, as
/// the eye takes the page from left to right), each item as the preview draws it, titles and
/// dates as the document's language shows them (shownSectionTitle, shownDate). Blank
/// items (isBlankItem) are left out; a section of only blank items shows its title alone,
/// as an empty one does.
std::vector<ResumeBlock> resumeBlocks(const ResumeDocument& document);

/// The text of runs joined.
std::string runsText(const std::vector<TextRun>& runs);

}  // namespace kestrova
