// The agent loop against a scripted chat-completions server, through the real HTTP client
// and the real tools over the shared state.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "agent/agent.hpp"
#include "agent/resume_tools.hpp"
#include "app/app_state.hpp"
#include "app/app_state_agent.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using test::ScriptedAnswer;

// Every timestamp and every id of a call read from the text derives from this fixed instant.
constexpr const char* kNow = "2026-07-21T08:00:00.000Z";
// Returned when the steps run out; it is shown to the user but not kept in the history.
constexpr const char* kStepLimitText = "已达到最大工具调用步数，请继续在 Agent 窗口微调。";

Json parse(std::string_view text) {
    return parseJson(text).value();
}

// Two visible sections; "b" starts with no items, so a patch that sets them and a read afterwards
// can show the change.
const char* kResumeText = R"({
  "id": "r1",
  "content": {
    "profile": {"name": "李雷"},
    "sections": [
      {"id": "a", "type": "work", "title": "工作经历", "visible": true, "items": [{"company": "甲"}]},
      {"id": "b", "type": "project", "title": "项目经历", "visible": true, "items": []}
    ]
  },
  "layout": {"templateId": "classic", "sectionOrder": ["a", "b"]},
  "theme": {},
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"}
})";

// A call as a service sends it natively: the arguments are JSON text.
Json nativeCall(const std::string& id, const std::string& name, const std::string& arguments) {
    // Arguments stay JSON text, as a service sends them natively.
    return Json{
        {"id", id}, {"type", "function"}, {"function", {{"name", name}, {"arguments", arguments}}}};
}

// An answer carrying tool calls, with `content` (null when the model wrote none).
ScriptedAnswer callsAnswer(Json calls, Json content = nullptr) {
    // content is JSON null when the model wrote no text beside its calls.
    const Json message{{"role", "assistant"}, {"content", content}, {"tool_calls", calls}};
    const Json body{{"choices", Json::array({Json{{"index", 0}, {"message", message}}})}};
    return ScriptedAnswer::respond(200, serializeJson(body, 0));
}

// The event the loop emits after running a tool: its name, the parsed arguments and the result
// text.
Json toolEvent(const char* name, Json args, const std::string& result) {
    return Json{{"type", "tool"}, {"name", name}, {"args", args}, {"result", result}};
}

// Runs the real agent over the real tools and AppState, with the model replaced by a scripted HTTP
// server and time by a fixed clock.
class AgentLoopTest : public ::testing::Test {
protected:
    // The initializer uses clock, state and server, which are declared before agent below and are
    // therefore already built when this runs.
    AgentLoopTest()
        : agent(createResumeTools(resumeToolHostFor(state), clock),
                LlmConfig{server.baseUrl(), "test-model", ""}, clock) {
        state.setFileX(parse(R"({"profile": {"name": "李雷"}, "sections": []})"));
        state.setJd("负责后端开发");
        state.setTargetCompany("星辰科技");
        state.setResume(parse(kResumeText));
    }

    // The context is read from the state at each call, so changes made between requests reach the
    // next system message.
    Result<std::string> chat(const std::string& text) {
        return agent.runChat(text, agentContextFor(state), recordEvent());
    }
    AgentEventSink recordEvent() {
        return [this](const AgentEvent& event) { events.push_back(event); };
    }
    Json eventList() const { return Json(events); }
    // `turns` typed requests, each reading a resume whose summary holds `summaryBytes`.
    void readLargeResume(int turns, std::size_t summaryBytes) {
        // The summary is set once, so every get_resume result in the loop below is about
        // summaryBytes long.
        Json resume = state.resume();
        resume["content"]["profile"]["summary"] = std::string(summaryBytes, 's');
        state.setResume(resume);
        for (int turn = 0; turn < turns; ++turn) {
            const std::string n = std::to_string(turn);
            // Each turn scripts one call and one plain answer, adding user, assistant with call,
            // tool and assistant: four messages to the history.
            server.enqueue(callsAnswer(Json::array({nativeCall("c" + n, "get_resume", "{}")})));
            server.enqueue(ScriptedAnswer::reply("答 " + n));
            ASSERT_TRUE(chat("看看简历 " + n).ok());
        }
    }
    // The body of the `index`th request the service received.
    Json request(std::size_t index) const { return parse(server.requests().at(index).body); }
    // at() throws when the body has no tools, which fails the test instead of yielding an empty
    // list.
    static std::vector<std::string> toolNames(const Json& body) {
        std::vector<std::string> names;
        for (const Json& definition : body.at("tools")) {
            names.push_back(definition["function"]["name"].get<std::string>());
        }
        return names;
    }
    // Roles in history order; the first is always the single system message the loop keeps.
    std::vector<std::string> roles() const {
        std::vector<std::string> list;
        for (const ChatMessage& message : agent.getHistory()) {
            list.push_back(message.role);
        }
        return list;
    }

    test::FixedClock clock{kNow};
    AppState state{clock};
    test::FakeChatServer server;
    std::vector<AgentEvent> events;
    ResumeAgent agent;
};

