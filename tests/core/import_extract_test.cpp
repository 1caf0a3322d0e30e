#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "import/extract.hpp"
#include "import_fixtures.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"

namespace kestrova {
namespace {

using test::failsWith;

constexpr const char* kDamagedPdf = "the file is damaged or is not a PDF document";
constexpr const char* kDamagedDocx = "the file is damaged or is not a Word (.docx) document";
constexpr const char* kUnpackedTooLarge = "the Word document is too large once unpacked";
constexpr const char* kFileTooLarge = "the file is too large to import";

// ---- importKindOf ----

TEST(ImportKindOfTest, DecidesByTheLowerCasedEndingAlone) {
    struct Case {
        const char* fileName;
        std::optional<ImportKind> kind;
    };
    const Case cases[] = {
        {"cv.pdf", ImportKind::Pdf},
        {"CV.PDF", ImportKind::Pdf},              // upper case
        {"backup.RESUMEX", ImportKind::Resumex},  // upper case
        {"档案.resumex", ImportKind::Resumex},    // non-ASCII name
        {"简历.Docx", ImportKind::Docx},          // mixed case
        {"report.pdf.docx", ImportKind::Docx},    // only the last ending counts
        {"report.docx.pdf", ImportKind::Pdf},     // only the last ending counts
        {".pdf", ImportKind::Pdf},                // nothing before the ending
        {"old.doc", std::nullopt},                // Word 97, not .docx
        {"notes.txt", std::nullopt},              // other kind
        {"README", std::nullopt},                 // no dot
        {"pdf", std::nullopt},                    // the word without its dot
        {"cv.pdf ", std::nullopt},                // a trailing space is part of the name
        {"cv.resumex.bak", std::nullopt},         // ending after the known one
        {"", std::nullopt},                       // empty
    };
    for (const Case& c : cases) {
        EXPECT_EQ(importKindOf(c.fileName), c.kind) << c.fileName;
    }
}

TEST(ImportKindOfTest, KindNamesAreTheInterfaceTexts) {
    EXPECT_EQ(importKindName(ImportKind::Resumex), "resumex");
    EXPECT_EQ(importKindName(ImportKind::Docx), "docx");
    EXPECT_EQ(importKindName(ImportKind::Pdf), "pdf");
}

// ---- PDF made at run time ----

Result<std::string> extractPdf(const std::string& bytes) {
    return extractDocumentText(bytes, ImportKind::Pdf);
}

TEST(ExtractPdfTest, PageEndingInSpacesThenEmptyPageThenTextGiveTwoLines) {
    const auto text = extractPdf(test::makePdf({{"Hello   "}, {}, {"World"}}));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), "Hello\nWorld");
}

TEST(ExtractPdfTest, LinesOfAPageBecomeOneLine) {
    const auto text = extractPdf(test::makePdf({{"First line", "Second line"}, {"Next page"}}));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), "First line Second line\nNext page");
}

TEST(ExtractPdfTest, PagesWithoutTextGiveTheEmptyText) {
    const auto text = extractPdf(test::makePdf({{}, {}}));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), "");
}

TEST(ExtractPdfTest, LigatureCharactersComeOutAsLetters) {
    // The font maps code 1 to U+FB01 (ﬁ) and code 2 to U+FB04 (ﬄ), as subset fonts do.
    const std::string cmap =
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Ligatures def "
        "1 begincodespacerange <00> <FF> endcodespacerange "
        "2 beginbfchar <01> <FB01> <02> <FB04> endbfchar "
        "endcmap CMapName currentdict /CMap defineresource pop end end";
    const auto text = extractPdf(test::makePdf({{"\\001le ba\\002e"}}, cmap));
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), "file baffle");
}

