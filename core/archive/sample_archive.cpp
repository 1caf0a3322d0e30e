/*
 * Builds the built-in sample archive's text at compile time. The readable sample is written with
 * LF line ends, and constexpr helpers count its line feeds and copy it into a fixed-size array,
 * putting a CR before each LF. The only thing exported is a string view over that array. The
 * array's size has to be known before the copy runs, so the counting step must come first.
 */
#include "archive/sample_archive.hpp"

#include <array>
#include <cstddef>

namespace kestrova {
namespace {

// Written with LF here; the stored text has CR LF line ends (made at compile time below).
constexpr std::string_view kSampleWithLf = R"json({
  "schemaVersion": "1.0",
  "meta": {
    "createdAt": "2026-07-21T00:00:00.000Z",
    "updatedAt": "2026-07-21T00:00:00.000Z",
    "locale": "zh-CN"
  },
  "profile": {
    "name": "姓名",
    "gender": "性别",
    "birthday": "2000-01",
    "phone": "手机号",
    "email": "name@example.com",
    "city": "城市",
    "politicalStatus": "政治面貌",
    "links": [
      { "label": "个人主页", "url": "example.com/me" },
      { "label": "作品集", "url": "example.com/me/portfolio" }
    ]
  },
  "sections": [
    {
      "id": "sum-sample",
      "type": "summary",
      "title": "个人总结",
      "items": [
        { "content": "关注某一领域的长期学习者。习惯把经历整理成可复用的事实档案，再按目标场景取舍表达。重视沟通、落地与持续改进。" }
      ]
    },
    {
      "id": "edu-sample",
      "type": "education",
      "title": "教育经历",
      "items": [
        {
          "school": "示例师范大学",
          "degree": "硕士",
          "major": "示例专业",
          "start": "2022.09",
          "end": "2025.06",
          "note": "围绕示例方向完成课程与课题，参与课题组日常讨论与材料整理。",
          "highlights": [
            "完成示例方向学位论文与开题、中期材料",
            "协助组织学术分享与资料归档"
          ]
        },
        {
          "school": "示例大学",
          "degree": "本科",
          "major": "示例专业",
          "start": "2018.09",
          "end": "2022.06",
          "note": "系统学习专业基础课程，参与课程设计与校园活动。",
          "highlights": [
            "完成多门核心课程设计",
            "担任示例学生组织干事，负责活动执行与宣传"
          ]
        }
      ]
    },
    {
      "id": "exp-sample",
      "type": "experience",
      "title": "工作经历",
      "items": [
        {
          "company": "示例研究院",
          "title": "研究助理",
          "start": "2024.07",
          "end": "2025.03",
          "location": "城市",
          "note": "参与示例课题的资料调研、实验记录与阶段性汇报。",
          "highlights": [
            "整理文献与实验日志，形成可复用纪要",
            "协助撰写阶段性进展说明"
          ]
        },
        {
          "company": "示例设计有限公司",
          "title": "实习设计师",
          "start": "2021.07",
          "end": "2021.09",
          "location": "城市",
          "note": "在导师指导下参与示例项目的方案草图、修订与交付对齐。",
          "highlights": [
            "产出多版方案草图并参与评审迭代",
            "协助整理交付清单与说明文案"
          ]
        }
      ]
    },
    {
      "id": "proj-sample",
      "type": "project",
      "title": "项目经历",
      "items": [
        {
          "name": "Kestrova",
          "role": "个人项目",
          "start": "2026.01",
          "end": "至今",
          "note": "本地档案与简历生成工具：把经历事实与版式表达分开，支持模板、主题与可选 Agent 辅助。",
          "highlights": [
            "设计档案与简历双层结构，避免改版式时改写事实",
            "实现预览分页、主题预设与导出 PDF",
            "支持导入既有文档并映射为结构化档案"
          ]
        },
        {
          "name": "示例校园活动平台",
          "role": "协作成员",
          "start": "2020.03",
          "end": "2020.12",
          "note": "与同学协作完成示例活动报名与展示页的信息架构与页面实现。",
          "highlights": [
            "负责部分页面结构与文案整理",
            "配合联调与简单可用性检查"
          ]
        }
      ]
    },
    {
      "id": "skill-sample",
      "type": "skill",
      "title": "专业技能",
      "items": [
        { "category": "示例技能 A", "items": "熟悉" },
        { "category": "示例技能 B", "items": "了解" },
        { "category": "示例技能 C", "items": "了解" },
        { "category": "办公与协作工具", "items": "熟练" },
        { "category": "文档与信息整理", "items": "熟练" },
        { "category": "沟通与协作", "items": "熟练" },
        { "category": "数据分析入门", "items": "了解" },
        { "category": "示例工具链", "items": "熟悉" }
      ]
    },
    {
      "id": "cert-sample",
      "type": "certificate",
      "title": "证书奖项",
      "items": [
        { "name": "示例职业资格证书", "issuer": "示例机构", "date": "2023" },
        { "name": "示例竞赛奖项", "issuer": "示例组委会", "date": "2021" }
      ]
    },
    {
      "id": "lang-sample",
      "type": "language",
      "title": "语言能力",
      "items": [
        { "language": "中文", "level": "母语" },
        { "language": "英语", "level": "可读写" },
        { "language": "示例外语", "level": "入门" },
        { "language": "示例方言 / 第二外语", "level": "了解" }
      ]
    },
    {
      "id": "interest-sample",
      "type": "interest",
      "title": "兴趣爱好",
      "items": [
        { "name": "阅读与笔记" },
        { "name": "设计与排版" },
        { "name": "步行与观察城市" }
      ]
    }
  ],
  "customSectionTypes": []
})json";

// Counts the '\n' characters so that the array's size can be fixed before the conversion runs.
constexpr std::size_t lineFeedsIn(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += c == '\n' ? 1 : 0;
    }
    return count;
}

// Each LF gains exactly one CR, so the converted length is the original length plus the number of
// line feeds. For example, "a\nb" is 3 characters with one LF, which gives 4 characters: "a\r\nb".
constexpr std::size_t kSampleSize = kSampleWithLf.size() + lineFeedsIn(kSampleWithLf);

// Writes a CR before every LF and copies all other characters as they are. The array's size is
// kSampleSize, so it fits only kSampleWithLf; passing a text with more line feeds than that would
// write past the end.
constexpr std::array<char, kSampleSize> withCrLf(std::string_view text) {
    std::array<char, kSampleSize> out{};
    std::size_t next = 0;
    for (const char c : text) {
        if (c == '\n') {
            out[next++] = '\r';
        }
        out[next++] = c;
    }
    return out;
}

// Evaluated at compile time, so the CR LF text lives in static storage and costs nothing at run
// time.
constexpr std::array<char, kSampleSize> kSample = withCrLf(kSampleWithLf);

}  // namespace

// Views the array's exact length. The array holds no terminating NUL, so this view must never be
// used as a C string.
const std::string_view SAMPLE_ARCHIVE_TEXT(kSample.data(), kSample.size());

}  // namespace kestrova