// A plain answer needs one step: the events are the user message, the start status, step 1 of 8
// and the answer. The system message is composed from the skills routed for the request text, and
// that route offers seven tools.
TEST_F(AgentLoopTest, ImmediateAnswerEmitsFourEventsAndEndsTheRequest) {
    server.enqueue(ScriptedAnswer::reply("你好，我能帮你改简历。"));
    const Result<std::string> answer = chat("你好");

    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), "你好，我能帮你改简历。");
    EXPECT_EQ(eventList(), Json::array({messageEvent("user", "你好"),
                                        statusEvent(StatusPhase::Start, "准备处理需求"),
                                        statusEvent(StatusPhase::Step, "思考。 1/8"),
                                        messageEvent("assistant", "你好，我能帮你改简历。")}));
    EXPECT_EQ(roles(), (std::vector<std::string>{"system", "user", "assistant"}));

    const Json body = request(0);
    const std::string expectedSystem =
        composeSystem(findSkills(routeSkills("你好")), agentContextFor(state));
    EXPECT_EQ(body["messages"], Json::array({toJson(ChatMessage::system(expectedSystem)),
                                             toJson(ChatMessage::user("你好"))}));
    EXPECT_EQ(toolNames(body),
              (std::vector<std::string>{"read_filex", "parse_jd", "get_resume", "get_section",
                                        "apply_resume_patch", "list_sections", "toggle_section"}));
    EXPECT_EQ(body["tool_choice"], "auto");
}

// A reply with neither text nor calls ends the request with "已完成。", which is returned and also
// kept as the assistant's message.
TEST_F(AgentLoopTest, EmptyAnswerWithoutCallsEndsWithDone) {
    server.enqueue(ScriptedAnswer::reply(nullptr));
    const Result<std::string> answer = chat("你好");

    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), "已完成。");
    EXPECT_EQ(events.back(), messageEvent("assistant", "已完成。"));
    EXPECT_EQ(agent.getHistory().back(), ChatMessage::assistant("已完成。"));
}

// One service wording of a 400 that refuses tools.
struct RejectionCase {
    const char* name;
    const char* message;  // the service's error message
};

class AgentToolRejectionTest : public AgentLoopTest,
                               public ::testing::WithParamInterface<RejectionCase> {};

// Both wordings are taken as a refusal of tools: the loop reports a retry and sends step 2 without
// tools or tool_choice. The failed call leaves nothing in the history, and the switch lasts only
// for this request.
TEST_P(AgentToolRejectionTest, SwitchesToTheTextProtocolForTheRestOfTheRequest) {
    const Json error{{"error", {{"message", GetParam().message}}}};
    server.enqueue(ScriptedAnswer::respond(400, serializeJson(error, 0)));
    server.enqueue(ScriptedAnswer::reply("好的"));
    const Result<std::string> answer = chat("你好");

    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(eventList(), Json::array({messageEvent("user", "你好"),
                                        statusEvent(StatusPhase::Start, "准备处理需求"),
                                        statusEvent(StatusPhase::Step, "思考。 1/8"),
                                        statusEvent(StatusPhase::Retry, "改用文本协议继续"),
                                        statusEvent(StatusPhase::Step, "思考。 2/8"),
                                        messageEvent("assistant", "好的")}));
    EXPECT_TRUE(request(0).contains("tools"));
    EXPECT_FALSE(request(1).contains("tools"));
    EXPECT_FALSE(request(1).contains("tool_choice"));
    // Nothing of the failed call is kept.
    EXPECT_EQ(roles(), (std::vector<std::string>{"system", "user", "assistant"}));

    // The next request starts with native tools again.
    server.enqueue(ScriptedAnswer::reply("再见"));
    ASSERT_TRUE(chat("谢谢").ok());
    EXPECT_TRUE(request(2).contains("tools"));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, AgentToolRejectionTest,
    ::testing::Values(RejectionCase{"Tools", "This model does not support Tools"},
                      RejectionCase{"Function", "FUNCTION calling is unavailable"}),
    test::caseName);

// A model service that answers from a script of replies and records the tools each call sent.
class ScriptedChat final : public ChatService {
public:
    // Replies are returned in order; after the script runs out every call gets the plain answer
    // below.
    explicit ScriptedChat(std::vector<ChatReply> replies) : m_replies(std::move(replies)) {}
    // Records the tools of each call, so the test can see whether the second call went without
    // them.
    ChatReply chat(const std::vector<ChatMessage>&, const Json& tools) override {
        toolsSent.push_back(tools);
        return m_next < m_replies.size() ? m_replies[m_next++]
                                         : ChatReply::success(ChatChoice{parse(kPlainAnswer)});
    }
    std::vector<Json> toolsSent;

private:
    // Enough of a choice for the loop to read its text.
    static constexpr const char* kPlainAnswer = R"({"message":{"content":"好的"}})";
    std::vector<ChatReply> m_replies;
    std::size_t m_next = 0;
};

// A failure given straight to the loop, and whether its kind alone makes the loop go on without
// tools.
struct KindSwitchCase {
    const char* name;
    ChatReply failure;
    bool switches;  // the request goes on in the text protocol
};

void PrintTo(const KindSwitchCase& kindCase, std::ostream* out) {
    *out << kindCase.name;
}

class AgentFailureKindTest : public ::testing::TestWithParam<KindSwitchCase> {};