TEST(ExtractPdfTest, DamagedOrMislabelledFilesFail) {
    const std::string pdf = test::makePdf({{"Hello"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", pdf.substr(0, pdf.size() / 2)},
        {"a .docx named .pdf", test::makeDocx("<w:p><w:r><w:t>Hello</w:t></w:r></w:p>")},
        {"plain text", "Hello, this is not a PDF"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(failsWith(extractPdf(c.bytes), kDamagedPdf)) << c.what;
    }
}

TEST(ExtractPdfTest, DamagedFilePrintsNothing) {
    // Left to itself poppler writes "Couldn't find trailer dictionary" and more to stderr.
    const std::string pdf = test::makePdf({{"Hello"}});
    ::testing::internal::CaptureStderr();
    const auto text = extractPdf(pdf.substr(0, pdf.size() / 2));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(failsWith(text, kDamagedPdf));
    EXPECT_EQ(printed, "");
}

// ---- .docx made at run time ----

struct DocxCase {
    std::string name;
    std::string body;
    std::string expected;
};

void PrintTo(const DocxCase& c, std::ostream* out) {
    *out << c.name;
}

class ExtractDocxTest : public ::testing::TestWithParam<DocxCase> {};

TEST_P(ExtractDocxTest, GivesTheRunsOfEachParagraph) {
    const auto text = extractDocumentText(test::makeDocx(GetParam().body), ImportKind::Docx);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), GetParam().expected);
}

std::string paragraph(const std::string& runs) {
    return "<w:p>" + runs + "</w:p>";
}
std::string run(const std::string& text) {
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
std::string textBox(const std::string& text) {
    return "<w:txbxContent>" + paragraph(run(text)) + "</w:txbxContent>";
}

const DocxCase kDocxCases[] = {
    {"TwoParagraphsWithABlankLine", paragraph(run("First")) + paragraph(run("Second")),
     "First\n\nSecond"},
    {"EmptyParagraphsKeepTheirLines", paragraph(run("a")) + "<w:p/>" + paragraph(run("b")),
     "a\n\n\n\nb"},
    {"WhiteSpaceTrimmedAtBothEnds",
     paragraph(run("\u3000\u3000Title\u00A0")) + "<w:p/>" + paragraph(run(" ")), "Title"},
    {"TabKeptTabStopsIgnored",
     paragraph(R"(<w:pPr><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr>)" +
               run("Name") + "<w:r><w:tab/><w:t>Ada</w:t></w:r>"),
     "Name\tAda"},
    {"SpaceOnlyRunKept", paragraph(run("Ada") + run(" ") + run("Lovelace")), "Ada Lovelace"},
    {"LineBreakInsideParagraph", paragraph("<w:r><w:t>Line 1</w:t><w:br/><w:t>Line 2</w:t></w:r>"),
     "Line 1\nLine 2"},
    {"HyperlinkRunsInOrder",
     paragraph(run("Mail: ") + R"(<w:hyperlink r:id="rId9">)" + run("ada@example.com") +
               "</w:hyperlink>" + run(" today")),
     "Mail: ada@example.com today"},
    {"ComplexFieldGivesItsResultNotItsCode",
     paragraph(run("Page ") + R"(<w:r><w:fldChar w:fldCharType="begin"/></w:r>)" +
               "<w:r><w:instrText> PAGE </w:instrText></w:r>" +
               R"(<w:r><w:fldChar w:fldCharType="separate"/></w:r>)" + run("3") +
               R"(<w:r><w:fldChar w:fldCharType="end"/></w:r>)"),
     "Page 3"},
    {"SimpleFieldGivesItsResult",
     paragraph(run("Date: ") + R"(<w:fldSimple w:instr=" DATE ">)" + run("2024-05-01") +
               "</w:fldSimple>"),
     "Date: 2024-05-01"},
    {"ContentControlOnce",
     R"(<w:sdt><w:sdtPr><w:alias w:val="Name"/><w:showingPlcHdr/></w:sdtPr><w:sdtContent>)" +
         paragraph(run("Ada")) + "</w:sdtContent></w:sdt>",
     "Ada"},
    {"TextBoxOnceAfterItsParagraph",
     paragraph(run("Before ") +
               "<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wp:anchor>"
               "<a:graphic><a:graphicData><wps:wsp><wps:txbx>" +
               textBox("Boxed") +
               "</wps:txbx></wps:wsp></a:graphicData></a:graphic></wp:anchor></w:drawing>"
               "</mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>" +
               textBox("Boxed") +
               "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent></w:r>" +
               run("after")) +
         paragraph(run("Next")),
     "Before after\n\nBoxed\n\nNext"},
    {"FallbackReadWhenThereIsNoChoice",
     paragraph("<w:r><mc:AlternateContent><mc:Fallback><w:pict><v:shape><v:textbox>" +
               textBox("Old box") + "</v:textbox></v:shape></w:pict></mc:Fallback>" +
               "</mc:AlternateContent></w:r>"),
     "Old box"},
    {"TableCellByCell",
     "<w:tbl><w:tblPr/><w:tr><w:tc>" + paragraph(run("a")) + "</w:tc><w:tc>" + paragraph(run("b")) +
         "</w:tc></w:tr><w:tr><w:tc>" + paragraph(run("c")) + "</w:tc><w:tc>" +
         paragraph(run("d")) + "</w:tc></w:tr></w:tbl>",
     "a\n\nb\n\nc\n\nd"},
    {"DeletedTextLeftOutInsertedKept",
     paragraph(run("keep ") +
               R"(<w:del w:id="1" w:author="x"><w:r><w:delText>gone </w:delText></w:r></w:del>)" +
               R"(<w:ins w:id="2" w:author="x">)" + run("new") + "</w:ins>"),
     "keep new"},
    {"MovedTextOnceAtItsNewPlace",
     paragraph(R"(<w:moveFrom w:id="1" w:author="x">)" + run("moved ") + "</w:moveFrom>" +
               run("stays ") + R"(<w:moveTo w:id="2" w:author="x">)" + run("moved") +
               "</w:moveTo>"),
     "stays moved"},
    {"DeletedTableRowLeftOut",
     "<w:tbl><w:tr><w:trPr><w:del w:id=\"1\" w:author=\"x\"/></w:trPr><w:tc>" +
         paragraph(run("old row")) + "</w:tc></w:tr><w:tr><w:tc>" + paragraph(run("row")) +
         "</w:tc></w:tr></w:tbl>",
     "row"},
    {"DeletedParagraphMarkJoinsTheNext",
     "<w:p><w:pPr><w:rPr><w:del w:id=\"1\" w:author=\"x\"/></w:rPr></w:pPr>" + run("one ") +
         "</w:p>" + paragraph(run("paragraph")),
     "one paragraph"},
    {"RubyGivesItsBaseText",
     paragraph("<w:r><w:ruby><w:rubyPr/><w:rt>" + run("pīn") + "</w:rt><w:rubyBase>" + run("拼") +
               "</w:rubyBase></w:ruby></w:r>"),
     "拼"},
    {"HyphensAsWordWritesThem",
     paragraph("<w:r><w:t>e</w:t><w:noBreakHyphen/><w:t>mail</w:t><w:softHyphen/></w:r>"),
     "e\u2011mail\u00AD"},
    {"LigatureCharactersComeOutAsLetters", paragraph(run("ﬁle oﬃce ﬂow")), "file office flow"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ExtractDocxTest, ::testing::ValuesIn(kDocxCases),
                         test::caseName);

TEST(ExtractDocxPackageTest, FindsTheMainDocumentThroughThePackageRelationships) {
    const std::string relationships =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/)"
        R"(relationships/officeDocument" Target="/word/main.xml"/></Relationships>)";
    const std::string docx =
        test::makeZip({{"_rels/.rels", relationships},
                       {"word/main.xml", test::documentXml(paragraph(run("Main")))},
                       {"word/document.xml", test::documentXml(paragraph(run("Stale")))}});
    const auto text = extractDocumentText(docx, ImportKind::Docx);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), "Main");
}

