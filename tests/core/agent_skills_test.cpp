/*
 * Checks the agent's skill layer against exact expectations. The tests cover the skill table
 * record by record, the order in which keyword routing picks skills, and the tool allow-list built
 * from the chosen skills plus a small base set. They also cover the system message that
 * `composeSystem` assembles from the skills and an `AgentContext`, including how it cuts the
 * archive at 12,000 UTF-16 code units. Parameterised tables feed `TestWithParam` suites, named
 * through `test::caseName`. The prompt constants are shared by several table rows, so changing one
 * changes every skill that embeds it.
 */
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "agent/resume_tools.hpp"
#include "agent/skills.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using Names = std::vector<std::string>;

// The prompt blocks as the model must read them, character for character.
const std::string kWritingRules = R"~(写作规范（必须遵守）：
1. CAR（Challenge-Action-Result）融合写法。
2. 文风冷静克制、逻辑严密，像技术报告摘要，禁止自我表扬语气。多用因果逻辑词（鉴于、基于、为了应对）。每段工作经历保留 3-4 条最具杀伤力的要点，宁缺毋滥。
3. 将 JD 专有名词自然嵌入且逻辑连贯，禁止生硬堆砌；无关经历压缩至 1 行或删除。
4. 禁止三段式排比；句式长短交替。嵌入 1-2 个约束状语（如预算/人数/工期限制）。删除「极大地/非常/彻底地」等程度副词，用客观数据替代。
5. 不夸大，严格符合档案，并尽力发掘真实优势。
6. 可在用户明确要求下对极少量内容做精确微调，其余事实不变。
7. 自定义板块条目只能使用四字段：leftBold（左加粗）、rightPlain（右非粗）、leftPlain（左非粗）、bullets（字符串数组列表）。可部分出现；若格式错误须修复为该结构。
8. 每次修改完成后，用简短「启发」段落提示用户还可补充的亮点（基于岗位与档案），不要编造。
9. 对用户可见回复禁止 Markdown/符号装饰，口语化中文；结构性信息只用「1. 2. 3.」列点。)~";

// Appended directly to profile_match's prompt. In resume_generate it follows the writing rules and
// a newline.
const std::string kRelevanceRule =
    R"~(档案中经历可能很全，但写入简历时必须严格按目标公司/岗位/职位描述筛选：只保留相关板块与要点；无关内容应删减 items 或 toggle_section 隐藏，禁止为凑版面保留无关经历。严禁编造档案中没有的事实。)~";

// Shows the one accepted shape, with "op" at the top level, and forbids the shape that nests the
// operation name as a key.
const std::string kPatchFormHint = R"~(调用 apply_resume_patch 时，patch 必须含顶层字段 op，例如：
{"op":"set_section_items","sectionId":"<从 get_resume 取得的板块 id>","items":[...]}
禁止写成 {"set_section_items":{"id":"...","items":[...]}}。)~";

const std::string kCustomItemExample =
    R"~(自定义条目示例：{"leftBold":"活动名","rightPlain":"2024.05","leftPlain":"职责说明","bullets":["成果1","成果2"]})~";

// `findSkills` silently drops unknown ids (see the order test), so the size check catches a
// mistyped id in a test table.
SkillList skillsOf(const Names& ids) {
    SkillList skills = findSkills(ids);
    EXPECT_EQ(skills.size(), ids.size()) << "an id names no skill";
    return skills;
}

Names idsOf(const SkillList& skills) {
    Names ids;
    for (const Skill* skill : skills) {
        ids.push_back(skill->id);
    }
    return ids;
}

// --- The skill table -----------------------------------------------------------------------

struct SkillCase {
    const char* name;
    Skill skill;
};

class SkillTableTest : public ::testing::TestWithParam<SkillCase> {};

// Looks the skill up by id, then compares name, description, tools and the full prompt, so any
// edit to the table text fails here.
TEST_P(SkillTableTest, HoldsTheRecordAndItsPromptExactly) {
    const Skill& expected = GetParam().skill;
    const Skill* skill = findSkill(expected.id);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->name, expected.name);
    EXPECT_EQ(skill->description, expected.description);
    EXPECT_EQ(skill->tools, expected.tools);
    EXPECT_EQ(skill->systemPrompt, expected.systemPrompt);
}

