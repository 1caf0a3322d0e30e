/*
 * Lists the earlier resumes the current one can be compared with, and diffs the current resume
 * against one of them. Bases come from AppState: the last run's base under the fixed id "lastRun",
 * then each kept version under its index. resumeChangesSince resolves a null id to a default and
 * answers null when no base matches.
 */
#include "app/resume_changes.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "resume/resume_diff.hpp"
#include "util/json_access.hpp"

namespace kestrova {

namespace {

constexpr const char* kLastRun = "lastRun";

Json updatedAtOf(const ResumeDocument& document) {
    return textMember(objectMember(document, "meta"), "updatedAt");
}

}  // namespace

Json resumeChangeBases(const AppState& state) {
    Json bases = Json::array();
    if (state.resume().is_null()) {
        return bases;
    }
    if (const ResumeDocument base = state.lastRunBase(); !base.is_null()) {
        bases.push_back({{"id", kLastRun}, {"updatedAt", updatedAtOf(base)}});
    }
    const std::vector<ResumeDocument> versions = state.versions();
    // Counts down without underflowing size_t, so three versions give ids 2, 1, 0 and none gives
    // no rows.
    for (std::size_t index = versions.size(); index-- > 0;) {
        bases.push_back({{"id", index}, {"updatedAt", updatedAtOf(versions[index])}});
    }
    return bases;
}

Json resumeChangesSince(const AppState& state, const Json& since) {
    const ResumeDocument current = state.resume();
    if (current.is_null()) {
        return nullptr;
    }
    const std::vector<ResumeDocument> versions = state.versions();
    Json id = since;
    // Default: "lastRun" when a run base exists, else the highest index, else null, which matches
    // no base below.
    if (id.is_null()) {
        id = !state.lastRunBase().is_null() ? Json(kLastRun)
             : versions.empty()             ? Json(nullptr)
                                            : Json(versions.size() - 1);
    }
    ResumeDocument base = nullptr;
    if (id == kLastRun) {
        base = state.lastRunBase();
    } else if (id.is_number_integer() && id.get<std::int64_t>() >= 0 &&
               static_cast<std::size_t>(id.get<std::int64_t>()) < versions.size()) {
        base = versions[static_cast<std::size_t>(id.get<std::int64_t>())];
    }
    if (base.is_null()) {
        return nullptr;
    }
    // "since" carries the resolved id, so the page learns which default was used.
    return Json{{"since", id}, {"diff", diffResumes(base, current)}};
}

}  // namespace kestrova