TEST(ExtractDocxPackageTest, ReadsWhateverPrefixTheNamespacesAreBoundTo) {
    // A text box in both forms of an alternative, under other prefixes: read once.
    const std::string namespaces =
        R"(="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
        R"( xmlns:m="http://schemas.openxmlformats.org/markup-compatibility/2006")";
    const std::string documents[] = {
        "<document xmlns" + namespaces +
            "><body><p><r><t>Main</t><tab/></r><r><m:AlternateContent><m:Choice><txbxContent>"
            "<p><r><t>Box</t></r></p></txbxContent></m:Choice><m:Fallback><txbxContent><p><r>"
            "<t>Box</t></r></p></txbxContent></m:Fallback></m:AlternateContent></r></p></body>"
            "</document>",
        "<x:document xmlns:x" + namespaces +
            "><x:body><x:p><x:r><x:t>Main</x:t><x:tab/></x:r><x:r><m:AlternateContent>"
            "<m:Choice><x:txbxContent><x:p><x:r><x:t>Box</x:t></x:r></x:p></x:txbxContent>"
            "</m:Choice><m:Fallback><x:txbxContent><x:p><x:r><x:t>Box</x:t></x:r></x:p>"
            "</x:txbxContent></m:Fallback></m:AlternateContent></x:r></x:p></x:body>"
            "</x:document>",
    };
    for (const std::string& document : documents) {
        const auto text =
            extractDocumentText(test::makeZip({{"word/document.xml", document}}), ImportKind::Docx);
        ASSERT_TRUE(text.ok()) << text.error();
        EXPECT_EQ(text.value(), "Main\t\n\nBox") << document;
    }
}

