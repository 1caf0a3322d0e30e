#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "resume/document_language.hpp"
#include "resume/export_check.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/result.hpp"

// What happens to a PDF once the web engine has written it: the document information a
// reader's file list shows, and the check that it reads back as the preview showed it.
namespace kestrova {

/// The document information an exported resume carries.
struct PdfInfo {
    std::string title;   ///< The candidate's name, " · " and the target role when one is set.
    std::string author;  ///< The candidate's name; empty when the resume has none.
    std::string language = std::string(CHINESE_LANGUAGE_TAG);  ///< The resume's language tag.
};

/// The information of a resume's PDF: "简历" stands for a blank name in the title; the
/// language is the resume's (resumeLanguage).
PdfInfo pdfInfoFor(const ResumeDocument& resume, std::string_view targetRole);

/// Writes `info` into the PDF at `path` as an incremental update (the file's bytes stay as
/// they are and a new information dictionary and catalog with /Lang are appended), replacing
/// the file atomically.
Result<void> writePdfInfo(const std::filesystem::path& path, const PdfInfo& info);

/// Reads back a PDF as a reader does: each page's text in content order, and the fonts it
/// uses without carrying them. Refuses a file that does not open as a PDF.
Result<ExtractedPdf> extractPdfForCheck(std::string_view bytes);

/// The outcome of one export: where the file went and what its check found, or why it
/// could not be finished.
struct ExportOutcome {
    std::filesystem::path file;
    ExportCheck check;
    std::string error;  ///< Non-empty when the file could not be read back.
};

/// Finishes a PDF the web engine wrote to `file`: writes `info` into it, then checks it
/// against the text of each page the preview showed.
ExportOutcome finishPdfExport(const std::filesystem::path& file, const PdfInfo& info,
                              const std::vector<std::string>& previewPages);

/// The outcome as the page and the agent read it: {"file", "folder", "passed",
/// "problems", "summary"} (or {"file", "error"}).
Json exportOutcomeToJson(const ExportOutcome& outcome);

/// The text of each page from the page's report {"pages": ["…", …]}; texts that are no
/// strings count as empty pages.
std::vector<std::string> previewPagesFromJson(const Json& report);

}  // namespace kestrova
