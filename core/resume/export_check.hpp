#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/pdf_library.hpp"
#include "resume/diagnostics.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"

// What an export has to tell: before it, the resume's own problems and the claims its archive
// does not hold; after it, whether the written PDF reads back as the resume that was on
// screen (the text the preview showed against the text a reader extracts from the file).
namespace kestrova {

/// The check before an export: diagnoseResume's findings, then one warning for each claim
/// of the resume that `archive` does not hold ("待核实：「45%」在档案中找不到（工作经历）");
/// without an archive (an object) only the former. Claims are warnings: the user decides.
std::vector<Diagnostic> exportPreCheck(const ResumeDocument& resume, const Json& archive);

/// How one page's extracted text compares with the page's visible text. Words are the
/// units a reader copies: each CJK character alone, else a maximal run of other characters
/// without white space.
struct PageTextComparison {
    std::size_t words = 0;       ///< Words the page shows.
    std::size_t lostWords = 0;   ///< Words with a character the file does not give back.
    std::size_t outOfOrder = 0;  ///< Words given back, but not where the page has them.
    std::size_t oddGlyphs = 0;   ///< Ligature or private-use characters in the extracted text.
};

/// Compares the visible text of a page with the text extracted from it. White space does
/// not count on either side (extraction breaks lines where it likes); extra characters in
/// the extracted text (list bullets drawn as glyphs) do not count either.
PageTextComparison comparePageText(std::string_view visible, std::string_view extracted);

/// What an export check found, in the user's words ("第 2 页：3 个词无法提取"); empty when
/// the file reads back as the preview showed it.
struct ExportCheck {
    std::vector<std::string> problems;
    std::size_t words = 0;       ///< Words the preview showed.
    std::size_t lostWords = 0;   ///< Of them, lost in the file.
    std::size_t outOfOrder = 0;  ///< Of them, out of reading order in the file.
    bool passed() const { return problems.empty(); }
};

/// Checks an extracted PDF against the pages the preview showed: page count, every word
/// of every page present and in order, no ligature or private-use glyphs, every font
/// embedded.
ExportCheck checkExtractedPdf(const std::vector<std::string>& previewPages,
                              const ExtractedPdf& pdf);

/// The line an export banner and the agent show for a check: "导出检查通过", or the
/// problems joined by "；".
std::string exportCheckSummary(const ExportCheck& check);

}  // namespace kestrova
