// archive.edit, archivePage.*, archiveLibrary.* and settings.saveStoragePathsFlow: the flows
// of the archive page, the archive library dialog and the storage-paths form. Each flow
// reads and writes files of a few kilobytes at most, so none is long-running.
#include "app/archive_flows.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

namespace {

void addArchivePageFlows(BridgeMethodTable& table, AppCore& core) {
    table["archive.edit"] = {[&core](const Json& args) {
        orThrow(editCurrentArchive(core, anyArg(args, "edit")));
        return Json(nullptr);
    }};
    table["archivePage.undoDeletion"] = {
        [&core](const Json&) { return undoArchiveDeletionFlow(core); }};
    table["archivePage.openArchive"] = {[&core](const Json& args) {
        return openArchiveOnPage(core, objectArg(args, "archive"), textArg(args, "name"));
    }};
    table["archivePage.save"] = {[&core](const Json&) { return saveCurrentArchive(core); }};
    table["archivePage.nameAndSave"] = {[&core](const Json& args) {
        return nameAndSaveCurrentArchive(core, textArg(args, "name"));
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
