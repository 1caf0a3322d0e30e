// The export registry: each format's check before export, proposed file name and writer, over
// a fake of the host's dialogs, clipboard and printing.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <poppler-document.h>

#include "app/app_core.hpp"
#include "app/archive_flows.hpp"
#include "app/export_registry.hpp"
#include "archive/file_x.hpp"
#include "archive_library_fixture.hpp"
#include "import/docx_text.hpp"
#include "import_fixtures.hpp"
#include "resume/cover_letter.hpp"
#include "support/assertions.hpp"
#include "support/fake_host_services.hpp"
#include "support/temp_dir.hpp"
#include "util/file.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// The profile name pads both ends with spaces and holds a slash, a tab and a colon, so the tests
// can check the cleaned file name (" 林晓雯/ \t 工作:室 " becomes "林晓雯 工作室") against the raw name that
// data exports keep. The summary's single item holds no figure, so a fresh resume passes the check
// without a question.
constexpr std::string_view kArchive = R"json({
  "schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"},
  "profile": {"name": " 林晓雯/ \t 工作:室 "},
  "sections": [{"id": "sum", "type": "summary", "title": "个人总结",
                "items": [{"content": "十年经验"}]}]
})json";

// The host's side as a test sees it: the dialog answers with `savePath` (nothing: cancelled).
class RecordingExportServices : public ExportServices {
public:
    // The dialog's answer for every request. It starts empty, so a test that never sets it sees
    // each save dialog cancelled.
    std::optional<fs::path> savePath;
    std::vector<SaveDialogRequest> dialogs;
    std::vector<std::string> proposedStems;
    std::vector<std::string> copied;
    std::vector<std::vector<std::string>> printed;
    std::vector<PrintedDocument> printedDocuments;

    // Records the request and the proposed stem before answering, so tests can check the title,
    // suffix and stem the writer asked with.
    std::optional<fs::path> askSavePath(const SaveDialogRequest& request,
                                        const std::string& stem) override {
        dialogs.push_back(request);
        proposedStems.push_back(stem);
        return savePath;
    }
    // The returned length is what runExport reports as "characters" for the clipboard formats.
    std::size_t copyText(const std::string& text) override {
        copied.push_back(text);
        return text.size();
    }
    // Returns the number of print jobs recorded so far, so the first job gets id 1, which the
    // tests expect in the reply.
    int expectPdfPrint(PrintedDocument document, std::vector<std::string> previewPages) override {
        printedDocuments.push_back(document);
        printed.push_back(std::move(previewPages));
        return static_cast<int>(printed.size());
    }
};

class ExportRegistryTest : public ::testing::Test {
protected:
    // A host fixed at one instant, so times stamped during export are the same on every run.
    test::FakeHostServices host{"2026-07-21T08:30:00.000Z"};
    AppCore core{host};
    RecordingExportServices services;
    test::TempDir folder;
    const Json archive = validateFileX(parseJson(kArchive).value()).value();

    // A resume exists only after the second step; tests that expect "无简历可导出" skip this call. The
    // archive is opened under the stored name "我的档案" and the resume is built from it with
    // "sidebar".
    void openTailoredResume() {
        openArchiveOnPage(core, archive, "我的档案");
        core.state().setResume(core.state().buildResumeFromFileX(archive, "sidebar"));
    }

    // A figure the archive does not hold: a warning and one unverified claim.
    void addUnsupportedFigure() {
        // Replaces the summary's items with one text holding "45%", which the archive lacks. The
        // check then counts one unverified claim, and its notice begins with 待核实：「45%」.
        core.state().patchResume(Json{{"op", "set_section_items"},
                                      {"sectionId", "sum"},
                                      {"items", {{{"content", "十年经验，增长 45%"}}}}});
    }

    // A letter whose body holds two figures the archive does not: "45%" and "300 万".
    void addLetter(Json paragraphs = {"我熟悉数据分析，曾让转化率提升 45%。",
                                      "曾负责 300 万元的预算。"}) {
        // The default paragraphs hold the letter's two unsupported figures; passing blank
        // paragraphs lets a test reach the empty-body refusal instead.
        core.state().patchResume(
            Json{{"op", kSetCoverLetterOp},
                 {"coverLetter",
                  {{"recipient", {{"company", "示例公司"}, {"role", "分析师"}}},
                   {"date", "2026年7月21日"},
                   {"salutation", "您好："},
                   {"paragraphs", std::move(paragraphs)},
                   {"closing", "此致\n敬礼"},
                   {"signature", "林晓雯"}}}});
    }

