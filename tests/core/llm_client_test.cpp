/*
 * Exercises the chat client against a scripted local HTTP server and checks its free helper
 * functions directly. Each server test queues ScriptedAnswers in the order the client will send
 * requests, points an LlmClient at the server's baseUrl, calls chat, and then checks two things:
 * the returned ChatReply (choice, failureKind, retryAfter, cutOffAnswer) and the requests the
 * server recorded. Parameterized tables cover several areas: the failure text for each status and
 * body, the failure kind, parsing of fenced tool calls under a FixedClock, base URL normalization,
 * and config validity. Each table's case struct has a PrintTo and uses test::caseName, so gtest
 * shows the case's name rather than raw struct bytes.
 */
#include "llm/llm_client.hpp"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "llm/llm_config.hpp"
#include "llm/llm_failure.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using test::FakeChatServer;
using test::ScriptedAnswer;
using ::testing::HasSubstr;
using ::testing::Not;

// Keeps only the header names and drops their values, so a test can compare the exact set of
// headers sent whatever their values or order; the set also merges a name that appears twice.
std::set<std::string> headerNames(const test::RecordedRequest& request) {
    std::set<std::string> names;
    for (const auto& [name, value] : request.headers) {
        names.insert(name);
    }
    return names;
}

// A complete success answer in which the assistant asks for one tool call and content is null; it
// also carries members the client never reads (index, logprobs, usage), so a test can prove the
// choice is kept whole, and the stall tests use it as the answer that arrives only after the
// delay.
const char* kToolAnswer =
    R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":null,)"
    R"("tool_calls":[{"index":0,"id":"call_2","type":"function","function":)"
    R"({"name":"get_resume","arguments":"{}"}}]},"finish_reason":"tool_calls","logprobs":null}],)"
    R"("usage":{"total_tokens":3}})";

// The body is compared as one exact string, so member order matters: model, messages, temperature
// 0.4, then tools and tool_choice "auto" last. A base URL ending in "/v1/" gives the path
// "/v1/chat/completions" with no doubled version.
TEST(LlmClient, SendsTheWholeConversationWithToolsAndKey) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(200, kToolAnswer));
    // LlmConfig is built from base URL, model and key in that order, as in every test here.
    LlmClient client(LlmConfig{server.baseUrl() + "/v1/", "m-1", "sk-test"});
    const std::vector<ChatMessage> messages{
        ChatMessage::system("你是助手"), ChatMessage::user("hi"),
        ChatMessage::assistant(std::nullopt, {ToolCall::make("call_1", "get_resume", "{}")}),
        ChatMessage::tool("call_1", R"({"ok":true})")};
    const Json tools = parseJson(R"([{"type":"function","function":{"name":"get_resume",)"
                                 R"("description":"读取","parameters":{"type":"object"}}}])")
                           .value();

    // chat returns a ChatReply; only its choice is needed on success.
    const Result<ChatChoice> choice = client.chat(messages, tools).choice;

    ASSERT_TRUE(choice.ok()) << choice.error();
    ASSERT_EQ(server.requests().size(), 1u);
    const test::RecordedRequest request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.body,
              R"({"model":"m-1","messages":[{"role":"system","content":"你是助手"},)"
              R"({"role":"user","content":"hi"},{"role":"assistant","content":null,"tool_calls":)"
              R"([{"id":"call_1","type":"function","function":{"name":"get_resume",)"
              R"("arguments":"{}"}}]},{"role":"tool","content":"{\"ok\":true}",)"
              R"("tool_call_id":"call_1"}],"temperature":0.4,"tools":[{"type":"function",)"
              R"("function":{"name":"get_resume","description":"读取","parameters":)"
              R"({"type":"object"}}}],"tool_choice":"auto"})");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-test");
    // Only what any HTTP client sends besides: no version, organisation or Expect headers.
    EXPECT_EQ(headerNames(request),
              (std::set<std::string>{"accept", "authorization", "content-length", "content-type",
                                     "host"}));
    // The choice comes back as received, members the caller does not read included.
    EXPECT_EQ(choice.value().value, parseJson(kToolAnswer).value()["choices"][0]);
    // A null content reads back as an empty text.
    EXPECT_EQ(choice.value().text(), "");
    ASSERT_EQ(choice.value().toolCalls().size(), 1u);
    EXPECT_EQ(choice.value().toolCalls()[0].id(), "call_2");
    // Each tool call keeps its raw JSON in value, so the per-call index is still readable beside
    // the parsed id.
    EXPECT_EQ(choice.value().toolCalls()[0].value["index"], 0);
}

