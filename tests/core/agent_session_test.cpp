// The send action of the agent panel over the shared state, with the agent talking to a
// scripted chat-completions server through the real client.
#include "agent/agent_session.hpp"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.hpp"
#include "archive/sample_archive.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using test::ScriptedAnswer;

// The model's answer asking for export_pdf, natively.
ScriptedAnswer exportCallAnswer() {
    const Json call{{"id", "c1"},
                    {"type", "function"},
                    {"function", {{"name", "export_pdf"}, {"arguments", "{}"}}}};
    const Json message{{"role", "assistant"}, {"content", nullptr}, {"tool_calls", {call}}};
    return ScriptedAnswer::respond(
        200, serializeJson(Json{{"choices", {{{"index", 0}, {"message", message}}}}}, 0));
}

// Each test gets a fresh clock, state, fake server and session. Members are built in declaration
// order, so `clock` must come before `state` and `session`, which take it by reference. The
// constructor body runs after all of them exist: it loads the sample archive and points the model
// settings at the fake server.
class AgentSessionTest : public ::testing::Test {
protected:
    AgentSessionTest() {
        state.setFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), std::string("示例档案"));
        // The empty key is accepted for the fake server's base URL, since the later tests do reach
        // the server. A remote URL with an empty key does not pass; see the invalid-settings test.
        state.setLlm(LlmConfig{server.baseUrl(), "fake-model", ""});
    }

    // The type and message of every log entry, in order ("tool" entries by their name).
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        // Entries without "message" fall back to "name", so tool entries read as "tool: <name>". A
        // missing "type" leaves an empty prefix.
        for (const AgentEvent& entry : state.agentLog()) {
            lines.push_back(entry.value("type", "") + ": " +
                            entry.value("message", entry.value("name", "")));
        }
        return lines;
    }

    // A fixed clock keeps every timestamp in the state and the session the same from run to run.
    test::FixedClock clock{"2026-12-16T08:00:00.000Z"};
    AppState state{clock};
    test::FakeChatServer server;
    AgentSession session{state, clock};
};

TEST_F(AgentSessionTest, WithoutAnArchiveAsksForOneAndDoesNothingElse) {
    // With the archive removed, sending must stop before any model call: the input is kept, no
    // resume is built and the server sees no request.
    state.setFileX(nullptr, std::nullopt);
    EXPECT_FALSE(session.sendRequest("写一份简历").clearInput);
    EXPECT_EQ(logLines(), std::vector<std::string>{"assistant: 请先打开档案。"});
    EXPECT_TRUE(state.resume().is_null());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AgentSessionTest, NothingToTargetBuildsPlainlyInTheCurrentTemplate) {
    state.pushAgentEvent(messageEvent("status", "旧的记录"));
    // A resume already in the "sidebar" template lets the test check that the plain rebuild keeps
    // the current template rather than the default.
    state.setResume(state.buildResumeFromFileX(state.fileX(), "sidebar"));
    // Whitespace-only input, with no target or JD set, builds locally without calling the model.
    // The single expected line shows that the earlier status entry is cleared from the log.
    session.sendRequest("  ");
    EXPECT_EQ(logLines(), std::vector<std::string>{"assistant: 无特定岗位，根据档案生成简历。"});
    EXPECT_EQ(state.resume()["layout"]["templateId"], "sidebar");
    EXPECT_TRUE(state.canUndo());  // the earlier resume stays as a version
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(AgentSessionTest, InvalidModelSettingsBuildPlainlyAndKeepTheInput) {
    // A target role is set, so there is something to aim at, yet the invalid settings still force
    // the plain build. No resume existed before, so the build uses "classic".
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

    // The surrounding spaces are trimmed before logging, as the first log line below shows. A
    // first resume is built at once, before the background run answers.
    EXPECT_TRUE(session.sendRequest(" 突出 Go 经验 ").clearInput);
    EXPECT_FALSE(state.resume().is_null());  // a first resume for the agent to work on
    // The first run is still in flight here, so the second send is refused and its input is kept.
    EXPECT_FALSE(session.sendRequest("再来").clearInput) << "no second run while one is busy";
    session.waitUntilIdle();
    EXPECT_FALSE(state.agentBusy());
    session.sendRequest("再短一点");
    session.waitUntilIdle();

    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(lines.front(), "user: 突出 Go 经验");
    EXPECT_EQ(lines.back(), "assistant: 第二次回答");
    ASSERT_EQ(server.requests().size(), 2u);
    const Json second = parseJson(server.requests()[1].body).value();
    // Four messages show that the conversation carries over between runs: the system prompt, the
    // first request, the first answer and the second request.
    EXPECT_EQ(second["messages"].size(), 4u) << "system, first request, its answer, second request";
}

TEST_F(AgentSessionTest, FullGenerationClearsTheLogAndTheConversation) {
    // A target company with empty input starts a full generation. The log is cleared first, so the
    // old status entry is gone, and a fixed user line is logged in place of the empty text.
    state.setTargetCompany("甲公司");
    state.pushAgentEvent(messageEvent("status", "旧的记录"));
    server.enqueue(ScriptedAnswer::reply("完成"));
    // Nothing was typed, so there is no input to clear.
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
    // A 500 status with an empty JSON body makes the run fail. The failure is logged as "LLM HTTP
    // 500" and the busy flag is reset.
    server.enqueue(ScriptedAnswer::respond(500, "{}"));
    session.sendRequest("改一下");
    session.waitUntilIdle();
    const std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "error: LLM HTTP 500");
    EXPECT_FALSE(state.agentBusy());
}

TEST_F(AgentSessionTest, ExportAsksThePageAndReturnsItsAnswer) {
    state.setTargetRole("后端工程师");
    std::vector<std::string> askedNames;
    // The sink receives a request id and the archive's name. The run waits until `answerExport`
    // comes back with the same id, and that answer becomes the tool's result.
    session.setExportRequestSink([&](int id, const std::string& name) {
        askedNames.push_back(name);
        // The page answers from its own thread a moment later.
        std::thread([this, id] {
            session.answerExport(id, Result<std::string>::success("print-window"));
        }).detach();
    });
    server.enqueue(exportCallAnswer());
    server.enqueue(ScriptedAnswer::reply("已导出"));
    session.sendRequest("导出");
    session.waitUntilIdle();

    EXPECT_EQ(askedNames, std::vector<std::string>{"姓名"});  // the sample's placeholder name
    const Json lastRequest = parseJson(server.requests().back().body).value();
    // The page's answer reaches the model as the last message of the follow-up request, prefixed
    // with "exported: ".
    EXPECT_EQ(lastRequest["messages"].back()["content"], "exported: print-window");
}

TEST_F(AgentSessionTest, ExportWithoutAPageReportsNoPreview) {
    // No export sink is set, so the tool returns the no-preview message as its result. The run
    // then goes on to consume the second scripted reply.
    state.setTargetRole("后端工程师");
    server.enqueue(exportCallAnswer());
    server.enqueue(ScriptedAnswer::reply("好"));
    session.sendRequest("导出");
    session.waitUntilIdle();
    const Json lastRequest = parseJson(server.requests().back().body).value();
    EXPECT_EQ(lastRequest["messages"].back()["content"], "未找到简历预览");
}

}  // namespace
}  // namespace kestrova
