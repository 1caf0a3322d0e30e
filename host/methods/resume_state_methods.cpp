// app.* for the job inputs, the resume with its versions, the editor theme and the agent log.
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"
#include "resume/resume_document.hpp"

namespace kestrova::host {

namespace {

// Takes a resume document or an explicit null, but the member must still be there, since anyArg
// refuses an absent one; any other type gets the same refusal text that the shared readers use.
const Json& documentOrNullArg(const Json& args, const char* name) {
    const Json& value = anyArg(args, name);
    if (!value.is_null() && !value.is_object()) {
        throw UserError(std::string("请求参数无效：") + name);
    }
    return value;
}

// The page's own log lines (notices of the resume page); tool entries come from the agent.
AgentEvent agentEventArg(const Json& args) {
    const Json& event = objectArg(args, "event");
    const std::string type = textArg(event, "type");
    // Only these four types pass; any other, tool entries included, is refused before messageEvent
    // is called.
    if (type != "user" && type != "status" && type != "assistant" && type != "error") {
        throw UserError("请求参数无效：event");
    }
    return messageEvent(type.c_str(), textArg(event, "message"));
}

// Wraps a no-argument AppState member function as a bridge method that ignores its arguments and
// answers null.
template <class Action>
BridgeMethod stateAction(AppState& state, Action action) {
    return {[&state, action](const Json&) {
        (state.*action)();
        return Json(nullptr);
    }};
}

// The same shape for setters that take one text: textArg reads and checks "text" before the setter
// runs, so a missing or non-string value never reaches AppState.
template <class Setter>
BridgeMethod textSetter(AppState& state, Setter setter) {
    return {[&state, setter](const Json& args) {
        (state.*setter)(textArg(args, "text"));
        return Json(nullptr);
    }};
}

}  // namespace

void addResumeStateMethods(BridgeMethodTable& table, AppCore& core) {
    // Every lambda below captures this reference, so the state object must outlive the table that
    // holds them.
    AppState& state = core.state();
    table["app.setJd"] = textSetter(state, &AppState::setJd);
    table["app.setTargetCompany"] = textSetter(state, &AppState::setTargetCompany);
    table["app.setTargetRole"] = textSetter(state, &AppState::setTargetRole);
    table["app.setResume"] = {[&state](const Json& args) {
        state.setResume(documentOrNullArg(args, "document"));
        return Json(nullptr);
    }};
    table["app.patchResume"] = {[&state](const Json& args) {
        state.patchResume(objectArg(args, "patch"));
        return Json(nullptr);
    }};
    table["app.buildResumeFromFileX"] = {[&state](const Json& args) {
        // templateId is read loosely: when it is absent or not a string, DEFAULT_TEMPLATE_ID is
        // used instead and nothing is refused, unlike archive, which objectArg requires.
        const auto templateId = args.find("templateId");
        return state.buildResumeFromFileX(objectArg(args, "archive"),
                                          templateId != args.end() && templateId->is_string()
                                              ? templateId->get<std::string>()
                                              : std::string(DEFAULT_TEMPLATE_ID));
    }};
    table["app.setEditorTheme"] = {[&state](const Json& args) {
        state.setEditorTheme(objectArg(args, "theme"));
        return Json(nullptr);
    }};
    table["app.replaceResumeDocument"] = {[&state](const Json& args) {
        state.replaceResumeDocument(objectArg(args, "document"));
        return Json(nullptr);
    }};
    table["app.applyThemePreset"] = {[&state](const Json& args) {
        state.applyThemePreset(objectArg(args, "theme"));
        return Json(nullptr);
    }};
    table["app.pushAgentEvent"] = {[&state](const Json& args) {
        state.pushAgentEvent(agentEventArg(args));
        return Json(nullptr);
    }};
    table["app.resetEditorTheme"] = stateAction(state, &AppState::resetEditorTheme);
    table["app.undoResume"] = stateAction(state, &AppState::undoResume);
    table["app.clearVersionCache"] = stateAction(state, &AppState::clearVersionCache);
    table["app.clearAgentLog"] = stateAction(state, &AppState::clearAgentLog);
}

}  // namespace kestrova::host