// With an empty key no Authorization header is sent, and an empty tools array adds neither tools
// nor tool_choice. A base URL with no path still gets "/v1" before the endpoint.
TEST(LlmClient, LocalServiceWithoutKeyOrToolsSendsNeither) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::reply("好的"));
    LlmClient client(LlmConfig{server.baseUrl(), "qwen", ""});

    const Result<ChatChoice> choice = client.chat({ChatMessage::user("hi")}, Json::array()).choice;

    ASSERT_TRUE(choice.ok()) << choice.error();
    EXPECT_EQ(choice.value().text(), "好的");
    const test::RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.body,
              R"({"model":"qwen","messages":[{"role":"user","content":"hi"}],"temperature":0.4})");
    EXPECT_FALSE(request.hasHeader("Authorization"));
}

// The key is not trimmed in the header: "Bearer " plus "  sk key" gives three spaces before "sk".
// updateConfig takes effect on the next call, which uses model m-2 and, with an empty key, sends
// no Authorization header.
TEST(LlmClient, SendsTheKeyExactlyAsTypedAndTheUpdatedConfigNextTime) {
    FakeChatServer server;
    // Two answers are queued because the server hands them out one per request, in order.
    server.enqueue(ScriptedAnswer::reply("1"));
    server.enqueue(ScriptedAnswer::reply("2"));
    LlmClient client(LlmConfig{server.baseUrl(), "m-1", "  sk key"});

    ASSERT_TRUE(client.chat({ChatMessage::user("a")}).choice.ok());
    client.updateConfig(LlmConfig{server.baseUrl() + "/v1", "m-2", ""});
    ASSERT_TRUE(client.chat({ChatMessage::user("b")}).choice.ok());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer   sk key");
    EXPECT_THAT(requests[1].body, HasSubstr(R"("model":"m-2")"));
    EXPECT_FALSE(requests[1].hasHeader("Authorization"));
}

// One row of the failure-text table: the status and body the server sends, and the text
// test::failsWith must find in the failed choice.
struct FailureCase {
    std::string name;
    int status;
    std::string body;
    std::string expected;
};

// Prints only the name, so a failing row is reported by name instead of by its fields.
void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.name;
}

class LlmClientFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A key is configured, so these rows run with a key present, as a cloud service would need.
TEST_P(LlmClientFailureTest, FailsWithTheTableText) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(GetParam().status, GetParam().body));
    LlmClient client(LlmConfig{server.baseUrl(), "m", "sk-1"});

    EXPECT_TRUE(
        test::failsWith(client.chat({ChatMessage::user("hi")}).choice, GetParam().expected));
}

// Each row checks three things. First, how the service's message is found: error.message, error as
// plain text, or detail. Second, which values are dropped with their "服务消息：" suffix: a message of
// only spaces, or a number. Third, which bodies count as having no answer: a non-JSON or empty 200
// body, an empty choices list, or choices as an object under 201. A 200 answer carrying an error
// member is still a failure. A detail list is shown as compact JSON text.
INSTANTIATE_TEST_SUITE_P(
    Table, LlmClientFailureTest,
    ::testing::Values(
        FailureCase{"ServiceMessageAfterTheCause", 401,
                    R"({"error":{"message":"Incorrect API key provided","type":"auth"}})",
                    "模型服务返回 401：API Key 无效或已过期。服务消息：Incorrect API key provided"},
        FailureCase{"StatusWithoutMessage", 401, "{}", "模型服务返回 401：API Key 无效或已过期"},
        FailureCase{"RateLimited", 429, R"({"error":{"message":"Rate limit reached"}})",
                    "模型服务返回 429：请求过于频繁或额度已用完，请稍后再试。服务消息：Rate limit "
                    "reached"},
        FailureCase{"ServerError", 500, "{}", "模型服务返回 500：服务内部错误"},
        FailureCase{"EmptyServiceMessageIsLeftOut", 400, R"({"error":{"message":" "}})",
                    "模型服务返回 400：请求无效"},
        FailureCase{"ErrorAsText", 404, R"({"error":"no such model"})",
                    "模型服务返回 404：接口或模型不存在，请检查 API Base URL 和模型名称。服务消息："
                    "no such model"},
        FailureCase{"DetailOfALocalServer", 422, R"({"detail":"messages: field required"})",
                    "模型服务返回 422：请求无法处理。服务消息：messages: field required"},
        FailureCase{"NumberMessageIsLeftOut", 418, R"({"error":{"message":42}})",
                    "模型服务返回 418：请求被拒绝"},
        // A proxy's page in place of the service's answer.
        FailureCase{"NotJsonOnFailure", 502, "<html><body>Bad Gateway</body></html>",
                    "模型服务返回 502：服务暂时不可用，请稍后再试"},
        FailureCase{"NotJsonOnSuccess", 200, "<html>ok</html>",
                    "模型服务的回答不是 JSON，请检查 API Base URL 是否正确"},
        FailureCase{"EmptyBody", 200, "", "模型服务的回答不是 JSON，请检查 API Base URL 是否正确"},
        FailureCase{"EmptyChoices", 200, R"({"choices":[]})",
                    "模型服务的回答中没有内容（LLM 返回空 choices）"},
        FailureCase{"ChoicesNotList", 201, R"({"choices":{"0":{}}})",
                    "模型服务的回答中没有内容（LLM 返回空 choices）"},
        // Some proxies answer a refusal with 200.
        FailureCase{"ErrorWithSuccessStatus", 200, R"({"error":{"message":"quota exceeded"}})",
                    "模型服务返回错误。服务消息：quota exceeded"},
        FailureCase{
            "ValidationDetailList", 422,
            R"({"detail":[{"loc":["body","model"],"msg":"field required"}]})",
            R"(模型服务返回 422：请求无法处理。服务消息：[{"loc":["body","model"],"msg":"field required"}])"},
        // A service's message is one line, cut to a readable length.
        FailureCase{
            "LongMultiLineMessageIsCut", 400,
            serializeJson(Json{{"error", {{"message", "第一行\n\n  " + std::string(400, 'x')}}}},
                          0),
            "模型服务返回 400：请求无效。服务消息：第一行 " + std::string(296, 'x') + "…"}),
    test::caseName);

