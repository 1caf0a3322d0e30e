// The resume's visible text in reading order, and the Word and Markdown files made from it.
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include "archive/sample_archive.hpp"
#include "formats/docx_style.hpp"
#include "formats/docx_writer.hpp"
#include "formats/export_file.hpp"
#include "formats/json_resume.hpp"
#include "formats/letter_blocks.hpp"
#include "formats/link_address.hpp"
#include "formats/markdown.hpp"
#include "formats/resume_blocks.hpp"
#include "resume/cover_letter.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "util/json.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

// Builds resumes from the sample archive and checks what each export makes of them: the ordered
// blocks from resumeBlocks, the .docx from resumeToDocx and letterToDocx, Markdown and plain text,
// and JSON Resume for blank items. For the .docx checks, the package is unzipped in memory with
// libzip and its XML parts are read with pugixml. wordText flattens document.xml into one line per
// paragraph, so the Word output can be compared as text. Table-driven suites cover blank items
// across Word, Markdown and JSON Resume, and the cover letter's parts. The last test fixes the
// export file-name rule.
const test::FixedClock kClock("2026-07-21T08:30:00.000Z");

// Each call rebuilds the resume from the sample archive text, so a test can change its copy
// freely. The template defaults to classic.
ResumeDocument sampleResume(const std::string& templateId = "classic") {
    return buildResumeFromFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value(), templateId, nullptr,
                                kClock);
}

// The parts of a .docx, read back with libzip.
std::map<std::string, std::string> unzipped(const std::string& bytes) {
    // Opens the bytes as a read-only zip from memory and copies every entry into a map keyed by
    // entry name. An unreadable package gives an empty map, so later lookups find empty parts and
    // the XML checks fail.
    zip_error_t error;
    zip_error_init(&error);
    // The source does not free the buffer, which stays owned by the caller's string. If the open
    // fails, the source must be freed here; once the open succeeds, zip_close releases it.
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
        // The buffer is sized from the entry's uncompressed size before reading.
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        parts[stat.name] = content;
    }
    zip_close(archive);
    return parts;
}

// Returns the text of every section-title block in reading order and ignores all other blocks.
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
    // The sidebar template reads its side column first, which changes the first title, but it
    // loses no section. The banner template starts with the name block instead.
    EXPECT_EQ(sidebar.size(), classic.size());
    EXPECT_EQ(resumeBlocks(sampleResume("banner")).front().kind, BlockKind::Name);
}

TEST(ResumeBlocks, InlineLinksAsThePreviewDrawsThem) {
    const std::vector<TextRun> runs =
        inlineRuns("见 **example.com/a** 与 ***b** 和 **mailto:x@y.z**");
    // Double asterisks mark a link. The text splits into six runs: plain, link, plain, link,
    // plain, link.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[1].text, "example.com/a");
    EXPECT_EQ(runs[1].link, "https://example.com/a");
    EXPECT_EQ(runs[2].text, " 与 *");  // "***b**": the link starts at the second asterisk
    EXPECT_EQ(runs[3].link, "https://b");
    EXPECT_EQ(runs[5].link, "mailto:x@y.z");
    // A lone pair of asterisks encloses nothing and yields a single run.
    EXPECT_EQ(inlineRuns("**").size(), 1u);
    EXPECT_EQ(profileLinkTarget("javascript:alert(1)"), "https://javascript:alert(1)");
    // The page draws that address as text ("alert(1)" is no port), so the exports do too.
    EXPECT_FALSE(isOpenableAddress(profileLinkTarget("javascript:alert(1)")));
}

