/*
 * Defines the fixed catalogue of skills and picks skills for a user message. routeSkills maps
 * keywords in the lower-cased message to skill ids. findSkills turns those ids into pointers into
 * SKILLS, toolWhitelist merges the tools those skills may call, and composeSystem builds the
 * system prompt from the skills and the session context. Shared prompt blocks are reused inside
 * several skills' prompts, and each merged list keeps first-seen order without duplicates through
 * appendOnce.
 */
#include "agent/skills.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>

#include "util/text.hpp"

namespace kestrova {
namespace {

// Prompt blocks shared by several skills. Each is a few lines joined by line feeds, with
// no line feed at its end.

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

const std::string kRelevanceRule =
    R"~(档案中经历可能很全，但写入简历时必须严格按目标公司/岗位/职位描述筛选：只保留相关板块与要点；无关内容应删减 items 或 toggle_section 隐藏，禁止为凑版面保留无关经历。严禁编造档案中没有的事实。)~";

const std::string kPatchFormHint = R"~(调用 apply_resume_patch 时，patch 必须含顶层字段 op，例如：
{"op":"set_section_items","sectionId":"<从 get_resume 取得的板块 id>","items":[...]}
禁止写成 {"set_section_items":{"id":"...","items":[...]}}。)~";

const std::string kCustomItemExample =
    R"~(自定义条目示例：{"leftBold":"活动名","rightPlain":"2024.05","leftPlain":"职责说明","bullets":["成果1","成果2"]})~";

// The parts as lines of one text.
std::string lines(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (std::string_view part : parts) {
        text.append(part).append("\n");
    }
    text.pop_back();
    return text;
}

// Each entry gives the id, two display texts, the allowed tool names and the system prompt. Tool
// names must match those registered by createResumeTools for the whitelist to mean anything.
std::vector<Skill> makeSkills() {
    return {
        {"jd_analyze",
         "职位分析",
         "解析职位描述：硬性条件、关键词、职责优先级",
         {"parse_jd"},
         "你是简历顾问。请调用 parse_jd 解析职位描述，提取硬性要求、优先技能与职责重点。"
         "不要编造职位描述中没有的要求。"},
        {"profile_match",
         "档案匹配",
         "对比档案与职位描述，输出亮点与缺口",
         {"read_filex", "get_match_report"},
         "你是匹配分析师。先 read_filex 再 "
         "get_match_report。指出与职位对齐的亮点与应排除的无关经历。" +
             kRelevanceRule},
        {"resume_style_car",
         "CAR 文风约束",
         "CAR 写法与反 AI 痕迹等风格规则",
         {"get_resume", "apply_resume_patch"},
         lines({kWritingRules, kPatchFormHint, kCustomItemExample})},
        {"resume_generate",
         "简历生成",
         "根据档案与职位描述生成模块化简历内容",
         {"read_filex", "parse_jd", "get_resume", "apply_resume_patch", "list_sections",
          "toggle_section"},
         lines({"你是专业中文简历写手。基于档案事实与职位要求生成/改写简历。", kWritingRules,
                kRelevanceRule, kPatchFormHint, kCustomItemExample,
                "优先 section 级 set_section_items / replace_section / set_profile / "
                "toggle_section。",
                "完成后：1) 简要说明改动 2) 给出启发性提示帮助用户发掘更多真实亮点。"})},
        {"bullet_rewrite",
         "要点改写",
         "量化并岗位对齐改写经历/项目要点",
         {"get_resume", "get_section", "apply_resume_patch"},
         lines({"改写要点。" + kWritingRules, kPatchFormHint,
                "不得新增虚假经历。完成后给启发性提示。"})},
        {"section_manage",
         "板块管理",
         "增删显隐重排板块",
         {"list_sections", "reorder_sections", "toggle_section", "get_resume"},
         "按用户意图调整板块顺序或显隐。先 list_sections 再操作。无关岗位的板块应隐藏。"},
        {"tone_adjust",
         "语气调整",
         "调整语气、长度或中英风格",
         {"get_resume", "apply_resume_patch"},
         lines({"按用户要求调整，保持事实不变。" + kWritingRules, kPatchFormHint})},
        {"export_assist",
         "导出助手",
         "导出前校验并协助导出 PDF",
         {"validate_resume", "export_pdf"},
         "先 validate_resume，若有 error 级别问题先告知用户；用户确认后再 export_pdf。"},
        {"cover_letter",
         "求职信",
         "根据档案事实与职位要求写一页求职信",
         {"read_filex", "parse_jd", "get_resume", "set_cover_letter"},
         lines({"你是求职信写手。先 read_filex 读取档案事实，再 parse_jd 取得职位描述的主要要求，"
                "get_resume 了解当前简历的语言与侧重。",
                "写一封不超过一页的求职信，写给目标公司的目标岗位：正文 3 至 5 段短段落，"
                "每段把职位描述的一项主要要求对应到档案中的证据（经历、项目、数字），"
                "名称与数字照档案原样写出。",
                "使用简历所用的语言。严禁写入档案中没有的事实；档案未体现的要求不要声称具备。"
                "语气冷静、具体，不写空泛的自我评价，不用 Markdown 与符号装饰。",
                "不知道收信人姓名时，称呼写「尊敬的招聘负责人：」；署名用档案中的姓名。"
                "只用 set_cover_letter 写入求职信，不要改动简历本身。",
                "完成后用一两句话告诉用户这封信覆盖了职位的哪些要求。"})},
    };
}

// One routing test: when the lower-cased message contains any keyword, the skills follow.
struct Route {
    std::vector<std::string_view> keywords;
    std::vector<std::string_view> skills;
};

const std::vector<Route>& routes() {
    // Every route is tested, and all that match add their skills in table order. "Generate a PDF"
    // lower-cases to contain "generate" and "pdf", giving resume_generate, resume_style_car,
    // export_assist.
    static const std::vector<Route> table = {
        {{"生成", "重写整", "重新生成", "generate"}, {"resume_generate", "resume_style_car"}},
        {{"jd", "岗位", "职位", "匹配", "分析", "公司"},
         {"jd_analyze", "profile_match", "resume_generate", "resume_style_car"}},
        {{"改写", "要点", "bullet", "量化", "微调", "精确"},
         {"bullet_rewrite", "resume_style_car"}},
        {{"板块", "顺序", "隐藏", "显示", "排序"}, {"section_manage"}},
        {{"语气", "简洁", "详细", "英文", "中文", "缩短", "加长"},
         {"tone_adjust", "resume_style_car"}},
        {{"导出", "pdf", "检查", "校验"}, {"export_assist"}},
        {{"自定义"}, {"resume_generate", "resume_style_car"}},
        {{"求职信", "自荐信", "cover letter"}, {"cover_letter"}},
    };
    return table;
}

// Used only when no route matched, so a message with no keyword still gets the writing skills.
const std::vector<std::string_view> kUnroutedSkills = {"resume_generate", "resume_style_car",
                                                       "bullet_rewrite"};

// The tools every request but a pure export request may use.
const std::array<std::string_view, 3> kBaseTools = {"get_resume", "apply_resume_patch",
                                                    "list_sections"};

// The system message around its placeholders; the model reads the whole archive through
// read_filex, so the message carries only its start.
constexpr std::string_view kSystemOpening =
    R"~(你是 Kestrova 的简历 Agent，通过工具修改结构化简历，禁止编造用户经历。
档案鼓励写尽，但写入简历时必须严格按目标公司/岗位/职位描述筛选相关内容，排除无关经历。

对用户可见回复：禁止 Markdown 与符号装饰（不要用 #、*、-、` 等）；口语化中文；结构性信息只用「1. 2. 3.」列点。工具调用协议格式不受此限制。

)~";
constexpr std::string_view kSystemClosing =
    R"~(apply_resume_patch 的 patch 必须含顶层 op，例如 {"op":"set_section_items","sectionId":"...","items":[]}。