// The key is matched after trimming the spaces typed around it. Every echo of it is replaced by
// "***", both in a service message (twice here) and in a redirect target's query string.
TEST(LlmClient, MasksALongKeyWhereverTheServiceEchoesIt) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(
        401, R"json({"error":{"message":"key sk-secret-9 is invalid (sk-secret-9)"}})json"));
    // This redirect is not followed, so the unreachable port in its target is never contacted;
    // only the reported text matters.
    server.enqueue(ScriptedAnswer::redirect(301, "http://127.0.0.1:1/v1?key=sk-secret-9"));
    // Typed with spaces around it, echoed without them.
    LlmClient client(LlmConfig{server.baseUrl(), "m", " sk-secret-9 "});

    EXPECT_TRUE(test::failsWith(
        client.chat({ChatMessage::user("a")}).choice,
        "模型服务返回 401：API Key 无效或已过期。服务消息：key *** is invalid (***)"));
    const Result<ChatChoice> redirected = client.chat({ChatMessage::user("b")}).choice;
    ASSERT_FALSE(redirected.ok());
    EXPECT_THAT(redirected.error(), Not(HasSubstr("secret")));
    EXPECT_THAT(redirected.error(), HasSubstr("key=***"));
}

// A one-character key is not masked, so the "1" inside "401" and in the message stays. maskApiKey
// leaves a seven-character key alone but masks an eleven-character one, so the length threshold
// lies between those two.
TEST(LlmClient, AShortKeyIsNoSecretAndNeverEatsDigitsOfTheStatus) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(401, R"({"error":{"message":"key 1 rejected"}})"));
    LlmClient client(LlmConfig{server.baseUrl(), "m", "1"});

    EXPECT_TRUE(
        test::failsWith(client.chat({ChatMessage::user("a")}).choice,
                        "模型服务返回 401：API Key 无效或已过期。服务消息：key 1 rejected"));
    EXPECT_EQ(maskApiKey("LLM HTTP 401", "1"), "LLM HTTP 401");
    EXPECT_EQ(maskApiKey("a sk-12345678 b", "sk-12345678"), "a *** b");
    EXPECT_EQ(maskApiKey("sk-1234 ok", "sk-1234"), "sk-1234 ok") << "seven characters";
}

