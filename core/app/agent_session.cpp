/*
 * Drives the agent panel's send action. sendRequest checks the state and then either logs a notice
 * and builds the resume straight from the archive, or starts a chat or full-generation run of a
 * ResumeAgent on a worker thread, between AppState's beginAgentRun and endAgentRun. The shared
 * m_stop flag is the agent's cancel flag: it is cleared before each run and set by stopRun and
 * shutDown. The export tool calls back into requestExport, which gives the page an id through the
 * export sink and blocks the worker until answerExport fills that id, a stop wakes it, or the time
 * limit passes.
 */
#include "app/agent_session.hpp"

#include <chrono>
#include <utility>

#include "agent/resume_tools.hpp"
#include "app/app_state_agent.hpp"
#include "llm/llm_config.hpp"
#include "resume/resume_document.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {

namespace {

// When the resume names no template, the default is used, so a plain rebuild keeps the template
// the user had chosen whenever there is one.
std::string currentTemplateOf(const ResumeDocument& resume) {
    const std::string templateId = textMember(objectMember(resume, "layout"), "templateId");
    return templateId.empty() ? std::string(DEFAULT_TEMPLATE_ID) : templateId;
}

}  // namespace

AgentEvent factCheckEvent(const Json& claims) {
    // Anything but a non-empty array gives a null event, which finishRun treats as nothing to
    // show. The count is the array's size, so three claims give "事实核对：3 处…".
    if (!claims.is_array() || claims.empty()) {
        return nullptr;
    }
    return Json{{"type", "factCheck"},
                {"message", "事实核对：" + std::to_string(claims.size()) + " 处内容在档案中找不到"},
                {"claims", claims}};
}

AgentEvent jobMatchEvent(const Json& match) {
    if (listMember(match, "requirements").empty()) {
        return nullptr;
    }
    return Json{{"type", "jobMatch"}, {"message", jobMatchSummary(match)}, {"match", match}};
}

AgentSession::AgentSession(AppState& state, const Clock& clock,
                           std::shared_ptr<std::atomic<bool>> closing, LlmLimits limits,
                           std::chrono::milliseconds exportAnswerLimit)
    : m_state(state),
      m_clock(clock),
      m_closing(std::move(closing)),
      m_limits(limits),
      m_exportAnswerLimit(exportAnswerLimit) {}

AgentSession::~AgentSession() {
    shutDown();
}

void AgentSession::shutDown() {
    m_closing->store(true);
    stopRun();
    waitUntilIdle();
}

void AgentSession::stopRun() {
    {
        const std::lock_guard lock(m_exportMutex);
        m_stop->store(true);
    }
    m_exportAnswered.notify_all();
}

void AgentSession::setExportRequestSink(ExportRequestSink sink) {
    const std::lock_guard lock(m_exportMutex);
    m_exportSink = std::move(sink);
}

