#include "resume/pdf_export.hpp"

#include <climits>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include <poppler-document.h>
#include <poppler-font.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "util/file.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

constexpr const char* kUnreadable = "导出的 PDF 无法读回";
constexpr const char* kInfoNotWritten = "无法写入 PDF 的标题与作者";

// A written file's oddities are the check's business, not stderr's.
void quietPoppler() {
    static std::once_flag once;
    std::call_once(
        once, [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

std::unique_ptr<poppler::document> openPdf(std::string_view bytes) {
    quietPoppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
    if (!document || document->is_locked()) {
        return nullptr;
    }
    return document;
}

poppler::ustring ustringOf(const std::string& utf8) {
    return poppler::ustring::from_utf8(utf8.c_str(), static_cast<int>(utf8.size()));
}

std::string utf8Of(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

PdfInfo pdfInfoFor(const ResumeDocument& resume, std::string_view targetRole) {
    const std::string name = trim(textMember(resumeProfile(resume), "name"));
    const std::string role = trim(targetRole);
    PdfInfo info{name.empty() ? "简历" : name, name};
    if (!role.empty()) {
        info.title += " · " + role;
    }
    return info;
}

Result<void> writePdfInfo(const std::filesystem::path& path, const PdfInfo& info) {
    const Result<std::string> bytes = readFileBytes(path);
    if (!bytes.ok()) {
        return Result<void>::failure(kInfoNotWritten);
    }
    const std::unique_ptr<poppler::document> document = openPdf(bytes.value());
    if (!document) {
        return Result<void>::failure(kInfoNotWritten);
    }
    document->set_title(ustringOf(info.title));
    if (!info.author.empty()) {
        document->set_author(ustringOf(info.author));
    }
    document->set_creator(ustringOf("Kestrova"));
    // Beside the file, so the rename below replaces it in one step.
    std::filesystem::path updated = path;
    updated += ".kestrova-part";
    if (!document->save(updated.string())) {
        std::error_code ignored;
        std::filesystem::remove(updated, ignored);
        return Result<void>::failure(kInfoNotWritten);
    }
    std::error_code renamed;
    std::filesystem::rename(updated, path, renamed);
    if (renamed) {
        std::filesystem::remove(updated, renamed);
        return Result<void>::failure(kInfoNotWritten);
    }
    return Result<void>::success();
}

Result<ExtractedPdf> extractPdfForCheck(std::string_view bytes) {
    const std::unique_ptr<poppler::document> document = openPdf(bytes);
    if (!document) {
        return Result<ExtractedPdf>::failure(kUnreadable);
    }
    ExtractedPdf pdf;
    for (int index = 0; index < document->pages(); ++index) {
        const std::unique_ptr<poppler::page> page(document->create_page(index));
        // Content order, as an applicant-tracking system reads the file.
        pdf.pageTexts.push_back(
            page ? utf8Of(page->text(poppler::rectf(), poppler::page::raw_order_layout)) : "");
    }
    for (const poppler::font_info& font : document->fonts()) {
        // Type 3 glyphs are drawings inside the file: nothing to embed.
        if (!font.is_embedded() && font.type() != poppler::font_info::type3) {
            pdf.unembeddedFonts.push_back(font.name());
        }
    }
    return Result<ExtractedPdf>::success(std::move(pdf));
}

ExportOutcome finishPdfExport(const std::filesystem::path& file, const PdfInfo& info,
                              const std::vector<std::string>& previewPages) {
    ExportOutcome outcome{file, {}, {}};
    const Result<void> written = writePdfInfo(file, info);
    const Result<std::string> bytes = readFileBytes(file);
    const Result<ExtractedPdf> pdf =
        bytes.ok() ? extractPdfForCheck(bytes.value()) : Result<ExtractedPdf>::failure(kUnreadable);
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
        pages.push_back(page.is_string() ? page.get<std::string>() : std::string());
    }
    return pages;
}

}  // namespace kestrova