// A key containing CR LF would split the Authorization header into a second header line, so chat
// fails before connecting; the empty request record proves nothing was sent.
TEST(LlmClient, RefusesAKeyThatWouldBreakTheHeaderWithoutSending) {
    FakeChatServer server;
    LlmClient client(LlmConfig{server.baseUrl(), "m", "sk-1\r\nX-Injected: 1"});

    EXPECT_TRUE(test::failsWith(client.chat({ChatMessage::user("a")}).choice,
                                "API Key 含有换行等无效字符"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(LlmClient, TransportFailuresAreToldInTheUsersWords) {
    // The server is destroyed at the end of the inner block, so its port is known to be free and
    // nothing listens on it when the client connects.
    int unusedPort = 0;
    {
        FakeChatServer gone;  // a port that was free a moment ago, and now nobody listens
        unusedPort = gone.port();
    }
    LlmClient refused(LlmConfig{"http://127.0.0.1:" + std::to_string(unusedPort), "m", ""});
    const ChatReply notReached = refused.chat({ChatMessage::user("a")});
    EXPECT_TRUE(test::failsWith(
        notReached.choice, "无法连接模型服务：连接被拒绝，请确认服务已启动、API Base URL 正确"));
    // Both a refused connection and a dropped one are reported as Transport, separately from HTTP
    // errors.
    EXPECT_EQ(notReached.failureKind, ChatFailureKind::Transport);

    FakeChatServer server;
    // The server closes the connection instead of answering, so the client gets no complete
    // response.
    server.enqueue(ScriptedAnswer::closeConnection());
    LlmClient dropped(LlmConfig{server.baseUrl(), "m", ""});
    const ChatReply broken = dropped.chat({ChatMessage::user("a")});
    EXPECT_TRUE(test::failsWith(broken.choice, "模型服务中断了连接，未收到完整回答"));
    EXPECT_EQ(broken.failureKind, ChatFailureKind::Transport);

    // Only the web: no local files through a crafted base URL.
    LlmClient file(LlmConfig{"file:///etc", "m", ""});
    // The scheme is checked before any transport work, so a file URL fails with the http/https
    // message and no server is involved.
    EXPECT_TRUE(test::failsWith(file.chat({ChatMessage::user("a")}).choice,
                                "API Base URL 必须以 http:// 或 https:// 开头"));
}

// The two redirects are each reported with their status, and neither is followed. A 301 with a
// target names it and tells the user to update the base URL; a 307 with an empty target gets a
// general message. The third queued reply would only be read if the client followed a redirect;
// the request count of 2 shows it never did, so the key reached no other address.
TEST(LlmClient, ARedirectIsReportedAndNotFollowed) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::redirect(301, server.baseUrl() + "/new/v1/chat/completions"));
    server.enqueue(ScriptedAnswer::redirect(307, ""));
    server.enqueue(ScriptedAnswer::reply("不该被读到"));
    LlmClient client(LlmConfig{server.baseUrl(), "m", "sk-secret-key"});

    EXPECT_TRUE(test::failsWith(client.chat({ChatMessage::user("a")}).choice,
                                "模型服务返回 301：地址已转到 " + server.baseUrl() +
                                    "/new/v1/chat/completions，请在帮助窗口中更新 API Base URL"));
    const ChatReply redirected = client.chat({ChatMessage::user("b")});
    EXPECT_TRUE(test::failsWith(redirected.choice,
                                "模型服务返回 307：要求转到别的地址，请检查 API Base URL"));
    EXPECT_EQ(redirected.failureKind, ChatFailureKind::HttpError);
    EXPECT_EQ(server.requests().size(), 2u) << "the key went nowhere else";
}

TEST(LlmClient, AnAnswerPastTheCapIsCutOff) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::stream(std::string(4096, 'x'), 0));  // without end
    server.enqueue(ScriptedAnswer::stream(std::string(1000, 'x'), 70 * 1024));
    server.enqueue(ScriptedAnswer::reply(std::string(60 * 1024, 'y')));
    // The second constructor argument is the abort flag (none here) and the third the limits; only
    // maxAnswerBytes is set, to 65536 bytes.
    LlmClient client(LlmConfig{server.baseUrl(), "m", ""}, nullptr,
                     LlmLimits{.maxAnswerBytes = 64 * 1024});

    // Both streamed answers fail with the 64 KB message and kind Other, not Transport, so the
    // caller can tell an oversized answer apart from a broken connection.
    for (int i = 0; i < 2; ++i) {
        const ChatReply tooLarge = client.chat({ChatMessage::user("a")});
        EXPECT_TRUE(test::failsWith(tooLarge.choice, "模型服务的回答超过 64 KB，已停止接收"));
        EXPECT_EQ(tooLarge.failureKind, ChatFailureKind::Other);
    }
    // A 61440-byte content plus its JSON wrapper stays under 65536 bytes, so it arrives whole.
    const Result<ChatChoice> withinCap = client.chat({ChatMessage::user("b")}).choice;
    ASSERT_TRUE(withinCap.ok()) << withinCap.error();
    EXPECT_EQ(withinCap.value().text().size(), 60u * 1024);
}

TEST(LlmClient, AServiceThatStaysSilentIsGivenUpAfterTheStallLimit) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(2), 200, kToolAnswer));
    // The stall limit is 300 ms, while the server would wait two minutes; the test ends soon after
    // the limit, and the message gives the limit in milliseconds.
    LlmClient client(LlmConfig{server.baseUrl(), "m", ""}, nullptr,
                     LlmLimits{.stallLimit = std::chrono::milliseconds(300)});

    const ChatReply silent = client.chat({ChatMessage::user("a")});
    EXPECT_TRUE(test::failsWith(
        silent.choice,
        "模型服务超过 300 毫秒没有任何回应，已停止等待。本地模型请确认仍在运行，或稍后重试"));
    EXPECT_EQ(silent.failureKind, ChatFailureKind::Transport);
}