TEST(WordExport, PackageOpensAsAWordDocument) {
    ResumeDocument resume = sampleResume("banner");
    // Gives the first item a control character and a bold address. The package must drop the
    // character and turn the address into a hyperlink.
    resume["content"]["sections"][0]["items"][0]["content"] = "控制\x01字符 **example.com**";
    // A quoted font list; the first family in it is expected as the East Asian font in styles.xml.
    resume["theme"]["fontFamily"] = R"("LXGW XiHei CL", "霞鹜晰黑", sans-serif)";
    // A 20 mm side margin is expected as 1134 twips in the page margins, since 20 / 25.4 × 1440 ≈
    // 1133.9.
    resume["theme"]["pageMarginSideMm"] = 20;
    const std::string bytes = resumeToDocx(resume).value();
    std::map<std::string, std::string> parts = unzipped(bytes);
    // Each listed part must exist and must parse as XML.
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
    // In the banner template, the body opens with a Heading1 paragraph.
    EXPECT_STREQ(body.first_child().child("w:pPr").child("w:pStyle").attribute("w:val").value(),
                 "Heading1");
    EXPECT_STREQ(body.child("w:sectPr").child("w:pgMar").attribute("w:left").value(), "1134");
    EXPECT_EQ(parts["word/document.xml"].find('\x01'), std::string::npos);
    // Every hyperlink names a relationship to an outside address.
    pugi::xml_document relationships;
    relationships.load_string(parts["word/_rels/document.xml.rels"].c_str());
    // If an id has no relationship, target is an empty node whose attribute value is "", so the
    // External check fails.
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
    // styles.xml must define a second-level heading style.
    EXPECT_NE(parts["word/styles.xml"].find("heading 2"), std::string::npos);
}

TEST(WordExport, ThemeInWordUnits) {
    Theme theme = defaultTheme();
    // A mixed-case accent must come out as upper-case hex without the hash. A heading colour that
    // cannot be read falls back to a default.
    theme["accentColor"] = "#AbCdEf";
    theme["headingColor"] = "not a colour";
    const docx::WordLook look = docx::wordLookOf(theme, "sidebar");
    // Half-points: 11 × 0.75 = 8.25 pt, which is 16.5 half-points, written as 17. Twips: 14 / 25.4
    // × 1440 ≈ 793.7, written as 794.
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
    // The name is a level-one heading, and the contacts are joined by a middle dot. Links are
    // written as [label](<address>) and section titles as level-two headings. An entry line ends
    // in two spaces for a hard break, bullets start with "- ", no three newlines appear in a row,
    // and the text ends with a newline.
    EXPECT_TRUE(markdown.starts_with("# 姓名\n\n手机号 · name@example.com"));
    EXPECT_NE(markdown.find("[个人主页](<https://example.com/me>)"), std::string::npos);
    EXPECT_NE(markdown.find("\n## 教育经历\n\n**示例师范大学** · 2022.09 — 2025.06  \n"),
              std::string::npos);
    EXPECT_NE(markdown.find("\n- 完成示例方向学位论文与开题、中期材料\n"), std::string::npos);
    EXPECT_LT(markdown.find("## 个人总结"), markdown.find("## 教育经历"));
    EXPECT_EQ(markdown.find("\n\n\n"), std::string::npos);
    EXPECT_TRUE(markdown.ends_with("\n"));
}

// "**熟练：**Java" leaves its asterisks on the screen in CommonMark readers.
TEST(MarkdownExport, BoldEndsBeforeItsTrailingPunctuation) {
    ResumeDocument resume = sampleResume();
    // Replaces all sections with one skill section whose category is followed by a colon in the
    // export.
    resume["content"]["sections"] = Json::array(
        {Json{{"id", "s"},
              {"type", "skill"},
              {"title", "专业技能"},
              {"visible", true},
              {"items", Json::array({Json{{"category", "编程语言"}, {"items", "Java、Go"}}})}}});
    resume["layout"]["sectionOrder"] = Json::array({"s"});
    const std::string markdown = resumeToMarkdown(resume);
    EXPECT_NE(markdown.find("**编程语言**：Java、Go"), std::string::npos) << markdown;
    // The full-width colon must sit outside the bold.
    EXPECT_EQ(markdown.find("：**"), std::string::npos) << markdown;

    // Plain text drops the markup: no asterisks, no heading marks and no backslash escapes.
    const std::string text = resumeToPlainText(resume);
    EXPECT_NE(text.find("\n专业技能\n\n编程语言：Java、Go"), std::string::npos) << text;
    EXPECT_EQ(text.find_first_of("*#\\"), std::string::npos) << text;
}

