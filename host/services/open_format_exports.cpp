// The archive and the resume written in the open formats (JSON Resume, Word), each through a
// native save dialog, and the resume copied to the clipboard as Markdown.
#include "services/open_format_exports.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <filesystem>

#include "formats/docx_writer.hpp"
#include "formats/export_file.hpp"
#include "formats/json_resume.hpp"
#include "formats/markdown.hpp"
#include "methods/method_args.hpp"
#include "save_dialog.hpp"
#include "util/file.hpp"
#include "util/json_access.hpp"

namespace kestrova::host {

namespace {

constexpr const char* kNoArchive = "没有可导出的档案";
constexpr const char* kNoResume = "无简历可导出";

const SaveRequest kJsonResumeRequest{QStringLiteral("导出 JSON Resume"),
                                     QStringLiteral("JSON Resume (*.json)"),
                                     QStringLiteral(".json")};
const SaveRequest kWordRequest{QStringLiteral("导出 Word"), QStringLiteral("Word (*.docx)"),
                               QStringLiteral(".docx")};

// Asks where to write `bytes` and writes them there (atomically). {"path"} of the written
// file, or null when the user cancelled; a failed write is refused with its reason.
Json saveThroughDialog(const SaveRequest& request, const std::string& name,
                       const std::string& bytes) {
    // An empty choice means the dialog was cancelled, so the caller gets JSON null and nothing is
    // written. exportFileStem makes the suggested name from `name`.
    const QString chosen = askSavePath(request, QString::fromStdString(exportFileStem(name)));
    if (chosen.isEmpty()) {
        return nullptr;
    }
    const std::string path = chosen.toStdString();
    // The chosen path's UTF-8 bytes go in as a u8string, so a name with non-ASCII letters reaches
    // the file system as chosen and is not reread in a narrow encoding.
    const Result<void> written =
        writeFileAtomic(std::filesystem::path(std::u8string(path.begin(), path.end())), bytes);
    if (!written.ok()) {
        throw UserError("导出失败：无法写入 " + path);
    }
    return Json{{"path", path}};
}

std::string profileName(const Json& document) {
    return textMember(objectMember(document, "profile"), "name");
}

// This works on a copy of the state's resume. Anything other than a JSON object is refused before
// any dialog opens.
ResumeDocument currentResume(AppCore& core) {
    ResumeDocument resume = core.state().resume();
    if (!resume.is_object()) {
        throw UserError(kNoResume);
    }
    return resume;
}

}  // namespace

// Any `source` other than exactly "resume" exports the open archive. In both branches the JSON is
// built and serialized as an argument, so the bytes exist before the user is asked where to put
// them.
Json exportJsonResume(AppCore& core, const std::string& source) {
    if (source == "resume") {
        const ResumeDocument resume = currentResume(core);
        return saveThroughDialog(kJsonResumeRequest, profileName(objectMember(resume, "content")),
                                 serializeJson(jsonResumeFromResume(resume)));
    }
    const Json archive = core.state().fileX();
    if (!archive.is_object()) {
        throw UserError(kNoArchive);
    }
    const Json stored = core.state().fileXPath();
    // A stored path string takes precedence over the person's name. Either one is turned into a
    // file stem by exportFileStem.
    const std::string name = stored.is_string() ? stored.get<std::string>() : profileName(archive);
    return saveThroughDialog(kJsonResumeRequest, name,
                             serializeJson(jsonResumeFromArchive(archive)));
}

Json exportWord(AppCore& core) {
    const ResumeDocument resume = currentResume(core);
    // resumeToDocx runs, and its Result is unwrapped by valueOrThrow, before saveThroughDialog is
    // entered and the dialog opens.
    return saveThroughDialog(kWordRequest, profileName(objectMember(resume, "content")),
                             valueOrThrow(resumeToDocx(resume)));
}

namespace {

Json copyToClipboard(const std::string& text) {
    const QString copied = QString::fromStdString(text);
    QGuiApplication::clipboard()->setText(copied);
    // The count is QString::size, in UTF-16 code units. "é" counts 1 and an emoji outside the
    // Basic Multilingual Plane counts 2, whatever their UTF-8 byte lengths.
    return Json{{"characters", copied.size()}};
}

}  // namespace

Json copyResumeMarkdown(AppCore& core) {
    return copyToClipboard(resumeToMarkdown(currentResume(core)));
}

Json copyResumePlainText(AppCore& core) {
    return copyToClipboard(resumeToPlainText(currentResume(core)));
}

}  // namespace kestrova::host
