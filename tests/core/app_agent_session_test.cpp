// The send action of the agent panel over the shared state, with the agent talking to a
// scripted chat-completions server through the real client.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "agent/skills.hpp"
#include "app/agent_session.hpp"
#include "app/app_state.hpp"
#include "archive/sample_archive.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using test::ScriptedAnswer;

// The model's answer calling one tool natively with `args`.
ScriptedAnswer toolCallAnswer(const char* name, const Json& args, const char* id = "c1") {
    const Json call{{"id", id},
                    {"type", "function"},
                    {"function", {{"name", name}, {"arguments", serializeJson(args, 0)}}}};
    const Json message{{"role", "assistant"}, {"content", nullptr}, {"tool_calls", {call}}};
    return ScriptedAnswer::respond(
        200, serializeJson(Json{{"choices", {{{"index", 0}, {"message", message}}}}}, 0));
}

// The model's answer asking for export_pdf, natively.
ScriptedAnswer exportCallAnswer() {
    return toolCallAnswer("export_pdf", Json::object());
}

class AgentSessionTest : public ::testing::Test {
protected:
    AgentSessionTest() {
        state.setFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), std::string("示例档案"));
        state.setLlm(LlmConfig{server.baseUrl(), "fake-model", ""});
    }

    // The type and message of every log entry, in order ("tool" entries by their name).
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        for (const AgentEvent& entry : state.agentLog()) {
            lines.push_back(entry.value("type", "") + ": " +
                            entry.value("message", entry.value("name", "")));
        }
        return lines;
    }

    test::FixedClock clock{"2026-12-16T08:00:00.000Z"};
    AppState state{clock};
    test::FakeChatServer server;
    AgentSession session{state, clock};
};

TEST_F(AgentSessionTest, WithoutAnArchiveAsksForOneAndDoesNothingElse) {
    state.setFileX(nullptr, std::nullopt);
    EXPECT_FALSE(session.sendRequest("写一份简历").clearInput);
    EXPECT_EQ(logLines(), std::vector<std::string>{"assistant: 请先打开档案。"});
    EXPECT_TRUE(state.resume().is_null());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AgentSessionTest, NothingToTargetBuildsPlainlyInTheCurrentTemplate) {
    state.pushAgentEvent(messageEvent("status", "旧的记录"));
    state.setResume(state.buildResumeFromFileX(state.fileX(), "sidebar"));
    session.sendRequest("  ");
    EXPECT_EQ(logLines(), std::vector<std::string>{"assistant: 无特定岗位，根据档案生成简历。"});
    EXPECT_EQ(state.resume()["layout"]["templateId"], "sidebar");
    EXPECT_TRUE(state.canUndo());  // the earlier resume stays as a version
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AgentSessionTest, InvalidModelSettingsBuildPlainlyAndKeepTheInput) {
    state.setLlm(LlmConfig{"https://api.example.com", "m", ""});  // remote without a key
    state.setTargetRole("后端工程师");
    EXPECT_FALSE(session.sendRequest("突出 Go 经验").clearInput);
    EXPECT_EQ(logLines(), std::vector<std::string>{
                              "assistant: 未配置有效模型，根据档案生成简历。请在帮助窗口中配置。"});
    EXPECT_EQ(state.resume()["layout"]["templateId"], "classic");
    EXPECT_FALSE(state.agentBusy());
}

TEST_F(AgentSessionTest, TypedRequestRunsInTheBackgroundAndKeepsTheConversation) {
    state.setJd("招聘后端工程师，熟悉 Go。");
    server.enqueue(ScriptedAnswer::reply("第一次回答"));
    server.enqueue(ScriptedAnswer::reply("第二次回答"));

    EXPECT_TRUE(session.sendRequest(" 突出 Go 经验 ").clearInput);
    EXPECT_FALSE(state.resume().is_null());  // a first resume for the agent to work on
    EXPECT_FALSE(session.sendRequest("再来").clearInput) << "no second run while one is busy";
    session.waitUntilIdle();
    EXPECT_FALSE(state.agentBusy());
    session.sendRequest("再短一点");
    session.waitUntilIdle();

    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(lines.front(), "user: 突出 Go 经验");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "assistant: 第二次回答");
    EXPECT_EQ(lines.back().rfind("jobMatch: ", 0), 0u) << "the job description's match row";
    ASSERT_EQ(server.requests().size(), 2u);
    const Json second = parseJson(server.requests()[1].body).value();
    EXPECT_EQ(second["messages"].size(), 4u) << "system, first request, its answer, second request";
}