// Regression: the switch once searched the failure's text for "tool" or "function", so a
// redirect to an address holding "function" changed the protocol and a refusal worded
// otherwise did not.
TEST_P(AgentFailureKindTest, OnlyTheToolsRefusedKindSwitchesToTheTextProtocol) {
    test::FixedClock clock{kNow};
    AppState state{clock};
    const auto chat = std::make_shared<ScriptedChat>(std::vector<ChatReply>{GetParam().failure});
    // The agent takes the chat service directly here, so failure kinds are set by hand instead of
    // being derived from HTTP answers.
    ResumeAgent agent(createResumeTools(resumeToolHostFor(state), clock), chat, clock);

    const Result<std::string> answer = agent.runChat("你好", agentContextFor(state));

    // Only a switch reaches the script's plain answer; any other kind fails at once after a single
    // call.
    EXPECT_EQ(answer.ok(), GetParam().switches);
    ASSERT_EQ(chat->toolsSent.size(), GetParam().switches ? 2u : 1u);
    EXPECT_FALSE(chat->toolsSent[0].empty());
    if (GetParam().switches) {
        EXPECT_TRUE(chat->toolsSent[1].empty()) << "the second call goes without tools";
    } else {
        // The request fails with the service failure's own text, unchanged.
        EXPECT_TRUE(test::failsWith(answer, GetParam().failure.choice.error()));
    }
}

// Two of the texts name "function" or "tool" but carry other kinds, so only the kind decides.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AgentFailureKindTest,
    ::testing::Values(
        KindSwitchCase{
            "ToolsRefusedWithoutTheWords",
            ChatReply::failure("模型服务返回 400：请求无效", ChatFailureKind::ToolsRefused), true},
        KindSwitchCase{"RedirectNamingAFunction",
                       ChatReply::failure("模型服务返回 301：地址已转到 https://x/function/v1，"
                                          "请在帮助窗口中更新 API Base URL",
                                          ChatFailureKind::HttpError),
                       false},
        KindSwitchCase{"TransportDetailNamingATool",
                       ChatReply::failure("与模型服务通信失败（错误 56：tool proxy reset）",
                                          ChatFailureKind::Transport),
                       false}),
    test::caseName);

// Once the loop has switched, a second refusal of tools is final: two requests in all, and the
// composed message is both returned and logged as an error event.
TEST_F(AgentLoopTest, AToolRejectionInTextModeFailsTheRequest) {
    const std::string error = R"({"error":{"message":"tools not supported"}})";
    server.enqueue(ScriptedAnswer::respond(400, error));
    server.enqueue(ScriptedAnswer::respond(400, error));
    const std::string message = "模型服务返回 400：请求无效。服务消息：tools not supported";
    EXPECT_TRUE(test::failsWith(chat("你好"), message));
    EXPECT_EQ(events.back(), messageEvent("error", message));
    EXPECT_EQ(server.requests().size(), 2u);
}

// A 500 is neither a tool refusal nor a busy answer, so there is no retry; the history keeps the
// system and user messages only.
TEST_F(AgentLoopTest, OtherFailuresEndTheRequestAtOnce) {
    server.enqueue(ScriptedAnswer::respond(500, "{}"));
    const std::string message = "模型服务返回 500：服务内部错误";
    EXPECT_TRUE(test::failsWith(chat("你好"), message));

    EXPECT_EQ(eventList(),
              Json::array(
                  {messageEvent("user", "你好"), statusEvent(StatusPhase::Start, "准备处理需求"),
                   statusEvent(StatusPhase::Step, "思考。 1/8"), messageEvent("error", message)}));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(roles(), (std::vector<std::string>{"system", "user"}));
}

// A fenced call in plain text runs like a native one: it gets a clock-based id, its result is the
// resume indented by 2, and the history becomes system, user, assistant with text and call, tool,
// assistant.
TEST_F(AgentLoopTest, FencedCallInTheTextRunsLikeANativeCall) {
    const std::string text =
        "我先看看简历。\n```tool_call\n{\"name\":\"get_resume\",\"arguments\":{}}\n```";
    server.enqueue(ScriptedAnswer::reply(text));
    server.enqueue(ScriptedAnswer::reply("看完了"));
    ASSERT_TRUE(chat("你好").ok());

    // The id's millisecond part is computed from the fixed clock instead of being written out.
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.now().time_since_epoch())
            .count();
    const std::string id = "react_" + std::to_string(millis) + "_0";
    const std::string resumeText = serializeJson(state.resume(), 2);
    EXPECT_EQ(events[3], toolEvent("get_resume", Json::object(), resumeText));

    const std::vector<ChatMessage> history = agent.getHistory();
    ASSERT_EQ(history.size(), 5u);
    ASSERT_EQ(history[2].toolCalls.size(), 1u);
    EXPECT_EQ(history[2].content, text);
    EXPECT_EQ(history[2].toolCalls[0].id(), id);
    EXPECT_EQ(history[3], ChatMessage::tool(id, resumeText));
    // The calls go back to the service inside the assistant message that carried them.
    EXPECT_EQ(request(1)["messages"][2], toJson(history[2]));
}

// The request text routes to a skill that allows five tools and not parse_jd. The refused call is
// answered with a refusal text as its result, so the loop goes on to its next step instead of
// failing.
TEST_F(AgentLoopTest, ToolOutsideTheAllowListIsRefused) {
    server.enqueue(callsAnswer(Json::array({nativeCall("call-1", "parse_jd", "{}")})));
    server.enqueue(ScriptedAnswer::reply("好"));
    ASSERT_TRUE(chat("调整板块顺序").ok());

    EXPECT_EQ(toolNames(request(0)),
              (std::vector<std::string>{"get_resume", "apply_resume_patch", "list_sections",
                                        "reorder_sections", "toggle_section"}));
    // The refusal text names the tool that was asked for.
    const std::string refusal = "Tool parse_jd 不在当前 Skill 白名单";
    EXPECT_EQ(events[3], toolEvent("parse_jd", Json::object(), refusal));
    EXPECT_EQ(agent.getHistory()[3], ChatMessage::tool("call-1", refusal));
    // The assistant message without text carries null content.
    EXPECT_EQ(agent.getHistory()[2].content, std::nullopt);
}

