#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "agent/agent.hpp"
#include "app/app_state.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The agent of one run of the application and the send action of the agent panel: which
// request a send makes (a typed request, a full generation, or a plain build of the
// resume), the run on a worker thread, and the exports the agent asks the page for.
namespace kestrova {

/// What a send did with the typed text.
struct SendOutcome {
    bool clearInput = false;  ///< taken as a request: the field empties
};

/// Texts of the send action, also read by tests.
inline constexpr const char* NO_ARCHIVE_MESSAGE = "请先打开档案。";
inline constexpr const char* NO_TARGET_MESSAGE = "无特定岗位，根据档案生成简历。";
inline constexpr const char* NO_MODEL_MESSAGE =
    "未配置有效模型，根据档案生成简历。请在帮助窗口中配置。";
inline constexpr const char* NO_PREVIEW_MESSAGE = "未找到简历预览";
/// "写求职信" and "缩短到一页": the typed requests they run (each routed to the skill
/// cover_letter alone: the shortening names no word that would route to a skill rewriting the
/// resume), and their notice without a valid model.
inline constexpr const char* WRITE_COVER_LETTER_REQUEST = "写求职信";
inline constexpr const char* SHORTEN_COVER_LETTER_REQUEST =
    "请把求职信压到一页以内：删去重复和空泛的句子，只保留最有力的事实，不要加入档案中没有的内容。";
inline constexpr const char* NO_MODEL_FOR_COVER_LETTER_MESSAGE =
    "写求职信需要先配置模型，请在帮助窗口中配置。";
/// The export tool's answer when the page did not finish an export it was asked for in time.
inline constexpr const char* EXPORT_NOT_ANSWERED_MESSAGE = "页面没有完成导出请求，已停止等待";
/// The page answers once the user has chosen a file and the written PDF is checked; this
/// bounds a wait for a page that went away.
inline constexpr std::chrono::milliseconds EXPORT_ANSWER_LIMIT = std::chrono::minutes(10);
/// The feed's last line after "停止": the run changed nothing, or it did.
inline constexpr const char* STOPPED_MESSAGE = "已停止本次请求。";
inline constexpr const char* STOPPED_WITH_CHANGES_MESSAGE =
    "已停止本次请求。已做的修改可用“回到上一步”逐步撤销。";

/// The feed's row after a run whose resume says what the archive does not hold:
/// {"type": "factCheck", "message": "事实核对：N 处内容在档案中找不到", "claims": [...]}, the
/// claims as the state's factCheck lists them. Null when `claims` is empty.
AgentEvent factCheckEvent(const Json& claims);

/// The feed's row after a run while the job description asks for something: {"type":
/// "jobMatch", "message": "岗位匹配：简历覆盖 {n}/{m} 项要求" (jobMatchSummary), "match": the
/// state's jobMatch record}. Null when `match` is null or lists no requirement.
AgentEvent jobMatchEvent(const Json& match);

class AgentSession {
public:
    /// Asks the page to export the resume with the candidate's `name`; the page answers
    /// through answerExport with the same `id`. Called on the agent's worker thread.
    using ExportRequestSink = std::function<void(int id, const std::string& name)>;

    /// `state` and `clock` must outlive the session. `closing`, once set by the owner,
    /// refuses later runs; shutDown sets it too. Model calls keep within `limits`; the page's
    /// answer to an export is awaited for `exportAnswerLimit`.
    AgentSession(
        AppState& state, const Clock& clock,
        std::shared_ptr<std::atomic<bool>> closing = std::make_shared<std::atomic<bool>>(false),
        LlmLimits limits = {}, std::chrono::milliseconds exportAnswerLimit = EXPORT_ANSWER_LIMIT);
    /// Shuts down (below).
    ~AgentSession();

    AgentSession(const AgentSession&) = delete;
    AgentSession& operator=(const AgentSession&) = delete;

    /// Without a sink the agent's exports fail with NO_PREVIEW_MESSAGE.
    void setExportRequestSink(ExportRequestSink sink);

    /// The send action with the panel's typed text. Decides at once, logging its notices
    /// and building the resume plainly when there is no target or no valid model; a request
    /// for the agent runs on a worker thread while the state's agentBusy is set. Does
    /// nothing while a run is in progress.
    SendOutcome sendRequest(const std::string& input);

    /// The buttons "写求职信" and "缩短到一页": the typed request `request`
    /// (WRITE_COVER_LETTER_REQUEST or SHORTEN_COVER_LETTER_REQUEST), after a resume is built
    /// when there is none. Without an archive it only logs NO_ARCHIVE_MESSAGE, without a valid
    /// model only NO_MODEL_FOR_COVER_LETTER_MESSAGE (the resume is not rebuilt, unlike a send).
    /// Does nothing while a run is in progress.
    void askForCoverLetter(const char* request);

    /// The page's answer to the export `id`: the result word, or the failure's message, which
    /// the model reads; and `note`, the line for the user (where the file went, what its check
    /// found, or a cancel), which the feed shows right after the export's tool row and the
    /// model never reads.
    void answerExport(int id, Result<std::string> answer, std::string note = {});

    /// The panel's "停止": the run in progress, if any, stops at once (its model call and any
    /// wait for the page are cancelled) and ends with STOPPED_MESSAGE, or
    /// STOPPED_WITH_CHANGES_MESSAGE when it changed the resume: each of its changes stays a
    /// version to go back to. Returns at once; agentBusy clears when the run has ended.
    void stopRun();

    /// The agent's conversation: empty before the first request. Not while a run starts.
    std::vector<ChatMessage> history() const;

    /// Waits until the run in progress, if any, has ended.
    void waitUntilIdle();

    /// Stops a run in progress (its model call and any wait for the page are cancelled),
    /// waits for it to end and refuses further model calls. For the application's end.
    void shutDown();

private:
    ResumeAgent& ensureAgent();
    void buildPlainly(const char* notice);
    using Request = std::function<Result<std::string>(ResumeAgent&, const AgentEventSink&)>;
    void startRun(Request request);
    void finishRun(const Result<std::string>& outcome, bool errorShown,
                   const ResumeDocument& resumeBefore);
    Result<std::string> requestExport();
    void showExportNote();

    AppState& m_state;
    const Clock& m_clock;
    std::shared_ptr<std::atomic<bool>> m_closing;
    // Set by stopRun and shutDown, cleared when a run starts: the agent's cancel flag.
    std::shared_ptr<std::atomic<bool>> m_stop = std::make_shared<std::atomic<bool>>(false);
    LlmLimits m_limits;
    std::chrono::milliseconds m_exportAnswerLimit;
    std::unique_ptr<ResumeAgent> m_agent;
    std::thread m_worker;

    std::mutex m_exportMutex;
    std::condition_variable m_exportAnswered;
    ExportRequestSink m_exportSink;
    int m_lastExportId = 0;
    struct ExportAnswer {
        Result<std::string> answer;
        std::string note;
    };
    std::map<int, std::optional<ExportAnswer>> m_pendingExports;
    std::string m_exportNote;  // the last answer's note, until the feed has shown it
};

}  // namespace kestrova