TEST(PlainTextExport, SampleResumeInReadingOrderWithoutMarkup) {
    const std::string text = resumeToPlainText(sampleResume());
    EXPECT_TRUE(text.starts_with("姓名\n\n手机号 · name@example.com")) << text;
    // In plain text, a link becomes its label followed by the address in full-width parentheses,
    // and bullets become •.
    EXPECT_NE(text.find("个人主页（https://example.com/me）"), std::string::npos) << text;
    EXPECT_NE(text.find("\n教育经历\n\n示例师范大学 · 2022.09 — 2025.06\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\n• 完成示例方向学位论文与开题、中期材料\n"), std::string::npos);
    EXPECT_EQ(text.find("\n\n\n"), std::string::npos);
    EXPECT_EQ(text.find_first_of("*#[]"), std::string::npos) << text;
}

TEST(MarkdownExport, EscapesMarkup) {
    ResumeDocument resume = sampleResume();
    resume["content"]["profile"]["name"] = "a_b*c";
    resume["content"]["sections"][0]["items"][0]["content"] = "# 不是标题\n第二行";
    const std::string markdown = resumeToMarkdown(resume);
    // The underscore and asterisk in the name are escaped with backslashes. A line that would
    // start a heading gets its # escaped, and the line break in the summary becomes a space.
    EXPECT_TRUE(markdown.starts_with("# a\\_b\\*c\n"));
    EXPECT_NE(markdown.find("\\# 不是标题 第二行"), std::string::npos);
}

// A custom item whose parts are a list or an object (a model or a file may write them) once
// exported "a,b" and "[object Object]", which the preview never showed.
TEST(MarkdownExport, CustomPartsThatAreListsOrObjectsExportNothing) {
    ResumeDocument resume = sampleResume();
    Json& section = resume["content"]["sections"][0];
    // Replaces the first section with a custom one whose rightPlain is an object and whose
    // leftPlain is a list. Its bullets mix a string with an object and a list; only string parts
    // may appear.
    section = parseJson(R"({"id": "sum-sample", "type": "custom",
        "title": "活动", "visible": true, "items": [{"leftBold": "志愿者",
        "rightPlain": {"year": 2024}, "leftPlain": ["甲", "乙"],
        "bullets": ["组织活动", {"text": "x"}, ["a", "b"]]}]})")
                  .value();
    const std::string markdown = resumeToMarkdown(resume);
    EXPECT_NE(markdown.find("志愿者"), std::string::npos);
    // The string bullet is kept, while the list and object bullets are dropped.
    EXPECT_NE(markdown.find("\n- 组织活动\n"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("object"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("甲"), std::string::npos) << markdown;
    EXPECT_EQ(markdown.find("a,b"), std::string::npos) << markdown;
}

// A blank item (every field blank) once printed a lone "—" in the Word and text exports and
// an empty entry in JSON Resume. Each case is one section; `dashes` counts the "—" that the
// items kept print (a date range or a language's level), `entries` the JSON Resume entries.
struct BlankItemCase {
    std::string name;
    // The section as JSON text; it becomes the resume's only section.
    const char* section;
    // The JSON Resume list whose entry count is checked.
    const char* schemaList;
    std::size_t entries;
    int dashes;
};

// gtest prints a case through this function, which prints only the section text.
void PrintTo(const BlankItemCase& c, std::ostream* out) {
    *out << c.section;
}

// In the first case the middle item is dropped, leaving 2 entries and 2 dashes, one for each date
// range. In the third, a language made of an ideographic space with a whitespace-only level is
// blank, leaving English and its one level dash. In the last, an end date alone keeps the project
// and its dash.
const BlankItemCase kBlankItemCases[] = {
    {"BlankItemAmongFilledOnes",
     R"({"id":"s","type":"experience","title":"工作经历","items":[
         {"company":"甲公司","title":"","start":"2020.01","end":"2021.01","location":"","note":"","highlights":[]},
         {"company":"","title":"","start":"","end":"","location":"","note":"","highlights":[]},
         {"company":"乙公司","title":"","start":"2021.02","end":"至今","location":"","note":"","highlights":[""]}]})",
     "work", 2, 2},
    // Left as an empty section is: its title alone.
    {"AllBlankSection",
     R"({"id":"s","type":"experience","title":"工作经历","items":[
         {"company":"","title":"","start":"","end":"","highlights":[]},{"company":" ","highlights":[" "]}]})",
     "work", 0, 0},
    {"WhiteSpaceOnlyIncludingIdeographicSpace",
     "{\"id\":\"s\",\"type\":\"language\",\"title\":\"语言能力\",\"items\":["
     "{\"language\":\"\u3000\",\"level\":\" "
     "\\n\\t\"},{\"language\":\"英语\",\"level\":\"CET-6\"}]}",
     "languages", 1, 1},
    {"OneNonBlankFieldKept",
     R"({"id":"s","type":"project","title":"项目经历","items":[
         {"name":"","role":"","start":"","end":"2024","note":"","highlights":[]}]})",
     "projects", 1, 1},
};

