// resume.*: the job inputs, the resume with its versions and editor theme, the themes file,
// the resume library ("简历库"), "压缩到一页", "显示改动", and the exports.
#include "app/export_registry.hpp"
#include "app/resume_changes.hpp"
#include "app/resume_flows.hpp"
#include "app/theme_presets.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

namespace {

template <class Action>
BridgeMethod stateAction(AppState& state, Action action) {
    return {[&state, action](const Json&) {
        (state.*action)();
        return Json(nullptr);
    }};
}

template <class Setter>
BridgeMethod textSetter(AppState& state, Setter setter) {
    return {[&state, setter](const Json& args) {
        (state.*setter)(textArg(args, "text"));
        return Json(nullptr);
    }};
}

void addDocumentMethods(BridgeMethodTable& table, AppState& state) {
    table["resume.setJd"] = textSetter(state, &AppState::setJd);
    table["resume.setTargetCompany"] = textSetter(state, &AppState::setTargetCompany);
    table["resume.setTargetRole"] = textSetter(state, &AppState::setTargetRole);
    // The resume page's named edits; the core makes each the patch of the resume as it is now.
    table["resume.edit"] = {[&state](const Json& args) {
        orThrow(state.editResume(objectArg(args, "edit")));
        return Json(nullptr);
    }};
    table["resume.replaceDocument"] = {[&state](const Json& args) {
        state.replaceResumeDocument(objectArg(args, "document"));
        return Json(nullptr);
    }};
    table["resume.applyThemePreset"] = {[&state](const Json& args) {
        state.applyThemePreset(objectArg(args, "theme"));
        return Json(nullptr);
    }};
    // {dataUrl}: a picture for the current resume, or null to remove it.
    table["resume.setAvatar"] = {[&state](const Json& args) {
        const auto dataUrl = optionalTextOrNullArg(args, "dataUrl");
        if (!dataUrl) {
            throw UserError("请求参数无效：dataUrl");
        }
        state.setResumeAvatar(*dataUrl);
        return Json(nullptr);
    }};
    // "加入简历": the archive item or skill the page was offered, shown in the resume.
    table["resume.addFromArchive"] = {[&state](const Json& args) {
        const std::optional<ArchiveSource> source = archiveSourceFromJson(anyArg(args, "source"));
        if (!source) {
            throw UserError("请求参数无效：source");
        }
        orThrow(state.addToResumeFromArchive(*source));
        return Json(nullptr);
    }};
    table["resume.resetEditorTheme"] = stateAction(state, &AppState::resetEditorTheme);
    table["resume.undo"] = stateAction(state, &AppState::undoResume);
    // "撤销本次生成": the latest agent run taken back whole; a refusal is a line in the feed.
    table["resume.undoRun"] = stateAction(state, &AppState::undoAgentRun);
    table["resume.clearVersions"] = stateAction(state, &AppState::clearVersionCache);
}

void addArchiveOpenMethod(BridgeMethodTable& table, AppCore& core) {
    table["resume.openArchive"] = {[&core](const Json& args) {
        openArchiveForResume(core, objectArg(args, "archive"), textArg(args, "name"));
        return Json(nullptr);
    }};
}

void addThemePresetMethods(BridgeMethodTable& table, AppCore& core) {
    table["resume.loadThemePresets"] = {
        [&core](const Json&) { return loadThemePresets(core.library(), core.settingsStores()); }};
    // The dialog "管理主题": the list as it shows it comes with each call.
    table["resume.addThemePreset"] = {[&core](const Json& args) {
        return addThemePreset(core.library(), anyArg(args, "presets"), textArg(args, "name"),
                              objectArg(args, "theme"));
    }};
    table["resume.renameThemePreset"] = {[&core](const Json& args) {
        return renameThemePreset(core.library(), anyArg(args, "presets"), textArg(args, "oldName"),
                                 textArg(args, "newName"));
    }};
    table["resume.deleteThemePreset"] = {[&core](const Json& args) {
        return deleteThemePreset(core.library(), anyArg(args, "presets"), textArg(args, "name"));
    }};
}

// The library dialog's flows each read or write one file of the resumes folder, so none is
// long-running.
void addLibraryMethods(BridgeMethodTable& table, AppCore& core) {
    table["resume.list"] = {[&core](const Json&) { return listStoredResumes(core); }};
    table["resume.open"] = {
        [&core](const Json& args) { return openStoredResume(core, textArg(args, "id")); }};
    table["resume.rename"] = {[&core](const Json& args) {
        return renameStoredResume(core, textArg(args, "id"), textArg(args, "name"));
    }};
    table["resume.duplicate"] = {
        [&core](const Json& args) { return duplicateStoredResume(core, textArg(args, "id")); }};
    table["resume.delete"] = {
        [&core](const Json& args) { return deleteStoredResume(core, textArg(args, "id")); }};
}

void addReviewMethods(BridgeMethodTable& table, AppCore& core) {
    table["resume.changeBases"] = {
        [&core](const Json&) { return resumeChangeBases(core.state()); }};
    table["resume.changes"] = {[&core](const Json& args) {
        return resumeChangesSince(core.state(), anyArg(args, "since"));
    }};
    // One step of "压缩到一页": what to measure next, what to apply, or why nothing fits.
    table["resume.fitOnePage"] = {[](const Json& args) {
        return fitOnePageStep(objectArg(args, "theme"), anyArg(args, "measured"));
    }};
}

// Every export, by its format's id (the core's export registry): the check before it, then the
// writing through the host's dialogs, clipboard or printing.
void addExportMethods(BridgeMethodTable& table, AppCore& core, ExportServices& services) {
    table["resume.prepareExport"] = {
        [&core](const Json& args) { return prepareExport(core, exportRequestFromJson(args)); }};
    table["resume.export"] = {[&core, &services](const Json& args) {
        return runExport(core, services, exportRequestFromJson(args));
    }};
}

}  // namespace

void addResumeMethods(BridgeMethodTable& table, AppCore& core, ExportServices& exportServices) {
    addDocumentMethods(table, core.state());
    addArchiveOpenMethod(table, core);
    addThemePresetMethods(table, core);
    addLibraryMethods(table, core);
    addReviewMethods(table, core);
    addExportMethods(table, core, exportServices);
}

}  // namespace kestrova::host
