/*
 * Tests the chat-completions HTTP client against a local fake server that records each request and
 * plays back scripted answers. Most tests build an LlmClient from an LlmConfig of base URL, model
 * and key, call chat, then check the recorded method, path, body and headers, or the exact failure
 * text. Table-driven suites cover how error bodies become messages, how parseFencedToolCalls reads
 * tool calls out of fenced text, how normalizeBaseUrl builds the prefix, and when isLlmConfigValid
 * allows a call. A shared abort flag given at construction is shown to end a stalled call and
 * refuse every later one.
 */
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

#include "agent/llm_client.hpp"
#include "agent/llm_config.hpp"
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

// Only the names are compared, so values such as the content length do not matter; the expected
// set below is all lower case, which is how the fake server records them.
std::set<std::string> headerNames(const test::RecordedRequest& request) {
    std::set<std::string> names;
    for (const auto& [name, value] : request.headers) {
        names.insert(name);
    }
    return names;
}

// A native tool-call answer with members the client never reads (index, logprobs, usage); they
// must survive untouched in the returned choice, and the null content makes text() empty.
const char* kToolAnswer =
    R"({"id":"c1","choices":[{"index":0,"message":{"role":"assistant","content":null,)"
    R"("tool_calls":[{"index":0,"id":"call_2","type":"function","function":)"
    R"({"name":"get_resume","arguments":"{}"}}]},"finish_reason":"tool_calls","logprobs":null}],)"
    R"("usage":{"total_tokens":3}})";

// Checks the whole wire format of one call: path, exact body, content type, bearer key and the
// full set of headers.
TEST(LlmClient, SendsTheWholeConversationWithToolsAndKey) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(200, kToolAnswer));
    // The slash after /v1 is dropped when the prefix is built, so the path below has no double
    // slash.
    LlmClient client(LlmConfig{server.baseUrl() + "/v1/", "m-1", "sk-test"});
    const std::vector<ChatMessage> messages{
        ChatMessage::system("你是助手"), ChatMessage::user("hi"),
        ChatMessage::assistant(std::nullopt, {ToolCall::make("call_1", "get_resume", "{}")}),
        ChatMessage::tool("call_1", R"({"ok":true})")};
    const Json tools = parseJson(R"([{"type":"function","function":{"name":"get_resume",)"
                                 R"("description":"读取","parameters":{"type":"object"}}}])")
                           .value();

    const Result<ChatChoice> choice = client.chat(messages, tools);

    ASSERT_TRUE(choice.ok()) << choice.error();
    ASSERT_EQ(server.requests().size(), 1u);
    const test::RecordedRequest request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/v1/chat/completions");
    // Compared byte for byte, so member order matters: model, messages, temperature, tools,
    // tool_choice; the assistant keeps null content beside its calls, and the tool message carries
    // tool_call_id after its content.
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
    // Null content reads as an empty string, not as a failure.
    EXPECT_EQ(choice.value().text(), "");
    ASSERT_EQ(choice.value().toolCalls().size(), 1u);
    EXPECT_EQ(choice.value().toolCalls()[0].id(), "call_2");
    // value keeps the raw call object, so members the client does not model, such as index, are
    // still reachable.
    EXPECT_EQ(choice.value().toolCalls()[0].value["index"], 0);
}

// A base URL without /v1 gains it; an empty key sends no Authorization header; an empty tools
// array leaves both tools and tool_choice out of the body.
TEST(LlmClient, LocalServiceWithoutKeyOrToolsSendsNeither) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::reply("好的"));
    LlmClient client(LlmConfig{server.baseUrl(), "qwen", ""});

    const Result<ChatChoice> choice = client.chat({ChatMessage::user("hi")}, Json::array());

    ASSERT_TRUE(choice.ok()) << choice.error();
    EXPECT_EQ(choice.value().text(), "好的");
    const test::RecordedRequest request = server.requests().at(0);
    EXPECT_EQ(request.path, "/v1/chat/completions");
    EXPECT_EQ(request.body,
              R"({"model":"qwen","messages":[{"role":"user","content":"hi"}],"temperature":0.4})");
    EXPECT_FALSE(request.hasHeader("Authorization"));
}

// The key is not trimmed when sent: two leading spaces plus the one after "Bearer" give three.
// updateConfig replaces base URL, model and key together, and its empty key drops the header on
// the next call.
TEST(LlmClient, SendsTheKeyExactlyAsTypedAndTheUpdatedConfigNextTime) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::reply("1"));
    server.enqueue(ScriptedAnswer::reply("2"));
    LlmClient client(LlmConfig{server.baseUrl(), "m-1", "  sk key"});

    ASSERT_TRUE(client.chat({ChatMessage::user("a")}).ok());
    client.updateConfig(LlmConfig{server.baseUrl() + "/v1", "m-2", ""});
    ASSERT_TRUE(client.chat({ChatMessage::user("b")}).ok());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer   sk key");
    EXPECT_THAT(requests[1].body, HasSubstr(R"("model":"m-2")"));
    EXPECT_FALSE(requests[1].hasHeader("Authorization"));
}

