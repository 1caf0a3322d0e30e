// archive.*: the open archive (edited, saved, edits taken back) and the archive
// library dialog's flows. Each flow reads and writes files of a few kilobytes at most, so none
// is long-running.
#include "app/archive_flows.hpp"
#include "app/desktop_files.hpp"
#include "app/leave_decision.hpp"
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

// The desktop's recent files learn the archive stored under `name`.
void noteRecentArchive(AppCore& core, const std::string& name) {
    if (const std::optional<std::filesystem::path> file = storedArchiveFile(core, name)) {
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

// Before the page drops unsaved archive edits: the core's question, then what the answer leads to.
void addLeaveMethods(BridgeMethodTable& table, AppCore& core) {
    table["archive.leaveQuestion"] = {[&core](const Json& args) {
        return leaveQuestionToJson(
            leaveQuestion(core.state(), leaveOccasionFromText(textArg(args, "occasion"))));
    }};
    table["archive.answerLeave"] = {[&core](const Json& args) {
        return leaveStepToJson(answerLeave(core, leaveAnswerFromText(textArg(args, "answer"))));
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
    addLeaveMethods(table, core);
    addLibraryMethods(table, core);
}

}  // namespace kestrova::host