class BlankItemExport : public ::testing::TestWithParam<BlankItemCase> {};

int countOf(const std::string& text, const std::string& part) {
    int count = 0;
    // Overlapping matches are counted, because each search restarts one byte after the previous
    // match.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The text of every run of a .docx's word/document.xml, one paragraph a line (Word's line
// breaks and tabs as "\n" and "\t").
std::string wordText(const std::string& docx) {
    // Collects text, breaks and tabs for each paragraph. sort() puts the union's nodes in document
    // order, so text and breaks interleave as written. Only tabs inside runs are read, so a
    // paragraph's tab-stop settings are never mistaken for text.
    pugi::xml_document document;
    document.load_string(unzipped(docx)["word/document.xml"].c_str());
    std::string text;
    for (const pugi::xpath_node paragraph : document.select_nodes("//w:p")) {
        pugi::xpath_node_set pieces =
            paragraph.node().select_nodes(".//w:t | .//w:br | .//w:tab[parent::w:r]");
        pieces.sort();
        for (const pugi::xpath_node piece : pieces) {
            const std::string_view name = piece.node().name();
            text += name == "w:t" ? piece.node().text().get() : name == "w:br" ? "\n" : "\t";
        }
        text += "\n";
    }
    return text;
}

TEST_P(BlankItemExport, LeavesBlankItemsOutOfWordMarkdownAndJsonResume) {
    ResumeDocument resume = sampleResume();
    // The case's section becomes the only section, and sectionOrder is empty. The title must still
    // appear exactly once, so an all-blank section keeps its heading.
    resume["content"]["sections"] = Json::array({parseJson(GetParam().section).value()});
    resume["layout"]["sectionOrder"] = Json::array();
    const std::string word = wordText(resumeToDocx(resume).value());
    const std::string markdown = resumeToMarkdown(resume);
    // The Word and Markdown exports must print the same number of dashes.
    EXPECT_EQ(countOf(word, "—"), GetParam().dashes) << word;
    EXPECT_EQ(countOf(markdown, "—"), GetParam().dashes) << markdown;
    const std::string title = textMember(resume["content"]["sections"][0], "title");
    EXPECT_EQ(countOf(word, title), 1) << word;
    EXPECT_EQ(countOf(markdown, "## " + title), 1) << markdown;
    const Json exported = jsonResumeFromResume(resume);
    EXPECT_EQ(listMember(exported, GetParam().schemaList).size(), GetParam().entries)
        << exported.dump();
}

INSTANTIATE_TEST_SUITE_P(Table, BlankItemExport, ::testing::ValuesIn(kBlankItemCases),
                         test::caseName);

TEST(ResumeBlocks, SkillLevelFollowsTheSkills) {
    ResumeDocument resume = sampleResume();
    resume["content"]["sections"] =
        Json::parse(R"([{"id":"k","type":"skill","title":"技能","items":[
        {"category":"前端","items":"React、Vue","level":"精通"},
        {"category":"后端","items":"","level":"熟悉"}]}])");
    resume["layout"]["sectionOrder"] = Json::array();
    const std::string markdown = resumeToMarkdown(resume);
    // A level follows the skills in full-width parentheses. With no skills, the level takes their
    // place after the colon.
    EXPECT_NE(markdown.find("**前端**：React、Vue（精通）"), std::string::npos) << markdown;
    EXPECT_NE(markdown.find("**后端**：熟悉"), std::string::npos) << markdown;
}

