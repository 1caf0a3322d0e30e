// The resume's visible text in reading order, and the Word and Markdown files made from it.
#include <map>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include "archive/sample_archive.hpp"
#include "formats/docx_style.hpp"
#include "formats/docx_writer.hpp"
#include "formats/export_file.hpp"
#include "formats/markdown.hpp"
#include "formats/resume_blocks.hpp"
#include "resume/resume_document.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

const test::FixedClock kClock("2026-07-21T08:30:00.000Z");

ResumeDocument sampleResume(const std::string& templateId = "classic") {
    return buildResumeFromFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), templateId, nullptr,
                                kClock);
}

// The parts of a .docx, read back with libzip.
std::map<std::string, std::string> unzipped(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    std::map<std::string, std::string> parts;
    if (archive == nullptr) {
        zip_source_free(source);
        return parts;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        parts[stat.name] = content;
    }
    zip_close(archive);
    return parts;
}

std::vector<std::string> sectionTitles(const std::vector<ResumeBlock>& blocks) {
    std::vector<std::string> titles;
    for (const ResumeBlock& block : blocks) {
        if (block.kind == BlockKind::SectionTitle) {
            titles.push_back(runsText(block.runs));
        }
    }
    return titles;
}

TEST(ResumeBlocks, ReadingOrderPutsTheSideColumnFirstInItsTemplates) {
    const std::vector<std::string> classic = sectionTitles(resumeBlocks(sampleResume("classic")));
    const std::vector<std::string> sidebar = sectionTitles(resumeBlocks(sampleResume("sidebar")));
    EXPECT_EQ(classic.front(), "个人总结");
    EXPECT_EQ(sidebar.front(), "专业技能");  // the first compact section
    EXPECT_EQ(sidebar.size(), classic.size());
    EXPECT_EQ(resumeBlocks(sampleResume("banner")).front().kind, BlockKind::Name);
}

TEST(ResumeBlocks, InlineLinksAsThePreviewDrawsThem) {
    const std::vector<TextRun> runs =
        inlineRuns("见 **example.com/a** 与 ***b** 和 **mailto:x@y.z**");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[1].text, "example.com/a");
    EXPECT_EQ(runs[1].link, "https://example.com/a");
    EXPECT_EQ(runs[2].text, " 与 *");  // "***b**": the link starts at the second asterisk
    EXPECT_EQ(runs[3].link, "https://b");
    EXPECT_EQ(runs[5].link, "mailto:x@y.z");
    EXPECT_EQ(inlineRuns("**").size(), 1u);
    EXPECT_EQ(profileLinkTarget("javascript:alert(1)"), "https://javascript:alert(1)");
}

TEST(WordExport, PackageOpensAsAWordDocument) {
    ResumeDocument resume = sampleResume("banner");
    resume["content"]["sections"][0]["items"][0]["content"] = "控制\x01字符 **example.com**";
    resume["theme"]["fontFamily"] = R"("LXGW XiHei CL", "霞鹜晰黑", sans-serif)";
    resume["theme"]["pageMarginSideMm"] = 20;
    const std::string bytes = resumeToDocx(resume).value();
    std::map<std::string, std::string> parts = unzipped(bytes);
    for (const char* name :
         {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels",
          "word/styles.xml", "word/numbering.xml", "word/settings.xml", "docProps/core.xml"}) {
        pugi::xml_document xml;
        ASSERT_TRUE(parts.contains(name)) << name;
        EXPECT_TRUE(xml.load_string(parts[name].c_str())) << name << " is no well-formed XML";
    }
    pugi::xml_document document;
    document.load_string(parts["word/document.xml"].c_str());
    const pugi::xml_node body = document.child("w:document").child("w:body");
    EXPECT_STREQ(body.first_child().child("w:pPr").child("w:pStyle").attribute("w:val").value(),
                 "Heading1");
    EXPECT_STREQ(body.child("w:sectPr").child("w:pgMar").attribute("w:left").value(), "1134");
    EXPECT_EQ(parts["word/document.xml"].find('\x01'), std::string::npos);
    // Every hyperlink names a relationship to an outside address.
    pugi::xml_document relationships;
    relationships.load_string(parts["word/_rels/document.xml.rels"].c_str());
    int links = 0;
    for (const pugi::xpath_node link : document.select_nodes("//w:hyperlink")) {
        const std::string id = link.node().attribute("r:id").value();
        const pugi::xml_node target =
            relationships.child("Relationships")
                .find_child_by_attribute("Relationship", "Id", id.c_str());
        EXPECT_STREQ(target.attribute("TargetMode").value(), "External");
        ++links;
    }
    EXPECT_EQ(links, 3);  // two profile links and one in the summary
    EXPECT_NE(parts["word/styles.xml"].find(R"(w:eastAsia="LXGW XiHei CL")"), std::string::npos);
    EXPECT_NE(parts["word/styles.xml"].find("heading 2"), std::string::npos);
}