    // The format is written over any "format" key in `extra`, and the JSON then goes through the
    // same parser as the page's requests, so a refused field surfaces here as a user error.
    static ExportRequest request(std::string format, Json extra = Json::object()) {
        extra["format"] = std::move(format);
        return exportRequestFromJson(extra);
    }
};

// One row per format: the check it gets, and what its writer hands the host.
struct FormatCase {
    // The format id as the request names it, also used as the test's name.
    std::string format;
    // Whether prepareExport asks the question and gives the notice for this format.
    bool checked;
    std::string dialogTitle;  // empty: no save dialog
    // Both the suffix of the path the dialog answers with and the suffix the dialog request must
    // carry.
    std::string suffix;
    // Whether the writer hands text to the clipboard instead of a file.
    bool copies;
    // Whether the writer hands pages to printing; prepareExport's "printed" must match it.
    bool prints;
};

// Runs each FormatCase over a fresh fixture, so the recording lists start empty in every case.
class EachExportFormat : public ExportRegistryTest,
                         public ::testing::WithParamInterface<FormatCase> {};

// Prepares first and then runs, the order the page uses. The question is asked only in
// prepareExport, and runExport writes without asking again.
TEST_P(EachExportFormat, RunsItsCheckProposesTheCleanedNameAndCallsItsWriter) {
    const FormatCase& format = GetParam();
    openTailoredResume();
    addUnsupportedFigure();

    // The plain request carries no pages; only the run below adds them.
    const Json prepared = prepareExport(core, request(format.format));
    EXPECT_EQ(prepared["kind"], "done") << prepared;
    EXPECT_EQ(prepared["fileName"], "林晓雯 工作室") << "cleaned by the one rule of the core";
    EXPECT_EQ(prepared["printed"], format.prints);
    // With the single unsupported figure, the checked formats report a question and a notice, and
    // the unchecked ones report neither.
    EXPECT_EQ(prepared.contains("question"), format.checked) << prepared;
    EXPECT_EQ(prepared.contains("notice"), format.checked) << prepared;
    if (format.checked) {
        EXPECT_EQ(prepared["question"], "有 1 处内容在档案中找不到，仍要导出？");
        EXPECT_EQ(prepared["unverified"], 1);
    }

    // Set before runExport, so dialog formats write to this file and a non-empty result proves the
    // writer ran.
    services.savePath = folder.path() / ("简历" + format.suffix);
    // The pages are the page's own preview, which printing formats pass to expectPdfPrint
    // unchanged.
    const Json reply =
        runExport(core, services, request(format.format, {{"pages", {"第一页", "第二页"}}}));
    if (!format.dialogTitle.empty()) {
        ASSERT_EQ(services.dialogs.size(), 1u);
        EXPECT_EQ(services.dialogs[0].title, format.dialogTitle);
        EXPECT_EQ(services.dialogs[0].suffix, format.suffix);
        EXPECT_EQ(services.proposedStems[0], "林晓雯 工作室");
        // A save answers with the path the dialog chose.
        EXPECT_EQ(reply, (Json{{"path", services.savePath->string()}}));
        EXPECT_FALSE(test::contentOf(*services.savePath).empty());
    } else {
        EXPECT_TRUE(services.dialogs.empty());
    }
    EXPECT_EQ(services.copied.size(), format.copies ? 1u : 0u);
    if (format.copies) {
        EXPECT_NE(services.copied[0].find("十年经验"), std::string::npos) << services.copied[0];
        // The reply's count equals the size copyText returned.
        EXPECT_EQ(reply["characters"], services.copied[0].size());
    }
    EXPECT_EQ(services.printed.size(), format.prints ? 1u : 0u);
    if (format.prints) {
        EXPECT_EQ(services.printed[0], (std::vector<std::string>{"第一页", "第二页"}));
        // The id is 1 because this is the first job recorded, and the title is the cleaned name.
        EXPECT_EQ(reply, (Json{{"id", 1}, {"title", "林晓雯 工作室"}}));
    }
}

// PDF is checked and printed without a dialog, Word is checked and saved, JSON Resume is saved
// unchecked, and Markdown and text are copied unchecked.
INSTANTIATE_TEST_SUITE_P(
    Registry, EachExportFormat,
    ::testing::Values(FormatCase{"pdf", true, "", "", false, true},
                      FormatCase{"word", true, "导出 Word", ".docx", false, false},
                      FormatCase{"jsonResume", false, "导出 JSON Resume", ".json", false, false},
                      FormatCase{"markdown", false, "", "", true, false},
                      FormatCase{"text", false, "", "", true, false}),
    [](const auto& info) { return info.param.format; });