// --- A resume in English -----------------------------------------------------------------

ResumeDocument englishResume() {
    // Sets the language to en while keeping Chinese or padded titles. The exports must print
    // English titles for built-in kinds, keep a custom title as written, and put the typed Chinese
    // date and the ongoing word into English.
    ResumeDocument resume = sampleResume();
    resume["language"] = "en";
    resume["content"]["sections"] = Json::parse(R"([
        {"id":"w","type":"experience","title":"工作经历","items":[
          {"company":"Jia Tech","title":"Backend Engineer","start":"2023年7月","end":"至今"}]},
        {"id":"k","type":"skill","title":" 专业技能 ","items":[
          {"category":"Backend","items":"Go, Rust","level":"Proficient"}]},
        {"id":"o","type":"custom","title":"Open Source","items":[{"leftBold":"kestrel"}]}])");
    resume["layout"]["sectionOrder"] = Json::array();
    return resume;
}

TEST(EnglishResumeExport, WordShowsEnglishTitlesDatesAndSeparators) {
    const std::string docx = resumeToDocx(englishResume()).value();
    const std::string text = wordText(docx);
    // The title line comes first, then company and role joined by a middle dot, a tab, and the
    // English date range.
    EXPECT_NE(text.find("\nWork Experience\nJia Tech · Backend Engineer\tJul 2023 — Present\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nSkills\nBackend: Go, Rust (Proficient)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nOpen Source\n"), std::string::npos) << text;
    // The language in styles.xml follows the resume's language, while East Asian text stays zh-CN;
    // the Chinese sample gives zh-CN for both.
    EXPECT_NE(
        unzipped(docx)["word/styles.xml"].find(R"(<w:lang w:val="en-US" w:eastAsia="zh-CN"/>)"),
        std::string::npos);
    EXPECT_NE(unzipped(resumeToDocx(sampleResume()).value())["word/styles.xml"].find(
                  R"(<w:lang w:val="zh-CN" w:eastAsia="zh-CN"/>)"),
              std::string::npos);
}