TEST_F(AgentSessionTest, FullGenerationClearsTheLogAndTheConversation) {
    state.setTargetCompany("甲公司");
    state.pushAgentEvent(messageEvent("status", "旧的记录"));
    server.enqueue(ScriptedAnswer::reply("完成"));
    EXPECT_FALSE(session.sendRequest("").clearInput);
    session.waitUntilIdle();
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "user: 生成简历");
    EXPECT_EQ(lines[1], "status: 开始分析职位并生成简历");
    EXPECT_EQ(lines.back(), "assistant: 完成");
}

TEST_F(AgentSessionTest, AFailedRunIsLoggedAsAnErrorAndEndsTheBusyState) {
    state.setTargetRole("后端工程师");
    server.enqueue(ScriptedAnswer::respond(500, "{}"));
    session.sendRequest("改一下");
    session.waitUntilIdle();
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "error: 模型服务返回 500：服务内部错误");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), lines.back()), 1) << "shown once";
    EXPECT_FALSE(state.agentBusy());
}

struct ExportAnswerCase {
    const char* name;
    Result<std::string> answer;
    std::string note;
    const char* modelReads;  // the export tool's result
};

class AgentSessionExportTest : public AgentSessionTest,
                               public ::testing::WithParamInterface<ExportAnswerCase> {};

// Where the file went stays on this machine: the model reads the result word or the failure,
// the feed shows the page's note right after the export's row.
TEST_P(AgentSessionExportTest, TheModelReadsTheResultAndTheFeedShowsTheNote) {
    state.setTargetRole("后端工程师");
    std::vector<std::string> askedNames;
    session.setExportRequestSink([&](int id, const std::string& name) {
        askedNames.push_back(name);
        // The page answers from its own thread a moment later.
        std::thread([this, id] {
            session.answerExport(id, GetParam().answer, GetParam().note);
        }).detach();
    });
    server.enqueue(exportCallAnswer());
    server.enqueue(ScriptedAnswer::reply("好"));
    session.sendRequest("导出");
    session.waitUntilIdle();

    EXPECT_EQ(askedNames, std::vector<std::string>{"姓名"});  // the sample's placeholder name
    const std::string lastBody = server.requests().back().body;
    const Json lastRequest = parseJson(lastBody).value();
    EXPECT_EQ(lastRequest["messages"].back()["content"], GetParam().modelReads);
    EXPECT_EQ(lastBody.find("/home/"), std::string::npos);
    const std::vector<std::string> lines = logLines();
    const auto exportRow = std::find(lines.begin(), lines.end(), "tool: export_pdf");
    ASSERT_NE(exportRow, lines.end());
    ASSERT_NE(exportRow + 1, lines.end());
    EXPECT_EQ(*(exportRow + 1), "status: " + GetParam().note);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AgentSessionExportTest,
    ::testing::Values(ExportAnswerCase{"Exported", Result<std::string>::success("print-window"),
                                       "已导出：/home/李雷/简历.pdf；导出检查通过",
                                       "exported: print-window"},
                      ExportAnswerCase{"Cancelled", Result<std::string>::failure("已取消导出"),
                                       "已取消导出", "已取消导出"}),
    test::caseName);

TEST_F(AgentSessionTest, ExportWithoutAPageReportsNoPreview) {
    state.setTargetRole("后端工程师");
    server.enqueue(exportCallAnswer());
    server.enqueue(ScriptedAnswer::reply("好"));
    session.sendRequest("导出");
    session.waitUntilIdle();
    const Json lastRequest = parseJson(server.requests().back().body).value();
    EXPECT_EQ(lastRequest["messages"].back()["content"], "未找到简历预览");
}

