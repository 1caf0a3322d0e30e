/*
 * Tests the export check, which compares each preview page's text with the text a PDF reader gets
 * back. It also tests the title, author and language written into an exported PDF, and the
 * findings raised before an export. The comparison tests feed string tables to comparePageText and
 * checkExtractedPdf. The real-file tests build a PDF with test::makePdf, read it back through
 * extractPdfForCheck and pass the result to the same checker. The PdfInfo tests derive metadata
 * with pdfInfoFor, append it with writePdfInfo and reload the file with poppler to see it. The
 * last test changes a resume built from the sample archive and checks the order of
 * exportPreCheck's findings.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <poppler-document.h>

#include "archive/sample_archive.hpp"
#include "import_fixtures.hpp"
#include "resume/export_check.hpp"
#include "resume/pdf_export.hpp"
#include "resume/resume_document.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"
#include "support/temp_dir.hpp"
#include "util/file.hpp"

namespace kestrova {
namespace {

// --- Comparing a page's visible text with what a reader extracts ----------------------

struct CompareCase {
    // Label handed to test::caseName when the table is instantiated.
    const char* name;
    // Page text as the preview draws it. Line breaks and spaces in it or in the extracted text do
    // not change any count.
    const char* visible;
    const char* extracted;
    // Visible words with no counterpart in the extracted text.
    std::size_t lostWords;
    // Visible words that come back, but not in the preview's order.
    std::size_t outOfOrder;
    // Extracted glyphs that are ligatures or private-use characters.
    std::size_t oddGlyphs;
};

class ComparePageTextTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ComparePageTextTest, CountsLostDisplacedAndOddWords) {
    const CompareCase& c = GetParam();
    // Each of the three counts is compared on its own, so a failing case shows which measure is
    // off.
    const PageTextComparison result = comparePageText(c.visible, c.extracted);
    EXPECT_EQ(result.lostWords, c.lostWords);
    EXPECT_EQ(result.outOfOrder, c.outOfOrder);
    EXPECT_EQ(result.oddGlyphs, c.oddGlyphs);
}

// Each CJK character counts as one word and a Latin run as one. So "张三 Kestrova 项目" holds five
// words, and an extraction of "张 项目" loses 三 and Kestrova, giving lostWords 2.
const CompareCase kCompareCases[] = {
    {"SameTextReadsBack", "张三\n138 · a@b.com\n教育经历", "张三 138 · a@b.com 教育经历", 0, 0, 0},
    // Extraction breaks lines anywhere, even inside a long link.
    {"WhiteSpaceDoesNotCount", "https://example.com/me 工作", "https://exa\nmple.com/me\n工 作", 0,
     0, 0},
    // List bullets drawn as glyphs are extra, not wrong.
    {"ExtraCharactersDoNotCount", "第一条第二条", "• 第一条 • 第二条", 0, 0, 0},
    // Each CJK character is a word; a Latin run is one.
    {"MissingWordsAreCounted", "张三 Kestrova 项目", "张 项目", 2, 0, 0},
    // Two columns read line by line: the second column's lines come between the first's.
    {"InterleavedColumnsAreOutOfOrder", "左一 左二 右一 右二", "左一 右一 左二 右二", 0, 2, 0},
    // "ffi" drawn as one ligature glyph: the word is lost and the glyph is odd.
    {"LigatureGlyphLosesTheWord", "office hours",
     "o\xEF\xAC\x83"
     "ce hours",
     1, 0, 1},
    {"PrivateUseGlyphIsOdd", "张三", "张三\xEE\x80\x80", 0, 0, 1},
    {"EmptyPageReadsBackEmpty", "", "", 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, ComparePageTextTest, ::testing::ValuesIn(kCompareCases),
                         test::caseName);

// Preview pages 1 and 2 hold six words each and page 3 holds two. The PDF has only two extracted
// pages and lists Helvetica twice as unembedded.
TEST(CheckExtractedPdfTest, NamesEveryProblemInTheUsersWords) {
    ExtractedPdf pdf;
    pdf.pageTexts = {"张三 教育经历", "工作 ﬁ"};
    pdf.unembeddedFonts = {"Helvetica", "Helvetica"};
    // Page 1 matches. Page 2 keeps only 工 and 作, so 4 words are lost, and the ﬁ ligature is one
    // odd glyph. Page 3 has no extracted page, so both its words are lost. The duplicated font
    // name is reported once, after the page problems.
    const ExportCheck check = checkExtractedPdf({"张三 教育经历", "工作经历 项目", "技能"}, pdf);
    EXPECT_EQ(check.problems,
              (std::vector<std::string>{"页数不符：预览 3 页，PDF 2 页", "第 2 页：4 个词无法提取",
                                        "第 2 页：1 个连字或私用区字形", "第 3 页：2 个词无法提取",
                                        "字体未嵌入：Helvetica"}));
    // 4 words from page 2 plus 2 from page 3.
    EXPECT_EQ(check.lostWords, 6u);
    EXPECT_FALSE(check.passed());
    // The summary joins the problems in their order with the full-width semicolon "；".
    EXPECT_EQ(exportCheckSummary(check),
              "页数不符：预览 3 页，PDF 2 页；第 2 页：4 个词无法提取；第 2 页：1 "
              "个连字或私用区字形；第 3 页：2 个词无法提取；字体未嵌入：Helvetica");
}

TEST(CheckExtractedPdfTest, AFileThatReadsAsThePreviewPasses) {
    const ExportCheck check =
        checkExtractedPdf({"张三 · 138", "项目"}, ExtractedPdf{{"张三·138", "项 目"}, {}});
    EXPECT_TRUE(check.passed());
    // words totals the preview words over both pages, not the words of one page.
    EXPECT_EQ(check.words, 6u);
    EXPECT_EQ(exportCheckSummary(check), "导出检查通过");
}

// --- Real PDF files: reading back, and the document information ------------------------

ExportCheck checkFile(const std::string& pdf, const std::vector<std::string>& previewPages) {
    // ASSERT_* cannot be used in a function that returns a value, so a failed extraction is only
    // recorded with EXPECT_TRUE.
    const Result<ExtractedPdf> extracted = extractPdfForCheck(pdf);
    EXPECT_TRUE(extracted.ok());
    return checkExtractedPdf(previewPages, extracted.value());
}

TEST(ExportedPdfCheckTest, AWordDrawnOffThePageIsLost) {
    // The second word is moved 1000 pt to the right, beyond the page's edge.
    const std::string pdf = test::makePdf({{"Visible) Tj 1000 0 Td (Hidden"}});
    const ExportCheck check = checkFile(pdf, {"Visible Hidden"});
    EXPECT_EQ(check.lostWords, 1u);
    // The lost word is the first problem. The font problem comes last, after every page problem.
    EXPECT_EQ(check.problems.front(), "第 1 页：1 个词无法提取");
    // The fixture's Helvetica is named, not carried.
    EXPECT_EQ(check.problems.back(), "字体未嵌入：Helvetica");
}

TEST(ExportedPdfCheckTest, AFontWithoutAUsableUnicodeMapLosesItsWords) {
    // The font's map sends every code to the private-use area: the glyphs show, the text
    // does not come back.
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Private def "
        "1 begincodespacerange <00> <FF> endcodespacerange "
        "1 beginbfrange <20> <7E> <E000> endbfrange "
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    // "Name" is four glyphs, all mapped into the private-use area. The single word is lost and
    // four odd glyphs are counted.
    const ExportCheck check = checkFile(test::makePdf({{"Name"}}, cmap), {"Name"});
    EXPECT_EQ(check.lostWords, 1u);
    EXPECT_EQ(check.problems.at(0), "第 1 页：1 个词无法提取");
    EXPECT_EQ(check.problems.at(1), "第 1 页：4 个连字或私用区字形");
}

TEST(ExportedPdfCheckTest, ADamagedFileIsRefused) {
    const std::string pdf = test::makePdf({{"Hello"}});
    // Only the first 40 bytes are kept, so the file's structure is cut off and extraction must
    // report failure rather than an empty page.
    EXPECT_FALSE(extractPdfForCheck(pdf.substr(0, 40)).ok());
}

TEST(PdfInfoTest, TitleNamesTheCandidateAndTheRole) {
    // The name carries surrounding spaces, which must be trimmed in both the title and the author.
    const Json resume = {{"content", {{"profile", {{"name", " 张三 "}}}}}};
    EXPECT_EQ(pdfInfoFor(resume, "前端工程师").title, "张三 · 前端工程师");
    // A role that is only spaces counts as no role, so the title is just the name with no " · ".
    EXPECT_EQ(pdfInfoFor(resume, "  ").title, "张三");
    EXPECT_EQ(pdfInfoFor(resume, "").author, "张三");
    // With no profile name, the title falls back to "简历", the author stays empty and the language
    // defaults to zh-CN.
    const PdfInfo unnamed = pdfInfoFor(Json::object(), "");
    EXPECT_EQ(unnamed.title, "简历");
    EXPECT_EQ(unnamed.author, "");
    EXPECT_EQ(unnamed.language, "zh-CN");
    // A top-level "language" member overrides the default.
    EXPECT_EQ(pdfInfoFor(Json{{"language", "en"}}, "").language, "en");
}

TEST(PdfInfoTest, IsAppendedToTheFileAsAnIncrementalUpdate) {
    const test::TempDir folder;
    const std::filesystem::path path = folder.path() / "简历.pdf";
    // The file is first written as the exporter would leave it, so that writePdfInfo has an
    // existing PDF to update.
    const std::string original = test::makePdf({{"Hello"}});
    ASSERT_TRUE(writeFileAtomic(path, original).ok());

    ASSERT_TRUE(writePdfInfo(path, {"张三 · 前端工程师", "张三", "en"}).ok());

    const std::string updated = readFileBytes(path).value();
    // An incremental update only appends: every original byte must stay at its offset.
    EXPECT_EQ(updated.substr(0, original.size()), original) << "the written bytes stay";
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(updated.data(), static_cast<int>(updated.size())));
    ASSERT_TRUE(document);
    const auto utf8 = [](const poppler::ustring& text) {
        const poppler::byte_array bytes = text.to_utf8();
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(utf8(document->get_title()), "张三 · 前端工程师");
    EXPECT_EQ(utf8(document->get_author()), "张三");
    // The search starts after the original bytes, so only the appended catalog can satisfy it.
    EXPECT_NE(updated.find("/Lang (en)", original.size()), std::string::npos)
        << "the catalog names the language";
    // The directory must hold just the PDF, so any temporary file used for the atomic write has
    // been renamed or removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST(PdfInfoTest, AFileThatIsNoPdfIsLeftAlone) {
    const test::TempDir folder;
    const std::filesystem::path path = folder.path() / "x.pdf";
    ASSERT_TRUE(writeFileAtomic(path, "not a pdf").ok());
    // Info holding only title and author is still refused, because the file cannot be parsed as a
    // PDF.
    EXPECT_FALSE(writePdfInfo(path, {"t", "a"}).ok());
    // A refused update leaves the file's bytes exactly as they were.
    EXPECT_EQ(readFileBytes(path).value(), "not a pdf");
}

// --- Before an export ----------------------------------------------------------------

// Claims the archive does not hold are warnings after the resume's own findings; the blank
// name stays the one error, so only it blocks.
TEST(ExportPreCheck, ListsUnsupportedClaimsAsWarnings) {
    // A fixed clock keeps the built resume the same on every run.
    const test::FixedClock clock("2026-07-21T00:00:00.000Z");
    const Json archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
    Json resume = buildResumeFromFileX(archive, "classic", nullptr, clock);
    // A blank name is the resume's own error finding.
    resume["content"]["profile"]["name"] = "";
    for (Json& section : resume["content"]["sections"]) {
        // The first highlight of the sample job gets the figure 300, which the archive does not
        // hold.
        if (section["id"] == "exp-sample")
            section["items"][0]["highlights"][0] = "整理文献 300 篇";
    }
    std::vector<std::string> found;
    // Findings are flattened to "level message" so that order and severity are compared in one
    // vector.
    for (const Diagnostic& finding : exportPreCheck(resume, archive))
        found.push_back(finding.level + " " + finding.message);
    EXPECT_EQ(found, (std::vector<std::string>{"error 姓名为空",
                                               "warn 待核实：「300」在档案中找不到（工作经历）"}));
    // Without an archive the claim check is skipped, so only the blank-name error remains.
    EXPECT_EQ(exportPreCheck(resume, nullptr).size(), 1u) << "no archive, no claims";
}

}  // namespace
}  // namespace kestrova