// Argument text that does not parse, the empty text included, becomes {}; get_section then finds
// no section id, so its message ends with an empty id after the space.
TEST_F(AgentLoopTest, ArgumentsThatDoNotParseBecomeAnEmptyObject) {
    server.enqueue(callsAnswer(Json::array(
        {nativeCall("c1", "get_section", "{broken"), nativeCall("c2", "get_section", "")})));
    server.enqueue(ScriptedAnswer::reply("好"));
    ASSERT_TRUE(chat("改写要点").ok());

    EXPECT_EQ(events[3], toolEvent("get_section", Json::object(), "未找到 section "));
    EXPECT_EQ(events[4], toolEvent("get_section", Json::object(), "未找到 section "));
}

// A model that calls a tool every time uses all MAX_AGENT_STEPS requests, 8 here. The last three
// events are step 8 of 8, its tool event and the limit text; the history is 2 + 2 × 8 = 18
// messages and ends with a tool result.
TEST_F(AgentLoopTest, ModelThatKeepsCallingToolsStopsAtTheStepLimit) {
    for (int i = 0; i < MAX_AGENT_STEPS; ++i) {
        server.enqueue(callsAnswer(
            Json::array({nativeCall("call-" + std::to_string(i), "list_sections", "{}")})));
    }
    const Result<std::string> answer = chat("调整板块顺序");

    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(answer.value(), kStepLimitText);
    EXPECT_EQ(server.requests().size(), 8u);
    EXPECT_EQ(events[events.size() - 3], statusEvent(StatusPhase::Step, "思考。 8/8"));
    EXPECT_EQ(events.back(), messageEvent("assistant", kStepLimitText));
    // system, user, then an assistant and a tool message per step; the limit text is not kept.
    const std::vector<ChatMessage> history = agent.getHistory();
    EXPECT_EQ(history.size(), 2u + 2 * MAX_AGENT_STEPS);
    EXPECT_EQ(history.back().role, "tool");
}

// The second request sends one new system message, built from the skills routed for the new text
// and from the JD changed in between, followed by the whole earlier dialogue; the old system
// message is not repeated.
TEST_F(AgentLoopTest, SecondRequestSendsOneNewSystemMessageAndTheWholeDialogue) {
    server.enqueue(ScriptedAnswer::reply("一"));
    ASSERT_TRUE(chat("你好").ok());
    state.setJd("新的职位描述");
    server.enqueue(ScriptedAnswer::reply("二"));
    ASSERT_TRUE(chat("导出PDF").ok());

    const std::string newSystem =
        composeSystem(findSkills(routeSkills("导出PDF")), agentContextFor(state));
    EXPECT_EQ(
        request(1)["messages"],
        Json::array({toJson(ChatMessage::system(newSystem)), toJson(ChatMessage::user("你好")),
                     toJson(ChatMessage::assistant("一")), toJson(ChatMessage::user("导出PDF"))}));
    EXPECT_EQ(toolNames(request(1)), (std::vector<std::string>{"validate_resume", "export_pdf"}));
}

// Calls of one answer run in order against the same state: the patch is applied before get_section
// reads, so the read already shows the new item. The applied patch leaves an undo step behind.
TEST_F(AgentLoopTest, CallsOfOneAnswerRunInOrderAndSeeEachOthersChanges) {
    const std::string patch =
        R"({"patch":{"op":"set_section_items","sectionId":"b","items":[{"name":"新项目"}]}})";
    server.enqueue(
        callsAnswer(Json::array({nativeCall("c1", "apply_resume_patch", patch),
                                 nativeCall("c2", "get_section", R"({"sectionId":"b"})")}),
                    "先改再看"));
    server.enqueue(ScriptedAnswer::reply("改好了"));
    ASSERT_TRUE(chat("改写要点").ok());

    const Json changed = state.resume()["content"]["sections"][1];
    EXPECT_EQ(changed["items"], parse(R"([{"name": "新项目"}])"));
    EXPECT_EQ(events[4],
              toolEvent("get_section", Json{{"sectionId", "b"}}, serializeJson(changed, 2)));
    EXPECT_TRUE(state.canUndo());
    EXPECT_EQ(roles(), (std::vector<std::string>{"system", "user", "assistant", "tool", "tool",
                                                 "assistant"}));
}

// A full generation has no user event and its own start text; it uses four fixed skills, and the
// user message is GENERATE_INSTRUCTION.
TEST_F(AgentLoopTest, GenerateRunsTheFullGenerationSkillsWithoutAUserEvent) {
    server.enqueue(ScriptedAnswer::reply("简历已生成"));
    const Result<std::string> answer = agent.runGenerate(agentContextFor(state), recordEvent());

    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(eventList(), Json::array({statusEvent(StatusPhase::Start, "开始分析职位并生成简历"),
                                        statusEvent(StatusPhase::Step, "思考。 1/8"),
                                        messageEvent("assistant", "简历已生成")}));
    const SkillList skills =
        findSkills({"jd_analyze", "profile_match", "resume_generate", "resume_style_car"});
    EXPECT_EQ(
        request(0)["messages"],
        Json::array({toJson(ChatMessage::system(composeSystem(skills, agentContextFor(state)))),
                     toJson(ChatMessage::user(std::string(GENERATE_INSTRUCTION)))}));
}