// A page that never finished the export used to be reported as "未找到简历预览".
TEST(AgentSessionExportWaitTest, APageThatNeverAnswersIsToldAsSuch) {
    test::FixedClock clock{"2026-12-16T08:00:00.000Z"};
    AppState state{clock};
    test::FakeChatServer server;
    AgentSession session{state,
                         clock,
                         std::make_shared<std::atomic<bool>>(false),
                         {},
                         std::chrono::milliseconds(50)};
    state.setFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), std::string("示例档案"));
    state.setLlm(LlmConfig{server.baseUrl(), "fake-model", ""});
    state.setTargetRole("后端工程师");
    session.setExportRequestSink([](int, const std::string&) {});  // asked, never answers
    server.enqueue(exportCallAnswer());
    server.enqueue(ScriptedAnswer::reply("好"));
    session.sendRequest("导出");
    session.waitUntilIdle();
    const Json lastRequest = parseJson(server.requests().back().body).value();
    EXPECT_EQ(lastRequest["messages"].back()["content"], EXPORT_NOT_ANSWERED_MESSAGE);
}

ScriptedAnswer rateLimited(const char* retryAfter) {
    ScriptedAnswer answer = ScriptedAnswer::respond(429, "{}");
    answer.headers.emplace_back("Retry-After", retryAfter);
    return answer;
}

// The model's answer renaming the candidate natively and, when asked, reading the resume
// back (a result as large as the resume).
ScriptedAnswer renameAnswer(const std::string& name, bool readBack = false) {
    const Json args{{"patch", {{"op", "set_profile"}, {"profile", {{"name", name}}}}}};
    Json calls = Json::array({Json{
        {"id", "c-" + name},
        {"type", "function"},
        {"function", {{"name", "apply_resume_patch"}, {"arguments", serializeJson(args, 0)}}}}});
    if (readBack) {
        calls.push_back(Json{{"id", "r-" + name},
                             {"type", "function"},
                             {"function", {{"name", "get_resume"}, {"arguments", "{}"}}}});
    }
    const Json message{{"role", "assistant"}, {"content", nullptr}, {"tool_calls", calls}};
    return ScriptedAnswer::respond(
        200, serializeJson(Json{{"choices", {{{"index", 0}, {"message", message}}}}}, 0));
}

void waitForRequests(const test::FakeChatServer& server, std::size_t count) {
    while (server.requests().size() < count) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// The model's answer applying one patch natively.
ScriptedAnswer patchAnswer(const Json& patch) {
    return toolCallAnswer("apply_resume_patch", Json{{"patch", patch}}, "p1");
}

// After each run the resume is checked against the archive: a run that writes a date the
// archive never held ends with one fact-check row; a run that keeps to the facts adds none.
TEST_F(AgentSessionTest, ARunEndsWithTheFactCheckWhenItWroteWhatTheArchiveLacks) {
    state.setTargetRole("后端工程师");
    server.enqueue(patchAnswer({{"op", "set_profile"}, {"profile", {{"birthday", "1999-03"}}}}));
    server.enqueue(ScriptedAnswer::reply("已更新"));
    session.sendRequest("改生日");
    session.waitUntilIdle();

    const std::vector<AgentEvent> log = state.agentLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back()["type"], "factCheck");
    EXPECT_EQ(log.back()["message"], "事实核对：1 处内容在档案中找不到");
    EXPECT_EQ(log.back()["claims"], state.factCheck());
    EXPECT_EQ(state.factCheck()[0]["text"], "1999-03");
    EXPECT_EQ(state.factCheck()[0]["field"], "birthday");
    EXPECT_EQ(state.lastRunBase()["content"]["profile"]["birthday"], "2000-01");
    EXPECT_EQ(state.snapshot()["factCheck"], state.factCheck());

    // Undoing the change clears the verdict; a run that changes nothing adds no row.
    state.undoResume();
    EXPECT_TRUE(state.factCheck().empty());
    server.enqueue(ScriptedAnswer::reply("无需修改"));
    session.sendRequest("看看");
    session.waitUntilIdle();
    EXPECT_EQ(logLines().back(), "assistant: 无需修改");
}

