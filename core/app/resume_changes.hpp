#pragma once

#include "app/app_state.hpp"
#include "util/json.hpp"

// "显示改动": which earlier versions the current resume can be compared with, and what
// changed since one of them.
namespace kestrova {

/// The versions to compare with, newest first: {"id": "lastRun", "updatedAt"} for the
/// resume as the latest agent run found it (when a run has started), then each kept version
/// as {"id": its index, "updatedAt"}. Empty without a resume.
Json resumeChangeBases(const AppState& state);

/// What changed in the current resume since `since` ("lastRun" or a version's index; null
/// for the latest run, or the newest version before any run): {"since": the id compared
/// with, "diff": diffResumes(base, current)}. Null when there is no resume or no such
/// version.
Json resumeChangesSince(const AppState& state, const Json& since);

}  // namespace kestrova