// The abort flag is shared between the test and the client. The helper thread waits until the
// server has recorded the first request, so the flag is set while that call is already stalled,
// not before it starts. The flag stays set, so the later call fails the same way without sending
// anything; the request count of 1 shows this.
TEST(LlmClient, AbortFlagStopsAStalledCallAndEveryLaterOne) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(2), 200, kToolAnswer));
    auto abort = std::make_shared<std::atomic<bool>>(false);
    LlmClient client(LlmConfig{server.baseUrl(), "m", ""}, abort);

    // The lambda captures server and abort by reference; join before the second chat makes sure
    // the flag is already true and the thread has finished before server goes out of scope.
    std::thread closer([&] {
        while (server.requests().empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        abort->store(true);
    });
    const ChatReply stalled = client.chat({ChatMessage::user("a")});
    closer.join();
    const ChatReply later = client.chat({ChatMessage::user("b")});

    for (const ChatReply& reply : {stalled, later}) {
        EXPECT_TRUE(test::failsWith(reply.choice, LLM_ABORTED_MESSAGE));
        EXPECT_EQ(reply.failureKind, ChatFailureKind::Cancelled);
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

// chatRequestBody is checked directly: both an empty array and JSON null for tools leave out tools
// and tool_choice, while temperature is still added.
TEST(LlmClient, RequestBodyLeavesOutAbsentOrEmptyTools) {
    const std::vector<ChatMessage> messages{ChatMessage::user("x")};
    for (const Json& tools : {Json::array(), Json(nullptr)}) {
        EXPECT_EQ(serializeJson(chatRequestBody("m", messages, tools), 0),
                  R"({"model":"m","messages":[{"role":"user","content":"x"}],"temperature":0.4})");
    }
}

struct FencedCase {
    std::string name;
    std::string text;
    std::vector<ToolCall> expected;
};

void PrintTo(const FencedCase& fencedCase, std::ostream* out) {
    *out << fencedCase.name;
}

class FencedToolCallsTest : public ::testing::TestWithParam<FencedCase> {};

TEST_P(FencedToolCallsTest, ParsesTheBlocks) {
    // The fixed clock makes the time part of each generated call id predictable.
    const test::FixedClock clock("2026-07-21T00:00:00.000Z");
    EXPECT_EQ(parseFencedToolCalls(GetParam().text, clock), GetParam().expected);
}

// An id of a call taken from the text at 2026-07-21T00:00:00.000Z.
ToolCall fenced(int counter, const std::string& name, const std::string& arguments) {
    // Builds the expected call with the id parseFencedToolCalls gives under the fixed clock: the
    // shared prefix, then the counter of the accepted block.
    return ToolCall::make("react_1784592000000_" + std::to_string(counter), name, arguments);
}

// The rows show what the parser accepts and skips. A block opens with three or more backticks and
// the word tool_call in any case, and must be closed. Its body must be a JSON object whose name is
// non-empty text. Object arguments become compact JSON, null or absent arguments become "{}", and
// text arguments are kept unaltered. Rejected blocks do not advance the counter, so the second
// accepted block gets counter 1. Unclosed blocks, other fence labels and plain text give no calls.
INSTANTIATE_TEST_SUITE_P(
    Table, FencedToolCallsTest,
    ::testing::Values(
        FencedCase{"InvalidFirstBlockIsSkipped",
                   "先读取\n```tool_call\n{not json}\n```\n再来\n```tool_call\n"
                   "{\"name\":\"get_resume\"}\n```",
                   {fenced(0, "get_resume", "{}")}},
        FencedCase{
            "ObjectArgumentsBecomeCompactText",
            "```tool_call\n{\"name\": \"a\", \"arguments\": {\"x\": [1, 2], \"y\": \"中\"}}\n```",
            {fenced(0, "a", R"({"x":[1,2],"y":"中"})")}},
        FencedCase{"NullArgumentsAreEmptyObject",
                   "```tool_call {\"name\":\"a\",\"arguments\":null}```",
                   {fenced(0, "a", "{}")}},
        FencedCase{"TextArgumentsKeptUnaltered",
                   "```tool_call {\"name\":\"a\",\"arguments\":\"{ \\\"x\\\" : 1 }\"}```",
                   {fenced(0, "a", R"({ "x" : 1 })")}},
        FencedCase{"WordInCapitals", "```TOOL_CALL\n{\"name\":\"a\"}\n```", {fenced(0, "a", "{}")}},
        FencedCase{
            "FourBackticksStillOpen", "````tool_call {\"name\":\"a\"}```", {fenced(0, "a", "{}")}},
        FencedCase{"CounterCountsOnlyAcceptedBlocks",
                   "```tool_call {\"name\":\"a\"}``` ```tool_call {\"name\":\"\"}``` "
                   "```tool_call {\"arguments\":{}}``` ```tool_call {\"name\":\"b\"}```",
                   {fenced(0, "a", "{}"), fenced(1, "b", "{}")}},
        FencedCase{"UnclosedBlockIsNotFound", "```tool_call\n{\"name\":\"a\"}\n", {}},
        FencedCase{"OtherFencesAreIgnored", "```json\n{\"name\":\"a\"}\n```", {}},
        FencedCase{"NameMustBeText", "```tool_call {\"name\":7}```", {}},
        FencedCase{"BodyMustBeObject", "```tool_call [\"a\"]```", {}},
        FencedCase{"EmptyBody", "```tool_call```", {}}, FencedCase{"PlainText", "已完成。", {}}),
    test::caseName);

// One row of the failure-kind table; retryAfter is the raw header text and wait the seconds
// expected from it.
struct KindCase {
    std::string name;
    long status;
    std::string body;
    std::string retryAfter;  // the header's value, "" when absent
    ChatFailureKind kind;
    // No wait is expected when the header is absent or is not a plain number of seconds, such as
    // an HTTP date.
    std::optional<std::chrono::seconds> wait;
};

void PrintTo(const KindCase& kindCase, std::ostream* out) {
    *out << kindCase.name;
}

class LlmFailureKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LlmFailureKindTest, TellsTheCallerWhatItMayDo) {
    // readChatResponse classifies a status, body and Retry-After text without any network, so the
    // rules can be tested row by row.
    const ChatReply reply =
        readChatResponse(GetParam().status, GetParam().body, GetParam().retryAfter);
    ASSERT_FALSE(reply.choice.ok());
    EXPECT_EQ(reply.failureKind, GetParam().kind);
    EXPECT_EQ(reply.retryAfter, GetParam().wait);
}

using std::chrono::seconds;
using Kind = ChatFailureKind;

// Busy statuses (429, 503) win over anything else in the message. Context length comes next:
// English or Chinese wording, a 413, or a 200 carrying an error all count. The same length words
// on a 401 stay HttpError. Tool refusals are recognized on 400, 500 and 200. Other refusals,
// server errors and proxy pages are HttpError, and a 200 answer with finish_reason "length" is
// CutOff.
INSTANTIATE_TEST_SUITE_P(
    Table, LlmFailureKindTest,
    ::testing::Values(
        KindCase{"RateLimitWithRetryAfter", 429, "{}", "3", Kind::Busy, seconds(3)},
        KindCase{"UnavailableWithoutRetryAfter", 503, "", "", Kind::Busy, std::nullopt},
        KindCase{"RetryAfterAsADate", 429, "{}", "Wed, 21 Oct 2026 07:28:00 GMT", Kind::Busy,
                 std::nullopt},
        KindCase{"OpenAiContextLength", 400,
                 R"({"error":{"message":"This model's maximum context length is 8192 tokens"}})",
                 "", Kind::ContextTooLong, std::nullopt},
        KindCase{"ContextLengthExceeded", 400, R"({"error":"context length exceeded"})", "",
                 Kind::ContextTooLong, std::nullopt},
        KindCase{"TooManyTokens", 400, R"({"message":"Too many tokens in the request"})", "",
                 Kind::ContextTooLong, std::nullopt},
        KindCase{"InputIsTooLong", 400, R"({"detail":"Input is too long for requested model."})",
                 "", Kind::ContextTooLong, std::nullopt},
        KindCase{"ChineseWording", 400, R"({"error":{"message":"输入内容超过最大长度限制"}})", "",
                 Kind::ContextTooLong, std::nullopt},
        KindCase{"EntityTooLarge", 413, "", "", Kind::ContextTooLong, std::nullopt},
        KindCase{"ContextInAProxysSuccess", 200,
                 R"({"error":{"message":"prompt is too long: 210000 tokens"}})", "",
                 Kind::ContextTooLong, std::nullopt},
        KindCase{"OtherRefusal", 400, R"({"error":{"message":"invalid model"}})", "",
                 Kind::HttpError, std::nullopt},
        KindCase{"LengthWordsOnAnAuthFailure", 401, R"({"error":"maximum context length"})", "",
                 Kind::HttpError, std::nullopt},
        KindCase{"KeyRejected", 401, R"({"error":{"message":"Incorrect API key provided"}})", "",
                 Kind::HttpError, std::nullopt},
        KindCase{"NoSuchModel", 404, R"({"error":"model 'qwen3' not found"})", "", Kind::HttpError,
                 std::nullopt},
        KindCase{"ServerError", 500, "{}", "", Kind::HttpError, std::nullopt},
        KindCase{"BadGateway", 502, "<html>Bad Gateway</html>", "", Kind::HttpError, std::nullopt},
        // Tool definitions refused, as each service or local server words it.
        KindCase{
            "OllamaModelWithoutTools", 400,
            R"({"error":{"message":"registry.ollama.ai/library/gemma:2b does not support tools"}})",
            "", Kind::ToolsRefused, std::nullopt},
        KindCase{"DeepSeekReasonerFunctionCalling", 400,
                 R"({"error":{"message":"deepseek-reasoner does not support Function Calling"}})",
                 "", Kind::ToolsRefused, std::nullopt},
        KindCase{"VllmWithoutToolParser", 400,
                 R"({"message":"\"auto\" tool choice requires --enable-auto-tool-choice"})", "",
                 Kind::ToolsRefused, std::nullopt},
        KindCase{"LlamaCppWithoutJinja", 500,
                 R"({"error":{"code":500,"message":"tools param requires --jinja flag"}})", "",
                 Kind::ToolsRefused, std::nullopt},
        KindCase{"ToolsInAProxysSuccess", 200, R"({"error":"TOOLS are not supported"})", "",
                 Kind::ToolsRefused, std::nullopt},
        // Busy and length come first, whatever else the message names.
        KindCase{"BusyNamingTools", 429, R"({"error":"too many tool calls"})", "", Kind::Busy,
                 std::nullopt},
        KindCase{"LengthNamingTools", 400,
                 R"({"error":"maximum context length exceeded by the tools"})", "",
                 Kind::ContextTooLong, std::nullopt},
        KindCase{"CutAtTheOutputLimit", 200,
                 R"({"choices":[{"message":{"content":"半"},"finish_reason":"length"}]})", "",
                 Kind::CutOff, std::nullopt}),
    test::caseName);

