#include "app/export_registry.hpp"

#include <algorithm>
#include <optional>

#include "app/flow_outcome.hpp"
#include "formats/docx_writer.hpp"
#include "formats/export_file.hpp"
#include "formats/json_resume.hpp"
#include "formats/markdown.hpp"
#include "resume/export_check.hpp"
#include "resume/pdf_export.hpp"
#include "util/file.hpp"
#include "util/json_access.hpp"
#include "util/result.hpp"

namespace kestrova {

namespace {

constexpr const char* kNoResume = "无简历可导出";
constexpr const char* kNoArchive = "没有可导出的档案";

// Asks where to write `bytes` and writes them there (atomically): {"path"}, or null when the
// user cancelled.
Json saveThroughDialog(ExportServices& services, const SaveDialogRequest& dialog,
                       const std::string& stem, const std::string& bytes) {
    const std::optional<std::filesystem::path> chosen = services.askSavePath(dialog, stem);
    if (!chosen) {
        return nullptr;
    }
    const std::u8string path = chosen->u8string();
    const std::string shown(path.begin(), path.end());
    if (!writeFileAtomic(*chosen, bytes).ok()) {
        throw UserError("导出失败：无法写入 " + shown);
    }
    return Json{{"path", shown}};
}

Json copyToClipboard(ExportServices& services, const std::string& text, std::string message) {
    const std::size_t characters = services.copyText(text);
    return Json{{"message", std::move(message)}, {"characters", characters}};
}

Json printPdf(const ExportJob& job, ExportServices& services) {
    return Json{{"id", services.expectPdfPrint(job.previewPages)}, {"title", job.fileStem}};
}

Json writeWord(const ExportJob& job, ExportServices& services) {
    static const SaveDialogRequest dialog{"导出 Word", "Word (*.docx)", ".docx"};
    return saveThroughDialog(services, dialog, job.fileStem, resumeToDocx(job.document).value());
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

const std::vector<ExportFormat>& registry() {
    static const std::vector<ExportFormat> formats{
        {"pdf", ExportKind::Document, false, true, printPdf},
        {"word", ExportKind::Document, false, false, writeWord},
        {"jsonResume", ExportKind::Data, true, false, writeJsonResume},
        {"text", ExportKind::Data, false, false, copyPlainText},
        {"markdown", ExportKind::Data, false, false, copyMarkdown},
    };
    return formats;
}

const ExportFormat* findFormat(std::string_view id) {
    const auto& formats = registry();
    const auto found = std::find_if(formats.begin(), formats.end(),
                                    [id](const ExportFormat& format) { return format.id == id; });
    return found == formats.end() ? nullptr : &*found;
}

const ExportFormat& formatOf(const ExportRequest& request) {
    const ExportFormat* format = findFormat(request.formatId);
    if (format == nullptr) {
        throw UserError("请求参数无效：format");
    }
    return *format;
}

// The document the request exports, or the refusal when there is none.
Result<Json> exportedDocument(AppCore& core, ExportSource source) {
    if (source == ExportSource::Archive) {
        const Json archive = core.state().fileX();
        return archive.is_object() ? Result<Json>::success(archive)
                                   : Result<Json>::refusal(kNoArchive);
    }
    const ResumeDocument resume = core.state().resume();
    return resume.is_object() ? Result<Json>::success(resume) : Result<Json>::refusal(kNoResume);
}

// The archive goes under its stored name (the person's name while it has none); the resume
// under the person's name.
std::string proposedFileStem(AppCore& core, ExportSource source, const Json& document) {
    if (source == ExportSource::Archive) {
        const Json stored = core.state().fileXPath();
        if (stored.is_string()) {
            return exportFileStem(stored.get<std::string>());
        }
        return exportFileStem(textMember(objectMember(document, "profile"), "name"));
    }
    return exportFileStem(textMember(resumeProfile(document), "name"));
}

std::string joinedMessages(const std::vector<Diagnostic>& findings, std::string_view level) {
    std::string joined;
    for (const Diagnostic& finding : findings) {
        if (finding.level == level) {
            joined += (joined.empty() ? "" : "；") + finding.message;
        }
    }
    return joined;
}

// The check of a document export: refused on errors; warnings and unverified claims added to
// the done outcome.
Json checkResume(AppCore& core, const ResumeDocument& resume, Json done) {
    const std::vector<Diagnostic> findings = exportPreCheck(resume, core.state().fileX());
    if (const std::string errors = joinedMessages(findings, "error"); !errors.empty()) {
        return flowOutcome("refused", "校验失败：" + errors);
    }
    if (const std::string warnings = joinedMessages(findings, "warn"); !warnings.empty()) {
        done["notice"] = "导出提示：" + warnings;
    }
    // The claims the page marks "待核实" are the state's verdict, so the count asked about is
    // the count the marks show.
    if (const std::size_t unverified = core.state().factCheck().size(); unverified > 0) {
        done["unverified"] = unverified;
        done["question"] = "有 " + std::to_string(unverified) + " 处内容在档案中找不到，仍要导出？";
    }
    return done;
}

}  // namespace

std::span<const ExportFormat> exportFormats() {
    return registry();
}

bool isCheckedBeforeExport(const ExportFormat& format) {
    return format.kind == ExportKind::Document;
}

ExportRequest exportRequestFromJson(const Json& args) {
    ExportRequest request;
    request.formatId = textMember(args, "format");
    const ExportFormat& format = formatOf(request);
    const std::string source = textMember(args, "source");
    if (source == "archive" && format.takesArchive) {
        request.source = ExportSource::Archive;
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
    return isCheckedBeforeExport(format) ? checkResume(core, document.value(), std::move(done))
                                         : done;
}

Json runExport(AppCore& core, ExportServices& services, const ExportRequest& request) {
    const ExportFormat& format = formatOf(request);
    Json document = exportedDocument(core, request.source).value();
    std::string stem = proposedFileStem(core, request.source, document);
    return format.write(ExportJob{std::move(document), std::move(stem), request.previewPages},
                        services);
}

std::function<Json()> pdfExportFinisher(const AppState& state, std::filesystem::path file,
                                        std::vector<std::string> previewPages) {
    return [info = pdfInfoFor(state.resume(), state.targetRole()), file = std::move(file),
            pages = std::move(previewPages)] {
        return exportOutcomeToJson(finishPdfExport(file, info, pages));
    };
}

}  // namespace kestrova
