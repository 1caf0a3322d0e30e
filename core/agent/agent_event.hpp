#pragma once

#include <functional>
#include <string>

#include "util/json.hpp"

// What the agent reports as it works: the entries of the agent log that the panel shows.
namespace kestrova {

/// One entry of the agent log: {"type": "user"|"assistant"|"error"|"reasoning", "message"},
/// {"type": "status", "phase", "message"} or {"type": "tool", "name", "args", "result"}.
using AgentEvent = Json;

/// An agent-log entry of one of the message types.
inline AgentEvent messageEvent(const char* type, std::string message) {
    return Json{{"type", type}, {"message", std::move(message)}};
}

/// Where a status entry stands in a run, so that the feed draws it without reading its text.
enum class StatusPhase {
    Start,  ///< "start": a request begins
    Step,   ///< "step": a model call begins ("思考。 2/8")
    Retry,  ///< "retry": the step's call goes again (text protocol, shorter, after a wait)
    Note,   ///< "note": anything said outside the loop (a loaded archive, an undo, the page's own)
};

/// The phase as the log writes it.
inline const char* statusPhaseName(StatusPhase phase) {
    switch (phase) {
        case StatusPhase::Start:
            return "start";
        case StatusPhase::Step:
            return "step";
        case StatusPhase::Retry:
            return "retry";
        case StatusPhase::Note:
            break;
    }
    return "note";
}

/// A status entry: {"type": "status", "phase", "message"}.
inline AgentEvent statusEvent(StatusPhase phase, std::string message) {
    return Json{
        {"type", "status"}, {"phase", statusPhaseName(phase)}, {"message", std::move(message)}};
}

/// Receives the events of a request as they happen, on the thread running it.
using AgentEventSink = std::function<void(const AgentEvent& event)>;

}  // namespace kestrova