// Here Retry-After arrives as a real HTTP header with a lowercase name, and chat passes the parsed
// 7 seconds on in the reply.
TEST(LlmClient, ReadsRetryAfterFromTheAnswersHeaders) {
    FakeChatServer server;
    ScriptedAnswer busy = ScriptedAnswer::respond(429, R"({"error":{"message":"slow down"}})");
    busy.headers.emplace_back("retry-after", "7");
    server.enqueue(busy);
    LlmClient client(LlmConfig{server.baseUrl(), "m", ""});
    const ChatReply reply = client.chat({ChatMessage::user("hi")});
    EXPECT_EQ(reply.failureKind, ChatFailureKind::Busy);
    EXPECT_EQ(reply.retryAfter, std::chrono::seconds(7));
}

// reasoning_content is read from the answer, and a "stop" finish is not a cut-off. An assistant
// message rebuilt with that reasoning serializes it between content and tool_calls, and leaves the
// member out when there is none.
TEST(LlmClient, AThinkingModelsReasoningIsReadAndSentBack) {
    const ChatReply reply = readChatResponse(
        200, R"({"choices":[{"message":{"content":"答","reasoning_content":"想一想"},)"
             R"("finish_reason":"stop"}]})");
    ASSERT_TRUE(reply.choice.ok());
    EXPECT_EQ(reply.choice.value().reasoning(), "想一想");
    EXPECT_FALSE(reply.choice.value().wasCutOff());
    const ChatMessage answer = ChatMessage::assistant(
        std::nullopt, {ToolCall::make("c", "get_resume", "{}")}, reply.choice.value().reasoning());
    EXPECT_EQ(
        serializeJson(toJson(answer), 0),
        R"({"role":"assistant","content":null,"reasoning_content":"想一想","tool_calls":)"
        R"([{"id":"c","type":"function","function":{"name":"get_resume","arguments":"{}"}}]})");
    EXPECT_FALSE(toJson(ChatMessage::assistant("答")).contains("reasoning_content"));
    // A "length" finish makes the choice a failure, but the partial answer is kept in
    // cutOffAnswer; its reasoning is nullopt because the answer carried none.
    const ChatReply cut = readChatResponse(
        200, R"({"choices":[{"message":{"content":"半"},"finish_reason":"length"}]})");
    EXPECT_TRUE(test::failsWith(cut.choice, "模型回答被截断（达到长度上限）"));
    ASSERT_TRUE(cut.cutOffAnswer.has_value());
    EXPECT_EQ(cut.cutOffAnswer->text(), "半");
    EXPECT_EQ(cut.cutOffAnswer->reasoning(), std::nullopt);
}