TEST(WordExport, ThemeInWordUnits) {
    Theme theme = defaultTheme();
    theme["accentColor"] = "#AbCdEf";
    theme["headingColor"] = "not a colour";
    const docx::WordLook look = docx::wordLookOf(theme, "sidebar");
    EXPECT_EQ(look.bodySize, 17);  // 11 px = 8.25 pt, in half-points
    EXPECT_EQ(look.nameSize, 39);
    EXPECT_EQ(look.marginSide, 794);  // 14 mm
    EXPECT_EQ(look.accentColor, "ABCDEF");
    EXPECT_EQ(look.nameColor, "ABCDEF");  // the rail's name takes the accent
    EXPECT_EQ(look.headingColor, "111111");
    EXPECT_EQ(look.bandColor, "E8EEF5");
    EXPECT_EQ(look.font, "AR PL UMing CN");
    EXPECT_EQ(docx::firstFontFamily("serif"), "serif");
}

TEST(MarkdownExport, SampleResumeInReadingOrder) {
    const std::string markdown = resumeToMarkdown(sampleResume());
    EXPECT_TRUE(markdown.starts_with("# 姓名\n\n手机号 · name@example.com"));
    EXPECT_NE(markdown.find("[个人主页](<https://example.com/me>)"), std::string::npos);
    EXPECT_NE(markdown.find("\n## 教育经历\n\n**示例师范大学** · 2022.09 — 2025.06  \n"),
              std::string::npos);
    EXPECT_NE(markdown.find("\n- 完成示例方向学位论文与开题、中期材料\n"), std::string::npos);
    EXPECT_LT(markdown.find("## 个人总结"), markdown.find("## 教育经历"));
    EXPECT_EQ(markdown.find("\n\n\n"), std::string::npos);
    EXPECT_TRUE(markdown.ends_with("\n"));
}

TEST(MarkdownExport, EscapesMarkup) {
    ResumeDocument resume = sampleResume();
    resume["content"]["profile"]["name"] = "a_b*c";
    resume["content"]["sections"][0]["items"][0]["content"] = "# 不是标题\n第二行";
    const std::string markdown = resumeToMarkdown(resume);
    EXPECT_TRUE(markdown.starts_with("# a\\_b\\*c\n"));
    EXPECT_NE(markdown.find("\\# 不是标题 第二行"), std::string::npos);
}

// A custom item whose parts are a list or an object (a model or a file may write them) once
// exported "a,b" and "[object Object]", which the preview never showed.
TEST(MarkdownExport, CustomPartsThatAreListsOrObjectsExportNothing) {
    ResumeDocument resume = sampleResume();
    Json& section = resume["content"]["sections"][0];
    section = parseJson(R"({"id": "sum-sample", "type": "custom",
        "title": "活动", "visible": true, "items": [{"leftBold": "志愿者",
        "rightPlain": {"year": 2024}, "leftPlain": ["甲", "乙"],
        "bullets": ["组织活动", {"text": "x"}, ["a", "b"]]}]})")
                  .value();
    const std::string markdown = resumeToMarkdown(resume);
    EXPECT_NE(markdown.find("志愿者"), std::string::npos);
    EXPECT_NE(markdown.find("\n- 组织活动\n"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("object"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("甲"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("a,b"), std::string::npos) << markdown;
}

TEST(ExportFileStem, CleansTheName) {
    EXPECT_EQ(exportFileStem("  "), "简历");
    EXPECT_EQ(exportFileStem("a/b:c\td"), "abcd");
    EXPECT_EQ(exportFileStem("张\u3000\u3000三"), "张 三");
    EXPECT_EQ(exportFileStem(std::string(100, 'x')), std::string(80, 'x'));
}

}  // namespace
}  // namespace kestrova