// Eight of the nine skills are listed here. cover_letter is checked on its own below, by fragments
// only.
const SkillCase kSkillCases[] = {
    {"JdAnalyze",
     {"jd_analyze",
      "职位分析",
      "解析职位描述：硬性条件、关键词、职责优先级",
      {"parse_jd"},
      "你是简历顾问。请调用 parse_jd "
      "解析职位描述，提取硬性要求、优先技能与职责重点。不要编造职位描述中没有的要求。"}},
    // The relevance rule follows on the same line.
    {"ProfileMatch",
     {"profile_match",
      "档案匹配",
      "对比档案与职位描述，输出亮点与缺口",
      {"read_filex", "get_match_report"},
      "你是匹配分析师。先 read_filex 再 "
      "get_match_report。指出与职位对齐的亮点与应排除的无关经历。" +
          kRelevanceRule}},
    {"ResumeStyleCar",
     {"resume_style_car",
      "CAR 文风约束",
      "CAR 写法与反 AI 痕迹等风格规则",
      {"get_resume", "apply_resume_patch"},
      kWritingRules + "\n" + kPatchFormHint + "\n" + kCustomItemExample}},
    {"ResumeGenerate",
     {"resume_generate",
      "简历生成",
      "根据档案与职位描述生成模块化简历内容",
      {"read_filex", "parse_jd", "get_resume", "apply_resume_patch", "list_sections",
       "toggle_section"},
      "你是专业中文简历写手。基于档案事实与职位要求生成/改写简历。\n" + kWritingRules + "\n" +
          kRelevanceRule + "\n" + kPatchFormHint + "\n" + kCustomItemExample +
          "\n优先 section 级 set_section_items / replace_section / set_profile / toggle_section。"
          "\n完成后：1) 简要说明改动 2) 给出启发性提示帮助用户发掘更多真实亮点。"}},
    // The writing rules follow on the first line.
    {"BulletRewrite",
     {"bullet_rewrite",
      "要点改写",
      "量化并岗位对齐改写经历/项目要点",
      {"get_resume", "get_section", "apply_resume_patch"},
      "改写要点。" + kWritingRules + "\n" + kPatchFormHint +
          "\n不得新增虚假经历。完成后给启发性提示。"}},
    {"SectionManage",
     {"section_manage",
      "板块管理",
      "增删显隐重排板块",
      {"list_sections", "reorder_sections", "toggle_section", "get_resume"},
      "按用户意图调整板块顺序或显隐。先 list_sections 再操作。无关岗位的板块应隐藏。"}},
    {"ToneAdjust",
     {"tone_adjust",
      "语气调整",
      "调整语气、长度或中英风格",
      {"get_resume", "apply_resume_patch"},
      "按用户要求调整，保持事实不变。" + kWritingRules + "\n" + kPatchFormHint}},
    {"ExportAssist",
     {"export_assist",
      "导出助手",
      "导出前校验并协助导出 PDF",
      {"validate_resume", "export_pdf"},
      "先 validate_resume，若有 error 级别问题先告知用户；用户确认后再 export_pdf。"}},
};

INSTANTIATE_TEST_SUITE_P(Table, SkillTableTest, ::testing::ValuesIn(kSkillCases), test::caseName);

// Only key fragments of this prompt are pinned: its own tool, the greeting line, the paragraph
// count and a reference to the archive.
TEST(SkillTableTest, TheCoverLetterSkillWritesThroughItsOwnTool) {
    const Skill* skill = findSkill("cover_letter");
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->name, "求职信");
    EXPECT_EQ(skill->description, "根据档案事实与职位要求写一页求职信");
    EXPECT_EQ(skill->tools, (Names{"read_filex", "parse_jd", "get_resume", "set_cover_letter"}));
    for (const char* rule : {"set_cover_letter", "尊敬的招聘负责人：", "3 至 5 段", "档案"}) {
        EXPECT_NE(skill->systemPrompt.find(rule), std::string::npos) << rule;
    }
}

// `SKILLS` holds nine entries in this fixed order. Lookup is case-sensitive, the empty id finds
// nothing, and `findSkills` keeps the requested order while dropping unknown ids.
TEST(SkillTableOrderTest, ListsTheNineSkillsInBlockOrder) {
    Names ids;
    for (const Skill& skill : SKILLS) {
        ids.push_back(skill.id);
    }
    EXPECT_EQ(ids, (Names{"jd_analyze", "profile_match", "resume_style_car", "resume_generate",
                          "bullet_rewrite", "section_manage", "tone_adjust", "export_assist",
                          "cover_letter"}));
    EXPECT_EQ(findSkill("Export_Assist"), nullptr);
    EXPECT_EQ(findSkill(""), nullptr);
    EXPECT_EQ(idsOf(findSkills({"tone_adjust", "nope", "jd_analyze"})),
              (Names{"tone_adjust", "jd_analyze"}));
}

