/*
 * Looks formats up by the id the page sends and exports in two calls, each of which reads the
 * state afresh. prepareExport picks the document, proposes a file stem and, for document formats,
 * runs the check before an export. runExport picks the document again and passes it to the
 * format's resume or letter writer. Writers save bytes through the host's save dialog, copy text
 * to the clipboard, or register a print that the page then performs. pdfExportFinisher takes the
 * printed PDF's title and author from the state at once and leaves the finishing work to a
 * closure.
 */
#include "app/export_registry.hpp"

#include <algorithm>
#include <optional>

#include "app/flow_outcome.hpp"
#include "formats/docx_writer.hpp"
#include "formats/export_file.hpp"
#include "formats/json_resume.hpp"
#include "formats/markdown.hpp"
#include "resume/cover_letter.hpp"
#include "resume/export_check.hpp"
#include "resume/fact_guard.hpp"
#include "resume/pdf_export.hpp"
#include "util/file.hpp"
#include "util/json_access.hpp"
#include "util/result.hpp"
#include "util/text.hpp"

namespace kestrova {

namespace {

// There is one refusal text for each ExportSource that has nothing to export. kLetterTitle is both
// the letter's file-stem suffix and part of its PDF title.
constexpr const char* kNoResume = "无简历可导出";
constexpr const char* kNoArchive = "没有可导出的档案";
constexpr const char* kNoLetter = "无求职信可导出";
constexpr const char* kLetterTitle = "求职信";

// Asks where to write `bytes` and writes them there (atomically): {"path"}, or null when the
// user cancelled.
Json saveThroughDialog(ExportServices& services, const SaveDialogRequest& dialog,
                       const std::string& stem, const std::string& bytes) {
    // An empty optional is the dismissed dialog; the null reply tells the page the user cancelled,
    // and no file is written.
    const std::optional<std::filesystem::path> chosen = services.askSavePath(dialog, stem);
    if (!chosen) {
        return nullptr;
    }
    const std::u8string path = chosen->u8string();
    const std::string shown(path.begin(), path.end());
    // A failed write is thrown as a UserError naming the path rather than returned, so it is never
    // confused with the null of a cancel.
    if (!writeFileAtomic(*chosen, bytes).ok()) {
        throw UserError("导出失败：无法写入 " + shown);
    }
    return Json{{"path", shown}};
}

Json copyToClipboard(ExportServices& services, const std::string& text, std::string message) {
    const std::size_t characters = services.copyText(text);
    return Json{{"message", std::move(message)}, {"characters", characters}};
}

Json print(PrintedDocument document, const ExportJob& job, ExportServices& services) {
    // Only the print's registration happens here; the page does the printing, and the written file
    // is finished separately through pdfExportFinisher.
    return Json{{"id", services.expectPdfPrint(document, job.previewPages)},
                {"title", job.fileStem}};
}

Json printPdf(const ExportJob& job, ExportServices& services) {
    return print(PrintedDocument::Resume, job, services);
}

Json printLetterPdf(const ExportJob& job, ExportServices& services) {
    return print(PrintedDocument::CoverLetter, job, services);
}

const SaveDialogRequest kWordDialog{"导出 Word", "Word (*.docx)", ".docx"};

Json writeWord(const ExportJob& job, ExportServices& services) {
    return saveThroughDialog(services, kWordDialog, job.fileStem,
                             resumeToDocx(job.document).value());
}

Json writeLetterWord(const ExportJob& job, ExportServices& services) {
    return saveThroughDialog(services, kWordDialog, job.fileStem,
                             letterToDocx(job.document).value());
}

Json writeJsonResume(const ExportJob& job, ExportServices& services) {
    static const SaveDialogRequest dialog{"导出 JSON Resume", "JSON Resume (*.json)", ".json"};
    // An archive has sections of its own; a resume has content, layout and theme.
    const bool isResume = job.document.contains("content");
    return saveThroughDialog(services, dialog, job.fileStem,
                             serializeJson(isResume ? jsonResumeFromResume(job.document)
                                                    : jsonResumeFromArchive(job.document)));
}

Json copyMarkdown(const ExportJob& job, ExportServices& services) {
    return copyToClipboard(services, resumeToMarkdown(job.document), "已复制为文本（Markdown）");
}

Json copyPlainText(const ExportJob& job, ExportServices& services) {
    return copyToClipboard(services, resumeToPlainText(job.document), "已复制为文本");
}

Json copyLetterText(const ExportJob& job, ExportServices& services) {
    return copyToClipboard(services, letterToPlainText(job.document), "已复制为文本");
}

const std::vector<ExportFormat>& registry() {
    // The columns are id, kind, takesArchive, printed, write and writeLetter, and this order is
    // what exportFormats gives the page. Only jsonResume takes the archive and only pdf is
    // printed. An empty writeLetter ({}) means the format has no letter export, which
    // exportRequestFromJson and runExport both refuse.
    static const std::vector<ExportFormat> formats{
        {"pdf", ExportKind::Document, false, true, printPdf, printLetterPdf},
        {"word", ExportKind::Document, false, false, writeWord, writeLetterWord},
        {"jsonResume", ExportKind::Data, true, false, writeJsonResume, {}},
        {"text", ExportKind::Data, false, false, copyPlainText, copyLetterText},
        {"markdown", ExportKind::Data, false, false, copyMarkdown, {}},
    };
    return formats;
}

const ExportFormat* findFormat(std::string_view id) {
    const auto& formats = registry();
    const auto found = std::find_if(formats.begin(), formats.end(),
                                    [id](const ExportFormat& format) { return format.id == id; });
    return found == formats.end() ? nullptr : &*found;
}

// Every entry point looks the format up through here, so an id outside the table gives the same
// UserError wherever it arrives.
const ExportFormat& formatOf(const ExportRequest& request) {
    const ExportFormat* format = findFormat(request.formatId);
    if (format == nullptr) {
        throw UserError("请求参数无效：format");
    }
    return *format;
}

// The document the request exports, or the refusal when there is none.
Result<Json> exportedDocument(AppCore& core, ExportSource source) {
    // The archive counts only while fileX is a JSON object; any other value gives the refusal.
    if (source == ExportSource::Archive) {
        const Json archive = core.state().fileX();
        return archive.is_object() ? Result<Json>::success(archive)
                                   : Result<Json>::refusal(kNoArchive);
    }
    const ResumeDocument resume = core.state().resume();
    if (source == ExportSource::Letter) {
        // The letter's writers work from the resume: its header, theme and template.
        return resume.is_object() && coverLetterOf(resume).is_object()
                   ? Result<Json>::success(resume)
                   : Result<Json>::refusal(kNoLetter);
    }
    return resume.is_object() ? Result<Json>::success(resume) : Result<Json>::refusal(kNoResume);
}

// The archive goes under its stored name (the person's name while it has none); the resume
// under the person's name.
std::string proposedFileStem(AppCore& core, ExportSource source, const Json& document) {
    // A stored name wins; only while fileXPath is not a string is the stem built from the
    // archive's own profile.name.
    if (source == ExportSource::Archive) {
        const Json stored = core.state().fileXPath();
        if (stored.is_string()) {
            return exportFileStem(stored.get<std::string>());
        }
        return exportFileStem(textMember(objectMember(document, "profile"), "name"));
    }
    const std::string name = textMember(resumeProfile(document), "name");
    // With a name whose stem is S, the letter proposes "S-" followed by kLetterTitle; with a blank
    // name it proposes kLetterTitle alone.
    if (source == ExportSource::Letter) {
        return isBlank(name) ? kLetterTitle : exportFileStem(name) + "-" + kLetterTitle;
    }
    return exportFileStem(name);
}

std::string joinedMessages(const std::vector<Diagnostic>& findings, std::string_view level) {
    // Messages of one level are joined by the full-width "；", so findings A and B at that level
    // give "A；B". No findings give the empty string, which the callers read as nothing found.
    std::string joined;
    for (const Diagnostic& finding : findings) {
        if (finding.level == level) {
            joined += (joined.empty() ? "" : "；") + finding.message;
        }
    }
    return joined;
}

bool isLetterClaim(const Json& claim) {
    return textMember(claim, "sectionId") == kCoverLetterClaimSection;
}

// The claims the page marks "待核实" in the exported document are the state's verdict, so the
// count asked about is the count the marks show.
Json withUnverifiedQuestion(const AppState& state, bool letter, Json done) {
    const Json claims = state.factCheck();
    // Every claim in factCheck counts as unverified; only its side is filtered. For example, three
    // resume claims and one letter claim give 3 for a resume export and 1 for the letter's.
    const auto unverified = static_cast<std::size_t>(
        std::count_if(claims.begin(), claims.end(),
                      [letter](const Json& claim) { return isLetterClaim(claim) == letter; }));
    if (unverified > 0) {
        done["unverified"] = unverified;
        done["question"] = "有 " + std::to_string(unverified) + " 处内容在档案中找不到，仍要导出？";
    }
    return done;
}

// The check of a document export: refused on errors; warnings and unverified claims added to
// the done outcome.
Json checkResume(AppCore& core, const ResumeDocument& resume, Json done) {
    // Errors take precedence: one error refuses the export, and the warnings found in the same run
    // are not shown.
    const std::vector<Diagnostic> findings = exportPreCheck(resume, core.state().fileX());
    if (const std::string errors = joinedMessages(findings, "error"); !errors.empty()) {
        return flowOutcome("refused", "校验失败：" + errors);
    }
    if (const std::string warnings = joinedMessages(findings, "warn"); !warnings.empty()) {
        done["notice"] = "导出提示：" + warnings;
    }
    return withUnverifiedQuestion(core.state(), false, std::move(done));
}

// The check of the letter's export: refused while its body is blank; its own unverified claims
// asked about.
Json checkLetter(AppCore& core, const ResumeDocument& resume, Json done) {
    const Json letter = renderSafeCoverLetter(coverLetterOf(resume));
    const Json& paragraphs = letter["paragraphs"];
    // An empty paragraphs list also refuses, since all_of over nothing is true. The test runs on
    // renderSafeCoverLetter's output, not on the stored letter.
    if (std::all_of(paragraphs.begin(), paragraphs.end(), [](const Json& paragraph) {
            return isBlank(paragraph.get_ref<const std::string&>());
        })) {
        return flowOutcome("refused", "校验失败：求职信正文为空");
    }
    return withUnverifiedQuestion(core.state(), true, std::move(done));
}

// The letter's title: the candidate's name (none when blank), "求职信", the target role.
PdfInfo letterPdfInfoFor(const ResumeDocument& resume, std::string_view targetRole) {
    // Only pdfInfoFor's author is kept, and the title is rebuilt. For example, author A and role R
    // give "A · " then kLetterTitle then " · R"; no author and a blank role give kLetterTitle
    // alone.
    PdfInfo info = pdfInfoFor(resume, "");
    const std::string role = trim(targetRole);
    info.title = (info.author.empty() ? "" : info.author + " · ") + kLetterTitle +
                 (role.empty() ? "" : " · " + role);
    return info;
}

}  // namespace

std::span<const ExportFormat> exportFormats() {
    return registry();
}

// Only the Document formats, pdf and word, are checked. Data formats return from prepareExport
// right after fileName and printed are set.
bool isCheckedBeforeExport(const ExportFormat& format) {
    return format.kind == ExportKind::Document;
}

ExportRequest exportRequestFromJson(const Json& args) {
    ExportRequest request;
    request.formatId = textMember(args, "format");
    const ExportFormat& format = formatOf(request);
    const std::string source = textMember(args, "source");
    // A source the format can't take falls through to the throw, while an empty or "resume" source
    // keeps the default. For example, format "markdown" with source "letter" throws, because
    // markdown has no letter writer.
    if (source == "archive" && format.takesArchive) {
        request.source = ExportSource::Archive;
    } else if (source == "letter" && format.writeLetter) {
        request.source = ExportSource::Letter;
    } else if (!source.empty() && source != "resume") {
        throw UserError("请求参数无效：source");
    }
    request.previewPages = previewPagesFromJson(args);
    return request;
}

Json prepareExport(AppCore& core, const ExportRequest& request) {
    const ExportFormat& format = formatOf(request);
    const Result<Json> document = exportedDocument(core, request.source);
    if (!document.ok()) {
        return flowOutcome("refused", document.error());
    }
    Json done = flowOutcome("done", "");
    done["fileName"] = proposedFileStem(core, request.source, document.value());
    done["printed"] = format.printed;
    if (!isCheckedBeforeExport(format)) {
        return done;
    }
    // In the table the only format that takes the archive is a Data format, so archive exports
    // never reach checkResume.
    return request.source == ExportSource::Letter
               ? checkLetter(core, document.value(), std::move(done))
               : checkResume(core, document.value(), std::move(done));
}

Json runExport(AppCore& core, ExportServices& services, const ExportRequest& request) {
    const ExportFormat& format = formatOf(request);
    // The document and stem are rebuilt from the current state rather than carried over from
    // prepareExport.
    Json document = exportedDocument(core, request.source).value();
    std::string stem = proposedFileStem(core, request.source, document);
    const ExportWriter& write =
        request.source == ExportSource::Letter ? format.writeLetter : format.write;
    // Catches a letter request for a format without writeLetter when the request did not pass
    // through exportRequestFromJson.
    if (!write) {
        throw UserError("请求参数无效：source");
    }
    return write(ExportJob{std::move(document), std::move(stem), request.previewPages}, services);
}

std::function<Json()> pdfExportFinisher(const AppState& state, PrintedDocument document,
                                        std::filesystem::path file,
                                        std::vector<std::string> previewPages) {
    // The state is read here, on the calling thread. The closure holds only its own copies of
    // info, file and pages, so it can run later without the state.
    const PdfInfo info = document == PrintedDocument::CoverLetter
                             ? letterPdfInfoFor(state.resume(), state.targetRole())
                             : pdfInfoFor(state.resume(), state.targetRole());
    return [info, file = std::move(file), pages = std::move(previewPages)] {
        return exportOutcomeToJson(finishPdfExport(file, info, pages));
    };
}

}  // namespace kestrova