SendOutcome AgentSession::sendRequest(const std::string& input) {
    // Checks run in order: a busy or closing session returns silently, a missing archive gets a
    // notice, and then a missing target or an invalid model each lead to a plain build. Only a
    // typed chat message returns clearInput true.
    const Json archive = m_state.fileX();
    if (m_state.agentBusy() || m_closing->load()) {
        return {};
    }
    if (archive.is_null()) {
        m_state.pushAgentEvent(messageEvent("assistant", NO_ARCHIVE_MESSAGE));
        return {};
    }
    const std::string message = trim(input);
    // An empty message asks for a full generation. With no company, role or JD either, there is
    // nothing to aim at, so the resume is built from the archive without the model.
    if (message.empty() && isBlank(m_state.targetCompany()) && isBlank(m_state.targetRole()) &&
        isBlank(m_state.jd())) {
        buildPlainly(NO_TARGET_MESSAGE);
        return {};
    }
    if (!isLlmConfigValid(m_state.llm())) {
        buildPlainly(NO_MODEL_MESSAGE);
        return {};
    }
    if (m_state.resume().is_null()) {
        m_state.setResume(m_state.buildResumeFromFileX(archive, std::string(DEFAULT_TEMPLATE_ID)));
    }
    m_stop->store(false);  // before the page can see the run and offer "停止"
    // This is the real guard against two runs: it fails if another caller began a run after the
    // agentBusy check above, and in that case nothing is started.
    if (!m_state.beginAgentRun()) {
        return {};
    }
    if (!message.empty()) {
        startRun([this, message](ResumeAgent& agent, const AgentEventSink& sink) {
            return agent.runChat(message, agentContextFor(m_state), sink);
        });
        return {true};
    }
    // A full generation starts over: the feed and the agent's conversation are cleared, so the
    // model does not see earlier chats.
    m_state.clearAgentLog();
    m_state.pushAgentEvent(messageEvent("user", "生成简历"));
    ensureAgent().clearHistory();
    startRun([this](ResumeAgent& agent, const AgentEventSink& sink) {
        return agent.runGenerate(agentContextFor(m_state), sink);
    });
    return {};
}

void AgentSession::askForCoverLetter(const char* request) {
    if (m_state.agentBusy() || m_closing->load()) {
        return;
    }
    // These checks come first so that their notices are specific to the letter and no plain build
    // of the resume happens. sendRequest repeats the checks itself.
    if (m_state.fileX().is_null()) {
        m_state.pushAgentEvent(messageEvent("assistant", NO_ARCHIVE_MESSAGE));
    } else if (!isLlmConfigValid(m_state.llm())) {
        m_state.pushAgentEvent(messageEvent("assistant", NO_MODEL_FOR_COVER_LETTER_MESSAGE));
    } else {
        sendRequest(request);
    }
}

void AgentSession::buildPlainly(const char* notice) {
    m_state.clearAgentLog();
    m_state.pushAgentEvent(messageEvent("assistant", notice));
    m_state.setResume(
        m_state.buildResumeFromFileX(m_state.fileX(), currentTemplateOf(m_state.resume())));
}

ResumeAgent& AgentSession::ensureAgent() {
    // The agent is built on first use and never replaced, so its history carries across runs and
    // the reference that startRun hands to the worker stays valid.
    if (!m_agent) {
        ToolRegistry tools = createResumeTools(
            resumeToolHostFor(m_state, [this] { return requestExport(); }), m_clock);
        m_agent = std::make_unique<ResumeAgent>(std::move(tools), m_state.llm(), m_clock, m_stop,
                                                m_limits);
    }
    return *m_agent;
}

void AgentSession::startRun(Request request) {
    ResumeAgent& agent = ensureAgent();
    // The model settings may have changed since the last run, so the agent takes the current ones
    // before each run.
    agent.updateLlm(m_state.llm());
    waitUntilIdle();  // the previous worker has ended already; this only reclaims it
    m_worker = std::thread([this, &agent, request = std::move(request)] {
        // The resume as it was before the run, so a stopped run can tell whether it changed
        // anything.
        const ResumeDocument resumeBefore = m_state.resume();
        bool errorShown = false;
        const AgentEventSink toLog = agentLogSink(m_state);
        const Result<std::string> outcome =
            request(agent, [this, &errorShown, &toLog](const AgentEvent& event) {
                // Remembers whether the loop has already logged an error, so finishRun does not
                // log the same failure a second time.
                errorShown = errorShown || event.value("type", "") == "error";
                toLog(event);
                if (event.value("type", "") == "tool" && event.value("name", "") == "export_pdf") {
                    showExportNote();
                }
            });
        finishRun(outcome, errorShown, resumeBefore);
    });
}