TEST(ExtractDocxPackageTest, DamagedOrMislabelledFilesFail) {
    const std::string docx = test::makeDocx(paragraph(run("Hello")));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", docx.substr(0, docx.size() * 6 / 10)},
        {"a PDF named .docx", test::makePdf({{"Hello"}})},
        {"a zip without a document", test::makeZip({{"notes.txt", "Hello"}})},
        {"malformed XML", test::makeZip({{"word/document.xml", "<w:document><w:body><w:p>"}})},
        {"no body", test::makeZip({{"word/document.xml",
                                    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/)"
                                    R"(wordprocessingml/2006/main"/>)"}})},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(failsWith(extractDocumentText(c.bytes, ImportKind::Docx), kDamagedDocx))
            << c.what;
    }
}

// ---- Limits ----

// 4 MiB of zeros deflate to a few KiB; with a 1 MiB limit that is a bomb, and a small one.
constexpr std::size_t kBombBytes = 4 * 1024 * 1024;
const ExtractLimits kSmallLimits{.maxFileBytes = 1024 * 1024, .maxUnpackedBytes = 1024 * 1024};

std::string zipBomb() {
    return test::makeZip({{"word/document.xml", std::string(kBombBytes, '\0')}});
}

TEST(ExtractLimitsTest, ZipBombRefusedByItsDeclaredSize) {
    const std::string bomb = zipBomb();
    ASSERT_LT(bomb.size(), kSmallLimits.maxFileBytes / 10);
    EXPECT_TRUE(
        failsWith(extractDocumentText(bomb, ImportKind::Docx, kSmallLimits), kUnpackedTooLarge));
}

TEST(ExtractLimitsTest, ZipBombThatUnderstatesItsSizeStopsAtTheLimit) {
    const std::string bomb = test::withDeclaredSize(zipBomb(), "word/document.xml", 1000);
    EXPECT_TRUE(
        failsWith(extractDocumentText(bomb, ImportKind::Docx, kSmallLimits), kUnpackedTooLarge));
}

TEST(ExtractLimitsTest, LimitCountsAllPartsRead) {
    // Each part fits on its own; the relationships and the document together do not.
    const std::string filler(600 * 1024, ' ');
    const std::string relationships =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" +
        filler + "</Relationships>";
    const std::string docx =
        test::makeZip({{"_rels/.rels", relationships},
                       {"word/document.xml", test::documentXml(paragraph(run("Hello")) + filler)}});
    EXPECT_TRUE(
        failsWith(extractDocumentText(docx, ImportKind::Docx, kSmallLimits), kUnpackedTooLarge));
}

TEST(ExtractLimitsTest, FileAboveTheSizeLimitRefusedAtTheLimitRead) {
    const std::string pdf = test::makePdf({{"Hello"}});
    const std::string docx = test::makeDocx(paragraph(run("Hello")));
    const std::pair<ImportKind, std::string> files[] = {{ImportKind::Pdf, pdf},
                                                        {ImportKind::Docx, docx}};
    for (const auto& [kind, bytes] : files) {
        const ExtractLimits atTheLimit{.maxFileBytes = bytes.size()};
        const ExtractLimits belowIt{.maxFileBytes = bytes.size() - 1};
        EXPECT_TRUE(extractDocumentText(bytes, kind, atTheLimit).ok()) << importKindName(kind);
        EXPECT_TRUE(failsWith(extractDocumentText(bytes, kind, belowIt), kFileTooLarge))
            << importKindName(kind);
    }
}

// ---- Budgets ----

// The peak resident memory of this process so far, in MiB.
long peakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Text drawn over and over at one place: each repeat gives 64 characters.
constexpr std::string_view kTextOperators =
    "BT /F1 12 Tf 72 720 Td (ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-) "
    "Tj ET";

TEST(ExtractBudgetTest, CompressionBombIsCutAtTheCharacterBudgetWithinBoundedMemory) {
    // 2 Mi repeats unpack to about 200 MiB of operators drawing 134 million characters;
    // read whole, their text alone would take several GiB.
    const std::string bomb = test::makeDeflatedPagePdf(kTextOperators, 2 << 20);
    ASSERT_LT(bomb.size(), 2u << 20);
    const ExtractLimits limits;
    const long before = peakMemoryMiB();

    const auto text = extractPdf(bomb);

    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value().size(), limits.maxCharacters);
    EXPECT_TRUE(text.value().starts_with("ABCDEFGH")) << text.value().substr(0, 80);
    EXPECT_LT(peakMemoryMiB() - before, 200);
}