// A failed or a stopped run ended with a fact-check row under its last line: only a run that
// ends with the model's answer is checked.
TEST_F(AgentSessionTest, AFailedOrStoppedRunAddsNoFactCheckRow) {
    state.setTargetRole("后端工程师");
    server.enqueue(patchAnswer({{"op", "set_profile"}, {"profile", {{"birthday", "1999-03"}}}}));
    server.enqueue(ScriptedAnswer::respond(500, "{}"));
    session.sendRequest("改生日");
    session.waitUntilIdle();
    EXPECT_EQ(logLines().back(), "error: 模型服务返回 500：服务内部错误");

    server.enqueue(patchAnswer({{"op", "set_profile"}, {"profile", {{"birthday", "1998-05"}}}}));
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(2), 200, "{}"));
    session.sendRequest("再改");
    waitForRequests(server, 4);
    session.stopRun();
    session.waitUntilIdle();
    EXPECT_EQ(logLines().back(), std::string("assistant: ") + STOPPED_WITH_CHANGES_MESSAGE);

    EXPECT_FALSE(state.factCheck().empty()) << "the resume does say what the archive lacks";
    for (const AgentEvent& entry : state.agentLog()) {
        EXPECT_NE(entry["type"], "factCheck");
    }
}

// After the fact check, a finished run ends with how the resume covers the job description
// (the sample holds a master's degree but no Python); a failed run ends with its error.
TEST_F(AgentSessionTest, ARunEndsWithTheJobMatchRowAfterTheFactCheck) {
    state.setJd("任职要求：本科及以上学历；熟悉 Python。");
    server.enqueue(patchAnswer({{"op", "set_profile"}, {"profile", {{"birthday", "1999-03"}}}}));
    server.enqueue(ScriptedAnswer::reply("已更新"));
    session.sendRequest("改生日");
    session.waitUntilIdle();

    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "factCheck: 事实核对：1 处内容在档案中找不到");
    EXPECT_EQ(lines.back(), "jobMatch: 岗位匹配：简历覆盖 1/2 项要求，1 项档案中没有");
    EXPECT_EQ(state.agentLog().back()["match"], state.jobMatch());

    server.enqueue(ScriptedAnswer::respond(500, "{}"));
    session.sendRequest("再看看");
    session.waitUntilIdle();
    EXPECT_EQ(logLines().back(), "error: 模型服务返回 500：服务内部错误");
}

TEST_F(AgentSessionTest, ATailoringRunIsUndoneAsOneStep) {
    state.setTargetRole("后端工程师");
    state.setResume(state.buildResumeFromFileX(state.fileX(), "classic"));
    state.setResume(state.buildResumeFromFileX(state.fileX(), "sidebar"));
    const ResumeDocument beforeRun = state.resume();
    const std::vector<ResumeDocument> versionsBeforeRun = state.versions();
    server.enqueue(renameAnswer("李雷"));
    server.enqueue(renameAnswer("韩梅梅"));
    server.enqueue(ScriptedAnswer::reply("已改好"));
    session.sendRequest("改名");
    session.waitUntilIdle();
    ASSERT_TRUE(state.canUndoRun());

    state.undoAgentRun();
    EXPECT_EQ(state.resume(), beforeRun);
    EXPECT_EQ(state.versions(), versionsBeforeRun);
}

