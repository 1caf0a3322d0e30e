// resume.*: the job inputs, the resume with its versions and editor theme, the themes file,
// the resume library ("简历库"), the check before an export, "压缩到一页", "显示改动", and the
// resume written in the open formats.
#include "app/resume_changes.hpp"
#include "app/resume_flows.hpp"
#include "app/theme_presets.hpp"
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "resume/fit_page.hpp"
#include "resume/resume_document.hpp"
#include "services/open_format_exports.hpp"

namespace kestrova::host {

namespace {

const Json& documentOrNullArg(const Json& args, const char* name) {
    const Json& value = anyArg(args, name);
    if (!value.is_null() && !value.is_object()) {
        throw UserError(std::string("请求参数无效：") + name);
    }
    return value;
}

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
    table["resume.set"] = {[&state](const Json& args) {
        state.setResume(documentOrNullArg(args, "document"));
        return Json(nullptr);
    }};
    table["resume.patch"] = {[&state](const Json& args) {
        state.patchResume(objectArg(args, "patch"));
        return Json(nullptr);
    }};
    table["resume.buildFromArchive"] = {[&state](const Json& args) {
        const auto templateId = args.find("templateId");
        return state.buildResumeFromFileX(objectArg(args, "archive"),
                                          templateId != args.end() && templateId->is_string()
                                              ? templateId->get<std::string>()
                                              : std::string(DEFAULT_TEMPLATE_ID));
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
    // Before "导出 PDF": the current resume's own findings and, as warnings, what the open
    // archive does not hold.
    table["resume.checkExport"] = {[&core](const Json&) { return checkResumeForExport(core); }};
    table["resume.changeBases"] = {
        [&core](const Json&) { return resumeChangeBases(core.state()); }};
    table["resume.changes"] = {[&core](const Json& args) {
        return resumeChangesSince(core.state(), anyArg(args, "since"));
    }};
    // One step of "压缩到一页": what to measure next, what to apply, or why nothing fits.
    table["resume.fitOnePage"] = {[](const Json& args) {
        return fitStepToJson(nextFitStep(objectArg(args, "theme"),
                                         fitMeasurementsFromJson(anyArg(args, "measured"))));
    }};
}

void addOpenFormatMethods(BridgeMethodTable& table, AppCore& core) {
    table["resume.exportJsonResume"] = {
        [&core](const Json& args) { return exportJsonResume(core, textArg(args, "source")); }};
    table["resume.exportWord"] = {[&core](const Json&) { return exportWord(core); }};
    table["resume.copyMarkdown"] = {[&core](const Json&) { return copyResumeMarkdown(core); }};
    table["resume.copyPlainText"] = {[&core](const Json&) { return copyResumePlainText(core); }};
}

}  // namespace

void addResumeMethods(BridgeMethodTable& table, AppCore& core) {
    addDocumentMethods(table, core.state());
    addArchiveOpenMethod(table, core);
    addThemePresetMethods(table, core);
    addLibraryMethods(table, core);
    addReviewMethods(table, core);
    addOpenFormatMethods(table, core);
}

}  // namespace kestrova::host