// The cover letter goes out as PDF, Word and text, under its own name and with its own check.
class EachLetterFormat : public ExportRegistryTest,
                         public ::testing::WithParamInterface<FormatCase> {};

TEST_P(EachLetterFormat, ProposesTheLettersNameAsksAboutItsClaimsAndWritesTheLetter) {
    const FormatCase& format = GetParam();
    openTailoredResume();
    addUnsupportedFigure();
    addLetter();
    // The letter's source with one preview page, reused for both the prepare and the run calls.
    const Json letterRequest = {{"source", "letter"}, {"pages", {"信的一页"}}};

    const Json prepared = prepareExport(core, request(format.format, letterRequest));
    EXPECT_EQ(prepared["kind"], "done") << prepared;
    // The letter's name is the cleaned person's name followed by "-求职信".
    EXPECT_EQ(prepared["fileName"], "林晓雯 工作室-求职信");
    EXPECT_EQ(prepared["printed"], format.prints);
    EXPECT_FALSE(prepared.contains("notice")) << "the resume's warnings are not the letter's";
    if (format.checked) {
        // Two, from "45%" and "300 万" in the letter's body. The resume's single figure is left out
        // even though the same "45%" appears there.
        EXPECT_EQ(prepared["question"], "有 2 处内容在档案中找不到，仍要导出？")
            << "the letter's two figures, not the resume's";
    } else {
        EXPECT_FALSE(prepared.contains("question"));
    }

    // The same .docx path serves every case, but only Word opens the dialog here.
    services.savePath = folder.path() / "信.docx";
    const Json reply = runExport(core, services, request(format.format, letterRequest));
    if (!format.dialogTitle.empty()) {
        ASSERT_EQ(services.dialogs.size(), 1u);
        EXPECT_EQ(services.dialogs[0].title, format.dialogTitle);
        EXPECT_EQ(services.proposedStems, (std::vector<std::string>{"林晓雯 工作室-求职信"}));
        // The size limit of 1 << 24 is 16777216 bytes.
        const std::string text =
            import_text::readDocxText(test::contentOf(*services.savePath), 1 << 24).value();
        EXPECT_NE(text.find("曾负责 300 万元的预算。"), std::string::npos) << text;
        EXPECT_EQ(text.find("十年经验"), std::string::npos) << "the resume's sections stay out";
    }
    EXPECT_EQ(services.copied.size(), format.copies ? 1u : 0u);
    if (format.copies) {
        // The copied letter starts with the profile name exactly as stored, slash, tab and colon
        // included, then a blank line and the recipient's company.
        EXPECT_TRUE(services.copied[0].starts_with("林晓雯/ \t 工作:室 \n\n示例公司\n"))
            << services.copied[0];
        EXPECT_TRUE(services.copied[0].ends_with("\n此致\n敬礼\n林晓雯\n")) << services.copied[0];
    }
    if (format.prints) {
        // The print job is marked as the cover letter, which selects the letter's title when the
        // PDF is finished.
        EXPECT_EQ(services.printedDocuments,
                  (std::vector<PrintedDocument>{PrintedDocument::CoverLetter}));
        EXPECT_EQ(services.printed[0], (std::vector<std::string>{"信的一页"}));
        EXPECT_EQ(reply, (Json{{"id", 1}, {"title", "林晓雯 工作室-求职信"}}));
    }
}

// Only these three formats take the letter; Markdown and JSON Resume refuse the letter source
// while the request is parsed.
INSTANTIATE_TEST_SUITE_P(Registry, EachLetterFormat,
                         ::testing::Values(FormatCase{"pdf", true, "", "", false, true},
                                           FormatCase{"word", true, "导出 Word", ".docx", false,
                                                      false},
                                           FormatCase{"text", false, "", "", true, false}),
                         [](const auto& info) { return info.param.format; });