TEST_F(AgentSessionTest, StopEndsASlowRunAndKeepsEachChangeAsAnUndoStep) {
    state.setTargetRole("后端工程师");
    state.setResume(state.buildResumeFromFileX(state.fileX(), "classic"));
    const ResumeDocument original = state.resume();
    server.enqueue(renameAnswer("李雷"));
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(2), 200, "{}"));  // thinks long

    session.sendRequest("改名");
    waitForRequests(server, 2);
    session.stopRun();
    session.waitUntilIdle();

    EXPECT_FALSE(state.agentBusy());
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(lines.back(), std::string("assistant: ") + STOPPED_WITH_CHANGES_MESSAGE);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("error"); }),
              0);
    EXPECT_EQ(resumeProfile(state.resume())["name"], "李雷");
    state.undoResume();
    EXPECT_EQ(state.resume(), original);

    // The next request runs as usual.
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(2), 200, "{}"));
    session.sendRequest("再想想");
    waitForRequests(server, 3);
    session.stopRun();
    session.waitUntilIdle();
    EXPECT_EQ(logLines().back(), std::string("assistant: ") + STOPPED_MESSAGE);
    server.enqueue(ScriptedAnswer::reply("好的"));
    session.sendRequest("继续");
    session.waitUntilIdle();
    EXPECT_EQ(logLines().back(), "assistant: 好的");
}

// Every model-service fault ends the run with one line in the user's words, and leaves the
// archive and the resume as they were.
struct FaultCase {
    std::string name;
    std::optional<ScriptedAnswer> answer;  // nothing: no service listens at the address
    std::string apiKey;
    std::string expected;
};

void PrintTo(const FaultCase& faultCase, std::ostream* out) {
    *out << faultCase.name;
}

class AgentSessionFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(AgentSessionFaultTest, ShowsOneLineAndChangesNothing) {
    const test::FixedClock clock{"2026-12-16T08:00:00.000Z"};
    AppState state{clock};
    test::FakeChatServer server;
    std::string baseUrl = server.baseUrl();
    if (GetParam().answer) {
        server.enqueue(*GetParam().answer);
    } else {
        test::FakeChatServer gone;
        baseUrl = gone.baseUrl();
    }
    AgentSession session{
        state, clock, std::make_shared<std::atomic<bool>>(false),
        LlmLimits{.maxAnswerBytes = 64 * 1024, .stallLimit = std::chrono::milliseconds(300)}};
    state.setFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), std::string("示例档案"));
    state.setLlm(LlmConfig{baseUrl, "fake-model", GetParam().apiKey});
    state.setTargetRole("后端工程师");
    state.setResume(state.buildResumeFromFileX(state.fileX(), "classic"));
    const Json archive = state.fileX();
    const ResumeDocument resume = state.resume();

    session.sendRequest("改一下");
    session.waitUntilIdle();

    std::vector<std::string> errors;
    for (const AgentEvent& entry : state.agentLog()) {
        if (entry["type"] == "error") {
            errors.push_back(entry["message"].get<std::string>());
        }
    }
    EXPECT_EQ(errors, std::vector<std::string>{GetParam().expected});
    EXPECT_EQ(state.agentLog().back()["type"], "error");
    EXPECT_EQ(state.fileX(), archive);
    EXPECT_EQ(state.resume(), resume);
    EXPECT_FALSE(state.agentBusy());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgentSessionFaultTest,
    ::testing::Values(
        FaultCase{"Refused", std::nullopt, "",
                  "无法连接模型服务：连接被拒绝，请确认服务已启动、API Base URL 正确"},
        FaultCase{"UnauthorizedWithMessage",
                  ScriptedAnswer::respond(401, R"({"error":{"message":"Invalid API key"}})"),
                  "sk-test-0123456789",
                  "模型服务返回 401：API Key 无效或已过期。服务消息：Invalid API key"},
        FaultCase{"UnauthorizedWithoutMessage", ScriptedAnswer::respond(401, ""),
                  "sk-test-0123456789", "模型服务返回 401：API Key 无效或已过期"},
        FaultCase{"UnauthorizedWithAOneCharacterKey", ScriptedAnswer::respond(401, "{}"), "1",
                  "模型服务返回 401：API Key 无效或已过期"},
        // Asked again only within 30 s: a wait of a minute is not waited.
        FaultCase{"RateLimited", rateLimited("60"), "",
                  "模型服务返回 429：请求过于频繁或额度已用完，请稍后再试"},
        FaultCase{"ServerError", ScriptedAnswer::respond(500, "{}"), "",
                  "模型服务返回 500：服务内部错误"},
        FaultCase{"NotJson", ScriptedAnswer::respond(200, "<html>欢迎</html>"), "",
                  "模型服务的回答不是 JSON，请检查 API Base URL 是否正确"},
        FaultCase{"EmptyChoices", ScriptedAnswer::respond(200, R"({"choices":[]})"), "",
                  "模型服务的回答中没有内容（LLM 返回空 choices）"},
        FaultCase{"OverTheCap", ScriptedAnswer::stream(std::string(8192, 'x'), 0), "",
                  "模型服务的回答超过 64 KB，已停止接收"},
        FaultCase{"Redirect",
                  ScriptedAnswer::redirect(301, "https://example.invalid/v1/chat/completions"), "",
                  "模型服务返回 301：地址已转到 https://example.invalid/v1/chat/completions，"
                  "请在帮助窗口中更新 API Base URL"},
        FaultCase{
            "Stall", ScriptedAnswer::stall(std::chrono::minutes(2)), "",
            "模型服务超过 300 毫秒没有任何回应，已停止等待。本地模型请确认仍在运行，或稍后重试"}),
    test::caseName);