// The new model goes with the next call only; clearHistory then leaves the history empty.
TEST_F(AgentLoopTest, UpdateLlmTakesEffectFromTheNextCall) {
    server.enqueue(ScriptedAnswer::reply("一"));
    server.enqueue(ScriptedAnswer::reply("二"));
    ASSERT_TRUE(chat("你好").ok());
    agent.updateLlm(LlmConfig{server.baseUrl(), "other-model", ""});
    ASSERT_TRUE(chat("你好").ok());
    EXPECT_EQ(request(0)["model"], "test-model");
    EXPECT_EQ(request(1)["model"], "other-model");
    agent.clearHistory();
    EXPECT_TRUE(agent.getHistory().empty());
}

// The flag is set while the first request is in flight. Its answer holds a call, but the loop
// checks the flag before its next step and stops with LLM_ABORTED_MESSAGE. A flag still set at the
// start of the next request stops it before any call.
TEST(AgentCancelTest, ASetCancelFlagStopsTheLoopBeforeItsNextStep) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    state.setResume(parse(kResumeText));
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The window closes while the model is thinking about step 1.
    test::FakeChatServer server([&](const test::RecordedRequest&) { cancel->store(true); });
    server.enqueue(callsAnswer(Json::array({nativeCall("c1", "list_sections", "{}")})));
    ResumeAgent agent(createResumeTools(resumeToolHostFor(state), clock),
                      LlmConfig{server.baseUrl(), "m", ""}, clock, cancel);
    std::vector<AgentEvent> events;

    const Result<std::string> answer = agent.runChat(
        "你好", AgentContext{}, [&](const AgentEvent& event) { events.push_back(event); });
    EXPECT_TRUE(test::failsWith(answer, LLM_ABORTED_MESSAGE));
    // Whoever set the flag tells the user; the loop logs no error of its own.
    EXPECT_NE(events.back()["type"], "error");
    EXPECT_EQ(server.requests().size(), 1u);
    // Set before a request, the flag stops it before any call.
    EXPECT_TRUE(test::failsWith(agent.runChat("你好", AgentContext{}), LLM_ABORTED_MESSAGE));
    EXPECT_EQ(server.requests().size(), 1u);
}

// A conversation of `turns` earlier requests, each a user message, a call of get_resume with
// a result of `resultBytes`, and an answer; then the current request.
std::vector<ChatMessage> conversation(int turns, std::size_t resultBytes) {
    // The system message, then four messages per turn, then the current user message: 2 + 4 ×
    // turns in all.
    std::vector<ChatMessage> history{ChatMessage::system("系统")};
    for (int turn = 0; turn < turns; ++turn) {
        const std::string id = "call-" + std::to_string(turn);
        history.push_back(ChatMessage::user("请求 " + std::to_string(turn)));
        history.push_back(
            ChatMessage::assistant(std::nullopt, {ToolCall::make(id, "get_resume", "{}")}));
        history.push_back(ChatMessage::tool(id, std::string(resultBytes, 'r')));
        history.push_back(ChatMessage::assistant("回答 " + std::to_string(turn)));
    }
    history.push_back(ChatMessage::user("当前请求"));
    return history;
}

// Three turns of 1000-byte results fit well within 8000 bytes, so the request equals the history.
TEST(FitRequestTest, WithinTheBudgetEverythingIsSent) {
    const std::vector<ChatMessage> history = conversation(3, 1000);
    EXPECT_EQ(fitRequest(history, 8000), history);
}

