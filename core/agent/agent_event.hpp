#pragma once

#include <functional>
#include <string>

#include "util/json.hpp"

// What the agent reports as it works: the entries of the agent log that the panel shows.
namespace kestrova {

/// One entry of the agent log: {"type": "user"|"status"|"assistant"|"error", "message"}
/// or {"type": "tool", "name", "args", "result"}.
using AgentEvent = Json;

/// An agent-log entry of one of the message types.
inline AgentEvent messageEvent(const char* type, std::string message) {
    return Json{{"type", type}, {"message", std::move(message)}};
}

/// Receives the events of a request as they happen, on the thread running it.
using AgentEventSink = std::function<void(const AgentEvent& event)>;

}  // namespace kestrova
