/*
 * Works on the stored resumes and turns one into the current resume. Each action on a stored entry
 * goes through withStoredEntry, which first flushes the resume keeper so the store holds the
 * latest edits, then reads the entry and passes it to a lambda. Outcomes are flowOutcome JSON
 * whose status is "done", "refused" or "failed". applyEntry is shared by opening and by restoring
 * at start: it may open the entry's archive from the library, then sets the targets, JD and
 * document on AppState and queues a fact-check event.
 */
#include "app/resume_flows.hpp"

#include <functional>
#include <optional>
#include <utility>

#include "app/agent_session.hpp"
#include "app/archive_flows.hpp"
#include "app/flow_outcome.hpp"
#include "resume/fit_page.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/uuid.hpp"

namespace kestrova {
namespace {

// Reports are joined with no separator between them.
std::string joinedReports(const std::vector<std::string>& reports) {
    std::string joined;
    for (const std::string& report : reports) {
        joined += report;
    }
    return joined;
}

// Runs `action` on the stored entry `id` (the current resume written first, so the entry is
// up to date); without the entry, the outcome that refuses: "简历不存在", a damaged file's
// report, else `fallback`.
Json withStoredEntry(AppCore& core, std::string_view id, const char* fallback,
                     const std::function<Json(Json entry)>& action) {
    // A failed write is the keeper's to tell and try again; the stored entry is read as it is.
    (void)core.resumeKeeper().flush();
    Result<std::optional<Json>> read = core.resumeStore().read(id);
    if (!read.ok()) {
        // A refusal carries its own text; any other read failure shows the caller's fallback.
        return flowOutcome("failed", read.refused() ? read.error() : fallback);
    }
    if (!read.value()) {
        return flowOutcome("refused", "简历不存在");
    }
    return action(std::move(*read.value()));
}

// Writes the changed entry; "done" with `message`, or "failed" with `fallback`.
Json stored(AppCore& core, Json entry, std::string message, const char* fallback) {
    // The write's own error text is not passed on; the caller's fallback is shown.
    if (!core.resumeStore().write(std::move(entry)).ok()) {
        return flowOutcome("failed", fallback);
    }
    return flowOutcome("done", std::move(message));
}

// Makes `entry` the current resume; returns the name of its archive when that is gone.
std::optional<std::string> applyEntry(AppCore& core, const Json& entry) {
    AppState& state = core.state();
    const Json archiveName = entry.value("archiveName", Json(nullptr));
    std::optional<std::string> missingArchive;
    // The archive is opened only when the name differs from the open one; opening the same name
    // keeps the open archive. A failed open is returned, and the resume is still applied.
    if (archiveName.is_string() && archiveName != state.fileXPath()) {
        Result<Json> opened = openLibraryArchive(core, archiveName.get<std::string>());
        if (opened.ok()) {
            state.setFileX(opened.value()["archive"], archiveName.get<std::string>());
        } else {
            missingArchive = archiveName.get<std::string>();
        }
    }
    state.setTargetCompany(textMember(entry, "targetCompany"));
    state.setTargetRole(textMember(entry, "targetRole"));
    state.setJd(textMember(entry, "jd"));
    state.setResume(entry["document"]);
    // The review badge counts what the archive does not hold; the feed lists it, as after a run.
    if (AgentEvent check = factCheckEvent(state.factCheck()); !check.is_null()) {
        state.pushAgentEvent(std::move(check));
    }
    return missingArchive;
}

std::string currentResumeId(AppCore& core) {
    return textMember(core.state().resume(), "id");
}

}  // namespace

// Precedence: trimmed name, then company and role, then the profile's person, then "未命名简历";
// company "A" with role "B" gives "A · B", and company "A" alone gives "A".
std::string storedResumeTitle(const Json& entry) {
    const std::string name = trim(textMember(entry, "name"));
    if (!name.empty()) {
        return name;
    }
    const std::string company = trim(textMember(entry, "targetCompany"));
    const std::string role = trim(textMember(entry, "targetRole"));
    if (!company.empty() || !role.empty()) {
        return company.empty() ? role : role.empty() ? company : company + " · " + role;
    }
    const Json* document = findMember(entry, "document");
    const Json* content = document != nullptr ? findMember(*document, "content") : nullptr;
    const Json* profile = content != nullptr ? findMember(*content, "profile") : nullptr;
    const std::string person = profile != nullptr ? trim(textMember(*profile, "name")) : "";
    return person.empty() ? "未命名简历" : person;
}

Json listStoredResumes(AppCore& core) {
    (void)core.resumeKeeper().flush();  // told by the keeper when it fails
    const ResumeStore::Listing listing = core.resumeStore().list();
    const std::string current = currentResumeId(core);
    Json rows = Json::array();
    for (const Json& entry : listing.entries) {
        rows.push_back({{"id", textMember(entry, "id")},
                        {"title", storedResumeTitle(entry)},
                        {"company", textMember(entry, "targetCompany")},
                        {"role", textMember(entry, "targetRole")},
                        {"updatedAt", textMember(entry, "updatedAt")},
                        {"archiveName", entry.value("archiveName", Json(nullptr))},
                        {"current", textMember(entry, "id") == current}});
    }
    // Damaged files make the status "failed" with their joined reports, while the readable entries
    // are still listed.
    Json listed =
        flowOutcome(listing.damaged.empty() ? "done" : "failed", joinedReports(listing.damaged));
    listed["resumes"] = std::move(rows);
    return listed;
}

Json openStoredResume(AppCore& core, std::string_view id) {
    return withStoredEntry(core, id, "打开失败", [&](Json entry) {
        const std::optional<std::string> missingArchive = applyEntry(core, entry);
        std::string message = "已打开简历：" + storedResumeTitle(entry);
        if (missingArchive) {
            message += "（档案「" + *missingArchive + "」已不存在）";
        }
        return flowOutcome("done", std::move(message));
    });
}

Json renameStoredResume(AppCore& core, std::string_view id, std::string_view name) {
    const std::string trimmed = trim(name);
    if (trimmed.empty()) {
        return flowOutcome("refused", "请输入简历名");
    }
    return withStoredEntry(core, id, "重命名失败", [&](Json entry) {
        entry["name"] = trimmed;
        return stored(core, std::move(entry), "已重命名为「" + trimmed + "」", "重命名失败");
    });
}

Json duplicateStoredResume(AppCore& core, std::string_view id) {
    return withStoredEntry(core, id, "复制失败", [&](Json entry) {
        // One new id serves both the entry and its document; createdAt is reset, and the other
        // members are copied from the original.
        const std::string copyId = randomUuid();
        const std::string name = storedResumeTitle(entry) + " 副本";
        entry["id"] = copyId;
        entry["name"] = name;
        entry["createdAt"] = nowIso(core.host().clock());
        // The copy's document has an id of its own: editing it never writes to the original.
        entry["document"]["id"] = copyId;
        return stored(core, std::move(entry), "已复制为「" + name + "」", "复制失败");
    });
}

Json deleteStoredResume(AppCore& core, std::string_view id) {
    return withStoredEntry(core, id, "删除失败", [&](const Json& entry) {
        // The current resume is cleared from the state before the entry is removed from the store.
        if (currentResumeId(core) == id) {
            core.state().setResume(nullptr);
        }
        if (!core.resumeStore().remove(id).ok()) {
            return flowOutcome("failed", "删除失败");
        }
        return flowOutcome("done", "已删除「" + storedResumeTitle(entry) + "」");
    });
}

void openArchiveForResume(AppCore& core, const Json& archive, const std::string& name) {
    AppState& state = core.state();
    const ResumeDocument current = state.resume();
    // The current layout's template carries over to the rebuilt resume; without one, the default
    // template is used.
    std::string templateId = textMember(objectMember(current, "layout"), "templateId");
    if (templateId.empty()) {
        templateId = DEFAULT_TEMPLATE_ID;
    }
    state.setFileX(archive, name);
    // The resume is built afresh from the archive, replacing the current one.
    state.setResume(state.buildResumeFromFileX(archive, templateId));
    state.pushAgentEvent(statusEvent(StatusPhase::Note, "已加载档案：" + name));
}

// Converts the page's measurements, asks nextFitStep for the next adjustment of the theme, and
// returns that step as JSON.
Json fitOnePageStep(const Json& theme, const Json& measured) {
    return fitStepToJson(nextFitStep(theme, fitMeasurementsFromJson(measured)));
}

void restoreLastResume(AppCore& core) {
    const ResumeStore::Listing listing = core.resumeStore().list();
    // Each damaged file's report goes into the feed as an error message, even when no entry can be
    // restored.
    for (const std::string& report : listing.damaged) {
        core.state().pushAgentEvent(messageEvent("error", report));
    }
    if (listing.entries.empty()) {
        return;
    }
    // The listing's first entry is taken as the newest and opened through applyEntry.
    const Json& newest = listing.entries.front();
    if (const std::optional<std::string> missing = applyEntry(core, newest)) {
        core.state().pushAgentEvent(statusEvent(
            StatusPhase::Note, "简历所用的档案「" + *missing + "」已不存在，简历照常打开。"));
    }
}

}  // namespace kestrova