// One scripted failure: the status and body the server answers with, and the exact error text chat
// must return.
struct FailureCase {
    std::string name;
    int status;
    std::string body;
    std::string expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.name;
}

class LlmClientFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LlmClientFailureTest, FailsWithTheTableText) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(GetParam().status, GetParam().body));
    LlmClient client(LlmConfig{server.baseUrl(), "m", "sk-1"});

    EXPECT_TRUE(test::failsWith(client.chat({ChatMessage::user("hi")}), GetParam().expected));
}

// The JSON reader's own message for a body that is not JSON.
std::string readerMessage(const std::string& body) {
    // Taken from the parser itself, so the table does not depend on the parser's wording.
    return parseJson(body).error();
}

// Rules traced by the table: a body that is not JSON reports the parser's message even on 502; a
// non-empty string at error.message is given verbatim; any other error shape gives "LLM HTTP
// <status>"; a 2xx body whose choices are missing, empty or not a list gives the empty-choices
// text, also on 201.
INSTANTIATE_TEST_SUITE_P(
    Table, LlmClientFailureTest,
    ::testing::Values(
        FailureCase{"ServiceMessageVerbatim", 401,
                    R"({"error":{"message":"Incorrect API key provided","type":"auth"}})",
                    "Incorrect API key provided"},
        FailureCase{"EmptyObjectGivesStatus", 500, "{}", "LLM HTTP 500"},
        FailureCase{"EmptyServiceMessageGivesStatus", 400, R"({"error":{"message":""}})",
                    "LLM HTTP 400"},
        FailureCase{"ErrorTextNotObjectGivesStatus", 404, R"({"error":"no such model"})",
                    "LLM HTTP 404"},
        FailureCase{"NumberMessageGivesStatus", 429, R"({"error":{"message":42}})", "LLM HTTP 429"},
        FailureCase{"EmptyChoices", 200, R"({"choices":[]})", "LLM 返回空 choices"},
        FailureCase{"MissingChoices", 200, R"({"id":"x"})", "LLM 返回空 choices"},
        FailureCase{"ChoicesNotList", 201, R"({"choices":{"0":{}}})", "LLM 返回空 choices"},
        FailureCase{"NotJsonOnSuccess", 200, "<html>ok</html>", readerMessage("<html>ok</html>")},
        FailureCase{"NotJsonOnFailureBeatsStatus", 502, "Bad Gateway",
                    readerMessage("Bad Gateway")},
        FailureCase{"EmptyBody", 200, "", readerMessage("")}),
    test::caseName);

// The key is trimmed before it is cut out of error texts: "key sk-secret-9 is invalid
// (sk-secret-9)" becomes "key  is invalid ()", the doubled space showing removal rather than
// replacement. The second, non-JSON answer checks the same for the parser's message.
TEST(LlmClient, RemovesTheKeyFromEveryErrorText) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::respond(
        401, R"json({"error":{"message":"key sk-secret-9 is invalid (sk-secret-9)"}})json"));
    server.enqueue(ScriptedAnswer::respond(403, "sk-secret-9 is not allowed"));
    // Typed with spaces around it, echoed without them.
    LlmClient client(LlmConfig{server.baseUrl(), "m", " sk-secret-9 "});

    EXPECT_TRUE(test::failsWith(client.chat({ChatMessage::user("a")}), "key  is invalid ()"));
    const Result<ChatChoice> notJson = client.chat({ChatMessage::user("b")});
    ASSERT_FALSE(notJson.ok());
    EXPECT_THAT(notJson.error(), Not(HasSubstr("secret")));
}

// A key with CR and LF is refused before any connection, so the server records nothing.
TEST(LlmClient, RefusesAKeyThatWouldBreakTheHeaderWithoutSending) {
    FakeChatServer server;
    LlmClient client(LlmConfig{server.baseUrl(), "m", "sk-1\r\nX-Injected: 1"});

    EXPECT_TRUE(
        test::failsWith(client.chat({ChatMessage::user("a")}), "API Key 含有换行等无效字符"));
    EXPECT_TRUE(server.requests().empty());
}