// Before the resume is opened, and again with a resume but no letter, every format gives the same
// message: prepare returns it, and runExport raises it as a user error.
TEST_F(ExportRegistryTest, TheLetterIsRefusedWithoutOneOrWithABlankBody) {
    const Json letter = {{"source", "letter"}};
    EXPECT_EQ(prepareExport(core, request("pdf", letter))["message"], "无求职信可导出");
    openTailoredResume();
    EXPECT_EQ(prepareExport(core, request("word", letter))["message"], "无求职信可导出");
    EXPECT_USER_ERROR(runExport(core, services, request("text", letter)), "无求职信可导出");

    // An ASCII space and an ideographic space (U+3000) count as blank, so the body is empty.
    addLetter({" ", "\u3000"});
    for (const char* format : {"pdf", "word"}) {
        EXPECT_EQ(
            prepareExport(core, request(format, letter)),
            (Json{{"ok", false}, {"kind", "refused"}, {"message", "校验失败：求职信正文为空"}}))
            << format;
    }
    EXPECT_EQ(prepareExport(core, request("text", letter))["kind"], "done")
        << "data exports are not checked";

    // These fail while the request is built, before any export function runs.
    EXPECT_USER_ERROR(request("markdown", letter), "请求参数无效：source");
    EXPECT_USER_ERROR(request("jsonResume", letter), "请求参数无效：source");
}

// Once the state's factCheck held the letter's claims too, the resume's question counted them.
TEST_F(ExportRegistryTest, TheResumesQuestionDoesNotCountTheLettersClaims) {
    // The letter alone holds two figures, yet the resume still asks nothing, and after one figure
    // is added to the resume the count is 1, not 3.
    openTailoredResume();
    addLetter();
    EXPECT_FALSE(prepareExport(core, request("pdf")).contains("question"));
    addUnsupportedFigure();
    EXPECT_EQ(prepareExport(core, request("word"))["unverified"], 1);
}

TEST_F(ExportRegistryTest, TheLettersPdfIsTitledAsTheLetterWithTheTargetRole) {
    openTailoredResume();
    // The padded name " 张三 " appears trimmed in both title and author below.
    core.state().patchResume(Json{{"op", "set_profile"}, {"profile", {{"name", " 张三 "}}}});
    // Writes a one-page PDF, runs the finisher that pdfExportFinisher returns on it, then reads
    // the file's title and author back as "title / author".
    const auto titleOfFinished = [&](PrintedDocument document) {
        const fs::path file = folder.path() / "printed.pdf";
        // The finisher rewrites a PDF that already exists, so one is written first.
        EXPECT_TRUE(writeFileAtomic(file, test::makePdf({{"Hello"}})).ok());
        pdfExportFinisher(core.state(), document, file, {"Hello"})();
        const std::string bytes = test::contentOf(file);
        const std::unique_ptr<poppler::document> pdf(
            poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())));
        const poppler::byte_array title = pdf->get_title().to_utf8();
        const poppler::byte_array author = pdf->get_author().to_utf8();
        return std::string(title.begin(), title.end()) + " / " +
               std::string(author.begin(), author.end());
    };
    // Title parts are joined with " · ": name, "求职信" for the letter, then the target role once one
    // is set; the author is the name alone.
    EXPECT_EQ(titleOfFinished(PrintedDocument::CoverLetter), "张三 · 求职信 / 张三");
    core.state().setTargetRole("数据分析师");
    EXPECT_EQ(titleOfFinished(PrintedDocument::CoverLetter), "张三 · 求职信 · 数据分析师 / 张三");
    EXPECT_EQ(titleOfFinished(PrintedDocument::Resume), "张三 · 数据分析师 / 张三");

    core.state().patchResume(Json{{"op", "set_profile"}, {"profile", {{"name", ""}}}});
    // With an empty name, the name drops out of the title and the author is empty.
    EXPECT_EQ(titleOfFinished(PrintedDocument::CoverLetter), "求职信 · 数据分析师 / ");
    addLetter();
    // With no name, the letter's file name falls back to "求职信" alone.
    EXPECT_EQ(prepareExport(core, request("text", {{"source", "letter"}}))["fileName"], "求职信");
}

// Every listed format id survives request parsing, and exactly pdf and word, in this order, are
// checked.
TEST_F(ExportRegistryTest, TheCheckedFormatsAreTheDocumentsAndEveryFormatIsFoundById) {
    std::vector<std::string> checked;
    for (const ExportFormat& format : exportFormats()) {
        EXPECT_EQ(request(format.id).formatId, format.id);
        if (isCheckedBeforeExport(format)) {
            checked.push_back(format.id);
        }
    }
    EXPECT_EQ(checked, (std::vector<std::string>{"pdf", "word"}));
}

