// The import as one core flow (app/import_session): real files of every kind started in
// temporary folders, the scripted chat server as the model, and the user's answers step by
// step over a whole AppCore.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_core.hpp"
#include "app/import_session.hpp"
#include "archive/file_x.hpp"
#include "support/assertions.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fake_host_services.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::FakeChatServer;
using test::ScriptedAnswer;

// Both folders come from build definitions; the tests read files from them without changing them.
const fs::path kCorpus = KESTROVA_CORPUS_DIR;
const fs::path kJsonResumes = fs::path(KESTROVA_TEST_DATA_DIR) / "json-resume";

// Serves both as an archive file's content and as the scripted model's reply. Its section id "w"
// matches the open archive's, and its two items (甲, 乙) let a merge take one and drop the other.
constexpr const char* kImported = R"({"schemaVersion":"1.0","profile":{"name":"Joe Bloggs",)"
                                  R"("email":"joe@example.com"},"sections":[{"id":"w","type":)"
                                  R"("experience","title":"工作经历","items":[{"company":"甲"},)"
                                  R"({"company":"乙"}]}],"customSectionTypes":[]})";

// The archive that tests open: a name and e-mail of its own and an empty "w" section, so merged
// items and kept profile fields can be told apart.
constexpr const char* kOpenArchive = R"({"schemaVersion":"1.0","profile":{"name":"林晓雯",)"
                                     R"("email":"lin@example.com"},"sections":[{"id":"w",)"
                                     R"("type":"experience","title":"工作经历","items":[]}]})";

// The choices the page shows when the open archive holds unsaved work; the next list is for a
// named, saved one.
const std::vector<std::string> kUnsavedChoices{"save_then_new", "discard_then_new", "merge",
                                               "cancel"};
const std::vector<std::string> kSavedChoices{"new", "merge", "cancel"};

// The accepted set is empty because a choice carries none.
ImportAnswer choose(ImportChoice choice) {
    return ImportAnswer{ImportAnswer::Kind::Choose, choice, {}};
}

// ImportChoice::Cancel only fills the field; a confirmation is read by its accepted entries.
ImportAnswer confirm(std::set<std::string> accepted) {
    return ImportAnswer{ImportAnswer::Kind::Confirm, ImportChoice::Cancel, std::move(accepted)};
}

const ImportAnswer kBack{ImportAnswer::Kind::Back, ImportChoice::Cancel, {}};

class ImportSession : public ::testing::Test {
protected:
    // Points the model settings at the scripted chat server, so Word and PDF imports reach it.
    ImportSession() { core.state().setLlm(LlmConfig{server.baseUrl(), "m", ""}); }