TEST(ExtractBudgetTest, BombWithoutTextEndsAtTheTimeBudget) {
    // About 200 MiB of drawing operators that give no text: only the time bound ends it.
    const std::string bomb = test::makeDeflatedPagePdf("q 1 0 0 1 0 0 cm Q", 10 << 20);
    const long before = peakMemoryMiB();
    const auto text = extractDocumentText(
        bomb, ImportKind::Pdf, ExtractLimits{.maxPdfTime = std::chrono::milliseconds(50)});
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), "");
    EXPECT_LT(peakMemoryMiB() - before, 100);
}

TEST(ExtractBudgetTest, LongDocumentStopsAtThePageOrCharacterBudget) {
    std::vector<std::vector<std::string>> pages;
    for (int page = 1; page <= 2000; ++page) {
        pages.push_back({"Page " + std::to_string(page)});
    }
    const std::string pdf = test::makePdf(pages);
    const struct {
        const char* what;
        ExtractLimits limits;
        std::string ending;
    } cases[] = {
        {"default page budget", {}, "\nPage 200"},
        {"page budget of 3", {.maxPdfPages = 3}, "Page 1\nPage 2\nPage 3"},
        {"character budget of 20", {.maxCharacters = 20}, "Page 1\nPage 2\nPage 3"},
    };
    for (const auto& c : cases) {
        const auto text = extractDocumentText(pdf, ImportKind::Pdf, c.limits);
        ASSERT_TRUE(text.ok()) << c.what << ": " << text.error();
        EXPECT_TRUE(text.value().ends_with(c.ending))
            << c.what << ": …"
            << text.value().substr(text.value().size() > 40 ? text.value().size() - 40 : 0);
        EXPECT_LE(text.value().size(), c.limits.maxCharacters) << c.what;
    }
}

TEST(ExtractBudgetTest, DocxTextIsCutAtTheCharacterBudget) {
    const auto text = extractDocumentText(test::makeDocx(paragraph(run(std::string(5000, 'x')))),
                                          ImportKind::Docx, ExtractLimits{.maxCharacters = 1000});
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_EQ(text.value(), std::string(1000, 'x'));
}

TEST(ExtractStopTest, AStopFlagEndsEitherKindWithItsOwnFailure) {
    const std::atomic<bool> stop{true};
    const std::pair<ImportKind, std::string> files[] = {
        {ImportKind::Pdf, test::makePdf({{"Hello"}})},
        {ImportKind::Docx, test::makeDocx(paragraph(run("Hello")))}};
    for (const auto& [kind, bytes] : files) {
        EXPECT_TRUE(failsWith(extractDocumentText(bytes, kind, {}, &stop), EXTRACTION_STOPPED))
            << importKindName(kind);
    }
}

TEST(ExtractStopTest, AStopSetDuringTheReadingOfAPageEndsIt) {
    // Without the stop, this page would be read until its 60 s time budget.
    const std::string bomb = test::makeDeflatedPagePdf("q 1 0 0 1 0 0 cm Q", 10 << 20);
    std::atomic<bool> stop{false};
    auto reading = std::async(std::launch::async, [&] {
        return extractDocumentText(bomb, ImportKind::Pdf,
                                   ExtractLimits{.maxPdfTime = std::chrono::seconds(60)}, &stop);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop = true;
    EXPECT_TRUE(failsWith(reading.get(), EXTRACTION_STOPPED));
}

}  // namespace
}  // namespace kestrova