struct BaseUrlCase {
    std::string name;
    std::string baseUrl;
    std::string expected;
};

void PrintTo(const BaseUrlCase& baseUrlCase, std::ostream* out) {
    *out << baseUrlCase.name;
}

class LlmNormalizeBaseUrlTest : public ::testing::TestWithParam<BaseUrlCase> {};

// For every row the completions URL is the normalized prefix plus "/chat/completions".
TEST_P(LlmNormalizeBaseUrlTest, GivesThePrefix) {
    EXPECT_EQ(normalizeBaseUrl(GetParam().baseUrl), GetParam().expected);
    EXPECT_EQ(chatCompletionsUrl(GetParam().baseUrl), GetParam().expected + "/chat/completions");
}

INSTANTIATE_TEST_SUITE_P(
    Table, LlmNormalizeBaseUrlTest,
    ::testing::Values(
        BaseUrlCase{"HostGainsV1", "https://api.deepseek.com", "https://api.deepseek.com/v1"},
        BaseUrlCase{"V1Kept", "https://h/v1", "https://h/v1"},
        BaseUrlCase{"V1SlashLosesSlash", "https://h/v1/", "https://h/v1"},
        BaseUrlCase{"PortGainsV1", "http://127.0.0.1:11434", "http://127.0.0.1:11434/v1"},
        BaseUrlCase{"OtherPathGainsV1", "https://h/api/paas", "https://h/api/paas/v1"},
        BaseUrlCase{"TwoSlashesLoseOne", "https://h/v1//", "https://h/v1//v1"},
        BaseUrlCase{"SpacesStay", " https://h/ ", " https://h/ /v1"},
        BaseUrlCase{"Empty", "", "/v1"},
        // Services whose documented base ends in another API version.
        BaseUrlCase{"VolcengineArkV3", "https://ark.cn-beijing.volces.com/api/v3",
                    "https://ark.cn-beijing.volces.com/api/v3"},
        BaseUrlCase{"ZhipuV4", "https://open.bigmodel.cn/api/paas/v4/",
                    "https://open.bigmodel.cn/api/paas/v4"},
        BaseUrlCase{"QianfanV2", "https://qianfan.baidubce.com/v2",
                    "https://qianfan.baidubce.com/v2"},
        BaseUrlCase{"LettersAfterTheDigits", "https://h/v1beta", "https://h/v1beta"},
        BaseUrlCase{"NotAVersion", "https://h/api/video", "https://h/api/video/v1"},
        BaseUrlCase{"VersionWithoutDigits", "https://h/vx", "https://h/vx/v1"},
        BaseUrlCase{"HostLikeAVersion", "https://v1.example.com", "https://v1.example.com/v1"},
        // The whole endpoint pasted as the base.
        BaseUrlCase{"PastedEndpoint", "https://api.deepseek.com/v1/chat/completions",
                    "https://api.deepseek.com/v1"},
        BaseUrlCase{"PastedEndpointWithSlash", "https://h/api/v3/chat/completions/",
                    "https://h/api/v3"},
        BaseUrlCase{"PastedEndpointWithoutVersion", "http://localhost:8080/chat/completions",
                    "http://localhost:8080/v1"}),
    test::caseName);