// --- Routing -------------------------------------------------------------------------------

struct RouteCase {
    const char* name;
    const char* message;
    Names skills;
};

class SkillRoutingTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(SkillRoutingTest, RoutesTheMessageToItsSkillsInOrder) {
    EXPECT_EQ(routeSkills(GetParam().message), GetParam().skills);
}

// Routing yields ids in a fixed order with no repeats. Messages with no keyword, including the
// empty one, get resume_generate, resume_style_car and bullet_rewrite. A job or company keyword
// gives jd_analyze, profile_match, resume_generate and resume_style_car; "按职位写求职信" takes that list
// and adds cover_letter at the end.
const RouteCase kRouteCases[] = {
    {"QuantifyBullets", "把要点量化一下", {"bullet_rewrite", "resume_style_car"}},
    {"ExportPdf", "导出PDF", {"export_assist"}},
    // Tests 1 and 2 match; repeats keep their first place.
    {"GenerateFromJd",
     "帮我根据JD生成",
     {"resume_generate", "resume_style_car", "jd_analyze", "profile_match"}},
    {"NoKeyword", "你好", {"resume_generate", "resume_style_car", "bullet_rewrite"}},
    {"EmptyMessage", "", {"resume_generate", "resume_style_car", "bullet_rewrite"}},
    {"SectionOrder", "调整板块顺序", {"section_manage"}},
    {"CapitalsMatchLowerCaseKeywords",
     "GENERATE a BULLET",
     {"resume_generate", "resume_style_car", "bullet_rewrite"}},
    {"CompanyMeansJd",
     "针对这家公司",
     {"jd_analyze", "profile_match", "resume_generate", "resume_style_car"}},
    {"ToneInEnglish", "改成英文", {"tone_adjust", "resume_style_car"}},
    {"CheckBeforeExport", "检查一下", {"export_assist"}},
    // Tests 4 and 7, in test order.
    {"CustomSection", "自定义板块", {"section_manage", "resume_generate", "resume_style_car"}},
    {"HideAndShorten", "隐藏爱好并缩短", {"section_manage", "tone_adjust", "resume_style_car"}},
    // Keywords are found inside longer words.
    {"KeywordInsideAWord", "regenerated", {"resume_generate", "resume_style_car"}},
    // Test 8, the letter's own: alone it routes to the letter alone, after the others.
    {"CoverLetterButton", "写求职信", {"cover_letter"}},
    {"SelfRecommendation", "帮我写封自荐信", {"cover_letter"}},
    {"CoverLetterInEnglish", "Draft a Cover Letter", {"cover_letter"}},
    {"CoverLetterForTheJob",
     "按职位写求职信",
     {"jd_analyze", "profile_match", "resume_generate", "resume_style_car", "cover_letter"}},
};

INSTANTIATE_TEST_SUITE_P(Table, SkillRoutingTest, ::testing::ValuesIn(kRouteCases), test::caseName);

// --- The tool allow-list ----------------------------------------------------------------

struct WhitelistCase {
    const char* name;
    Names skills;
    Names tools;
};

class SkillToolWhitelistTest : public ::testing::TestWithParam<WhitelistCase> {};

// The expected lists show the rule: each skill's tools in order of first appearance, then
// get_resume, apply_resume_patch and list_sections where missing. export_assist alone gets no base
// tools.
TEST_P(SkillToolWhitelistTest, CollectsTheSkillsToolsAndTheBaseTools) {
    EXPECT_EQ(toolWhitelist(skillsOf(GetParam().skills)), GetParam().tools);
}

