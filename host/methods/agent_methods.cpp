// agent.*: the send and stop actions of the agent panel and the page's answers to the agent's exports.
#include "bridge_methods.hpp"
#include "methods/method_args.hpp"

namespace kestrova::host {

void addAgentMethods(BridgeMethodTable& table, AppCore& core) {
    AgentSession& agent = core.agent();
    table["agent.send"] = {[&agent](const Json& args) {
        const SendOutcome outcome = agent.sendRequest(textArg(args, "input"));
        return Json{{"clearInput", outcome.clearInput}};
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
        agent.answerExport(id.get<int>(),
                           result != args.end() && result->is_string()
                               ? Result<std::string>::success(result->get<std::string>())
                               : Result<std::string>::failure(textArg(args, "error")));
        return Json(nullptr);
    }};
}

}  // namespace kestrova::host
