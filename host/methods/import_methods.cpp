// import.*: picking a file to import (the native dialog), turning it into an archive, and
// the two ways the page takes an imported archive in.
#include <QApplication>
#include <QFileDialog>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "app/archive_flows.hpp"
#include "bridge_methods.hpp"
#include "import/extract.hpp"
#include "import/import_errors.hpp"
#include "import/import_flow.hpp"
#include "import/merge_review.hpp"
#include "methods/method_args.hpp"
#include "save_dialog.hpp"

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

// The part after the last "/" or "\".
std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The kind of a chosen file from its name; an unknown kind is no resume to import.
ImportKind kindOfFile(const std::string& name) {
    const std::optional<ImportKind> kind = importKindOf(name);
    if (!kind) {
        throw ImportResumeError();
    }
    return *kind;
}

// The kind as the page names it ("resumex", "docx", "pdf").
ImportKind kindNamed(const std::string& name) {
    for (const ImportKind kind :
         {ImportKind::Resumex, ImportKind::Docx, ImportKind::Pdf, ImportKind::JsonResume}) {
        if (importKindName(kind) == name) {
            return kind;
        }
    }
    throw ImportResumeError();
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
    const std::string path = chosen.toStdString();
    const std::string name = fileNameOf(path);
    return Json{{"path", path}, {"name", name}, {"kind", importKindName(kindOfFile(name))}};
}

Json loadImport(AppCore& core, const Json& args) {
    const std::string path = textArg(args, "path");
    const ImportKind kind = kindNamed(textArg(args, "kind"));
    // The state holds the key itself (the page only learns whether one is set).
    return valueOrThrow(loadImportFile(pathFromUtf8(path), kind, core.state().llm(),
                                       core.host().clock(), {}, core.imports().begin()));
}

// The entry ids the user left checked in the merge review: a list of texts.
std::set<std::string> acceptedIdsArg(const Json& args) {
    const Json& ids = anyArg(args, "accepted");
    const auto isText = [](const Json& id) { return id.is_string(); };
    if (!ids.is_array() || !std::all_of(ids.begin(), ids.end(), isText)) {
        throw UserError("请求参数无效：accepted");
    }
    std::set<std::string> accepted;
    for (const Json& id : ids) {
        accepted.insert(id.get<std::string>());
    }
    return accepted;
}

}  // namespace

void addImportMethods(BridgeMethodTable& table, AppCore& core) {
    table["import.pickFile"] = {[](const Json&) { return pickImportFile(); }};
    // Extraction and the model's answer take seconds.
    table["import.load"] = {[&core](const Json& args) { return loadImport(core, args); }, true};
    // The page's "停止": the import under way fails at once with IMPORT_STOPPED_MESSAGE.
    table["import.stop"] = {[&core](const Json&) {
        core.imports().stopAll();
        return Json(nullptr);
    }};
    table["import.openAsNew"] = {[&core](const Json& args) {
        return openImportedAsNew(core.state(), objectArg(args, "archive"), core.host().clock());
    }};
    // What "合并入当前档案" would add to the open archive, for the user to review; changes nothing.
    table["import.reviewMerge"] = {[&core](const Json& args) {
        return valueOrThrow(reviewImportMerge(core.state(), objectArg(args, "imported")));
    }};
    // The imported archive as it would open as new, listed for the user before it does.
    table["import.summarize"] = {[](const Json& args) {
        return importReviewJson(summarizeImport(objectArg(args, "imported")));
    }};
    // The reviewed merge: only the entries the user kept checked, in one edit.
    table["import.applyMerge"] = {[&core](const Json& args) {
        return valueOrThrow(mergeReviewedImport(core.state(), objectArg(args, "imported"),
                                                acceptedIdsArg(args), core.host().clock()));
    }};
}

}  // namespace kestrova::host
