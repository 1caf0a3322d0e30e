// The model-assisted conversion: the quick resume test, reading JSON out of an answer, and
// the one chat request against the scripted chat server.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/file_x.hpp"
#include "import/convert.hpp"
#include "import/import_errors.hpp"
#include "support/case_name.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using test::FakeChatServer;
using test::ScriptedAnswer;

// Builds `times` copies of `unit` back to back, and an empty string when `times` is zero or less;
// the cases use it to hit exact lengths, e.g. "resume" plus repeated("x", 34) is 6 + 34 = 40
// characters.
std::string repeated(std::string_view unit, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

// ---------------------------------------------------------------------------------------
// looksLikeResume

struct ResumeTextCase {
    // Each case's name labels it in output, its text is what looksLikeResume sees, and expected is
    // the verdict it must give.
    std::string name;
    std::string text;
    bool expected;
};

// GoogleTest calls PrintTo to show a parameter, so a failing case is reported by its name instead
// of by its long, repeated text.
void PrintTo(const ResumeTextCase& c, std::ostream* out) {
    *out << c.name;
}

class LooksLikeResume : public ::testing::TestWithParam<ResumeTextCase> {};

// The whole text goes to looksLikeResume unchanged; the case's text alone decides.
TEST_P(LooksLikeResume, Decides) {
    EXPECT_EQ(looksLikeResume(GetParam().text), GetParam().expected);
}

// Together the cases show both conditions: at least 40 UTF-16 units once all white space is gone,
// and a resume word somewhere in any letter case. The first case counts 6 + 20 + 13 = 39, so it
// fails even though it holds the word.
INSTANTIATE_TEST_SUITE_P(
    Import, LooksLikeResume,
    ::testing::Values(
        // 39 characters once white space (ideographic space and line breaks too) is gone.
        ResumeTextCase{"ThirtyNineCharactersWithAWordAreTooShort",
                       "resume \u3000" + repeated("x", 20) + "\n\t" + repeated("y", 13), false},
        ResumeTextCase{"FortyCharactersWithAWordPass", "resume" + repeated("x", 34), true},
        // Characters count as UTF-16 units: 2 + 19 × 2 = 40.
        ResumeTextCase{"CharactersOutsideTheBmpCountTwice", "邮箱" + repeated("😀", 19), true},
        ResumeTextCase{"LongTextWithoutAnyWord",
                       repeated("The quick brown fox jumps over the lazy dog. ", 20), false},
        ResumeTextCase{"WordInCapitalsCounts", repeated("z", 40) + " CURRICULUM Vitae", true},
        ResumeTextCase{"ChineseWordCounts", repeated("甲", 40) + "工作", true},
        ResumeTextCase{"EmailInMixedCaseCounts", "E-Mail no, eMail yes " + repeated("q", 30),
                       true}),
    test::caseName);

// ---------------------------------------------------------------------------------------
// extractJsonText

struct JsonTextCase {
    // answer is the model's raw reply; expected is the exact text extractJsonText must return,
    // already trimmed of surrounding white space.
    std::string name;
    std::string answer;
    std::string expected;
};

void PrintTo(const JsonTextCase& c, std::ostream* out) {
    *out << c.name;
}

class ExtractJsonText : public ::testing::TestWithParam<JsonTextCase> {};

// The comparison is exact, so surrounding white space and a fence's newlines must be gone from the
// result.
TEST_P(ExtractJsonText, ReadsTheJsonPart) {
    EXPECT_EQ(extractJsonText(GetParam().answer), GetParam().expected);
}

// The cases show the order: the first fenced block wins, with "json" in any letter case or no name
// at all. Without a closed fence it takes the span from the first '{' to the last '}'. Failing
// that, it returns the trimmed answer, as when the '}' comes before the '{'.
INSTANTIATE_TEST_SUITE_P(
    Import, ExtractJsonText,
    ::testing::Values(
        JsonTextCase{"FenceMarkedJson", "好的：\n```json\n {\"a\": 1} \n```\n以上。", "{\"a\": 1}"},
        JsonTextCase{"FenceMarkedInCapitals", "```JSON{\"a\":[1]}```", "{\"a\":[1]}"},
        JsonTextCase{"FenceMarkedInMixedCase", "```Json\r\n{}\r\n```", "{}"},
        JsonTextCase{"FenceWithoutName", "```\n{\"b\":2}\n```", "{\"b\":2}"},
        JsonTextCase{"FirstOfTwoFences", "```json\n{\"n\":1}\n``` and ```json\n{\"n\":2}\n```",
                     "{\"n\":1}"},
        // Another language's name stays in the text (which then fails to parse).
        JsonTextCase{"FenceMarkedWithAnotherLanguage", "```javascript\n{\"c\":3}\n```",
                     "javascript\n{\"c\":3}"},
        JsonTextCase{"ProseAroundAnObject", "Here it is: {\"a\": {\"b\": 1}} Hope it helps!",
                     "{\"a\": {\"b\": 1}}"},
        JsonTextCase{"UnclosedFenceFallsBackToBraces", "```json\n{\"d\":4}", "{\"d\":4}"},
        JsonTextCase{"ClosingBraceOnlyBeforeTheOpeningOne", " } then { ", "} then {"},
        JsonTextCase{"NoJsonAtAll", "\u3000 not_resume \n", "not_resume"}),
    test::caseName);

// ---------------------------------------------------------------------------------------
// convertResumeText against the scripted chat server

constexpr const char* kNow = "2026-07-21T08:30:00.000Z";

// Far longer than 40 characters and containing 邮箱, which the supplementary-plane case already
// treats as a resume word, so the quick test lets it through to the request.
const std::string kResumeText =
    "姓名：林晓雯\n电话：138 0000 0000\n邮箱：lin@example.com\n教育经历：复旦大学 计算机 本科";

// A model's answer: an archive with an item missing `note`, a `highlights` that is a text,
// and a member the schema does not know.
const char* kAnsweredArchive =
    R"({"schemaVersion":"1.0","meta":{"locale":"zh-CN"},"profile":{"name":"林晓雯"},)"
    R"("sections":[{"id":"e1","type":"education","title":"教育经历","items":)"
    R"([{"school":"复旦大学","highlights":"本科"}]}],"customSectionTypes":[],"source":"model"})";

// Rebuilds the request body byte for byte: model, a system message and a user message in that
// order, temperature 0.4, serialized compactly. Any change to the prompt wording or member order
// in the conversion must be mirrored here.
std::string expectedBody(const std::string& model, const std::string& templateJson,
                         const std::string& text) {
    const std::string system =
        "你是档案结构化助手。把用户粘贴的「已有简历原文」严格映射为 Kestrova 的 FileX "
        "JSON（.resumex）。\n"
        "规则：\n"
        "1. 只使用原文中的事实，禁止润色、扩写、编造。\n"
        "2. 原文没有的字段留空字符串或空数组。\n"
        "3. 教育/工作/项目条目可含 note（说明，原文中的职责描述或补充说明，非要点列表）与 "
        "highlights（要点，每条一句）。\n"
        "4. 输出必须是单个 JSON 对象，不要 Markdown，不要解释。\n"
        "5. JSON 结构必须含 schemaVersion、meta、profile、sections、customSectionTypes。\n"
        "6. 若输入明显不是简历，只输出：{\"error\":\"not_resume\"}";
    // The template sits alone on the user message's fourth line: a header line, an empty line, the
    // template heading, then the template. templateLineOf depends on this, and so does compact
    // serialization, since a template with line breaks would spill over.
    const std::string user =
        "请将以下简历原文映射为 FileX。可参考空模板字段，但内容必须来自原文：\n\n"
        "空模板示例（勿照抄空值当事实）：\n" +
        templateJson + "\n\n——原文开始——\n" + text + "\n——原文结束——";
    const Json body{{"model", model},
                    {"messages", Json::array({Json{{"role", "system"}, {"content", system}},
                                              Json{{"role", "user"}, {"content", user}}})},
                    {"temperature", 0.4}};
    return serializeJson(body, 0);
}

// The template line of a recorded request's user message (its fourth line).
std::string templateLineOf(const test::RecordedRequest& request) {
    // messages[1] is the user message; messages[0] holds the system rules.
    const std::string user = parseJson(request.body).value()["messages"][1]["content"];
    std::size_t start = 0;
    // Steps past three line breaks, so start lands on the first byte of the template line.
    for (int line = 0; line < 3; ++line) {
        start = user.find('\n', start) + 1;
    }
    // Stops at the next line break, the one before the empty line that precedes the 原文开始 marker.
    return user.substr(start, user.find('\n', start) - start);
}

// The kind of failure an action ends in: "ok", "ImportResumeError" or "ImportLlmError",
// each with its message.
std::string outcomeOf(const std::function<void()>& action) {
    // Only the two import errors are caught; any other exception escapes the test body, and
    // GoogleTest reports it as a failure.
    try {
        action();
        return "ok";
    } catch (const ImportLlmError& error) {
        return std::string("ImportLlmError: ") + error.what();
    } catch (const ImportResumeError& error) {
        return std::string("ImportResumeError: ") + error.what();
    }
}

// Each expected outcome joins the error's type with its fixed message, so one comparison checks
// both.
const std::string kResumeFailure = "ImportResumeError: 导入失败，请导入有效简历。";
const std::string kLlmFailure = "ImportLlmError: 导入失败，请检查llm配置。";

TEST(ImportConvertResumeText, SendsTheTwoMessagesWithTheBlankTemplateAndReadsAFencedAnswer) {
    FakeChatServer server;
    // The archive arrives inside a json fence, so this also proves that the conversion reads
    // fenced answers.
    server.enqueue(ScriptedAnswer::reply(std::string("```json\n") + kAnsweredArchive + "\n```"));
    // A fixed clock gives the blank archive built here the same timestamps as the one
    // convertResumeText sends.
    const test::FixedClock clock(kNow);

    const Json archive =
        convertResumeText(kResumeText, LlmConfig{server.baseUrl(), "m-1", "sk-1"}, clock);

    ASSERT_EQ(server.requests().size(), 1u);
    const test::RecordedRequest request = server.requests().front();
    EXPECT_EQ(request.path, "/v1/chat/completions");
    // The API key travels as a Bearer token.
    EXPECT_EQ(request.header("Authorization"), "Bearer sk-1");
    // The template is a fresh blank archive stamped now, written compactly; only its random
    // section ids differ from another blank archive.
    const std::string templateLine = templateLineOf(request);
    Json sentTemplate = parseJson(templateLine).value();
    Json blank = createBlankArchive(clock);
    // Copies each sent section id into the local blank after checking that it is not empty, so the
    // comparison below tests everything except the random ids.
    for (std::size_t i = 0; i < blank["sections"].size(); ++i) {
        EXPECT_NE(sentTemplate["sections"][i]["id"], "");
        blank["sections"][i]["id"] = sentTemplate["sections"][i]["id"];
    }
    EXPECT_EQ(sentTemplate, blank);
    // With the ids aligned, the compact local blank equals the sent template, so the whole body
    // can be compared.
    EXPECT_EQ(request.body, expectedBody("m-1", serializeJson(blank, 0), kResumeText));

    // Normalised items; the model's extra member kept.
    const Json& item = archive["sections"][0]["items"][0];
    // The text highlights "本科" becomes an empty list rather than being wrapped, and the missing
    // note is added as an empty string.
    EXPECT_EQ(item, Json::parse(R"({"school":"复旦大学","highlights":[],"note":""})"));
    EXPECT_EQ(archive["source"], "model");
    // The profile came with only a name; validation filled in links.
    EXPECT_EQ(archive["profile"]["links"], Json::array());
}

TEST(ImportConvertResumeText, CutsTheTextToItsFirst20000Characters) {
    FakeChatServer server;
    server.enqueue(ScriptedAnswer::reply(kAnsweredArchive));
    const test::FixedClock clock(kNow);
    // Each 经 is one UTF-16 unit, so the text is about 30,000 units, well past the 20,000 limit.
    const std::string text = kResumeText + repeated("经", 30000);

    // An empty API key does not stop the request from being sent.
    convertResumeText(text, LlmConfig{server.baseUrl(), "m", ""}, clock);

    ASSERT_EQ(server.requests().size(), 1u);
    const test::RecordedRequest request = server.requests().front();
    const std::string templateLine = templateLineOf(request);
    // The template line is taken from the request itself because its section ids are random.
    EXPECT_EQ(request.body, expectedBody("m", templateLine, utf16Cut(text, 20000)));
    // Confirms the cut text here is exactly 20,000 units long, not fewer.
    EXPECT_EQ(utf16Length(utf16Cut(text, 20000)), 20000u);
}

struct AnswerCase {
    std::string name;
    // What the fake server does with the one request: reply with content, respond with a status
    // and body, or drop the connection.
    ScriptedAnswer answer;
    std::string expected;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class ConvertResumeTextAnswer : public ::testing::TestWithParam<AnswerCase> {};

// Each case queues a single answer; the count check below shows there is never a retry, even after
// a failure.
TEST_P(ConvertResumeTextAnswer, EndsAsExpected) {
    FakeChatServer server;
    server.enqueue(GetParam().answer);
    const test::FixedClock clock(kNow);
    const LlmConfig config{server.baseUrl(), "m", "sk-1"};

    EXPECT_EQ(outcomeOf([&] { convertResumeText(kResumeText, config, clock); }),
              GetParam().expected);
    EXPECT_EQ(server.requests().size(), 1u);
}

// Problems with what the model wrote become ImportResumeError, while problems with the exchange
// itself (a status other than 200, no choices, a dropped connection) become ImportLlmError. A
// reply cut off with finish_reason "length" counts as a resume failure even when its content
// parses.
INSTANTIATE_TEST_SUITE_P(
    Import, ConvertResumeTextAnswer,
    ::testing::Values(
        AnswerCase{"ArchiveWithProseAround",
                   ScriptedAnswer::reply(std::string("以下是结果：") + kAnsweredArchive + "。"),
                   "ok"},
        AnswerCase{"NotResume", ScriptedAnswer::reply(R"({"error":"not_resume"})"), kResumeFailure},
        AnswerCase{"NotResumeInAFence",
                   ScriptedAnswer::reply("```json\n{\"error\": \"not_resume\"}\n```"),
                   kResumeFailure},
        AnswerCase{
            "FenceMarkedWithAnotherLanguage",
            ScriptedAnswer::reply(std::string("```javascript\n") + kAnsweredArchive + "\n```"),
            kResumeFailure},
        AnswerCase{"NoJson", ScriptedAnswer::reply("抱歉，我无法处理。"), kResumeFailure},
        AnswerCase{"NullContent", ScriptedAnswer::reply(nullptr), kResumeFailure},
        AnswerCase{"JsonButNoArchive", ScriptedAnswer::reply(R"({"profile":{},"sections":[]})"),
                   kResumeFailure},
        AnswerCase{
            "WrongKey",
            ScriptedAnswer::respond(
                401, R"({"error":{"message":"Authentication Fails, your api key is invalid"}})"),
            kLlmFailure},
        // A failed request is a model failure whatever its message says.
        AnswerCase{"ServerErrorWithoutMessage", ScriptedAnswer::respond(500, "{}"), kLlmFailure},
        AnswerCase{"NoChoices", ScriptedAnswer::respond(200, R"({"choices":[]})"), kLlmFailure},
        AnswerCase{"ConnectionDropped", ScriptedAnswer::closeConnection(), kLlmFailure},
        AnswerCase{"ToolsRefused",
                   ScriptedAnswer::respond(400, R"({"error":"this model does not support tools"})"),
                   kLlmFailure},
        // Half an answer is no archive, even when the part that came reads as one.
        AnswerCase{
            "CutAtTheOutputLimit",
            ScriptedAnswer::respond(
                200,
                serializeJson(Json{{"choices",
                                    Json::array({Json{{"message", {{"content", kAnsweredArchive}}},
                                                      {"finish_reason", "length"}}})}},
                              0)),
            kResumeFailure}),
    test::caseName);

TEST(ImportConvertResumeText, RefusesTextThatIsNoResumeWithoutARequest) {
    FakeChatServer server;
    const test::FixedClock clock(kNow);
    const LlmConfig config{server.baseUrl(), "m", "sk-1"};
    // An empty text, white space only, a 39-character text that holds a word, and a long text with
    // no resume word.
    const std::vector<std::string> texts = {
        "",
        " \n\u3000 ",
        "简历" + repeated("x", 37),  // 39 characters
        repeated("Lorem ipsum dolor sit amet. ", 10),
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(outcomeOf([&] { convertResumeText(text, config, clock); }), kResumeFailure)
            << text;
    }
    // The quick test rejects all four before any request reaches the server.
    EXPECT_TRUE(server.requests().empty());
}

TEST(ImportConvertResumeText, AnUnreachableServiceIsAModelFailure) {
    const test::FixedClock clock(kNow);
    // Port 9 on the loopback: nothing listens there.
    const LlmConfig config{"http://127.0.0.1:9", "m", ""};
    // A refused connection ends the same way as a dropped one: as a model failure, not as an
    // invalid resume.
    EXPECT_EQ(outcomeOf([&] { convertResumeText(kResumeText, config, clock); }), kLlmFailure);
}

}  // namespace
}  // namespace kestrova