// Worked example for UnroutedMessage: resume_generate gives six tools, resume_style_car adds none
// new, and bullet_rewrite adds get_section. All three base tools are already present, giving seven
// tools.
const WhitelistCase kWhitelistCases[] = {
    {"ExportAloneGetsNothingMore", {"export_assist"}, {"validate_resume", "export_pdf"}},
    {"ExportTwiceIsStillExportAlone",
     {"export_assist", "export_assist"},
     {"validate_resume", "export_pdf"}},
    {"ExportWithOthersGetsTheBaseTools",
     {"section_manage", "export_assist"},
     {"list_sections", "reorder_sections", "toggle_section", "get_resume", "validate_resume",
      "export_pdf", "apply_resume_patch"}},
    {"UnroutedMessage",
     {"resume_generate", "resume_style_car", "bullet_rewrite"},
     {"read_filex", "parse_jd", "get_resume", "apply_resume_patch", "list_sections",
      "toggle_section", "get_section"}},
    {"SectionManageGainsPatching",
     {"section_manage"},
     {"list_sections", "reorder_sections", "toggle_section", "get_resume", "apply_resume_patch"}},
    {"FullGeneration",
     {"jd_analyze", "profile_match", "resume_generate", "resume_style_car"},
     {"parse_jd", "read_filex", "get_match_report", "get_resume", "apply_resume_patch",
      "list_sections", "toggle_section"}},
    {"NoSkills", {}, {"get_resume", "apply_resume_patch", "list_sections"}},
    {"CoverLetter",
     {"cover_letter"},
     {"read_filex", "parse_jd", "get_resume", "set_cover_letter", "apply_resume_patch",
      "list_sections"}},
};

INSTANTIATE_TEST_SUITE_P(Table, SkillToolWhitelistTest, ::testing::ValuesIn(kWhitelistCases),
                         test::caseName);

TEST(SkillToolWhitelistDefinitionsTest, AreSentInRegistrationOrder) {
    const test::FixedClock clock("2026-07-21T00:00:00.000Z");
    // Only the definitions are read here, so no archive or state is needed and an empty first
    // argument is passed.
    const ToolRegistry tools = createResumeTools({}, clock);
    // The definitions come back in the registry's registration order, not in allow-list order:
    // get_section is last in the whitelist but lands after get_resume here.
    const Json definitions = tools.toOpenAITools(toolWhitelist(skillsOf(routeSkills("你好"))));
    Names names;
    for (const Json& definition : definitions) {
        names.push_back(definition["function"]["name"].get<std::string>());
    }
    EXPECT_EQ(names, (Names{"read_filex", "parse_jd", "get_resume", "get_section",
                            "apply_resume_patch", "list_sections", "toggle_section"}));
}

// --- The system message ----------------------------------------------------------------------

TEST(SkillComposeSystemTest, WritesTheWholeMessageByteForByte) {
    // The fields, in order, are the job description, the archive, the target company and the
    // target role. The next test confirms this by placing each value by position.
    const AgentContext context{"负责后端开发\n熟悉 Go", R"({"profile": {}})", "星辰科技",
                               "后端工程师"};
    // Layout: fixed preamble, reply rules, the target lines and JD, the archive, and one block per
    // skill. Each block's "Allowed tools" line lists that skill's own tools, not the merged
    // whitelist. The blocks are followed by a short patch hint and the fenced fallback format for
    // models without native tool calls.
    const std::string expected =
        "你是 Kestrova 的简历 Agent，通过工具修改结构化简历，禁止编造用户经历。\n"
        "档案鼓励写尽，但写入简历时必须严格按目标公司/岗位/职位描述筛选相关内容，排除无关经历。\n"
        "\n"
        "对用户可见回复：禁止 Markdown 与符号装饰（不要用 #、*、-、` 等）；口语化中文；"
        "结构性信息只用「1. 2. 3.」列点。工具调用协议格式不受此限制。\n"
        "\n"
        "目标公司：星辰科技\n"
        "目标岗位：后端工程师\n"
        "职位描述：\n"
        "负责后端开发\n"
        "熟悉 Go\n"
        "\n"
        "当前档案（事实源，只读优先）：\n"
        "{\"profile\": {}}\n"
        "\n"
        "### Skill: jd_analyze\n"
        "你是简历顾问。请调用 parse_jd 解析职位描述，提取硬性要求、优先技能与职责重点。"
        "不要编造职位描述中没有的要求。\n"
        "Allowed tools: parse_jd\n"
        "\n"
        "### Skill: section_manage\n"
        "按用户意图调整板块顺序或显隐。先 list_sections 再操作。无关岗位的板块应隐藏。\n"
        "Allowed tools: list_sections, reorder_sections, toggle_section, get_resume\n"
        "\n"
        "apply_resume_patch 的 patch 必须含顶层 op，例如 "
        "{\"op\":\"set_section_items\",\"sectionId\":\"...\",\"items\":[]}。\n"
        "\n"
        "若模型不支持原生 tool calling，请用以下格式调用工具：\n"
        "```tool_call\n"
        "{\"name\":\"tool_name\",\"arguments\":{}}\n"
        "```\n";
    EXPECT_EQ(composeSystem(skillsOf({"jd_analyze", "section_manage"}), context), expected);
}

