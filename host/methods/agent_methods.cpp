// agent.*: the send, "写求职信", "缩短到一页" and stop actions of the agent panel, the page's
// answers to the agent's exports, and the feed's own lines.
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

namespace {

// The page's own feed lines (notices of the resume page); tool entries come from the agent,
// and a status the page tells is a note, whatever phase it names.
AgentEvent agentEventArg(const Json& args) {
    const Json& event = objectArg(args, "event");
    const std::string type = textArg(event, "type");
    if (type == "status") {
        return statusEvent(StatusPhase::Note, textArg(event, "message"));
    }
    if (type != "user" && type != "assistant" && type != "error") {
        throw UserError("请求参数无效：event");
    }
    return messageEvent(type.c_str(), textArg(event, "message"));
}

}  // namespace

void addAgentMethods(BridgeMethodTable& table, AppCore& core) {
    AgentSession& agent = core.agent();
    table["agent.send"] = {[&agent](const Json& args) {
        const SendOutcome outcome = agent.sendRequest(textArg(args, "input"));
        return Json{{"clearInput", outcome.clearInput}};
    }};
    table["agent.writeCoverLetter"] = {[&agent](const Json&) {
        agent.askForCoverLetter(WRITE_COVER_LETTER_REQUEST);
        return Json(nullptr);
    }};
    table["agent.shortenCoverLetter"] = {[&agent](const Json&) {
        agent.askForCoverLetter(SHORTEN_COVER_LETTER_REQUEST);
        return Json(nullptr);
    }};
    table["agent.stop"] = {[&agent](const Json&) {
        agent.stopRun();
        return Json(nullptr);
    }};
    table["agent.answerExport"] = {[&agent](const Json& args) {
        const Json& id = anyArg(args, "id");
        if (!id.is_number_integer()) {
            throw UserError("请求参数无效：id");
        }
        const auto result = args.find("result");
        const auto note = args.find("note");
        agent.answerExport(
            id.get<int>(),
            result != args.end() && result->is_string()
                ? Result<std::string>::success(result->get<std::string>())
                : Result<std::string>::failure(textArg(args, "error")),
            note != args.end() && note->is_string() ? note->get<std::string>() : std::string());
        return Json(nullptr);
    }};
    AppState& state = core.state();
    table["agent.pushEvent"] = {[&state](const Json& args) {
        state.pushAgentEvent(agentEventArg(args));
        return Json(nullptr);
    }};
    table["agent.clearLog"] = {[&state](const Json&) {
        state.clearAgentLog();
        return Json(nullptr);
    }};
}

}  // namespace kestrova::host