// Tool results sit at 3, 7, 11 and 15; turn 3 (13 to 16) and the current turn (17 to 19) are the
// last two. These hold 10 KB and 50 KB, leaving room in 75 KB for one more 10 KB result: 11 stays
// and 3 and 7 are replaced.
TEST(FitRequestTest, OldestToolResultsGoFirstAndTheLastTwoTurnsStay) {
    std::vector<ChatMessage> history = conversation(4, 10'000);
    history.push_back(
        ChatMessage::assistant(std::nullopt, {ToolCall::make("now", "get_resume", "{}")}));
    history.push_back(ChatMessage::tool("now", std::string(50'000, 'n')));

    // The last two turns take 60 KB; room for one of the three results before them.
    const std::vector<ChatMessage> request = fitRequest(history, 75'000);

    ASSERT_EQ(request.size(), history.size()) << "no turn had to go";
    EXPECT_EQ(request[3].content, std::string(OMITTED_TOOL_RESULT));
    EXPECT_EQ(request[7].content, std::string(OMITTED_TOOL_RESULT));
    EXPECT_EQ(request[11], history[11]) << "the newest earlier result fits";
    EXPECT_EQ(request[15], history[15]) << "the turn before the current one";
    EXPECT_EQ(request.back(), history.back());
    EXPECT_EQ(request.front(), history.front());

    // Past any budget the last two turns are still sent whole.
    const std::vector<ChatMessage> least = fitRequest(history, 1000);
    // The system message plus the four messages of turn 3 and the three of the current turn: the
    // last seven of the history.
    ASSERT_EQ(least.size(), 1u + 4 + 3);
    EXPECT_TRUE(std::equal(least.begin() + 1, least.end(), history.end() - 7));
}

// Turns of 10-byte results and 5000-byte answers: omitting results saves nothing, so whole old
// turns go, oldest first, and 18000 bytes hold turns 17 to 19 with the current request.
TEST(FitRequestTest, PastTheBudgetWholeOldTurnsAreLeftOut) {
    std::vector<ChatMessage> history = conversation(20, 10);
    for (ChatMessage& message : history) {
        if (message.role == "assistant" && message.content) {
            message.content = std::string(5000, 'a');  // long answers: nothing left to omit
        }
    }
    const std::vector<ChatMessage> request = fitRequest(history, 18'000);  // three turns, not four

    EXPECT_EQ(request.front().role, "system");
    EXPECT_EQ(request[1], ChatMessage::user("请求 17")) << "the newest turns that fit";
    EXPECT_EQ(request.back(), ChatMessage::user("当前请求"));
    // Every call still has its result right after it.
    for (std::size_t i = 0; i + 1 < request.size(); ++i) {
        if (!request[i].toolCalls.empty()) {
            EXPECT_EQ(request[i + 1].toolCallId, request[i].toolCalls[0].id());
        }
    }
}

// An answer as a thinking model gives it: its reasoning beside the content.
ScriptedAnswer thinkingAnswer(Json message) {
    // The role is added here, so the message's other members come from the caller as given.
    message["role"] = "assistant";
    const Json body{{"choices", Json::array({Json{{"index", 0}, {"message", message}}})}};
    return ScriptedAnswer::respond(200, serializeJson(body, 0));
}

// Reasoning is kept on its assistant message and sent back unchanged in every later request. At
// [2] in requests 1 and 2 it sits beside the call; at [4] of request 2 beside the answer; the user
// message at [5] has none. Each reasoning is also emitted as an event after its step status.
TEST_F(AgentLoopTest, AThinkingModelsReasoningGoesBackWithItsAnswer) {
    const Json call = nativeCall("c1", "get_resume", "{}");
    server.enqueue(thinkingAnswer(
        {{"content", nullptr}, {"reasoning_content", "先读简历。"}, {"tool_calls", {call}}}));
    server.enqueue(thinkingAnswer({{"content", "读完了"}, {"reasoning_content", "可以回答了。"}}));
    server.enqueue(ScriptedAnswer::reply("好"));
    ASSERT_TRUE(chat("看看简历").ok());
    ASSERT_TRUE(chat("继续").ok());

    // Every later request carries each answer's reasoning, unchanged, on its message.
    for (std::size_t index : {1, 2}) {
        const Json sent = request(index)["messages"][2];
        EXPECT_EQ(sent["reasoning_content"], "先读简历。") << "request " << index;
        EXPECT_EQ(sent["tool_calls"][0], call);
    }
    EXPECT_EQ(request(2)["messages"][4]["reasoning_content"], "可以回答了。");
    EXPECT_FALSE(request(2)["messages"][5].contains("reasoning_content")) << "the user's message";
    EXPECT_EQ(events[3], messageEvent("reasoning", "先读简历。"));
    EXPECT_EQ(events[6], messageEvent("reasoning", "可以回答了。"));
}

TEST_F(AgentLoopTest, TheHistoryStaysWholeWhileEachRequestKeepsWithinItsBudget) {
    // Six turns, each reading a resume of about 60 KB.
    readLargeResume(6, 60'000);

    const std::vector<ChatMessage> history = agent.getHistory();
    // 1 + 6 × 4 = 25 messages, with no result replaced: shortening happens only in what is sent.
    ASSERT_EQ(history.size(), 1u + 6 * 4);
    for (const ChatMessage& message : history) {
        EXPECT_NE(message.content, std::string(OMITTED_TOOL_RESULT)) << "the history is whole";
    }
    for (const test::RecordedRequest& sent : server.requests()) {
        // The 512 bytes allow for what the budget leaves out.
        EXPECT_LE(sent.body.size(), REQUEST_BUDGET_BYTES + 512);
    }
    // The last request left out the oldest results, not the turn before it.
    const Json last = request(server.requests().size() - 1);
    // In the last request, index 19 is the tool result of turn 4, the turn before the current one,
    // so it is kept while the oldest at 3 is omitted.
    EXPECT_EQ(last["messages"][3]["content"], std::string(OMITTED_TOOL_RESULT));
    EXPECT_NE(last["messages"][19]["content"], std::string(OMITTED_TOOL_RESULT));
}

// A context-length refusal gets one retry with older results omitted, and tools are still sent
// even though the wording says "functions". The history stays whole: 1 + 3 × 4 earlier messages
// plus the new user and answer.
TEST_F(AgentLoopTest, AContextRefusalIsAnsweredByOneShorterRequest) {
    readLargeResume(3, 45'000);
    // OpenAI's wording names "functions" too: it must not switch to the text protocol.
    const std::string refusal =
        R"({"error":{"message":"This model's maximum context length is 65536 tokens. However, )"
        R"(your messages resulted in 70000 tokens (69000 in the messages, 1000 in the )"
        R"(functions).","code":"context_length_exceeded"}})";
    server.enqueue(ScriptedAnswer::respond(400, refusal));
    server.enqueue(ScriptedAnswer::reply("好"));
    events.clear();
    ASSERT_TRUE(chat("再看看").ok());

    const std::size_t count = server.requests().size();
    EXPECT_LT(server.requests()[count - 1].body.size(), server.requests()[count - 2].body.size());
    EXPECT_TRUE(request(count - 1).contains("tools"));
    EXPECT_EQ(events[3], statusEvent(StatusPhase::Retry, "对话过长，已省略较早的工具结果后重试"));
    EXPECT_EQ(events[4], messageEvent("assistant", "好"));
    EXPECT_EQ(agent.getHistory().size(), 1u + 3 * 4 + 2) << "the history stays whole";

    // A refusal that nothing can shorten is reported at once.
    agent.clearHistory();
    server.enqueue(ScriptedAnswer::respond(400, refusal));
    const Result<std::string> failed = chat("你好");
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(server.requests().size(), count + 1);
}

// A sequence of busy or final answers, and the waits, retry notices and outcome they must produce.
struct BusyCase {
    const char* name;
    std::vector<ScriptedAnswer> answers;
    std::vector<std::chrono::milliseconds> waits;  // what the clock was asked to wait
    std::vector<std::string> notices;              // the status rows of the waits
    bool answered;                                 // the request ended with the model's answer
};

void PrintTo(const BusyCase& busyCase, std::ostream* out) {
    *out << busyCase.name;
}

// A 429 or 503 answer, optionally with a Retry-After header value.
ScriptedAnswer busy(int status, const char* retryAfter = nullptr) {
    ScriptedAnswer answer = ScriptedAnswer::respond(status, R"({"error":{"message":"busy"}})");
    if (retryAfter != nullptr) {
        answer.headers.emplace_back("Retry-After", retryAfter);
    }
    return answer;
}

class AgentBusyServiceTest : public AgentLoopTest,
                             public ::testing::WithParamInterface<BusyCase> {};

// The fixed clock records waits instead of sleeping; each wait is followed by exactly one more
// request.
TEST_P(AgentBusyServiceTest, IsAskedAgainWithinItsWindow) {
    for (const ScriptedAnswer& answer : GetParam().answers) {
        server.enqueue(answer);
    }
    const Result<std::string> answer = chat("你好");

    EXPECT_EQ(answer.ok(), GetParam().answered);
    EXPECT_EQ(clock.waited(), GetParam().waits);
    std::vector<std::string> notices;
    for (const AgentEvent& event : events) {
        if (event.value("phase", "") == "retry") {
            notices.push_back(event.value("message", ""));
        }
    }
    EXPECT_EQ(notices, GetParam().notices);
    EXPECT_EQ(server.requests().size(), GetParam().waits.size() + 1);
}

using std::chrono::seconds;

// At most two retries of 429 and 503. A Retry-After in seconds within the window is used (3),
// otherwise the default wait for that attempt: 2 s, then 4 s. A value past the window (60) means
// no retry at all, an HTTP date counts as no value, and a 500 is never retried.
INSTANTIATE_TEST_SUITE_P(
    Table, AgentBusyServiceTest,
    ::testing::Values(
        BusyCase{"RetryAfterThenDefault",
                 {busy(429, "3"), busy(503), ScriptedAnswer::reply("好")},
                 {seconds(3), seconds(4)},
                 {"模型服务繁忙，3 秒后重试…", "模型服务繁忙，4 秒后重试…"},
                 true},
        BusyCase{"TwoRetriesAtMost",
                 {busy(503), busy(503), busy(503)},
                 {seconds(2), seconds(4)},
                 {"模型服务繁忙，2 秒后重试…", "模型服务繁忙，4 秒后重试…"},
                 false},
        BusyCase{"BeyondTheWindowNotAtAll", {busy(429, "60")}, {}, {}, false},
        BusyCase{"AnHttpDateCountsAsNone",
                 {busy(429, "Wed, 21 Oct 2026 07:28:00 GMT"), ScriptedAnswer::reply("好")},
                 {seconds(2)},
                 {"模型服务繁忙，2 秒后重试…"},
                 true},
        BusyCase{"OtherFailuresAtOnce", {ScriptedAnswer::respond(500, "{}")}, {}, {}, false}),
    test::caseName);

// The flag goes up when the busy request arrives, so the one-second wait is never started and the
// scripted second answer is never asked for.
TEST(AgentBusyServiceStopTest, NothingIsAskedAgainAfterStop) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    state.setResume(parse(kResumeText));
    const auto cancel = std::make_shared<std::atomic<bool>>(false);
    // The user presses "停止" while the service is busy.
    test::FakeChatServer server([&](const test::RecordedRequest&) { cancel->store(true); });
    server.enqueue(busy(429, "1"));
    server.enqueue(ScriptedAnswer::reply("好"));
    ResumeAgent agent(createResumeTools(resumeToolHostFor(state), clock),
                      LlmConfig{server.baseUrl(), "m", ""}, clock, cancel);

    EXPECT_TRUE(test::failsWith(agent.runChat("你好", AgentContext{}), LLM_ABORTED_MESSAGE));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(clock.waited().empty());
}

// One dialect of the chat-completions wire: the model's answers to a full generation that
// writes the summary with apply_resume_patch, and how the generation ends.
struct DialectCase {
    // The case name gtest prints.
    const char* name;
    std::vector<ScriptedAnswer> answers;
    const char* failure;  // nullptr: the generation succeeds and the summary is written
};

void PrintTo(const DialectCase& dialectCase, std::ostream* out) {
    *out << dialectCase.name;
}

// Writes the profile summary, so success shows as a changed resume.
constexpr const char* kSummaryPatch =
    R"({"patch":{"op":"set_profile","profile":{"summary":"五年后端经验"}}})";

ScriptedAnswer rawAnswer(const std::string& body) {
    return ScriptedAnswer::respond(200, body);
}

// A patch call in a dialect: `call` is the tool call, `extra` merged into the message.
ScriptedAnswer patchCall(Json call, Json extra = Json::object(),
                         const char* finish = "tool_calls") {
    // The message holds one call; extra is merged over it, and the finish reason defaults to
    // tool_calls.
    Json message{{"role", "assistant"}, {"tool_calls", {std::move(call)}}};
    message.update(extra);
    return rawAnswer(serializeJson(
        Json{{"choices", {{{"index", 0}, {"message", message}, {"finish_reason", finish}}}}}, 0));
}

// A patch call with its arguments as JSON text, the native form.
const Json kStringArguments = nativeCall("p1", "apply_resume_patch", kSummaryPatch);

class AgentDialectTest : public AgentLoopTest, public ::testing::WithParamInterface<DialectCase> {};

// Each dialect ends either with "完成" and the summary written, or with the failure text, which is
// returned and logged, and with nothing applied. No request asks for streaming.
TEST_P(AgentDialectTest, AFullGenerationEndsAsTheWireSays) {
    for (const ScriptedAnswer& answer : GetParam().answers) {
        server.enqueue(answer);
    }
    const Result<std::string> answer = agent.runGenerate(agentContextFor(state), recordEvent());
    // Null when the profile has no summary yet.
    const Json summary = state.resume()["content"]["profile"].value("summary", Json());

    if (GetParam().failure == nullptr) {
        ASSERT_TRUE(answer.ok()) << answer.error();
        EXPECT_EQ(answer.value(), "完成");
        EXPECT_EQ(summary, "五年后端经验");
        // Every result names the call it answers.
        const Json sent = request(1)["messages"];
        // The result must name its call, even for a call that came without an id, whose id is then
        // supplied by the agent and is not empty.
        EXPECT_EQ(sent[3]["tool_call_id"], sent[2]["tool_calls"][0]["id"]);
        EXPECT_FALSE(sent[3]["tool_call_id"].get<std::string>().empty());
    } else {
        EXPECT_TRUE(test::failsWith(answer, GetParam().failure));
        EXPECT_EQ(events.back(), messageEvent("error", GetParam().failure));
        EXPECT_TRUE(summary.is_null()) << "nothing was applied";
    }
    for (const test::RecordedRequest& sent : server.requests()) {
        EXPECT_FALSE(parse(sent.body).contains("stream"));
    }
}

// A call as some services send it, without an id.
Json withoutId(Json call) {
    call.erase("id");
    return call;
}

// Arguments as a JSON object rather than text.
Json withObjectArguments(Json call) {
    call["function"]["arguments"] = parse(kSummaryPatch);
    return call;
}

// Each service error shape yields a composed message with the service's text appended; a 200 body
// holding an error object still fails, and a call cut off by the length limit fails before its
// partial patch is applied.
INSTANTIATE_TEST_SUITE_P(
    Wire, AgentDialectTest,
    ::testing::Values(
        DialectCase{
            "NullContentBesideCalls",
            {patchCall(kStringArguments, {{"content", nullptr}}), ScriptedAnswer::reply("完成")},
            nullptr},
        DialectCase{"NoContentMember",
                    {patchCall(kStringArguments), ScriptedAnswer::reply("完成")},
                    nullptr},
        DialectCase{
            "ArgumentsAsAnObject",
            {patchCall(withObjectArguments(kStringArguments)), ScriptedAnswer::reply("完成")},
            nullptr},
        DialectCase{"CallWithoutId",
                    {patchCall(withoutId(kStringArguments)), ScriptedAnswer::reply("完成")},
                    nullptr},
        DialectCase{
            "ReasoningContent",
            {patchCall(kStringArguments, {{"content", nullptr}, {"reasoning_content", "想"}}),
             ScriptedAnswer::reply("完成")},
            nullptr},
        DialectCase{"CutAtTheLengthLimit",
                    {patchCall(nativeCall("p1", "apply_resume_patch", R"({"patch":{"op":"set_pro)"),
                               {{"content", nullptr}}, "length")},
                    "模型回答被截断（达到长度上限）"},
        DialectCase{"ErrorAsAString",
                    {ScriptedAnswer::respond(401, R"({"error":"invalid api key"})")},
                    "模型服务返回 401：API Key 无效或已过期。服务消息：invalid api key"},
        DialectCase{"ErrorAsDetail",
                    {ScriptedAnswer::respond(404, R"({"detail":"Model not found"})")},
                    "模型服务返回 404：接口或模型不存在，请检查 API Base URL 和模型名称。服务消息："
                    "Model not found"},
        DialectCase{"ErrorObjectWithStatus200",
                    {rawAnswer(R"({"error":{"message":"余额不足","code":"1113"}})")},
                    "模型服务返回错误。服务消息：余额不足"}),
    test::caseName);

}  // namespace
}  // namespace kestrova