TEST(SkillComposeSystemTest, CarriesEachSkillsPromptWhole) {
    const SkillList skills = skillsOf({"bullet_rewrite", "resume_style_car"});
    // With an empty context, the test looks only for the run from the first skill header through
    // to the start of the closing patch hint.
    const std::string system = composeSystem(skills, AgentContext{});
    // Blocks keep the requested order and are separated by a blank line. The patch hint follows
    // the last one after another blank line.
    const std::string blocks = "\n\n### Skill: bullet_rewrite\n" + skills[0]->systemPrompt +
                               "\nAllowed tools: get_resume, get_section, apply_resume_patch\n\n"
                               "### Skill: resume_style_car\n" +
                               skills[1]->systemPrompt +
                               "\nAllowed tools: get_resume, apply_resume_patch\n\n"
                               "apply_resume_patch 的 patch";
    EXPECT_NE(system.find(blocks), std::string::npos) << system;
}

TEST(SkillComposeSystemTest, MarksEmptyFieldsAndKeepsBlankOnesAsTyped) {
    // A field counts as missing only when it is empty. Each missing field prints a fixed
    // placeholder in its place.
    const std::string empty = composeSystem({}, AgentContext{});
    EXPECT_NE(empty.find("\n目标公司：(未提供)\n目标岗位：(未提供)\n职位描述：\n(未提供)\n\n"),
              std::string::npos)
        << empty;
    // Whitespace-only values, including an ideographic space, are inserted exactly as given,
    // neither trimmed nor replaced by the placeholder.
    const std::string blank = composeSystem({}, AgentContext{" \n", "", "\u3000", " "});
    EXPECT_NE(blank.find("\n目标公司：\u3000\n目标岗位： \n职位描述：\n \n\n\n"), std::string::npos)
        << blank;
}

TEST(SkillComposeSystemTest, InsertsFieldsLiterallyWithoutReadingPlaceholdersInThem) {
    // Values that look like template placeholders stay literal. Inserting one field never causes
    // another field's text to be substituted into it.
    const AgentContext context{"{archive} {skills}", "{jd}", "{targetRole}", "R"};
    const std::string system = composeSystem(skillsOf({"export_assist"}), context);
    EXPECT_NE(system.find("目标公司：{targetRole}\n目标岗位：R\n职位描述：\n{archive} {skills}\n\n"
                          "当前档案（事实源，只读优先）：\n{jd}\n\n### Skill: export_assist\n"),
              std::string::npos)
        << system;
}

// The archive is cut at 12,000 UTF-16 code units, and a surrogate pair crossing the cut is dropped
// whole. Here 11,999 one-unit characters are followed by the emoji at units 11,999 and 12,000, so
// only those 11,999 are kept.
TEST(SkillComposeSystemTest, KeepsOnlyTheFirst12000CodeUnitsOfTheArchive) {
    // 30,000 units: "档" is one unit, the emoji two; it would be cut in half at 12,000.
    std::string archive;
    for (int i = 0; i < 11999; ++i) {
        archive += i % 2 == 0 ? "a" : "档";
    }
    archive += "\U0001F600";
    // `utf16Length` counts code units, not bytes; "档" takes three UTF-8 bytes but one unit. The
    // padding brings the total to exactly 30,000.
    archive += std::string(30000 - utf16Length(archive), 'x');
    ASSERT_EQ(utf16Length(archive), 30000u);
    const std::string system = composeSystem({}, AgentContext{"", archive, "", ""});
    const std::string head = archive.substr(0, archive.find("\U0001F600"));
    // With no skills, the truncated archive is followed directly by blank lines and then the patch
    // hint.
    EXPECT_NE(system.find("当前档案（事实源，只读优先）：\n" + head + "\n\n\n\napply_resume_patch"),
              std::string::npos);

    // With exactly 12,000 one-unit characters followed by "c", all 12,000 are kept and only the
    // "c" is cut, directly before the blank line that follows the archive.
    const std::string exact(12000, 'b');
    EXPECT_NE(
        composeSystem({}, AgentContext{"", exact + "c", "", ""}).find("：\n" + exact + "\n\n"),
        std::string::npos);
}

}  // namespace
}  // namespace kestrova
