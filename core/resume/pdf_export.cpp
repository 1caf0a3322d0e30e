/*
 * Finishes a PDF export: writes the title, author and language into the file, reads the file back
 * through the PDF library and checks what it extracts against the preview's pages. pdfInfoFor
 * builds that info from the resume's profile name, its language and the target role. writePdfInfo
 * rewrites the file with the info. finishPdfExport runs the write and then the check on the file
 * as it stands. previewPagesFromJson and exportOutcomeToJson translate from and to the page's
 * JSON.
 */
#include "resume/pdf_export.hpp"

#include <system_error>

#include "util/file.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

constexpr const char* kInfoNotWritten = "无法写入 PDF 的标题与作者";

}  // namespace

PdfInfo pdfInfoFor(const ResumeDocument& resume, std::string_view targetRole) {
    const std::string name = trim(textMember(resumeProfile(resume), "name"));
    const std::string role = trim(targetRole);
    // With no name, the title falls back on "简历" while the author stays empty; a role is added to
    // the title only, after " · ".
    PdfInfo info{name.empty() ? "简历" : name, name,
                 std::string(languageTag(resumeLanguage(resume)))};
    if (!role.empty()) {
        info.title += " · " + role;
    }
    return info;
}

Result<void> writePdfInfo(const std::filesystem::path& path, const PdfInfo& info) {
    const Result<const PdfLibrary*>& library = pdfLibrary();
    if (!library.ok()) {
        return Result<void>::failure(library.error());
    }
    const Result<std::string> bytes = readFileBytes(path);
    if (!bytes.ok()) {
        return Result<void>::failure(kInfoNotWritten);
    }
    // Beside the file, so the rename below replaces it in one step.
    std::filesystem::path updated = path;
    updated += ".kestrova-part";
    // On failure the partial file is removed, and the original file is left as it was.
    if (!library.value()->saveWithInfo(bytes.value(), updated, info.title, info.author, "Kestrova",
                                       info.language)) {
        std::error_code ignored;
        std::filesystem::remove(updated, ignored);
        return Result<void>::failure(kInfoNotWritten);
    }
    std::error_code renamed;
    std::filesystem::rename(updated, path, renamed);
    if (renamed) {
        // The error code is reused here only to swallow an error from removing the partial file.
        std::filesystem::remove(updated, renamed);
        return Result<void>::failure(kInfoNotWritten);
    }
    return Result<void>::success();
}

Result<ExtractedPdf> extractPdfForCheck(std::string_view bytes) {
    const Result<const PdfLibrary*>& library = pdfLibrary();
    if (!library.ok()) {
        return Result<ExtractedPdf>::failure(library.error());
    }
    return library.value()->readBack(bytes);
}

ExportOutcome finishPdfExport(const std::filesystem::path& file, const PdfInfo& info,
                              const std::vector<std::string>& previewPages) {
    ExportOutcome outcome{file, {}, {}};
    // The check runs even when writing the info failed, since the exported file is still there to
    // read; that failure is added as a problem below rather than ending the export.
    const Result<void> written = writePdfInfo(file, info);
    const Result<std::string> bytes = readFileBytes(file);
    const Result<ExtractedPdf> pdf = bytes.ok() ? extractPdfForCheck(bytes.value())
                                                : Result<ExtractedPdf>::failure(PDF_UNREADABLE);
    // When the file cannot be read back, the outcome carries only this error, and a failed info
    // write goes unreported.
    if (!pdf.ok()) {
        outcome.error = pdf.error();
        return outcome;
    }
    outcome.check = checkExtractedPdf(previewPages, pdf.value());
    if (!written.ok()) {
        outcome.check.problems.push_back(written.error());
    }
    return outcome;
}

Json exportOutcomeToJson(const ExportOutcome& outcome) {
    Json json = {{"file", outcome.file.string()}, {"folder", outcome.file.parent_path().string()}};
    // An outcome with an error carries no check fields.
    if (!outcome.error.empty()) {
        json["error"] = outcome.error;
        return json;
    }
    json["passed"] = outcome.check.passed();
    json["problems"] = outcome.check.problems;
    json["summary"] = exportCheckSummary(outcome.check);
    return json;
}

std::vector<std::string> previewPagesFromJson(const Json& report) {
    std::vector<std::string> pages;
    for (const Json& page : listMember(report, "pages")) {
        // A page that is not a string becomes an empty string, so each entry keeps its page's
        // position.
        pages.push_back(page.is_string() ? page.get<std::string>() : std::string());
    }
    return pages;
}

}  // namespace kestrova