TEST(EnglishResumeExport, MarkdownAndPlainTextShowEnglishTitlesDatesAndSeparators) {
    const std::string markdown = resumeToMarkdown(englishResume());
    EXPECT_NE(markdown.find("\n## Work Experience\n\n**Jia Tech · Backend Engineer** · "
                            "Jul 2023 — Present  \n"),
              std::string::npos)
        << markdown;
    // The bold ends before the separator's colon and space, or readers show its asterisks.
    EXPECT_NE(markdown.find("\n## Skills\n\n**Backend**: Go, Rust (Proficient)  \n"),
              std::string::npos)
        << markdown;
    // Plain text also uses English titles, so no Chinese built-in title remains.
    const std::string text = resumeToPlainText(englishResume());
    EXPECT_NE(text.find("\nSkills\n\nBackend: Go, Rust (Proficient)\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("工作经历"), std::string::npos) << text;
}

// --- The cover letter ---------------------------------------------------------------------

ResumeDocument sampleWithLetter(const Json& letter, const std::string& templateId = "classic") {
    // Sets the profile name and attaches the letter; a null letter leaves the resume without one.
    ResumeDocument resume = sampleResume(templateId);
    resume["content"]["profile"]["name"] = "张三";
    resume["coverLetter"] = letter;
    return resume;
}

// Every part is filled. The first paragraph holds asterisks, which the letter exports keep as text
// rather than turning into a link.
const Json kLetter = {
    {"recipient", {{"company", "示例科技有限公司"}, {"role", "数据分析师"}, {"person", "王经理"}}},
    {"date", "2026年7月21日"},
    {"salutation", "尊敬的王经理："},
    {"paragraphs", {"第一段：**不是链接**。", "第二段。"}},
    {"closing", "此致\n敬礼"},
    {"signature", "张三"}};

// The letter's parts after the header, as the Word document reads back; `letter` a patch of
// kLetter (null members removed).
struct LetterCase {
    std::string name;
    Json patch;
    // The expected text after the header, one line per Word paragraph.
    std::string parts;
};

void PrintTo(const LetterCase& c, std::ostream* out) {
    *out << c.name;
}

// In BlankPartsLeftOut, the blank person, the empty date and the ideographic-space paragraph are
// dropped. In the loose case, a recipient given as a string shows as one line, a paragraph with an
// empty line splits into its non-blank lines, and a numeric closing shows as its digits.
const LetterCase kLetterCases[] = {
    {"EveryPartInReadingOrder", Json::object(),
     "示例科技有限公司\n数据分析师\n王经理\n2026年7月21日\n尊敬的王经理：\n"
     "第一段：**不是链接**。\n第二段。\n此致\n敬礼\n张三\n"},
    {"BlankPartsLeftOut",
     {{"recipient", {{"person", " "}}},
      {"date", ""},
      {"paragraphs", {"第一段。", "\u3000", "第三段。"}}},
     "示例科技有限公司\n数据分析师\n尊敬的王经理：\n第一段。\n第三段。\n此致\n敬礼\n张三\n"},
    {"LooselyShapedPartsAsTheViewShowsThem",
     {{"recipient", "只写了公司"}, {"paragraphs", "一行\n\n另一行"}, {"closing", 42}},
     "只写了公司\n2026年7月21日\n尊敬的王经理：\n一行\n另一行\n42\n张三\n"},
};

class LetterWordExport : public ::testing::TestWithParam<LetterCase> {};

TEST_P(LetterWordExport, HoldsTheResumesHeaderThenEveryPartInOrder) {
    Json letter = kLetter;
    // merge_patch replaces members, and a null member in a patch removes that member.
    letter.merge_patch(GetParam().patch);
    const ResumeDocument resume = sampleWithLetter(letter);
    // The expected header is taken from the resume's own Word text: its first headerLines lines,
    // counted from the header blocks that the profile makes.
    const std::string header = wordText(resumeToDocx(resume).value());
    const std::size_t headerLines = headerBlocks(resumeProfile(resume)).size();
    std::size_t headerEnd = 0;
    for (std::size_t line = 0; line < headerLines; ++line) {
        // Each pass moves past the next newline, so with 3 header lines headerEnd lands just after
        // the third line.
        headerEnd = header.find('\n', headerEnd) + 1;
    }

    const std::string word = wordText(letterToDocx(resume).value());
    EXPECT_EQ(word, header.substr(0, headerEnd) + GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(Table, LetterWordExport, ::testing::ValuesIn(kLetterCases),
                         test::caseName);

TEST(LetterWordExport, BodyParagraphsInTheResumesLookTitledAsTheLetter) {
    ResumeDocument resume = sampleWithLetter(kLetter, "banner");
    resume["theme"]["pageMarginSideMm"] = 20;
    std::map<std::string, std::string> parts = unzipped(letterToDocx(resume).value());
    // The letter uses exactly the same styles.xml as the resume.
    EXPECT_EQ(parts["word/styles.xml"], unzipped(resumeToDocx(resume).value())["word/styles.xml"]);
    pugi::xml_document document;
    document.load_string(parts["word/document.xml"].c_str());
    const pugi::xml_node body = document.child("w:document").child("w:body");
    // The 20 mm margin gives 1134 twips, the same as in the resume.
    EXPECT_STREQ(body.child("w:sectPr").child("w:pgMar").attribute("w:left").value(), "1134");
    EXPECT_TRUE(body.first_child().child("w:pPr").child("w:shd")) << "the header keeps its band";
    EXPECT_TRUE(document.select_nodes("//w:numPr").empty()) << "no bullets in a letter";
    // Paragraphs without shading are taken to be the letter's own. Each must use direct spacing
    // rather than a named style.
    const pugi::xpath_node_set letterParagraphs = document.select_nodes("//w:p[not(w:pPr/w:shd)]");
    ASSERT_EQ(letterParagraphs.size(), 7u);
    for (const pugi::xpath_node paragraph : letterParagraphs) {
        EXPECT_FALSE(paragraph.node().child("w:pPr").child("w:pStyle")) << "body paragraphs";
        EXPECT_STRNE(
            paragraph.node().child("w:pPr").child("w:spacing").attribute("w:before").value(), "");
    }
    EXPECT_NE(parts["docProps/core.xml"].find("<dc:title>张三 · 求职信</dc:title>"),
              std::string::npos);
}

TEST(LetterPlainText, TheHeaderThenTheLettersLines) {
    const std::string text = letterToPlainText(sampleWithLetter(kLetter));
    EXPECT_TRUE(text.starts_with("张三\n\n手机号 · name@example.com")) << text;
    EXPECT_NE(
        text.find("作品集（https://example.com/me/portfolio）\n\n示例科技有限公司\n数据分析师\n"),
        std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("\n第一段：**不是链接**。\n第二段。\n此致\n敬礼\n张三\n")) << text;
    EXPECT_EQ(text.find("个人总结"), std::string::npos) << "the resume's sections stay out";

    // With a null letter and a profile that holds only a name, the output is just the name line.
    ResumeDocument unnamed = sampleWithLetter(nullptr);
    unnamed["content"]["profile"] = Json{{"name", "李四"}};
    EXPECT_EQ(letterToPlainText(unnamed), "李四\n") << "without a letter, the header alone";
}

// The one rule of an export's proposed file name, for every format and the PDF's title.
TEST(ExportFileStem, CleansTheName) {
    // Forbidden and control characters are removed, any run of spaces becomes one space, the ends
    // are trimmed, and an empty result falls back to the default stem. The length is capped at 80
    // UTF-16 units: 100 ASCII letters keep 80, and 50 emoji of 2 units each keep 40.
    const std::string smiles = "😀😀😀😀😀😀😀😀😀😀";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "简历"},
        {"  ", "简历"},                           // spaces only
        {"<>:\"/\\|?*", "简历"},                  // only forbidden characters
        {"a<b>c:d\"e/f\\g|h?i*j", "abcdefghij"},  // every forbidden character
        {"a/b:c\td", "abcd"},                     // a tab is a control character
        {"张\r\n三", "张三"},                     // line breaks vanish too
        {"张\u3000\u3000三", "张 三"},            // ideographic spaces: one space
        {"张 \u00a0 三", "张 三"},                // a mixed run: one space
        {" \u3000张三\u3000 ", "张三"},           // surrounding white space trimmed
        {std::string(60, 'a') + std::string(40, 'b'), std::string(60, 'a') + std::string(20, 'b')},
        {smiles + smiles + smiles + smiles + smiles,
         smiles + smiles + smiles + smiles},  // 2 units each
    };
    for (const auto& [name, stem] : cases) {
        EXPECT_EQ(exportFileStem(name), stem) << name;
    }
}

}  // namespace
}  // namespace kestrova