// A long session of typed requests: neither what the page is sent nor what the model is sent
// grows with the session.
TEST_F(AgentSessionTest, ALongSessionStaysFlat) {
    state.setTargetRole("后端工程师");
    std::size_t pageCharacters = 0;
    state.setObserver(
        [&](const Json& changes) { pageCharacters += serializeJson(changes, 0).size(); });
    std::vector<std::size_t> charactersPerRequest;
    std::vector<std::size_t> lastBodyPerRequest;
    for (int request = 0; request < 30; ++request) {
        server.enqueue(renameAnswer("李雷" + std::to_string(request), true));
        server.enqueue(ScriptedAnswer::reply("已改好第 " + std::to_string(request) + " 次"));
        pageCharacters = 0;
        session.sendRequest("改名 " + std::to_string(request));
        session.waitUntilIdle();
        charactersPerRequest.push_back(pageCharacters);
        lastBodyPerRequest.push_back(server.requests().back().body.size());
    }

    // Each answer is followed by the fact check: a name with a number the archive lacks.
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[lines.size() - 2], "assistant: 已改好第 29 次");
    EXPECT_EQ(lines.back(), "factCheck: 事实核对：1 处内容在档案中找不到");
    // The first request also builds the first resume; from the second on, each is alike.
    EXPECT_LE(charactersPerRequest[29], charactersPerRequest[1] + 64);
    // What one request sends stays within its budget, whatever the session's length.
    const std::size_t bound = REQUEST_BUDGET_BYTES + 1024;
    for (std::size_t request = 0; request < lastBodyPerRequest.size(); ++request) {
        EXPECT_LE(lastBodyPerRequest[request], bound) << "request " << request + 1;
    }
}

// --- "写求职信" --------------------------------------------------------------------------

// The letter the scripted model writes: the sample archive's facts, addressed to the target.
Json sampleLetterArguments(const char* lastParagraph) {
    return Json{{"recipient", {{"company", "星河数据有限公司"}, {"role", "研究助理"}}},
                {"salutation", "尊敬的招聘负责人："},
                {"paragraphs",
                 {"我希望应聘星河数据有限公司的研究助理岗位。",
                  "2024年7月起我在示例研究院担任研究助理，整理文献与实验日志，形成可复用纪要。",
                  lastParagraph}},
                {"closing", "此致"},
                {"signature", "姓名"}};
}

struct LetterRefusalCase {
    const char* name;
    bool archive;
    const char* notice;
};

// The letter's buttons ask for the letter alone: "缩短到一页" once named "职位" and "缩短", which
// routed it to the skills that rewrite the resume as well.
TEST(AgentSessionLetterRequestTest, TheLettersRequestsRouteToTheLetterAlone) {
    for (const char* request : {WRITE_COVER_LETTER_REQUEST, SHORTEN_COVER_LETTER_REQUEST}) {
        EXPECT_EQ(routeSkills(request), std::vector<std::string>{"cover_letter"}) << request;
    }
}