// Each failure shows once: the loop has usually logged it already.
void AgentSession::finishRun(const Result<std::string>& outcome, bool errorShown,
                             const ResumeDocument& resumeBefore) {
    // A failure after a stop is reported as a stop, not as an error. The fact check and job match
    // rows follow only a successful run, and endAgentRun comes last, so agentBusy clears only once
    // the feed is complete.
    if (!outcome.ok() && m_stop->load()) {
        const bool changed = m_state.resume() != resumeBefore;
        m_state.pushAgentEvent(
            messageEvent("assistant", changed ? STOPPED_WITH_CHANGES_MESSAGE : STOPPED_MESSAGE));
    } else if (!outcome.ok() && !errorShown) {
        m_state.pushAgentEvent(messageEvent("error", outcome.error()));
    }
    // Whatever a finished run wrote is checked against the archive the agent read; a failed
    // or stopped run has its own last line.
    if (AgentEvent check = outcome.ok() ? factCheckEvent(m_state.factCheck()) : nullptr;
        !check.is_null()) {
        m_state.pushAgentEvent(std::move(check));
    }
    if (AgentEvent fit = outcome.ok() ? jobMatchEvent(m_state.jobMatch()) : nullptr;
        !fit.is_null()) {
        m_state.pushAgentEvent(std::move(fit));
    }
    m_state.endAgentRun();
}

std::vector<ChatMessage> AgentSession::history() const {
    return m_agent ? m_agent->getHistory() : std::vector<ChatMessage>();
}

void AgentSession::waitUntilIdle() {
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

Result<std::string> AgentSession::requestExport() {
    // The id enters m_pendingExports before the sink is called, and the sink is called without the
    // lock held, because the page may answer at once through answerExport, which takes the same
    // lock.
    std::unique_lock lock(m_exportMutex);
    if (!m_exportSink || m_stop->load()) {
        return Result<std::string>::failure(NO_PREVIEW_MESSAGE);
    }
    const int id = ++m_lastExportId;
    m_pendingExports[id] = std::nullopt;
    const ExportRequestSink sink = m_exportSink;
    lock.unlock();
    sink(id, textMember(resumeProfile(m_state.resume()), "name"));
    lock.lock();
    // This returns false only when the time runs out with neither an answer nor a stop. A stop
    // without an answer leaves the entry empty, which leads to LLM_ABORTED_MESSAGE below.
    const bool answered = m_exportAnswered.wait_for(lock, m_exportAnswerLimit, [&] {
        return m_pendingExports[id].has_value() || m_stop->load();
    });
    std::optional<ExportAnswer> answer = std::move(m_pendingExports[id]);
    // The entry goes in every case, so a late answerExport for this id finds nothing and is
    // dropped.
    m_pendingExports.erase(id);
    if (!answered) {
        return Result<std::string>::failure(EXPORT_NOT_ANSWERED_MESSAGE);
    }
    if (!answer) {
        return Result<std::string>::failure(LLM_ABORTED_MESSAGE);  // stopped: the run ends
    }
    // The note waits here until the export_pdf tool event passes the sink in startRun, which shows
    // it.
    m_exportNote = std::move(answer->note);
    return std::move(answer->answer);
}

void AgentSession::showExportNote() {
    std::string note;
    {
        const std::lock_guard lock(m_exportMutex);
        // exchange empties the note, so each note is shown only once.
        note = std::exchange(m_exportNote, std::string());
    }
    if (!note.empty()) {
        m_state.pushAgentEvent(statusEvent(StatusPhase::Note, std::move(note)));
    }
}

void AgentSession::answerExport(int id, Result<std::string> answer, std::string note) {
    // Notified under the lock: once the waiting run sees the answer it may end and the session
    // go away, which must not happen while this thread is still inside notify_all.
    const std::lock_guard lock(m_exportMutex);
    const auto pending = m_pendingExports.find(id);
    if (pending == m_pendingExports.end()) {
        return;  // an answer after the wait gave up, or for no request at all
    }
    pending->second = ExportAnswer{std::move(answer), std::move(note)};
    m_exportAnswered.notify_all();
}

}  // namespace kestrova