// One row of the validity table: a full config and whether isLlmConfigValid accepts it.
struct ValidityCase {
    std::string name;
    LlmConfig config;
    bool valid;
};

void PrintTo(const ValidityCase& validityCase, std::ostream* out) {
    *out << validityCase.name;
}

class LlmConfigValidityTest : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(LlmConfigValidityTest, DecidesWhetherTheModelMayBeCalled) {
    EXPECT_EQ(isLlmConfigValid(GetParam().config), GetParam().valid);
}

// A blank model or base URL is invalid even with a key, and blank includes no-break and
// ideographic spaces. A key is required unless the base URL is a local one: a loopback address, or
// "localhost" in any case anywhere in the URL. A key made only of spaces counts as no key.
INSTANTIATE_TEST_SUITE_P(
    Table, LlmConfigValidityTest,
    ::testing::Values(
        ValidityCase{"LoopbackWithoutKey", {"http://127.0.0.1:11434", "qwen", ""}, true},
        ValidityCase{"LocalhostInCapitals", {"http://LocalHost:8080/v1", "qwen", ""}, true},
        ValidityCase{"LocalWordAnywhere", {"https://h/localhost", "m", ""}, true},
        ValidityCase{"CloudWithKey", {"https://api.deepseek.com", "m", "sk-1"}, true},
        ValidityCase{"CloudWithoutKey", {"https://api.deepseek.com", "m", ""}, false},
        ValidityCase{"CloudKeyOfSpaces", {"https://api.deepseek.com", "m", " \u3000 "}, false},
        ValidityCase{"BlankModelEvenWithKey", {"https://api.deepseek.com", "   ", "sk-1"}, false},
        ValidityCase{"BlankModelLocal", {"http://localhost", "\u00A0", ""}, false},
        ValidityCase{"BlankBaseUrl", {" \t", "m", "sk-1"}, false}),
    test::caseName);

}  // namespace
}  // namespace kestrova
