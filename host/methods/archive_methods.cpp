// archive.*: the open archive (set, edited, saved, edits taken back) and the archive
// library dialog's flows. Each flow reads and writes files of a few kilobytes at most, so none
// is long-running.
#include "app/archive_flows.hpp"
#include "archive/archive_files.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "services/recent_files.hpp"

namespace kestrova::host {

namespace {

Json summaries(const std::vector<ArchiveSummary>& list) {
    Json out = Json::array();
    for (const ArchiveSummary& summary : list) {
        out.push_back(toJson(summary));
    }
    return out;
}

// {archive, name?}: an absent name leaves fileXPath as it is, null clears it.
Json setArchive(AppState& state, const Json& args) {
    const Json& archive = anyArg(args, "archive");
    if (!archive.is_null() && !archive.is_object()) {
        throw UserError("请求参数无效：archive");
    }
    if (const auto name = optionalTextOrNullArg(args, "name")) {
        state.setFileX(archive, *name);
    } else {
        state.setFileX(archive);
    }
    return nullptr;
}

// The desktop's recent files learn the archive stored under `name`.
void noteRecentArchive(AppCore& core, const std::string& name) {
    if (const std::optional<std::filesystem::path> file = archiveFilePath(core.library(), name)) {
        RecentFiles::noteArchive(*file);
    }
}

// A save flow's outcome, after which the recent files learn the archive it saved, if it did.
Json noteWhenSaved(AppCore& core, Json outcome) {
    const Json name = core.state().fileXPath();
    if (name.is_string() && outcome.is_object() && outcome.value("kind", "") == "done") {
        noteRecentArchive(core, name.get<std::string>());
    }
    return outcome;
}

void addOpenArchiveMethods(BridgeMethodTable& table, AppCore& core) {
    table["archive.set"] = {[&core](const Json& args) { return setArchive(core.state(), args); }};
    table["archive.edit"] = {[&core](const Json& args) {
        orThrow(editCurrentArchive(core, anyArg(args, "edit")));
        return Json(nullptr);
    }};
    table["archive.undo"] = {[&core](const Json&) { return undoArchiveEditFlow(core); }};
    table["archive.makeCurrent"] = {[&core](const Json& args) {
        const std::string name = textArg(args, "name");
        Json outcome = openArchiveOnPage(core, objectArg(args, "archive"), name);
        noteRecentArchive(core, name);
        return outcome;
    }};
    table["archive.save"] = {
        [&core](const Json&) { return noteWhenSaved(core, saveCurrentArchive(core)); }};
    table["archive.nameAndSave"] = {[&core](const Json& args) {
        return noteWhenSaved(core, nameAndSaveCurrentArchive(core, textArg(args, "name")));
    }};
}

void addLibraryMethods(BridgeMethodTable& table, AppCore& core) {
    table["archive.list"] = {
        [&core](const Json&) { return summaries(valueOrThrow(core.library().listArchives())); }};
    table["archive.open"] = {[&core](const Json& args) {
        return valueOrThrow(openLibraryArchive(core, textArg(args, "name")));
    }};
    table["archive.create"] = {[&core](const Json& args) {
        return valueOrThrow(createLibraryArchive(core, textArg(args, "name")));
    }};
    table["archive.rename"] = {[&core](const Json& args) {
        return valueOrThrow(
            renameLibraryArchive(core, textArg(args, "oldName"), textArg(args, "newName")));
    }};
    table["archive.delete"] = {[&core](const Json& args) {
        orThrow(deleteLibraryArchive(core, textArg(args, "name")));
        return Json(nullptr);
    }};
}

}  // namespace

void addArchiveMethods(BridgeMethodTable& table, AppCore& core) {
    addOpenArchiveMethods(table, core);
    addLibraryMethods(table, core);
}

}  // namespace kestrova::host
