#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/app_core.hpp"
#include "platform/host_services.hpp"
#include "util/json.hpp"

// Every way the resume (its cover letter, or the open archive) leaves the program: one table of
// formats, each with its id, whether the check before an export runs, and its writer. The page
// names a format by its id; the host lends its dialogs, clipboard and printing (ExportServices).
namespace kestrova {

/// What an export writes out: the current resume, the open archive or the resume's cover letter
/// (formats that take them).
enum class ExportSource { Resume, Archive, Letter };

/// What an export gives the reader. A document lays the resume out as a reader sees it (PDF,
/// Word); data carries what the documents hold, for other programs or forms (JSON Resume,
/// Markdown, plain text).
enum class ExportKind { Document, Data };

/// What a writer works from: the document (the resume also for its letter), the proposed file
/// name and, for a print, the text of each preview page.
struct ExportJob {
    Json document;
    std::string fileStem;
    std::vector<std::string> previewPages;
};

/// The reply of a writer: {"path"} of a written file, {"message", "characters"} of a copy,
/// {"id", "title"} of a print the page starts now, or null when the user cancelled. A failure
/// is thrown as UserError with the text to show.
using ExportWriter = std::function<Json(const ExportJob& job, ExportServices& services)>;

/// One entry of the registry.
struct ExportFormat {
    std::string id;  ///< As the page names it: "pdf", "word", "jsonResume", "markdown", "text".
    ExportKind kind;
    bool takesArchive = false;  ///< May export the open archive as well as the resume.
    bool printed = false;       ///< Written by printing the preview: the page prints it.
    ExportWriter write;
    ExportWriter writeLetter;  ///< The cover letter's writer; empty when the format has none.
};

/// The registry, in the order of the resume page's buttons.
std::span<const ExportFormat> exportFormats();

/// The one policy of the check before an export: it runs before every document export the user
/// starts (refused without a resume or while it has errors; warnings in one line; the question
/// while the resume says what its archive does not hold), and before no data export, which
/// writes what the documents hold. An export the agent asks for is its own tool call and is
/// written unchecked, its outcome reported in its feed.
bool isCheckedBeforeExport(const ExportFormat& format);

/// An export as the page asks for it: the format's id, the source and, for a printed format,
/// the text of each preview page.
struct ExportRequest {
    std::string formatId;
    ExportSource source = ExportSource::Resume;
    std::vector<std::string> previewPages;
};

/// Reads {"format", "source"?, "pages"?}: "source" is "resume" (also when absent), "archive"
/// or "letter"; "pages" a list of texts. Throws UserError "请求参数无效：format" for a format
/// the registry does not hold, "请求参数无效：source" for a source the format does not take.
ExportRequest exportRequestFromJson(const Json& args);

/// The check before an export, as the page runs it before writing: refused "无简历可导出" (the
/// resume), "没有可导出的档案" (the archive) or "无求职信可导出" (the letter) when there is
/// nothing to export; for a checked format refused "校验失败：{errors joined by "；"}" while the
/// check finds errors, and for the letter "校验失败：求职信正文为空" while every paragraph is
/// blank. Otherwise done, with "fileName" (the name a save dialog or a print proposes; the
/// letter's "{stem}-求职信", or "求职信" without a name), "printed" (the page prints the preview
/// or the letter view) and, for a checked format, "notice": "导出提示：{warnings joined by
/// "；"}" when the resume's check warns and, while the fact guard finds claims the archive does
/// not hold in the exported document (the state's factCheck, which the page marks "待核实": the
/// resume's claims for the resume, those of sectionId "coverLetter" for the letter),
/// "unverified": their count N and "question": "有 N 处内容在档案中找不到，仍要导出？".
Json prepareExport(AppCore& core, const ExportRequest& request);

/// Writes the export through its format's writer and returns the writer's reply (see
/// ExportWriter). Throws UserError with prepareExport's refusals of a missing document and
/// the writer's failures ("导出失败：无法写入 {path}", a Word document that could not be made).
Json runExport(AppCore& core, ExportServices& services, const ExportRequest& request);

/// Once a printed PDF is written to `file`: the work of finishing it — its title and author
/// written in, then the check against `previewPages` — to run away from the window's thread.
/// It returns the outcome as the page reads it: {"file", "folder", "passed", "problems",
/// "summary"} or {"file", "error"}. The title and author are taken from the state now: the
/// resume's (pdfInfoFor), or for the letter "{name} · 求职信" ("求职信" without a name) with
/// " · {targetRole}" when one is set.
std::function<Json()> pdfExportFinisher(const AppState& state, PrintedDocument document,
                                        std::filesystem::path file,
                                        std::vector<std::string> previewPages);

}  // namespace kestrova