    // Writes bytes unchanged into the host's root, so damaged files reach the import as given.
    fs::path write(const std::string& name, const std::string& bytes) {
        const fs::path path = host.root() / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    ImportStep startResumex(const std::string& text = kImported) {
        return startImport(core, write("cv.resumex", text), ImportKind::Resumex);
    }

    // The open archive: named and saved, or unnamed unsaved work.
    void openArchive(std::optional<std::string> name) {
        const Json archive = validateFileX(Json::parse(kOpenArchive)).value();
        if (name) {
            ASSERT_TRUE(
                core.library().writeArchiveText(*name, serializeFileX(archive, host.clock())).ok());
        }
        core.state().setFileX(archive, name);
        if (!name) {
            core.state().setFileX(archive);  // work that is in no file
        }
    }

    // An archive that is not stored reads as an empty string.
    std::string storedText(const std::string& name) {
        return core.library().readArchiveText(name).value().value_or("");
    }

    // host must be declared before core, which is built from it; server is ready by the time the
    // constructor body reads its URL.
    test::FakeHostServices host;
    AppCore core{host};
    FakeChatServer server;
};

// --- The first step, by file kind ----------------------------------------------------------

struct FirstStepCase {
    // Both the test's name and, when `file` is empty, the name of the file written at run time.
    const char* name;
    /// A file of the corpus or the test data, or else one written at run time with `content`.
    fs::path file;
    std::string content;
    ImportKind kind;
    /// Whether a named, saved archive is open when the import starts.
    bool archiveOpen;
    /// The step as the page reads it, without the id (and the review's entries).
    Json expected;
};

class ImportFirstStep : public ImportSession,
                        public ::testing::WithParamInterface<FirstStepCase> {};

TEST_P(ImportFirstStep, AnswersTheStepThePageDraws) {
    const FirstStepCase& c = GetParam();
    // Queued in every case, but only Word and PDF imports consume it.
    server.enqueue(ScriptedAnswer::reply(std::string(kImported)));
    if (c.archiveOpen) {
        openArchive("我的档案");
    }
    const fs::path file = c.file.empty() ? write(c.name, c.content) : c.file;
    Json step = importStepJson(startImport(core, file, c.kind));

    // Only steps that wait for an answer carry an id; every other step has an empty id.
    const bool waits = step["kind"] == "choose" || step["kind"] == "review";
    EXPECT_EQ(step["id"] != "", waits) << step;
    // The id is generated per run, so it is dropped before the step is compared.
    step.erase("id");
    if (step.contains("review")) {
        EXPECT_FALSE(step["review"]["groups"].empty());
        step.erase("review");
    }
    EXPECT_EQ(step, c.expected);
    if (waits) {
        // The model is asked for Word and PDF only.
        const bool modelKind = c.kind == ImportKind::Docx || c.kind == ImportKind::Pdf;
        EXPECT_EQ(server.requests().size(), modelKind ? 1u : 0u);
    }
}

// With a saved archive open, the first step offers new, merge or cancel under the archive's stored
// name.
const Json kChooseSaved{
    {"kind", "choose"}, {"message", ""}, {"archiveLabel", "我的档案"}, {"choices", kSavedChoices}};
// Without an archive, the import goes straight to review, where "back" ends the import because no
// choice came before.
const Json kReviewNew{{"kind", "review"}, {"message", ""}, {"mode", "new"}, {"back", "cancel"}};

// The message is a string_view, so callers can pass literals without a copy.
Json failed(std::string_view message) {
    return Json{{"kind", "failed"}, {"message", message}};
}

// Damaged files say what they said before the flow moved into the core.
INSTANTIATE_TEST_SUITE_P(
    FileKinds, ImportFirstStep,
    ::testing::Values(
        FirstStepCase{
            "JsonArchiveWithNoArchiveOpen", {}, kImported, ImportKind::Resumex, false, kReviewNew},
        FirstStepCase{"JsonResumeWhileAnArchiveIsOpen", kJsonResumes / "basics-only.json", "",
                      ImportKind::JsonResume, true, kChooseSaved},
        FirstStepCase{"PdfThroughTheModel", kCorpus / "resume-libreoffice-cv.pdf", "",
                      ImportKind::Pdf, true, kChooseSaved},
        FirstStepCase{"WordThroughTheModel", kCorpus / "resume-libreoffice-cv.docx", "",
                      ImportKind::Docx, false, kReviewNew},
        FirstStepCase{"DamagedArchive",
                      {},
                      R"({"schemaVersion":)",
                      ImportKind::Resumex,
                      true,
                      failed("导入失败，请导入有效简历。")},
        FirstStepCase{"DamagedWordFile", kCorpus / "damaged-truncated-libreoffice-cv.docx", "",
                      ImportKind::Docx, true, failed("导入失败，请导入有效简历。")},
        FirstStepCase{"JsonThatIsNoResume",
                      {},
                      R"({"a":1})",
                      ImportKind::JsonResume,
                      true,
                      failed("导入失败，该 JSON 文件不是 JSON Resume 简历。")}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Answers ----------------------------------------------------------------------------

TEST_F(ImportSession, MergesOnlyTheCheckedEntriesInOneEditThatCanBeUndone) {
    openArchive("我的档案");
    const ImportStep first = startResumex();
    ASSERT_EQ(first.kind, ImportStepKind::Choose);

    // Choosing merge leads to a review in merge mode from which "back" returns to the choice.
    const ImportStep review = answerImport(core, first.id, choose(ImportChoice::Merge));
    ASSERT_EQ(review.kind, ImportStepKind::Review);
    EXPECT_TRUE(review.merging);
    EXPECT_TRUE(review.backToChoice);
    // The archive keeps its own name and e-mail address.
    EXPECT_EQ(review.review["notImported"].size(), 2u);

    // "item:0:1" selects 乙, the second item of the first section, so only it is merged while the
    // archive's own name and e-mail stay.
    const ImportStep merged = answerImport(core, first.id, confirm({"item:0:1"}));
    EXPECT_EQ(merged.kind, ImportStepKind::Merged);
    EXPECT_EQ(merged.message, "已将导入内容合并入当前档案。");
    const Json archive = core.state().fileX();
    ASSERT_EQ(archive["sections"][0]["items"].size(), 1u);
    EXPECT_EQ(archive["sections"][0]["items"][0]["company"], "乙");
    EXPECT_EQ(archive["profile"]["email"], "lin@example.com");
    EXPECT_EQ(core.state().fileXPath(), "我的档案");
    EXPECT_TRUE(core.state().archiveDirty());
    // The merge is recorded as one undoable archive edit of kind "merge".
    EXPECT_EQ(core.state().snapshot()["archiveUndo"]["kind"], "merge");
    // The import ended with the merge.
    EXPECT_EQ(answerImport(core, first.id, confirm({})).message, IMPORT_ENDED_MESSAGE);
}

TEST_F(ImportSession, TheWayBackLeadsToTheChoiceOrEndsAnImportThatHadNone) {
    openArchive("我的档案");
    const std::string id = startResumex().id;
    // "back" from the review returns to the same choice under the same id.
    ASSERT_EQ(answerImport(core, id, choose(ImportChoice::New)).kind, ImportStepKind::Review);
    const ImportStep again = answerImport(core, id, kBack);
    EXPECT_EQ(again.kind, ImportStepKind::Choose);
    EXPECT_EQ(again.id, id);
    const ImportStep cancelled = answerImport(core, id, choose(ImportChoice::Cancel));
    EXPECT_EQ(cancelled.kind, ImportStepKind::Cancelled);
    EXPECT_EQ(cancelled.message, "已取消导入。");
    // Cancelling leaves the archive unchanged and not dirty.
    EXPECT_EQ(core.state().fileX()["profile"]["name"], "林晓雯");
    EXPECT_FALSE(core.state().archiveDirty());

    // With nothing open, the import skips the choice, so "back" cannot return to one.
    core.state().setFileX(nullptr, std::nullopt);
    const ImportStep summary = startResumex();
    ASSERT_EQ(summary.kind, ImportStepKind::Review);
    EXPECT_FALSE(summary.backToChoice);
    // The first "back" cancels the import; any later answer under that id gets the ended message.
    EXPECT_EQ(answerImport(core, summary.id, kBack).message, "已取消导入。");
    EXPECT_EQ(answerImport(core, summary.id, kBack).message, IMPORT_ENDED_MESSAGE);
    EXPECT_EQ(core.state().fileX(), nullptr);
}

TEST_F(ImportSession, SaveThenNewOnAnUnnamedArchiveAsksAgainThenDiscardingOpensTheImport) {
    openArchive(std::nullopt);
    const ImportStep first = startResumex();
    // An unnamed archive is labelled with the person's name.
    EXPECT_EQ(first.archiveLabel, "林晓雯");
    EXPECT_EQ(importStepJson(first)["choices"], kUnsavedChoices);

    // Saving needs a name, so the choice is asked again with the reason instead of advancing.
    const ImportStep asked = answerImport(core, first.id, choose(ImportChoice::SaveThenNew));
    EXPECT_EQ(asked.kind, ImportStepKind::Choose);
    EXPECT_EQ(asked.message, "当前档案尚未命名，无法先保存；请先命名保存或选择「新建并不保存」。");
    ASSERT_EQ(answerImport(core, first.id, choose(ImportChoice::DiscardThenNew)).kind,
              ImportStepKind::Review);

    // Confirming opens the import as unnamed work that is dirty, proposing the imported person's
    // name for the first save.
    const ImportStep opened = answerImport(core, first.id, confirm({}));
    EXPECT_EQ(importStepJson(opened), Json({{"kind", "openedAsNew"},
                                            {"id", ""},
                                            {"message", "已根据导入简历新建档案（请命名后保存）。"},
                                            {"pendingName", "Joe Bloggs"}}));
    EXPECT_EQ(core.state().fileX()["profile"]["name"], "Joe Bloggs");
    EXPECT_EQ(core.state().fileXPath(), nullptr);
    EXPECT_TRUE(core.state().archiveDirty());
}

TEST_F(ImportSession, SaveThenNewSavesTheNamedArchiveOnlyOnceTheSummaryIsConfirmed) {
    openArchive("我的档案");
    Json edited = core.state().fileX();
    edited["profile"]["city"] = "杭州";
    core.state().setFileX(edited);
    const std::string id = startResumex().id;
    ASSERT_EQ(answerImport(core, id, choose(ImportChoice::SaveThenNew)).kind,
              ImportStepKind::Review);
    // The save is held back during review, so the stored copy does not yet hold the edit.
    EXPECT_EQ(storedText("我的档案").find("杭州"), std::string::npos);

    const ImportStep opened = answerImport(core, id, confirm({}));
    EXPECT_EQ(opened.kind, ImportStepKind::OpenedAsNew);
    // Confirming saves the named archive first and reports its name, then opens the import
    // unnamed.
    EXPECT_EQ(opened.savedName, "我的档案");
    EXPECT_NE(storedText("我的档案").find("杭州"), std::string::npos);
    EXPECT_EQ(core.state().fileXPath(), nullptr);
}

TEST_F(ImportSession, AFailedSaveEndsTheImportWithItsTextAndKeepsTheOpenArchive) {
    openArchive("我的档案");
    // Marks the open archive as unsaved, so SaveThenNew has something to save.
    core.state().setFileX(core.state().fileX());
    const std::string id = startResumex().id;
    answerImport(core, id, choose(ImportChoice::SaveThenNew));
    // The archives folder can no longer be written: it would lie below a plain file.
    std::ofstream(host.root() / "plain-file") << "x";
    // The setting itself is expected to be refused, and the save made on confirmation then fails
    // too.
    ASSERT_FALSE(core.library()
                     .saveStoragePaths({(host.root() / "plain-file" / "archives").string(),
                                        (host.root() / "themes.json").string()})
                     .ok());

    const ImportStep failed = answerImport(core, id, confirm({}));
    EXPECT_EQ(failed.kind, ImportStepKind::Failed);
    EXPECT_EQ(failed.message, "保存失败。");
    // After the failed save, the archive stays open under its name and the import is over.
    EXPECT_EQ(core.state().fileXPath(), "我的档案");
    EXPECT_EQ(answerImport(core, id, confirm({})).message, IMPORT_ENDED_MESSAGE);
}

TEST_F(ImportSession, AMergeWithNoArchiveOpenAnyMoreFailsWithTheMergesText) {
    openArchive("我的档案");
    const std::string id = startResumex().id;
    // The archive is closed between the first step and the choice.
    core.state().setFileX(nullptr, std::nullopt);
    EXPECT_EQ(answerImport(core, id, choose(ImportChoice::Merge)).message,
              "当前没有打开的档案，无法合并。");
}

TEST_F(ImportSession, AnAnswerThatDoesNotFitTheStepAnswersThatStepAgain) {
    openArchive("我的档案");
    const std::string id = startResumex().id;
    // A confirmation sent to a choice step answers the choice again, and a choice sent to the
    // review answers the review again, with no undo entry made.
    EXPECT_EQ(answerImport(core, id, confirm({"item:0:0"})).kind, ImportStepKind::Choose);
    answerImport(core, id, choose(ImportChoice::Merge));
    const ImportStep review = answerImport(core, id, choose(ImportChoice::Cancel));
    EXPECT_EQ(review.kind, ImportStepKind::Review);
    EXPECT_TRUE(review.merging);
    EXPECT_EQ(core.state().snapshot()["archiveUndo"], nullptr);
}

TEST_F(ImportSession, AnUnknownIdChangesNothing) {
    openArchive("我的档案");
    // Nothing waits under "7", so the answer fails with the ended message and the archive stays
    // open.
    const ImportStep step = answerImport(core, "7", confirm({}));
    EXPECT_EQ(step.kind, ImportStepKind::Failed);
    EXPECT_EQ(step.message, IMPORT_ENDED_MESSAGE);
    EXPECT_EQ(core.state().fileXPath(), "我的档案");
}

// --- Replaced and stopped imports --------------------------------------------------------

TEST_F(ImportSession, ASecondImportReplacesTheOneWaitingForAnAnswer) {
    openArchive("我的档案");
    const std::string first = startResumex().id;
    // Starting again gives a new id and ends the first import, which then answers only with the
    // ended message.
    const std::string second = startResumex().id;
    EXPECT_NE(first, second);
    EXPECT_EQ(answerImport(core, first, choose(ImportChoice::New)).message, IMPORT_ENDED_MESSAGE);
    EXPECT_EQ(answerImport(core, second, choose(ImportChoice::New)).kind, ImportStepKind::Review);
}

TEST(ImportSessionWhileLoading, AnImportOvertakenOrStoppedDuringItsModelCallHoldsNothing) {
    test::FakeHostServices host;
    AppCore core{host};
    // Each model request arrives while the page does something else: another import begins,
    // or the user presses "停止".
    std::function<void()> meanwhile;
    // The server calls `meanwhile` on each request it receives, so the action happens while
    // startImport waits for the model.
    FakeChatServer server([&meanwhile](const test::RecordedRequest&) { meanwhile(); });
    core.state().setLlm(LlmConfig{server.baseUrl(), "m", ""});
    const fs::path word = kCorpus / "resume-libreoffice-cv.docx";

    // A new import begins during the model call, so the older one returns Superseded.
    meanwhile = [&core] { core.pendingImports().begin(); };
    server.enqueue(ScriptedAnswer::reply(std::string(kImported)));
    EXPECT_EQ(startImport(core, word, ImportKind::Docx).kind, ImportStepKind::Superseded);

    meanwhile = [&core] { cancelImports(core); };
    // The reply is held back, so stopping happens while the call is pending.
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(1), 200, kImported));
    const ImportStep stopped = startImport(core, word, ImportKind::Docx);
    EXPECT_EQ(stopped.kind, ImportStepKind::Failed);
    EXPECT_EQ(stopped.message, "已停止导入。");
    // The stopped import leaves no archive open.
    EXPECT_EQ(core.state().fileX(), nullptr);
}

TEST_F(ImportSession, StoppingDropsTheImportWaitingForAnAnswer) {
    const std::string id = startResumex().id;
    // Stopping drops the waiting import without blocking later ones.
    cancelImports(core);
    EXPECT_EQ(answerImport(core, id, confirm({})).message, IMPORT_ENDED_MESSAGE);
    // The next import runs as usual.
    EXPECT_EQ(startResumex().kind, ImportStepKind::Review);
}

// --- What the page sends ------------------------------------------------------------------

TEST(ImportFileFromPage, NamesThePickedFileByItsKindAndRefusesAnyOther) {
    // The name is the path's last part, and the kind comes from the suffix regardless of case
    // (".PDF" gives "pdf").
    EXPECT_EQ(pickedImportFile("/home/林/简历 2.PDF").value(),
              Json({{"path", "/home/林/简历 2.PDF"}, {"name", "简历 2.PDF"}, {"kind", "pdf"}}));
    // Backslashes also separate folders in the name.
    EXPECT_EQ(pickedImportFile("C:\\cv.json").value()["name"], "cv.json");
    EXPECT_TRUE(test::failsWith(pickedImportFile("/home/u/cv.txt"), "导入失败，请导入有效简历。"));

    // Each kind's name parses to a kind and back to the same name; any other name is refused with
    // the import failure message.
    for (const char* name : {"resumex", "json", "docx", "pdf"}) {
        EXPECT_EQ(importKindName(importKindNamed(name).value()), name);
    }
    EXPECT_TRUE(test::failsWith(importKindNamed("txt"), "导入失败，请导入有效简历。"));
}

// --- The answers the page sends ------------------------------------------------------------

TEST(ImportAnswerFromPage, ReadsTheThreeShapesAndRefusesAnyOther) {
    // The three answer shapes are choose with a known choice, confirm with an array of strings,
    // and back.
    const std::optional<ImportAnswer> chosen =
        parseImportAnswer(Json::parse(R"({"kind":"choose","choice":"save_then_new"})"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->choice, ImportChoice::SaveThenNew);
    const std::optional<ImportAnswer> confirmed =
        parseImportAnswer(Json::parse(R"({"kind":"confirm","accepted":["item:0:0","link:1"]})"));
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(confirmed->accepted, (std::set<std::string>{"item:0:0", "link:1"}));
    EXPECT_EQ(parseImportAnswer(Json::parse(R"({"kind":"back"})"))->kind, ImportAnswer::Kind::Back);

    // An unknown choice, a confirmation without accepted entries or with non-string entries, a
    // missing kind, and non-objects are each refused.
    for (const char* refused :
         {R"({"kind":"choose","choice":"keep"})", R"({"kind":"confirm"})",
          R"({"kind":"confirm","accepted":[1]})", R"({"choice":"merge"})", R"("back")", "null"}) {
        EXPECT_FALSE(parseImportAnswer(Json::parse(refused))) << refused;
    }
}

}  // namespace
}  // namespace kestrova