若模型不支持原生 tool calling，请用以下格式调用工具：
```tool_call
{"name":"tool_name","arguments":{}}
```
)~";
// Limit on the archive text embedded in the prompt, counted in UTF-16 code units as utf16Cut
// measures it.
constexpr std::size_t kArchiveExcerptUnits = 12000;
constexpr std::string_view kNotGiven = "(未提供)";

// Only the keywords' ASCII letters can differ in case: every keyword is lower-case ASCII or
// Chinese, and no other character lower-cases into one of their letters.
std::string lowerAscii(std::string_view text) {
    // Multibyte UTF-8 bytes all lie outside 'A' to 'Z', so Chinese text passes through unchanged
    // while ASCII letters such as "PDF" or "JD" become lower-case.
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lowered;
}

template <class Names>
void appendOnce(std::vector<std::string>& list, const Names& names) {
    // A linear search per name keeps the first occurrence and its position. A later duplicate is
    // dropped rather than moved.
    for (const auto& name : names) {
        if (std::find(list.begin(), list.end(), name) == list.end()) {
            list.emplace_back(name);
        }
    }
}

std::string_view orNotGiven(const std::string& field) {
    // Empty context fields show a placeholder, so the prompt never has a label followed by
    // nothing.
    return field.empty() ? kNotGiven : std::string_view(field);
}