// Three transport failures, each reported with the transport's own wording: a port whose listener
// has just been destroyed, a connection closed mid-answer, and a base URL with the file scheme.
TEST(LlmClient, TransportFailuresCarryTheTransportMessage) {
    int unusedPort = 0;
    {
        // Leaving this scope destroys the server, so the port is free again.
        FakeChatServer gone;  // a port that was free a moment ago, and now nobody listens
        unusedPort = gone.port();
    }
    LlmClient refused(LlmConfig{"http://127.0.0.1:" + std::to_string(unusedPort), "m", ""});
    const Result<ChatChoice> refusedResult = refused.chat({ChatMessage::user("a")});
    ASSERT_FALSE(refusedResult.ok());
    EXPECT_THAT(refusedResult.error(), HasSubstr("Couldn't connect to server"));

    FakeChatServer server;
    server.enqueue(ScriptedAnswer::closeConnection());
    LlmClient dropped(LlmConfig{server.baseUrl(), "m", ""});
    const Result<ChatChoice> droppedResult = dropped.chat({ChatMessage::user("a")});
    ASSERT_FALSE(droppedResult.ok());
    EXPECT_THAT(droppedResult.error(), HasSubstr("transfer closed"));

    // Only the web: no local files through a crafted base URL.
    LlmClient file(LlmConfig{"file:///etc", "m", ""});
    // The error names the refused scheme.
    const Result<ChatChoice> fileResult = file.chat({ChatMessage::user("a")});
    ASSERT_FALSE(fileResult.ok());
    EXPECT_THAT(fileResult.error(), HasSubstr("file"));
}

// The answer is held for two minutes, so only the abort flag can end this call in time; after
// that, every call on the same client fails at once and nothing more reaches the server.
TEST(LlmClient, AbortFlagStopsAStalledCallAndEveryLaterOne) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(2), 200, kToolAnswer));
    auto abort = std::make_shared<std::atomic<bool>>(false);
    LlmClient client(LlmConfig{server.baseUrl(), "m", ""}, abort);

    // Polls every 5 ms until the request is recorded, so the flag is set only while the call is in
    // flight.
    std::thread closer([&] {
        while (server.requests().empty()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        abort->store(true);
    });
    const Result<ChatChoice> stalled = client.chat({ChatMessage::user("a")});
    closer.join();

    EXPECT_TRUE(test::failsWith(stalled, LLM_ABORTED_MESSAGE));
    EXPECT_TRUE(test::failsWith(client.chat({ChatMessage::user("b")}), LLM_ABORTED_MESSAGE));
    EXPECT_EQ(server.requests().size(), 1u);
}

// An empty array and a null value both leave tools out; width 0 gives compact JSON to compare
// against.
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

// Ids of text-borne calls derive from the clock, so it is fixed here.
TEST_P(FencedToolCallsTest, ParsesTheBlocks) {
    const test::FixedClock clock("2026-07-21T00:00:00.000Z");
    EXPECT_EQ(parseFencedToolCalls(GetParam().text, clock), GetParam().expected);
}

// An id of a call taken from the text at 2026-07-21T00:00:00.000Z.
ToolCall fenced(int counter, const std::string& name, const std::string& arguments) {
    // 2026-07-21T00:00:00Z is 20655 days after the epoch, 1784592000 s, which gives the
    // millisecond part; the counter follows.
    return ToolCall::make("react_1784592000000_" + std::to_string(counter), name, arguments);
}

// Rules traced by the table: a fence of three or more backticks followed by tool_call in any case
// opens a block, and ``` must close it; the body must be a JSON object with a non-empty string
// name; object arguments become compact text, null or absent ones "{}", and text is kept as is;
// only accepted blocks advance the counter.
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

// One base URL and the prefix normalizeBaseUrl must build from it.
struct BaseUrlCase {
    std::string name;
    std::string baseUrl;
    std::string expected;
};

void PrintTo(const BaseUrlCase& baseUrlCase, std::ostream* out) {
    *out << baseUrlCase.name;
}

class LlmNormalizeBaseUrlTest : public ::testing::TestWithParam<BaseUrlCase> {};

TEST_P(LlmNormalizeBaseUrlTest, GivesThePrefix) {
    EXPECT_EQ(normalizeBaseUrl(GetParam().baseUrl), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LlmNormalizeBaseUrlTest,
    ::testing::Values(
        BaseUrlCase{"HostGainsV1", "https://api.deepseek.com", "https://api.deepseek.com/v1"},
        BaseUrlCase{"V1Kept", "https://h/v1", "https://h/v1"},
        BaseUrlCase{"V1SlashLosesSlash", "https://h/v1/", "https://h/v1"},
        BaseUrlCase{"PortGainsV1", "http://127.0.0.1:11434", "http://127.0.0.1:11434/v1"},
        BaseUrlCase{"OtherPathGainsV1", "https://h/api/v3", "https://h/api/v3/v1"},
        BaseUrlCase{"TwoSlashesLoseOne", "https://h/v1//", "https://h/v1//v1"},
        BaseUrlCase{"SpacesStay", " https://h/ ", " https://h/ /v1"},
        BaseUrlCase{"Empty", "", "/v1"}),
    test::caseName);

// One configuration and whether a model call may be made with it.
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
