/*
 * Exercises the agent tool layer with GoogleTest: ToolResult and ToolRegistry behaviour, the exact
 * definitions createResumeTools registers, and each resume tool run against a fake ResumeToolHost
 * built from fixture fields. The fixture's host lambdas capture `this`, so a test changes archive,
 * jd, resume or exportOutcome and the next tool call sees the change. The change callback counts
 * writes in resumeChanges, which lets refusals be shown to write nothing. A fixed clock makes
 * updatedAt and the letter date predictable. The later tests wire the same tools to a real
 * AppState through resumeToolHostFor and check undo history, a two-thread race on one resume, and
 * that every theme route keeps the editor theme in step.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "agent/jd_scanners.hpp"
#include "agent/resume_tools.hpp"
#include "agent/tool_registry.hpp"
#include "app/app_state.hpp"
#include "app/app_state_agent.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

using Names = std::vector<std::string>;

// Test literals are expected to be valid JSON, so the parse result is unwrapped directly with
// value() instead of being checked.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

// "fails with exactly this text" for tool results.
::testing::AssertionResult isError(const ToolResult& result, std::string_view text) {
    // Both the error flag and the full text must match. The failure message names which kind of
    // result arrived and prints its text, so a mismatch shows the actual answer.
    if (!result.isError || result.text() != text) {
        return ::testing::AssertionFailure()
               << (result.isError ? "error " : "success ") << '"' << result.text()
               << "\", expected error \"" << text << '"';
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isSuccess(const ToolResult& result, std::string_view text) {
    // Mirrors isError: any error result fails, and so does a success whose text differs.
    if (result.isError || result.text() != text) {
        return ::testing::AssertionFailure()
               << (result.isError ? "error " : "success ") << '"' << result.text()
               << "\", expected success \"" << text << '"';
    }
    return ::testing::AssertionSuccess();
}

// The label is the name plus a fixed suffix and the description is the name plus " tool", with an
// empty object schema. The handler ignores its arguments and returns the captured text, so tests
// can tell registrations apart by what callTool answers.
Tool fixedTool(std::string name, std::string text) {
    return Tool{name, name + " 标签", name + " tool",
                Json{{"type", "object"}, {"properties", Json::object()}},
                [text](const Json&) { return textResult(text); }};
}

// --- Results and the registry -----------------------------------------------------------------

TEST(ToolResultTest, HoldsOneTextElementAndWritesJsonWithTwoSpaces) {
    // textResult yields exactly one element of type "text". It is not an error unless the second
    // argument is true.
    const ToolResult plain = textResult("好");
    ASSERT_EQ(plain.content.size(), 1u);
    EXPECT_EQ(plain.content[0].type, "text");
    EXPECT_FALSE(plain.isError);
    EXPECT_TRUE(textResult("x", true).isError);

    // jsonResult serialises with two-space indentation. It keeps member order as written, leaves
    // non-ASCII characters unescaped, and prints empty containers as [] and {}.
    EXPECT_TRUE(isSuccess(jsonResult(parse(R"({"名": "档案", "n": 1, "list": [], "o": {}})")),
                          "{\n  \"名\": \"档案\",\n  \"n\": 1,\n  \"list\": [],\n  \"o\": {}\n}"));
    // With several text elements, text() joins them with a newline, so "a" and "b" become "a\nb".
    const ToolResult joined{{{"text", "a"}, {"text", "b"}}, false};
    EXPECT_EQ(joined.text(), "a\nb");
}

TEST(ToolRegistryTest, KeepsRegistrationOrderAndReplacesANameInItsPlace) {
    ToolRegistry registry;
    registry.registerTool(fixedTool("first", "1"));
    registry.registerTool(fixedTool("second", "2"));
    // Registering "first" again replaces its tool but keeps its original position, so the names
    // stay first, second and the call answers "replaced".
    registry.registerTool(fixedTool("first", "replaced"));

    EXPECT_EQ(registry.getToolNames(), (Names{"first", "second"}));
    // feedLabels maps each name to its label, also in registration order.
    EXPECT_EQ(serializeJson(registry.feedLabels(), 0),
              R"({"first":"first 标签","second":"second 标签"})");
    EXPECT_TRUE(isSuccess(registry.callTool("first"), "replaced"));
    // listTools gives name, description and inputSchema for each tool, and leaves the label out.
    EXPECT_EQ(
        serializeJson(registry.listTools(), 0),
        R"([{"name":"first","description":"first tool","inputSchema":{"type":"object","properties":{}}},)"
        R"({"name":"second","description":"second tool","inputSchema":{"type":"object","properties":{}}}])");
}

TEST(ToolRegistryTest, CallToolAnswersEveryProblemWithAnErrorResult) {
    ToolRegistry registry;
    // This handler throws; callTool catches the exception and turns its message into an error
    // result instead of letting it propagate.
    registry.registerTool(Tool{"bad", "", "", Json::object(), [](const Json&) -> ToolResult {
                                   throw std::runtime_error("boom");
                               }});
    registry.registerTool(Tool{"echo", "", "", Json::object(), [](const Json& args) {
                                   return textResult(serializeJson(args, 0));
                               }});

    // An unknown name, a thrown exception and missing arguments are each answered with a
    // ToolResult rather than an exception.
    EXPECT_TRUE(isError(registry.callTool("nope"), "Unknown tool: nope"));
    EXPECT_TRUE(isError(registry.callTool("bad"), "Tool bad failed: boom"));
    EXPECT_TRUE(isSuccess(registry.callTool("echo"), "{}"));  // no arguments: an empty object
}

TEST(ToolRegistryTest, ToOpenAIToolsKeepsRegistrationOrderWhateverTheListOrder) {
    ToolRegistry registry;
    registry.registerTool(fixedTool("a", ""));
    registry.registerTool(fixedTool("b", ""));
    registry.registerTool(fixedTool("c", ""));

    // The filter asks for c, an unknown name, then a. The output follows registration order (a,
    // then c) and silently skips the unknown name.
    const Json chosen = registry.toOpenAITools(Names{"c", "unknown", "a"});
    EXPECT_EQ(
        serializeJson(chosen, 0),
        R"([{"type":"function","function":{"name":"a","description":"a tool","parameters":{"type":"object","properties":{}}}},)"
        R"({"type":"function","function":{"name":"c","description":"c tool","parameters":{"type":"object","properties":{}}}}])");
    // With no argument every tool is included. An empty list selects none and gives an empty array
    // rather than all tools.
    EXPECT_EQ(registry.toOpenAITools().size(), 3u);
    EXPECT_EQ(registry.toOpenAITools(Names{}), Json::array());
}

// --- The resume tools' definitions ----------------------------------------------------------

TEST(ToolDefinitionsTest, RegistersTheTwelveToolsWithTheirDescriptionsAndSchemas) {
    // createResumeTools takes a clock, so the expected definitions below are fixed against this
    // one.
    const test::FixedClock clock("2026-07-21T00:00:00.000Z");
    // The twelve tools appear in registration order. The host passed is empty ({}), which is
    // enough because listing the tools never calls the host.
    const Json expected = parse(R"([
      {"name": "read_filex", "description": "读取当前上传的用户档案（事实源）",
       "inputSchema": {"type": "object", "properties": {}}},
      {"name": "parse_jd", "description": "将职位描述文本解析为结构化摘要（本地启发式 + 原文）",
       "inputSchema": {"type": "object", "properties": {
         "jd": {"type": "string", "description": "可选，默认使用会话职位描述"}}}},
      {"name": "get_match_report", "description": "基于关键词重叠生成档案与职位描述的粗匹配报告",
       "inputSchema": {"type": "object", "properties": {}}},
      {"name": "get_resume", "description": "获取当前简历结构化文档",
       "inputSchema": {"type": "object", "properties": {}}},
      {"name": "get_section", "description": "获取指定板块",
       "inputSchema": {"type": "object", "properties": {"sectionId": {"type": "string"}},
                       "required": ["sectionId"]}},
      {"name": "apply_resume_patch",
       "description": "应用简历补丁。patch 必须含顶层 op。正确示例：{\"patch\":{\"op\":\"set_section_items\",\"sectionId\":\"<id>\",\"items\":[...]}}。也支持 set_profile / replace_section / toggle_section / set_theme / set_template / reorder_sections / replace_document。",
       "inputSchema": {"type": "object", "properties": {"patch": {
         "type": "object",
         "description": "ResumePatch，必须含 op。例：{\"op\":\"set_section_items\",\"sectionId\":\"...\",\"items\":[{\"content\":\"...\"}]}",
         "properties": {
           "op": {"type": "string", "description": "replace_document | set_theme | set_template | set_profile | replace_section | reorder_sections | toggle_section | set_section_items"},
           "sectionId": {"type": "string"},
           "items": {"type": "array", "items": {"type": "object"}},
           "profile": {"type": "object"},
           "theme": {"type": "object"},
           "templateId": {"type": "string"},
           "visible": {"type": "boolean"},
           "order": {"type": "array", "items": {"type": "string"}},
           "section": {"type": "object"},
           "document": {"type": "object"}}}},
         "required": ["patch"]}},
      {"name": "list_sections", "description": "列出简历板块及显隐",
       "inputSchema": {"type": "object", "properties": {}}},
      {"name": "reorder_sections", "description": "按 id 数组重排板块",
       "inputSchema": {"type": "object", "properties": {
         "order": {"type": "array", "items": {"type": "string"}}}, "required": ["order"]}},
      {"name": "toggle_section", "description": "显示或隐藏板块",
       "inputSchema": {"type": "object", "properties": {
         "sectionId": {"type": "string"}, "visible": {"type": "boolean"}},
         "required": ["sectionId", "visible"]}},
      {"name": "validate_resume", "description": "校验简历完整性",
       "inputSchema": {"type": "object", "properties": {}}},
      {"name": "export_pdf", "description": "触发导出 PDF（调用应用打印/另存链路）",
       "inputSchema": {"type": "object", "properties": {}}},
      {"name": "set_cover_letter", "description": "写入或替换与简历配套的求职信",
       "inputSchema": {"type": "object", "properties": {
         "recipient": {"type": "object", "properties": {
           "company": {"type": "string", "description": "目标公司"},
           "role": {"type": "string", "description": "目标岗位"},
           "person": {"type": "string", "description": "可选，收信人姓名"}},
           "required": ["company", "role"]},
         "date": {"type": "string", "description": "可选，默认今天（如 2026年7月21日）"},
         "salutation": {"type": "string", "description": "称呼，如 尊敬的招聘负责人："},
         "paragraphs": {"type": "array", "items": {"type": "string"},
                        "description": "正文段落，3 至 5 段为宜（最多 8 段），纯文本",
                        "minItems": 1, "maxItems": 8},
         "closing": {"type": "string", "description": "结尾敬语，如 此致 敬礼"},
         "signature": {"type": "string", "description": "署名：档案中的姓名"}},
         "required": ["recipient", "salutation", "paragraphs", "closing", "signature"]}}
    ])");
    // Compared as text: member order is part of what the model is shown.
    EXPECT_EQ(serializeJson(createResumeTools({}, clock).listTools()), serializeJson(expected));
}

// --- The resume tools over a fake host ---------------------------------------------------------

constexpr const char* kNow = "2026-07-21T08:00:00.000Z";

// Section a has two items, b is visible but empty, and c is hidden with one item. sectionOrder
// matches content order, and updatedAt is older than kNow, so any write shows up in meta.
const char* kResumeText = R"({
  "id": "r1",
  "content": {
    "profile": {"name": "李雷"},
    "sections": [
      {"id": "a", "type": "work", "title": "工作经历", "visible": true,
       "items": [{"company": "甲"}, {"company": "乙"}]},
      {"id": "b", "type": "project", "title": "项目经历", "visible": true, "items": []},
      {"id": "c", "type": "skill", "title": "技能", "visible": false, "items": [{"name": "Go"}]}
    ]
  },
  "layout": {"templateId": "classic", "sectionOrder": ["a", "b", "c"]},
  "theme": {"accent": "#112233"},
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"}
})";

// A complete letter with three paragraphs. The date is left out, so the tool has to fill it in
// from the clock.
const char* kLetterArguments = R"({
  "recipient": {"company": "星河数据", "role": "数据分析师"}, "salutation": "尊敬的招聘负责人：",
  "paragraphs": ["第一段。", "第二段。", "第三段。"], "closing": "此致", "signature": "李雷"})";

// Each test gets a fresh resume, archive and jd, plus a registry whose host reads these fields
// live.
class ResumeToolsTest : public ::testing::Test {
protected:
    // The arguments default to an empty object, so tools that take no arguments are called the way
    // the model would call them.
    ToolResult call(const std::string& name, const Json& args = Json::object()) {
        return tools.callTool(name, args);
    }
    // Reads the fixture's current resume, so after a tool has written, it shows the changed
    // section.
    const Json& section(std::size_t index) const { return resume["content"]["sections"][index]; }

    // clock is declared before tools because createResumeTools receives it while tools is being
    // initialised. The other fields are only read later, when the lambdas run.
    Json archive = parse(R"({"profile": {"name": "李雷"}, "sections": []})");
    std::string jd = "负责后端开发";
    ResumeDocument resume = parse(kResumeText);
    int resumeChanges = 0;
    // The export callback returns this outcome, so a test can switch it to a failure before
    // calling export_pdf.
    Result<std::string> exportOutcome = Result<std::string>::success("print-window");
    test::FixedClock clock{kNow};
    // The host has five entries: readers for archive, jd and resume, a change applier, and an
    // export action. Each reader returns its field by value at call time.
    ToolRegistry tools = createResumeTools(ResumeToolHost{
                                               [this] { return archive; },
                                               [this] { return jd; },
                                               [this] { return resume; },
                                               [this](const ResumeChange& change) {
                                                   // Behaves like a host with nothing loaded: a null
                                                   // resume refuses the change and returns false,
                                                   // leaving resumeChanges unchanged.
                                                   if (resume.is_null()) {
                                                       return false;
                                                   }
                                                   // The change maps the old document to the new one.
                                                   // The counter rises only after the change has been
                                                   // applied.
                                                   resume = change(resume);
                                                   ++resumeChanges;
                                                   return true;
                                               },
                                               [this] { return exportOutcome; },
                                           },
                                           clock);
};

// Each read tool answers serializeJson(value, 2) of exactly what the host returns, and no change
// is made.
TEST_F(ResumeToolsTest, ReadToolsAnswerWithTheWholeValueAsIndentedJson) {
    EXPECT_TRUE(isSuccess(call("read_filex"), serializeJson(archive, 2)));
    EXPECT_TRUE(isSuccess(call("get_resume"), serializeJson(resume, 2)));
    // The id "b" selects the second element of content.sections.
    EXPECT_TRUE(isSuccess(call("get_section", {{"sectionId", "b"}}), serializeJson(section(1), 2)));
    EXPECT_EQ(resumeChanges, 0);
}

// The photo stays on this machine: the model reads a marker, and a document it writes back
// with the marker keeps the photo; null removes it.
TEST_F(ResumeToolsTest, ThePhotoIsAMarkerForTheModel) {
    // A 40,000-character base64 data URL stands in as a large photo.
    const std::string photo = "data:image/jpeg;base64," + std::string(40'000, 'A');
    resume["avatarDataUrl"] = photo;
    const std::string read = call("get_resume").text();
    // The text the model reads contains no base64 data; the field holds AVATAR_MARKER instead.
    EXPECT_EQ(read.find("base64"), std::string::npos);
    Json shown = parse(read);
    EXPECT_EQ(shown["avatarDataUrl"], AVATAR_MARKER);
    EXPECT_EQ(resume["avatarDataUrl"], photo) << "reading changes nothing";

    // The model edits the copy it read and sends it back whole, with the marker still in place.
    shown["content"]["profile"]["name"] = "韩梅梅";
    const Json replace{{"op", "replace_document"}, {"document", shown}};
    ASSERT_FALSE(call("apply_resume_patch", {{"patch", replace}}).isError);
    // The marker in the incoming document is swapped back for the stored photo, and the other edit
    // still lands.
    EXPECT_EQ(resume["avatarDataUrl"], photo);
    EXPECT_EQ(resume["content"]["profile"]["name"], "韩梅梅");

    // An explicit null in the document removes the stored photo.
    shown["avatarDataUrl"] = nullptr;
    ASSERT_FALSE(
        call("apply_resume_patch", {{"patch", {{"op", "replace_document"}, {"document", shown}}}})
            .isError);
    EXPECT_TRUE(resume["avatarDataUrl"].is_null());

    // Without a photo there is nothing to keep: the marker does not become one.
    resume.erase("avatarDataUrl");
    shown["avatarDataUrl"] = AVATAR_MARKER;
    ASSERT_FALSE(
        call("apply_resume_patch", {{"patch", {{"op", "replace_document"}, {"document", shown}}}})
            .isError);
    EXPECT_FALSE(resume.contains("avatarDataUrl"));
}

TEST_F(ResumeToolsTest, ToolsWithoutTheirDocumentAnswerWithTheirTexts) {
    // With the archive null, read_filex refuses.
    archive = nullptr;
    EXPECT_TRUE(isError(call("read_filex"), "未加载档案"));
    jd = "";
    EXPECT_TRUE(isError(call("get_match_report"), "未加载档案"));  // the archive is asked first

    // Every tool that reads the resume gives the same short refusal. Arguments for all of them are
    // passed at once, so the refusal cannot come from a missing argument.
    resume = nullptr;
    for (const char* name : {"get_resume", "get_section", "list_sections", "reorder_sections",
                             "toggle_section", "validate_resume"}) {
        EXPECT_TRUE(
            isError(call(name, {{"order", Json::array()}, {"sectionId", "a"}}), "尚无简历文档"))
            << name;
    }
    // The writing tools give a longer refusal that points to initialising from the archive. The
    // change callback is never reached.
    EXPECT_TRUE(isError(call("apply_resume_patch", {{"patch", {{"op", "set_theme"}}}}),
                        "尚无简历文档，请先从档案初始化"));
    EXPECT_TRUE(isError(call("set_cover_letter", parse(kLetterArguments)),
                        "尚无简历文档，请先从档案初始化"));
    EXPECT_EQ(resumeChanges, 0);
}

TEST_F(ResumeToolsTest, GetSectionNamesTheIdItDidNotFind) {
    // The missing id is echoed back: an absent id leaves nothing after the space, and a number
    // prints as its JSON form, 5.
    EXPECT_TRUE(isError(call("get_section", {{"sectionId", "zz"}}), "未找到 section zz"));
    EXPECT_TRUE(isError(call("get_section"), "未找到 section "));
    EXPECT_TRUE(isError(call("get_section", {{"sectionId", 5}}), "未找到 section 5"));
}

TEST_F(ResumeToolsTest, ApplyResumePatchAppliesSetsAndReportsTheChange) {
    // A successful set_section_items replaces the items of section b.
    const ToolResult result = call(
        "apply_resume_patch",
        {{"patch",
          parse(R"({"op": "set_section_items", "sectionId": "b", "items": [{"name": "X"}]})")}});
    // The answer holds ok, the clock's updatedAt and the op name, in that member order and at
    // two-space indent.
    EXPECT_TRUE(isSuccess(result, "{\n  \"ok\": true,\n  \"updatedAt\": \"" + std::string(kNow) +
                                      "\",\n  \"op\": \"set_section_items\"\n}"));
    EXPECT_EQ(resumeChanges, 1);
    EXPECT_EQ(section(1)["items"], parse(R"([{"name": "X"}])"));
    // The applied change also stamps meta.updatedAt with the clock's time.
    EXPECT_EQ(resume["meta"]["updatedAt"], kNow);
}

TEST_F(ResumeToolsTest, ApplyResumePatchTakesThePatchAsTextLikeTheObject) {
    // The op is given as the key of the patch rather than in an op field. The test shows this form
    // is accepted and sets the profile name.
    const Json patch = parse(R"({"set_profile": {"name": "韩梅梅"}})");
    // The resume is restored between the two calls, so both start from the same document and their
    // outcomes can be compared exactly.
    const ResumeDocument original = resume;
    const ToolResult fromObject = call("apply_resume_patch", {{"patch", patch}});
    const ResumeDocument afterObject = resume;
    resume = original;
    // The same patch, serialised as a compact string.
    const ToolResult fromText = call("apply_resume_patch", {{"patch", serializeJson(patch, 0)}});

    // The answer text and the resulting document are identical, updatedAt included, because the
    // clock is fixed.
    EXPECT_TRUE(isSuccess(fromText, fromObject.text()));
    EXPECT_EQ(resume, afterObject);
    EXPECT_EQ(resume["content"]["profile"]["name"], "韩梅梅");
}

TEST_F(ResumeToolsTest, ApplyResumePatchRefusalsChangeNothing) {
    // A string patch is parsed first, and text that does not parse is refused with its own
    // message.
    EXPECT_TRUE(isError(call("apply_resume_patch", {{"patch", "{op: set_theme"}}),
                        "patch 字符串不是合法 JSON"));
    // A patch at the top level, without the wrapper, is a missing patch.
    EXPECT_TRUE(isError(
        call("apply_resume_patch", parse(R"({"op": "set_theme", "theme": {}})")),
        R"(patch 无效：需要对象。正确示例：{"op":"set_section_items","sectionId":"<id>","items":[]})"));
    // An object patch without an op is refused with an example of the expected shape.
    EXPECT_TRUE(isError(
        call("apply_resume_patch", {{"patch", {{"sectionId", "a"}}}}),
        R"(patch 无效：缺少 op。正确示例：{"op":"set_section_items","sectionId":"<板块id>","items":[...]})"));
    // A text holding a text goes to the normaliser, which parses it again.
    EXPECT_TRUE(isError(
        call("apply_resume_patch", {{"patch", R"("{\"op\":")"}}),
        R"(patch 无效：字符串不是合法 JSON。正确示例：{"op":"set_section_items","sectionId":"<id>","items":[]})"));
    // A known op still checks its own fields: toggle_section needs a sectionId.
    EXPECT_TRUE(isError(call("apply_resume_patch", {{"patch", {{"op", "toggle_section"}}}}),
                        "patch 缺少 sectionId"));
    // None of the refusals reached the change callback, and the document equals a fresh parse of
    // the original.
    EXPECT_EQ(resumeChanges, 0);
    EXPECT_EQ(resume, parse(kResumeText));
}

TEST_F(ResumeToolsTest, SetCoverLetterWritesTheLetterInOneChange) {
    // The answer reports the paragraph count, 3 here.
    EXPECT_TRUE(
        isSuccess(call("set_cover_letter", parse(kLetterArguments)), "已写入求职信（3 段）"));
    EXPECT_EQ(resumeChanges, 1);
    // The omitted date is filled from the fixed clock as a written date, not as the ISO timestamp.
    EXPECT_EQ(resume["coverLetter"]["date"], "2026年7月21日");
    EXPECT_EQ(resume["coverLetter"]["paragraphs"].size(), 3u);
    EXPECT_EQ(resume["meta"]["updatedAt"], kNow);
}

TEST_F(ResumeToolsTest, LetterRefusalsChangeNothing) {
    // Removes one required field from an otherwise complete letter.
    Json noClosing = parse(kLetterArguments);
    noClosing.erase("closing");
    const ToolResult refused = call("set_cover_letter", noClosing);
    EXPECT_TRUE(refused.isError);
    // The error starts with the tool name and the missing field, followed by an example. Only this
    // prefix is checked.
    EXPECT_TRUE(refused.text().starts_with("set_cover_letter 缺少 closing（文本）。正确示例：{"))
        << refused.text();
    // The patch tool does not write a letter: the letter's own tool checks it.
    EXPECT_TRUE(isError(
        call("apply_resume_patch", {{"patch", {{"op", "set_cover_letter"}, {"coverLetter", {}}}}}),
        "求职信请用 set_cover_letter 写入。"));
    // Neither refusal wrote anything.
    EXPECT_EQ(resumeChanges, 0);
    EXPECT_EQ(resume, parse(kResumeText));
}

TEST_F(ResumeToolsTest, ListSectionsFollowsContentOrderAfterAReorder) {
    // The new order leaves out "c": it stays listed, first, with its own visible flag.
    EXPECT_TRUE(isSuccess(call("reorder_sections", {{"order", {"b", "a"}}}), "reordered"));
    // One reorder is one change. layout.sectionOrder takes exactly the given list, and c is not
    // appended to it.
    EXPECT_EQ(resumeChanges, 1);
    EXPECT_EQ(resume["layout"]["sectionOrder"], Json::array({"b", "a"}));
    // list_sections walks content.sections, which the reorder also rearranged. Here c, absent from
    // the order, comes first, followed by b and a as ordered. Each entry carries id, type, title,
    // visible and itemCount.
    EXPECT_TRUE(isSuccess(call("list_sections"), serializeJson(parse(R"([
      {"id": "c", "type": "skill", "title": "技能", "visible": false, "itemCount": 1},
      {"id": "b", "type": "project", "title": "项目经历", "visible": true, "itemCount": 0},
      {"id": "a", "type": "work", "title": "工作经历", "visible": true, "itemCount": 2}
    ])"))));
}

TEST_F(ResumeToolsTest, ListSectionsLeavesAbsentFieldsOut) {
    // This section has only an id and a null visible. The absent type and title are left out, the
    // null is kept, and missing items count as 0.
    resume["content"]["sections"] = parse(R"([{"id": "x", "visible": null}])");
    EXPECT_TRUE(isSuccess(
        call("list_sections"),
        "[\n  {\n    \"id\": \"x\",\n    \"visible\": null,\n    \"itemCount\": 0\n  }\n]"));
}

TEST_F(ResumeToolsTest, ReorderSectionsRefusesAnOrderThatIsNoList) {
    // A comma-separated string is not split. It is refused as "not an array", the same way a
    // missing order is.
    EXPECT_TRUE(
        isError(call("reorder_sections", {{"order", "b,a"}}), "reorder_sections 需要 order 数组"));
    EXPECT_TRUE(isError(call("reorder_sections"), "reorder_sections 需要 order 数组"));
    EXPECT_EQ(resumeChanges, 0);
    EXPECT_EQ(resume, parse(kResumeText));
}

// One row of the toggle table. name becomes the instance name through caseName.
struct ToggleCase {
    const char* name;
    Json visible;  // null: the argument is left out
    // The flag expected on section c after the call.
    bool shown;
};

class ToolToggleSectionTest : public ResumeToolsTest,
                              public ::testing::WithParamInterface<ToggleCase> {};

// Section c starts hidden, so a true outcome proves the toggle set the flag rather than leaving it
// alone.
TEST_P(ToolToggleSectionTest, SetsTheArgumentsTruthValue) {
    Json args{{"sectionId", "c"}};
    // A null in the table leaves the key out entirely, so AbsentHides tests a missing argument,
    // not a JSON null.
    if (!GetParam().visible.is_null()) {
        args["visible"] = GetParam().visible;
    }
    EXPECT_TRUE(isSuccess(call("toggle_section", args), "toggled"));
    // The stored flag is compared with a bool, whatever the argument's type was.
    EXPECT_EQ(section(2)["visible"], GetParam().shown);
    EXPECT_EQ(resumeChanges, 1);
}

// visible is read by truthiness. The non-empty text "false" and an empty array count as true;
// false, 0, empty text and absence count as false.
const ToggleCase kToggleCases[] = {
    {"TrueShows", true, true},
    {"TextFalseShows", "false", true},
    {"ListShows", Json::array(), true},
    {"FalseHides", false, false},
    {"ZeroHides", 0, false},
    {"EmptyTextHides", "", false},
    {"AbsentHides", nullptr, false},
};

// caseName names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(Table, ToolToggleSectionTest, ::testing::ValuesIn(kToggleCases),
                         test::caseName);

TEST_F(ResumeToolsTest, ToggleSectionOfAnUnknownIdChangesOnlyTheUpdateTime) {
    // The expected document is the original with only updatedAt moved to kNow.
    ResumeDocument expected = resume;
    expected["meta"]["updatedAt"] = kNow;
    // An unknown id is not an error. The change still runs and counts once, but it touches nothing
    // except meta.
    EXPECT_TRUE(
        isSuccess(call("toggle_section", {{"sectionId", "zz"}, {"visible", true}}), "toggled"));
    EXPECT_EQ(resume, expected);
    EXPECT_EQ(resumeChanges, 1);
}

TEST_F(ResumeToolsTest, ValidateResumeListsTheDiagnostics) {
    // Only section b, visible and empty, draws a warning. Sections a and c both have items.
    EXPECT_TRUE(isSuccess(
        call("validate_resume"),
        "[\n  {\n    \"level\": \"warn\",\n    \"message\": \"板块「项目经历」无条目\"\n  }\n]"));
    // Once b is hidden its warning disappears, so hidden empty sections are not reported and the
    // list is empty.
    resume["content"]["sections"][1]["visible"] = false;
    EXPECT_TRUE(isSuccess(call("validate_resume"), "[]"));
}

TEST_F(ResumeToolsTest, ExportPdfReportsTheResultWordOrTheFailure) {
    // A success value is reported as "exported: " followed by the value.
    EXPECT_TRUE(isSuccess(call("export_pdf"), "exported: print-window"));
    // A failure's text becomes the error text unchanged.
    exportOutcome = Result<std::string>::failure("导出失败了");
    EXPECT_TRUE(isError(call("export_pdf"), "导出失败了"));

    // With a null export callback, export_pdf refuses instead of calling it.
    const ToolRegistry withoutExport = createResumeTools(
        ResumeToolHost{[] { return Json(); }, [] { return std::string(); }, [] { return Json(); },
                       [](const ResumeChange&) { return false; }, nullptr},
        clock);
    EXPECT_TRUE(isError(withoutExport.callTool("export_pdf"), "未找到简历预览"));
}

// --- parse_jd and get_match_report: which JD they read ------------------------------------------

TEST_F(ResumeToolsTest, ParseJdTakesTheJdArgumentUnlessEmptyOrNoText) {
    // With no argument, the session jd is summarised, and the answer is summarizeJd's result at
    // two-space indent.
    jd = "页面职位";
    EXPECT_TRUE(isSuccess(call("parse_jd"), serializeJson(summarizeJd(jd), 2)));
    // Returns the summary's preview field, which shows which text the tool used.
    const auto preview = [this](const Json& args) {
        return parse(call("parse_jd", args).text())["preview"];
    };
    // A non-empty string argument wins. An empty string, a non-string and a missing argument all
    // fall back to the session jd.
    EXPECT_EQ(preview({{"jd", "参数职位"}}), Json::array({"参数职位"}));
    EXPECT_EQ(preview({{"jd", ""}}), Json::array({"页面职位"}));
    EXPECT_EQ(preview({{"jd", 42}}), Json::array({"页面职位"}));
    EXPECT_EQ(preview(Json::object()), Json::array({"页面职位"}));
    // Blanks are used as given, and are empty.
    EXPECT_TRUE(isError(call("parse_jd", {{"jd", " \u3000\u00a0"}}), "职位描述为空"));
    // A session jd of only ideographic spaces is also refused as empty.
    jd = "\u3000\u3000";
    EXPECT_TRUE(isError(call("parse_jd"), "职位描述为空"));
}

TEST_F(ResumeToolsTest, GetMatchReportUsesThePagesJdOnly) {
    // The jd argument is ignored: the answer equals matchReport on the archive and the session jd,
    // even though "Rust" was passed.
    jd = "Golang 李雷";
    EXPECT_TRUE(isSuccess(call("get_match_report", {{"jd", "Rust"}}),
                          serializeJson(matchReport(archive, jd), 2)));
    jd = "\u3000\u3000";
    // Even a usable argument cannot stand in for a blank session jd.
    EXPECT_TRUE(isError(call("get_match_report", {{"jd", "Golang"}}), "职位描述为空"));
    jd = "";
    EXPECT_TRUE(isError(call("get_match_report"), "职位描述为空"));
}

// --- The tools over the shared state -----------------------------------------------------------

TEST(ToolAppStateHostTest, ToolsSeeTheLatestStateAndLeaveAVersionPerChange) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    // resumeToolHostFor reads the state at each call, so tools made before any resume exists still
    // see one that is set later.
    const ToolRegistry tools = createResumeTools(resumeToolHostFor(state), clock);
    EXPECT_TRUE(isError(tools.callTool("get_resume"), "尚无简历文档"));

    state.setResume(parse(kResumeText));  // after the tools were made
    state.setFileX(parse(R"({"profile": {}})"));
    EXPECT_TRUE(isSuccess(tools.callTool("get_resume"), serializeJson(state.resume(), 2)));
    EXPECT_TRUE(isSuccess(tools.callTool("read_filex"), serializeJson(state.fileX(), 2)));
    // Setting a resume directly does not create an undo entry.
    EXPECT_FALSE(state.canUndo());

    const ToolResult result =
        tools.callTool("apply_resume_patch",
                       {{"patch", {{"op", "set_theme"}, {"theme", {{"accent", "#445566"}}}}}});
    ASSERT_FALSE(result.isError) << result.text();
    // A tool patch goes through the state's versioned path: undo becomes possible, and the editor
    // theme follows the resume.
    EXPECT_TRUE(state.canUndo());
    EXPECT_EQ(state.resume()["theme"]["accent"], "#445566");
    EXPECT_EQ(state.editorTheme()["accent"], "#445566");
    // This host supplies no export action, so export_pdf refuses just as it does with a null
    // callback.
    EXPECT_TRUE(isError(tools.callTool("export_pdf"), "未找到简历预览"));
}

TEST(ToolAppStateHostTest, EachLetterWriteIsAVersionThatUndoTakesBack) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    const ToolRegistry tools = createResumeTools(resumeToolHostFor(state), clock);
    state.setResume(parse(kResumeText));
    ASSERT_FALSE(tools.callTool("set_cover_letter", parse(kLetterArguments)).isError);
    // The first letter is kept so it can be compared after one undo.
    const Json firstLetter = state.resume()["coverLetter"];
    Json second = parse(kLetterArguments);
    second["paragraphs"] = Json::array({"另写的一段。"});
    ASSERT_FALSE(tools.callTool("set_cover_letter", second).isError);
    EXPECT_EQ(state.resume()["coverLetter"]["paragraphs"], second["paragraphs"]);

    // Each undo takes back one set_cover_letter. The second undo reaches the document as
    // originally set, which had no letter, and nothing is left to undo.
    state.undoResume();
    EXPECT_EQ(state.resume()["coverLetter"], firstLetter);
    state.undoResume();
    EXPECT_FALSE(state.resume().contains("coverLetter"));
    EXPECT_FALSE(state.canUndo());
}

// The number at the end of a text ("名12" → 12), -1 for a text without one.
int numberIn(const Json& text, std::string_view prefix) {
    // get<std::string> requires a string. The prefix is compared and skipped by its byte size, so
    // a multibyte prefix works with substr, and std::stoi parses the digits that remain.
    const std::string value = text.get<std::string>();
    return value.starts_with(prefix) ? std::stoi(value.substr(prefix.size())) : -1;
}

// The agent's tools read, patched and set the resume outside the state's lock, so a page edit
// made in between was written over by the tool's copy.
TEST(ToolAppStateHostTest, AToolsPatchAndAPageEditRacingOnOneResumeLoseNoUpdate) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    state.setResume(parse(kResumeText));
    const ToolRegistry tools = createResumeTools(resumeToolHostFor(state), clock);
    // Each side makes this many changes, interleaved however the scheduler runs the two threads.
    constexpr int kEach = 300;

    // The agent thread renames the profile through the tool, one set_profile patch per step, while
    // the main thread retitles section a.
    std::thread agent([&] {
        for (int i = 0; i < kEach; ++i) {
            const Json rename{{"op", "set_profile"},
                              {"profile", {{"name", "名" + std::to_string(i)}}}};
            EXPECT_FALSE(tools.callTool("apply_resume_patch", {{"patch", rename}}).isError);
        }
    });
    for (int i = 0; i < kEach; ++i) {
        const Json retitle{{"kind", "text"},
                           {"target", {{"kind", "sectionTitle"}, {"sectionId", "a"}}},
                           {"text", "标题" + std::to_string(i)}};
        // Page edits go through editResume with a text target that names the section title.
        EXPECT_TRUE(state.editResume(retitle).ok());
    }
    agent.join();

    // Each change from either side must leave one version, 600 here. The current resume is then
    // appended as the final state to compare.
    std::vector<ResumeDocument> history = state.versions();
    ASSERT_EQ(history.size(), 2u * kEach) << "one version for each change";
    history.push_back(state.resume());
    // From one version to the next exactly one of the two texts moved on by one: neither
    // change ever took back the other.
    for (std::size_t at = 1; at < history.size(); ++at) {
        // Reads both counters from one document. A text without its prefix gives -1, so the
        // original name and title read as -1 and the first change moves one of them to 0.
        const auto step = [&](const ResumeDocument& resume) {
            return std::pair(numberIn(resume["content"]["profile"]["name"], "名"),
                             numberIn(resume["content"]["sections"][0]["title"], "标题"));
        };
        const auto [nameBefore, titleBefore] = step(history[at - 1]);
        const auto [name, title] = step(history[at]);
        // Between neighbouring versions the two counters move by exactly 1 in total, and one of
        // them stands still. A lost update would show up as a counter stepping back, which breaks
        // the sum.
        EXPECT_EQ((name - nameBefore) + (title - titleBefore), 1) << "version " << at;
        EXPECT_TRUE(name == nameBefore || title == titleBefore) << "version " << at;
    }
    // Both sides end on their last value, kEach - 1, which is 299.
    EXPECT_EQ(state.resume()["content"]["profile"]["name"], "名" + std::to_string(kEach - 1));
    EXPECT_EQ(state.resume()["content"]["sections"][0]["title"],
              "标题" + std::to_string(kEach - 1));
}

// One route to a new theme. name becomes the instance name; change applies the theme through that
// route.
struct ThemeRoad {
    const char* name;
    std::function<void(AppState&, const ToolRegistry&, const Json& theme)> change;
};

// The editor theme is the theme the resume made current has, whichever road made it.
class EditorThemeRoadTest : public ::testing::TestWithParam<ThemeRoad> {};

// Every route must set resume.theme and editorTheme. A single undo must also restore the original
// theme in the editor, so every route has to leave an undoable version.
TEST_P(EditorThemeRoadTest, TheEditorThemeFollowsTheResume) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    state.setResume(parse(kResumeText));
    const ToolRegistry tools = createResumeTools(resumeToolHostFor(state), clock);
    const Json theme{{"accent", "#445566"}};

    GetParam().change(state, tools, theme);
    EXPECT_EQ(state.resume()["theme"], theme);
    EXPECT_EQ(state.editorTheme(), theme);
    state.undoResume();
    EXPECT_EQ(state.editorTheme(), parse(kResumeText)["theme"]) << "an undo hands it back";
}

// Works on a copy, so the state's resume stays untouched until the route itself applies the new
// document.
Json withTheme(const ResumeDocument& resume, const Json& theme) {
    ResumeDocument themed = resume;
    themed["theme"] = theme;
    return themed;
}

// There are five routes: the tool's set_theme, the tool's replace_document, patchResume,
// replaceResumeDocument, and a theme edit through editResume.
const ThemeRoad kThemeRoads[] = {
    {"ToolSetTheme",
     [](AppState&, const ToolRegistry& tools, const Json& theme) {
         tools.callTool("apply_resume_patch", {{"patch", {{"op", "set_theme"}, {"theme", theme}}}});
     }},
    {"ToolReplaceDocument",
     [](AppState& state, const ToolRegistry& tools, const Json& theme) {
         // The document is built from state.resume() at call time, so only its theme differs from
         // the current resume.
         const Json document = withTheme(state.resume(), theme);
         tools.callTool("apply_resume_patch",
                        {{"patch", {{"op", "replace_document"}, {"document", document}}}});
     }},
    {"PatchReplaceDocument",
     [](AppState& state, const ToolRegistry&, const Json& theme) {
         const Json document = withTheme(state.resume(), theme);
         state.patchResume(Json{{"op", "replace_document"}, {"document", document}});
     }},
    {"JsonEditor",
     [](AppState& state, const ToolRegistry&, const Json& theme) {
         state.replaceResumeDocument(withTheme(state.resume(), theme));
     }},
    {"PageThemeEdit",
     [](AppState& state, const ToolRegistry&, const Json& theme) {
         // A fatal assertion is allowed here because the lambda returns void.
         ASSERT_TRUE(state.editResume(Json{{"kind", "theme"}, {"theme", theme}}).ok());
     }},
};

INSTANTIATE_TEST_SUITE_P(Table, EditorThemeRoadTest, ::testing::ValuesIn(kThemeRoads),
                         test::caseName);

TEST(ToolAppStateHostTest, ContextAndEventSinkUseTheState) {
    const test::FixedClock clock(kNow);
    AppState state(clock);
    // The jd keeps its surrounding spaces, and the context receives it untrimmed.
    state.setJd(" JD ");
    state.setTargetCompany("公司");
    state.setTargetRole("岗位");
    state.setFileX(parse(R"({"profile": {"name": "李雷"}})"));

    // agentContextFor copies jd, company, role and the archive, the archive serialised at
    // two-space indent.
    const AgentContext context = agentContextFor(state);
    EXPECT_EQ(context.jd, " JD ");
    EXPECT_EQ(context.targetCompany, "公司");
    EXPECT_EQ(context.targetRole, "岗位");
    // The state keeps archives in the shape the page trusts: a sections list is added.
    EXPECT_EQ(context.fileXJson,
              "{\n  \"profile\": {\n    \"name\": \"李雷\"\n  },\n  \"sections\": []\n}");

    // agentLogSink returns a callable that appends each event it receives to the state's log,
    // which here then holds exactly that one event.
    agentLogSink(state)(messageEvent("status", "准备处理需求"));
    ASSERT_EQ(state.agentLog().size(), 1u);
    EXPECT_EQ(state.agentLog()[0], messageEvent("status", "准备处理需求"));
}

}  // namespace
}  // namespace kestrova