std::string skillBlock(const Skill& skill) {
    std::string tools;
    for (const std::string& tool : skill.tools) {
        // The separator goes only between names: {"get_resume","export_pdf"} gives "get_resume,
        // export_pdf".
        tools += tools.empty() ? "" : ", ";
        tools += tool;
    }
    return "### Skill: " + skill.id + "\n" + skill.systemPrompt + "\nAllowed tools: " + tools;
}

}  // namespace

const std::vector<Skill> SKILLS = makeSkills();

const Skill* findSkill(std::string_view id) {
    const auto found =
        std::find_if(SKILLS.begin(), SKILLS.end(), [id](const Skill& s) { return s.id == id; });
    // The pointer refers into the static SKILLS vector, so it stays valid for the program's
    // lifetime. An unknown id gives null.
    return found == SKILLS.end() ? nullptr : &*found;
}

SkillList findSkills(const std::vector<std::string>& ids) {
    SkillList skills;
    for (const std::string& id : ids) {
        // Unknown ids are skipped, so the result can be shorter than ids.
        if (const Skill* skill = findSkill(id)) {
            skills.push_back(skill);
        }
    }
    return skills;
}

std::vector<std::string> routeSkills(std::string_view message) {
    const std::string lowered = lowerAscii(message);
    std::vector<std::string> ids;
    for (const Route& route : routes()) {
        const bool matches = std::any_of(
            route.keywords.begin(), route.keywords.end(),
            [&](std::string_view word) { return lowered.find(word) != std::string::npos; });
        if (matches) {
            appendOnce(ids, route.skills);
        }
    }
    if (ids.empty()) {
        appendOnce(ids, kUnroutedSkills);
    }
    return ids;
}

std::vector<std::string> toolWhitelist(const SkillList& skills) {
    std::vector<std::string> tools;
    for (const Skill* skill : skills) {
        appendOnce(tools, skill->tools);
    }
    // The base tools are left out only when the list is non-empty and every skill is
    // export_assist. [export_assist] allows just validate_resume and export_pdf, while adding
    // tone_adjust also brings get_resume, apply_resume_patch and list_sections.
    const bool exportOnly =
        !skills.empty() && std::all_of(skills.begin(), skills.end(), [](const Skill* skill) {
            return skill->id == "export_assist";
        });
    if (!exportOnly) {
        appendOnce(tools, kBaseTools);
    }
    return tools;
}

std::string composeSystem(const SkillList& skills, const AgentContext& context) {
    std::string blocks;
    for (const Skill* skill : skills) {
        blocks += blocks.empty() ? "" : "\n\n";
        blocks += skillBlock(*skill);
    }
    // The prompt is built in a fixed order: opening, target company, role and JD, the archive
    // excerpt, the skill blocks separated by blank lines, and the tool-call closing.
    std::string text(kSystemOpening);
    text.append("目标公司：").append(orNotGiven(context.targetCompany)).append("\n");
    text.append("目标岗位：").append(orNotGiven(context.targetRole)).append("\n");
    text.append("职位描述：\n").append(orNotGiven(context.jd)).append("\n\n");
    text.append("当前档案（事实源，只读优先）：\n");
    // Only the archive's first kArchiveExcerptUnits UTF-16 units are embedded. Anything beyond
    // that reaches the model only through read_filex.
    text.append(utf16Cut(context.fileXJson, kArchiveExcerptUnits)).append("\n\n");
    text.append(blocks).append("\n\n");
    text.append(kSystemClosing);
    return text;
}

}  // namespace kestrova
