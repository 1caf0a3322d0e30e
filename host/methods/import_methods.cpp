// import.*: picking a file to import (the native dialog) and the import flow of the core
// (app/import_session): a picked .resumex, .json (JSON Resume), .docx or .pdf file is started,
// the page answers each step the core names, and "停止" ends it.
#include <QApplication>
#include <QFileDialog>
#include <QWidget>
#include <filesystem>
#include <optional>
#include <string>

#include "app/desktop_files.hpp"
#include "app/import_session.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "save_dialog.hpp"
#include "services/recent_files.hpp"

namespace kestrova::host {

namespace {

const QString kImportFilters = QStringLiteral(
    "简历/档案 (*.resumex *.json *.docx *.pdf);;档案 (*.resumex);;JSON Resume (*.json);;"
    "Word (*.docx);;PDF (*.pdf)");

// The window "main" when it exists, so the dialog sits over it.
QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("main")) {
            return widget;
        }
    }
    return nullptr;
}

std::filesystem::path pathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// {path, name, kind} of the chosen file, or null when the user chose none. Runs on the GUI
// thread: the dialog is a window of its own.
Json pickImportFile() {
    const QString chosen = QFileDialog::getOpenFileName(mainWindow(), QStringLiteral("导入简历"),
                                                        dialogFolder(), kImportFilters);
    if (chosen.isEmpty()) {
        return nullptr;
    }
    rememberDialogFolder(chosen);
    return valueOrThrow(pickedImportFile(chosen.toStdString()));
}

Json startImportOf(AppCore& core, const Json& args) {
    const ImportStep step = startImport(core, pathFromUtf8(textArg(args, "path")),
                                        valueOrThrow(importKindNamed(textArg(args, "kind"))));
    return importStepJson(step);
}

Json answerImportOf(AppCore& core, const Json& args) {
    const std::optional<ImportAnswer> answer = parseImportAnswer(anyArg(args, "answer"));
    if (!answer) {
        throw UserError("请求参数无效：answer");
    }
    const ImportStep step = answerImport(core, textArg(args, "id"), *answer);
    // Saved before opening the import as new: the desktop's recent files learn of it, as
    // they do of every save.
    if (step.savedName) {
        if (const auto file = storedArchiveFile(core, *step.savedName)) {
            RecentFiles::noteArchive(*file);
        }
    }
    return importStepJson(step);
}

}  // namespace

void addImportMethods(BridgeMethodTable& table, AppCore& core) {
    table["import.pickFile"] = {[](const Json&) { return pickImportFile(); }};
    // Reading, extraction and the model's answer take seconds.
    table["import.start"] = {[&core](const Json& args) { return startImportOf(core, args); }, true};
    table["import.answer"] = {[&core](const Json& args) { return answerImportOf(core, args); }};
    // The page's "停止": the import under way answers "已停止导入。", a held one is dropped.
    table["import.stop"] = {[&core](const Json&) {
        cancelImports(core);
        return Json(nullptr);
    }};
}

}  // namespace kestrova::host
