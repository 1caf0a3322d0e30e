/*
 * Ties the agent to AppState: tool callbacks, request context and an event sink that feeds the
 * agent log. Each lambda captures the state by reference, so the state must outlive them.
 */
#include "app/app_state_agent.hpp"

#include <utility>

namespace kestrova {

ResumeToolHost resumeToolHostFor(AppState& state, std::function<Result<std::string>()> exportPdf) {
    // Each getter reads the state when the tool calls it, so tools see edits made after this host
    // is built.
    return ResumeToolHost{
        [&state] { return state.fileX(); },
        [&state] { return state.jd(); },
        [&state] { return state.resume(); },
        [&state](const ResumeChange& change) { return state.changeResume(change); },
        std::move(exportPdf),
    };
}

AgentContext agentContextFor(const AppState& state) {
    return AgentContext{state.jd(), serializeJson(state.fileX(), 2), state.targetCompany(),
                        state.targetRole()};
}

AgentEventSink agentLogSink(AppState& state) {
    return [&state](const AgentEvent& event) { state.pushAgentEvent(event); };
}

}  // namespace kestrova