// Without a resume, prepareExport refuses and runExport raises the same text as a user error.
TEST_F(ExportRegistryTest, TheCheckRefusesWithoutAResumeAndOnErrorsWarningsDoNotBlock) {
    EXPECT_EQ(prepareExport(core, request("pdf")),
              (Json{{"ok", false}, {"kind", "refused"}, {"message", "无简历可导出"}}));
    EXPECT_USER_ERROR(runExport(core, services, request("markdown")), "无简历可导出");

    openTailoredResume();
    Json outcome = prepareExport(core, request("word"));
    EXPECT_EQ(outcome["kind"], "done");
    EXPECT_FALSE(outcome.contains("notice"));
    EXPECT_FALSE(outcome.contains("question"));

    addUnsupportedFigure();
    outcome = prepareExport(core, request("word"));
    // rfind with position 0 finds only a prefix, so 0 means the notice starts with this text.
    EXPECT_EQ(outcome["notice"].get<std::string>().rfind("导出提示：待核实：「45%」", 0), 0u)
        << outcome["notice"];

    core.state().patchResume(Json{{"op", "set_profile"}, {"profile", {{"name", ""}}}});
    // An empty name is an error, not a warning, so the export is refused.
    EXPECT_EQ(prepareExport(core, request("pdf"))["message"], "校验失败：姓名为空");
    core.state().patchResume(
        Json{{"op", "toggle_section"}, {"sectionId", "sum"}, {"visible", false}});
    // With a hidden section too, both errors appear, joined with "；" in check order.
    EXPECT_EQ(prepareExport(core, request("word"))["message"], "校验失败：姓名为空；没有可见板块")
        << "every error, in the order the check makes them";
    EXPECT_EQ(prepareExport(core, request("jsonResume"))["kind"], "done")
        << "data exports are not checked";
}

TEST_F(ExportRegistryTest, TheArchiveGoesOutUnderItsStoredNameOnlyAsJsonResume) {
    // Before any archive is opened, the archive source is refused.
    EXPECT_EQ(prepareExport(core, request("jsonResume", {{"source", "archive"}}))["message"],
              "没有可导出的档案");
    // The stored name's colon is removed in the proposed file name.
    openArchiveOnPage(core, archive, "我的:档案");
    EXPECT_EQ(prepareExport(core, request("jsonResume", {{"source", "archive"}}))["fileName"],
              "我的档案");
    // Without a stored name, the file name falls back to the person's cleaned name.
    core.state().setFileX(archive, std::nullopt);
    EXPECT_EQ(prepareExport(core, request("jsonResume", {{"source", "archive"}}))["fileName"],
              "林晓雯 工作室")
        << "the person's name while the archive has none";

    services.savePath = folder.path() / "档案.json";
    runExport(core, services, request("jsonResume", {{"source", "archive"}}));
    // The written JSON Resume keeps basics.name raw and carries the archive's sections under
    // meta's "x-kestrova" entry.
    const Json written = parseJson(test::contentOf(*services.savePath)).value();
    // The archive's own content, uncleaned: only the file name follows the naming rule.
    EXPECT_EQ(written["basics"]["name"], " 林晓雯/ \t 工作:室 ") << written;
    EXPECT_TRUE(written["meta"]["x-kestrova"].contains("sections")) << written;
}

TEST_F(ExportRegistryTest, RequestsNamingNoFormatOrASourceItDoesNotTakeAreRefused) {
    // An unknown format, and a source that the format does not take or that does not exist, each
    // fail while the request is parsed.
    EXPECT_USER_ERROR(request("rtf"), "请求参数无效：format");
    EXPECT_USER_ERROR(request("word", {{"source", "archive"}}), "请求参数无效：source");
    EXPECT_USER_ERROR(request("pdf", {{"source", "elsewhere"}}), "请求参数无效：source");
}

TEST_F(ExportRegistryTest, ACancelledDialogWritesNothingAndAFailedWriteIsReported) {
    openTailoredResume();
    // savePath is still empty, so the dialog is cancelled and the reply is null.
    EXPECT_EQ(runExport(core, services, request("word")), Json(nullptr));

    // A folder that cannot exist: its parent is a file.
    test::writeFile(folder.path() / "文件", "x");
    // The parent of this path is a plain file, so the folder cannot be created and the write
    // fails.
    services.savePath = folder.path() / "文件" / "简历.docx";
    // The failure message names the path the dialog chose.
    EXPECT_USER_ERROR(runExport(core, services, request("word")),
                      "导出失败：无法写入 " + services.savePath->string());
}

}  // namespace
}  // namespace kestrova