class AgentSessionLetterRefusalTest : public AgentSessionTest,
                                      public ::testing::WithParamInterface<LetterRefusalCase> {};

// Unlike a send, the button never builds a resume plainly: it only says what is missing.
TEST_P(AgentSessionLetterRefusalTest, OnlySaysWhatIsMissing) {
    state.setLlm(LlmConfig{"https://api.example.com", "m", ""});  // remote without a key
    if (!GetParam().archive) {
        state.setFileX(nullptr, std::nullopt);
    }
    state.setTargetRole("研究助理");
    session.askForCoverLetter(WRITE_COVER_LETTER_REQUEST);
    EXPECT_EQ(logLines(), std::vector<std::string>{GetParam().notice});
    EXPECT_TRUE(state.resume().is_null());
    EXPECT_FALSE(state.canUndo());
    EXPECT_FALSE(state.agentBusy());
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, AgentSessionLetterRefusalTest,
    ::testing::Values(LetterRefusalCase{"NoArchive", false, "assistant: 请先打开档案。"},
                      LetterRefusalCase{"NoModel", true,
                                        "assistant: 写求职信需要先配置模型，请在帮助窗口中配置。"}),
    test::caseName);

// The button builds a first resume, then runs the request "写求职信" with the letter's skill;
// a letter of the archive's facts ends the run without a fact-check row.
TEST_F(AgentSessionTest, WriteCoverLetterBuildsAResumeAndWritesTheLetterThroughItsTool) {
    server.enqueue(toolCallAnswer("set_cover_letter",
                                  sampleLetterArguments("硕士阶段我在示例师范大学完成学位论文。")));
    server.enqueue(ScriptedAnswer::reply("这封信对应了岗位对资料整理与研究经历的要求。"));
    session.askForCoverLetter(WRITE_COVER_LETTER_REQUEST);
    session.waitUntilIdle();

    const Json letter = state.resume()["coverLetter"];
    EXPECT_EQ(letter["recipient"]["company"], "星河数据有限公司");
    EXPECT_EQ(letter["date"], "2026年12月16日");
    EXPECT_EQ(letter["paragraphs"].size(), 3u);
    std::vector<std::string> lines = logLines();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("status: "); });
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "user: 写求职信", "tool: set_cover_letter",
                         "assistant: 这封信对应了岗位对资料整理与研究经历的要求。"}));
    EXPECT_TRUE(state.factCheck().empty());
    const Json first = parseJson(server.requests()[0].body).value();
    EXPECT_NE(first["messages"][0]["content"].get<std::string>().find("### Skill: cover_letter"),
              std::string::npos);
    // The built resume and the letter are two versions: undo takes the letter back alone.
    state.undoResume();
    EXPECT_FALSE(state.resume().is_null());
    EXPECT_FALSE(state.resume().contains("coverLetter"));
}

TEST_F(AgentSessionTest, ALetterWithAnInventedFigureEndsWithAFactCheckRowNamingIt) {
    state.setResume(state.buildResumeFromFileX(state.fileX(), "classic"));
    server.enqueue(toolCallAnswer(
        "set_cover_letter", sampleLetterArguments("这些纪要使课题组检索资料的效率提升40%。")));
    server.enqueue(ScriptedAnswer::reply("已写好求职信。"));
    session.askForCoverLetter(WRITE_COVER_LETTER_REQUEST);
    session.waitUntilIdle();

    const AgentEvent row = state.agentLog().back();
    EXPECT_EQ(row["message"], "事实核对：1 处内容在档案中找不到");
    ASSERT_EQ(row["claims"].size(), 1u);
    EXPECT_EQ(row["claims"][0]["text"], "40%");
    EXPECT_EQ(row["claims"][0]["sectionId"], "coverLetter");
    EXPECT_EQ(row["claims"][0]["field"], "paragraphs[2]");
}

}  // namespace
}  // namespace kestrova
