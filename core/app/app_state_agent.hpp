#pragma once

#include <functional>
#include <string>

#include "agent/agent.hpp"
#include "agent/resume_tools.hpp"
#include "agent/skills.hpp"
#include "app/app_state.hpp"
#include "util/result.hpp"

// The agent over the application's shared state: the tools read and write it, requests take
// their context from it, and events go to its agent log.
namespace kestrova {

/// Tool callbacks reading the state's latest archive, JD and resume at each call; a tool's
/// change goes through the state's changeResume, the road of the page's edits too (a version
/// kept, the editor theme following the resume).
/// `exportPdf` is handed on as it is (unset: export_pdf answers "未找到简历预览"). `state`
/// must outlive the tools.
ResumeToolHost resumeToolHostFor(AppState& state,
                                 std::function<Result<std::string>()> exportPdf = {});

/// The context of a request from the state as it is now: its JD, target company and role as
/// typed, and its archive as two-space JSON.
AgentContext agentContextFor(const AppState& state);

/// A sink that appends each event to the state's agent log. `state` must outlive it.
AgentEventSink agentLogSink(AppState& state);

}  // namespace kestrova
