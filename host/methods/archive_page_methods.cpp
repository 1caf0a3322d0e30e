// archive.edit, archivePage.*, archiveLibrary.* and settings.saveStoragePathsFlow: the flows
// of the archive page, the archive library dialog and the storage-paths form. Each flow
// reads and writes files of a few kilobytes at most, so none is long-running.
#include "app/archive_flows.hpp"
#include "archive/archive_files.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "services/recent_files.hpp"

namespace kestrova::host {

namespace {

// The desktop's recent files learn the archive stored under `name`.
void noteRecentArchive(AppCore& core, const std::string& name) {
    if (const std::optional<std::filesystem::path> file = archiveFilePath(core.library(), name)) {
        RecentFiles::noteArchive(*file);
    }
}

// A save flow's outcome, after which the recent files learn the archive it saved, if it did.
Json noteWhenSaved(AppCore& core, Json outcome) {
    const Json name = core.state().fileXPath();
    if (name.is_string() && outcome.is_object() &&
        outcome.value("message", std::string()) == "已保存：" + name.get<std::string>()) {
        noteRecentArchive(core, name.get<std::string>());
    }
    return outcome;
}

void addArchivePageFlows(BridgeMethodTable& table, AppCore& core) {
    table["archive.edit"] = {[&core](const Json& args) {
        orThrow(editCurrentArchive(core, anyArg(args, "edit")));
        return Json(nullptr);
    }};
    table["archivePage.undoDeletion"] = {
        [&core](const Json&) { return undoArchiveDeletionFlow(core); }};
    table["archivePage.openArchive"] = {[&core](const Json& args) {
        const std::string name = textArg(args, "name");
        Json outcome = openArchiveOnPage(core, objectArg(args, "archive"), name);
        noteRecentArchive(core, name);
        return outcome;
    }};
    table["archivePage.save"] = {
        [&core](const Json&) { return noteWhenSaved(core, saveCurrentArchive(core)); }};
    table["archivePage.nameAndSave"] = {[&core](const Json& args) {
        return noteWhenSaved(core, nameAndSaveCurrentArchive(core, textArg(args, "name")));
    }};
}

void addLibraryDialogFlows(BridgeMethodTable& table, AppCore& core) {
    table["archiveLibrary.open"] = {[&core](const Json& args) {
        return valueOrThrow(openLibraryArchive(core, textArg(args, "name")));
    }};
    table["archiveLibrary.create"] = {[&core](const Json& args) {
        return valueOrThrow(createLibraryArchive(core, textArg(args, "name")));
    }};
    table["archiveLibrary.rename"] = {[&core](const Json& args) {
        return valueOrThrow(
            renameLibraryArchive(core, textArg(args, "oldName"), textArg(args, "newName")));
    }};
    table["archiveLibrary.delete"] = {[&core](const Json& args) {
        orThrow(deleteLibraryArchive(core, textArg(args, "name")));
        return Json(nullptr);
    }};
}

}  // namespace

void addArchivePageMethods(BridgeMethodTable& table, AppCore& core) {
    addArchivePageFlows(table, core);
    addLibraryDialogFlows(table, core);
    table["settings.saveStoragePathsFlow"] = {[&core](const Json& args) {
        return saveStoragePathsFlow(core, valueOrThrow(storagePathsFromJson(args)));
    }};
}

}  // namespace kestrova::host
