// A picked file becoming an archive (loadImportFile) and an import opened as a new archive:
// fixtures written at run time, real documents from the shared corpus, and the scripted
// chat server as the model.
#include "import/import_flow.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "app/app_state.hpp"
#include "app/archive_flows.hpp"
#include "support/assertions.hpp"
#include "support/fake_chat_server.hpp"
#include "support/fixed_clock.hpp"
#include "support/temp_dir.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::FakeChatServer;
using test::ScriptedAnswer;

// Root of the shared document corpus, taken from the KESTROVA_CORPUS_DIR macro; the cases below
// read real .docx and .pdf files from it by name.
const fs::path kCorpus = KESTROVA_CORPUS_DIR;
// Every clock here starts at this instant. The open-as-new case advances it one hour, which is why
// it expects an updatedAt of 09:30 rather than 08:30.
constexpr const char* kNow = "2026-07-21T08:30:00.000Z";
// The one message expected for each failure that happens before the model is asked: an empty
// extraction, an extractor error, a non-resume text, a size cap or a missing file.
constexpr const char* kInvalidResume = "导入失败，请导入有效简历。";

// The model's archive repeats one section id and leaves another section without one.
const char* kAnsweredArchive =
    R"({"schemaVersion":"1.0","profile":{"name":"Joe Bloggs"},"sections":[)"
    R"({"id":"s1","type":"summary","items":[]},{"id":"s1","type":"skill","items":[]},)"
    R"({"type":"education","items":[{"school":"Uni"}]}],"customSectionTypes":[]})";

// Writes in binary mode so a leading byte-order mark and any other bytes reach the disk unchanged.
// The temporary stream is closed at the end of the statement, so the file is complete before the
// path is returned and used.
fs::path writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// A section without an "id" counts as the empty string. Because this is a set, repeated ids
// collapse, so a size equal to the section count shows that every id is distinct.
std::set<std::string> sectionIds(const Json& archive) {
    std::set<std::string> ids;
    for (const Json& section : archive["sections"]) {
        ids.insert(section.value("id", ""));
    }
    return ids;
}

// Each test gets a fresh temporary folder, a clock fixed at kNow and its own scripted chat server,
// whose recorded requests show whether the model was asked.
class ImportLoadFile : public ::testing::Test {
protected:
    // A configuration aimed at this fixture's fake server, with model "m" and an empty third
    // field.
    LlmConfig model() const { return LlmConfig{server.baseUrl(), "m", ""}; }

    test::TempDir folder;
    test::FixedClock clock{kNow};
    FakeChatServer server;
};

// The file starts with a UTF-8 byte-order mark, and neither section has an id. The assertions
// require that the mark is tolerated and that both sections receive distinct, non-empty ids.
TEST_F(ImportLoadFile, ReadsAResumexFileWithoutAModel) {
    const fs::path file =
        writeFile(folder.path() / "a.resumex",
                  "\xEF\xBB\xBF"
                  R"({"schemaVersion":"1.0","profile":{},"sections":[{"type":"summary"},)"
                  R"({"type":"custom"}]})");
    // All three fields are empty: reading a .resumex file must not require a model configuration.
    const Result<Json> archive =
        loadImportFile(file, ImportKind::Resumex, LlmConfig{"", "", ""}, clock);
    ASSERT_TRUE(archive.ok()) << archive.error();
    EXPECT_EQ(sectionIds(archive.value()).size(), 2u);
    EXPECT_FALSE(sectionIds(archive.value()).contains(""));
}

TEST_F(ImportLoadFile, ConvertsARealDocxThroughTheModelAndFillsSectionIds) {
    server.enqueue(ScriptedAnswer::reply(kAnsweredArchive));
    const Result<Json> archive =
        loadImportFile(kCorpus / "resume-libreoffice-cv.docx", ImportKind::Docx, model(), clock);

    ASSERT_TRUE(archive.ok()) << archive.error();
    ASSERT_EQ(server.requests().size(), 1u);
    // The document's text reached the model.
    EXPECT_NE(server.requests().front().body.find("Joe Bloggs"), std::string::npos);
    const std::set<std::string> ids = sectionIds(archive.value());
    // The scripted answer has ids "s1", "s1" and none. Three distinct ids means one "s1" is kept,
    // while the duplicate and the missing id are replaced.
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_TRUE(ids.contains("s1"));
    EXPECT_FALSE(ids.contains(""));
    // The model's education item held only "school". This expects it to gain a "note" member set
    // to the empty string.
    EXPECT_EQ(archive.value()["sections"][2]["items"][0]["note"], "");
}

// The file is missing, and the third field is a single space. Both Docx and Pdf must fail on the
// configuration first, with the configuration message rather than kInvalidResume.
TEST_F(ImportLoadFile, AsksForAModelBeforeTouchingTheFile) {
    // The file does not even exist: the configuration is refused first.
    for (const ImportKind kind : {ImportKind::Docx, ImportKind::Pdf}) {
        EXPECT_TRUE(
            test::failsWith(loadImportFile(folder.path() / "missing.pdf", kind,
                                           LlmConfig{"https://api.example.com", "m", " "}, clock),
                            "需配置 llm 才能继续。"));
    }
}

TEST_F(ImportLoadFile, FailuresBeforeTheModelAreInvalidResumesWithoutARequest) {
    const fs::path oversized = writeFile(folder.path() / "big.resumex",
                                         R"({"schemaVersion":"1.0","profile":{},"sections":[]})");
    // Each row gives a file, its kind and optional extraction limits. A default-constructed
    // ExtractLimits leaves the limits at their defaults.
    const struct {
        fs::path file;
        ImportKind kind;
        ExtractLimits limits;
    } cases[] = {
        // An image-only PDF extracts to the empty text.
        {kCorpus / "scanned-moderncv-page1.pdf", ImportKind::Pdf, {}},
        // The extractor's own error.
        {kCorpus / "damaged-truncated-libreoffice-cv.docx", ImportKind::Docx, {}},
        {kCorpus / "encrypted-userpw-esieecv.pdf", ImportKind::Pdf, {}},
        // Text without any resume word.
        {kCorpus / "nonresume-mammoth-tables.docx", ImportKind::Docx, {}},
        // A file beyond the size cap, whatever it holds.
        {oversized, ImportKind::Resumex, ExtractLimits{10, 10}},
        {folder.path() / "missing.resumex", ImportKind::Resumex, {}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(test::failsWith(loadImportFile(c.file, c.kind, model(), clock, c.limits),
                                    kInvalidResume))
            << c.file;
    }
    // No row may reach the model, so not one request is recorded across all six.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ImportLoadFile, AWrongKeyIsAModelFailure) {
    server.enqueue(ScriptedAnswer::respond(401, R"({"error":{"message":"invalid key"}})"));
    EXPECT_TRUE(test::failsWith(
        loadImportFile(kCorpus / "resume-simplecv.pdf", ImportKind::Pdf, model(), clock),
        "导入失败，请检查llm配置。"));
}

TEST_F(ImportLoadFile, AHundredMegabyteFileIsRefusedWithoutBeingRead) {
    // Sparse: it takes no disk space, and reading it would take 100 MB of memory.
    const fs::path huge = folder.path() / "huge.pdf";
    // The file holds only a PDF header, and resize_file then grows it to 100 << 20 = 104,857,600
    // bytes without writing data.
    writeFile(huge, "%PDF-1.4\n");
    fs::resize_file(huge, 100u << 20);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a peak that never falls, so the difference measures new peak memory. On Linux
    // it is in KiB, so 32 * 1024 allows 32 MiB, well under the 100 MiB that reading the file would
    // take.
    const long before = usage.ru_maxrss;

    EXPECT_TRUE(
        test::failsWith(loadImportFile(huge, ImportKind::Pdf, model(), clock), kInvalidResume));
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - before, 32 * 1024);  // KiB
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ImportLoadFile, AStoppedImportYieldsNothingAtWhateverStepItWasStopped) {
    const std::string stopped = "已停止导入。";
    // The flag is already set before the call, so the stop is seen at the first step.
    const auto stop = std::make_shared<std::atomic<bool>>(true);
    // Before the extraction: no request is made.
    EXPECT_TRUE(test::failsWith(
        loadImportFile(kCorpus / "resume-simplecv.pdf", ImportKind::Pdf, model(), clock, {}, stop),
        stopped));
    EXPECT_TRUE(server.requests().empty());
    // A .resumex file is read at once, but a stop still means nothing is imported.
    const fs::path archive = writeFile(folder.path() / "a.resumex",
                                       R"({"schemaVersion":"1.0","profile":{},"sections":[]})");
    // Even a .resumex file, which needs no extraction or model, must yield the stopped message
    // rather than an archive.
    EXPECT_TRUE(test::failsWith(
        loadImportFile(archive, ImportKind::Resumex, model(), clock, {}, stop), stopped));
}

// The server's callback sets the stop flag as the request arrives, while its answer stalls for a
// minute. The test ends quickly only if the import abandons the pending request, and the single
// recorded request shows it had been sent.
TEST(ImportStop, EndsTheModelRequestUnderWay) {
    const auto stop = std::make_shared<std::atomic<bool>>(false);
    // The model would answer after a minute; the stop comes as its request arrives.
    FakeChatServer server([&stop](const test::RecordedRequest&) { stop->store(true); });
    server.enqueue(ScriptedAnswer::stall(std::chrono::minutes(1), 200, kAnsweredArchive));
    test::FixedClock clock{kNow};

    const Result<Json> archive =
        loadImportFile(kCorpus / "resume-libreoffice-cv.docx", ImportKind::Docx,
                       LlmConfig{server.baseUrl(), "m", ""}, clock, {}, stop);

    EXPECT_TRUE(test::failsWith(archive, "已停止导入。"));
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(ImportStop, StopAllReachesEveryImportUnderWayAndCloseAlsoTheLaterOnes) {
    // Each begin() hands out a fresh flag. stopAll() sets every flag handed out so far, a flag
    // begun afterwards starts clear, and after close() each new flag starts already set.
    ImportRuns runs;
    const CancelFlag first = runs.begin();
    const CancelFlag second = runs.begin();
    EXPECT_FALSE(first->load());
    runs.stopAll();
    EXPECT_TRUE(first->load());
    EXPECT_TRUE(second->load());
    EXPECT_FALSE(runs.begin()->load());  // an import begun after a stop runs

    runs.close();
    EXPECT_TRUE(runs.begin()->load());
}

TEST(ImportOpenAsNew, MakesTheTouchedArchiveCurrentWithoutANameAndOffersTheProfileName) {
    test::FixedClock clock(kNow);
    AppState state(clock);
    state.setFileX(Json::parse(R"({"schemaVersion":"1.0","profile":{},"sections":[]})"),
                   std::string("旧档案"));
    const Json imported = Json::parse(
        R"({"schemaVersion":"1.0","meta":{"createdAt":"2020-01-01T00:00:00.000Z"},)"
        R"("profile":{"name":" 林晓雯\u3000"},"sections":[{"type":"summary","items":[]}]})");
    // Advancing one hour makes the expected updatedAt 09:30, distinct from kNow, so the stamp is
    // shown to be the current clock reading.
    clock.advance(std::chrono::hours(1));

    const Json outcome = openImportedAsNew(state, imported, clock);

    EXPECT_EQ(outcome, Json::parse(R"({"pendingName":"林晓雯"})"));
    // The archive is current but has no path, so a name must still be chosen.
    EXPECT_TRUE(state.fileXPath().is_null());
    const Json current = state.fileX();
    // createdAt comes from the import (2020) and updatedAt is the clock after the advance. The old
    // archive's meta plays no part.
    EXPECT_EQ(current["meta"], Json::parse(R"({"createdAt":"2020-01-01T00:00:00.000Z",)"
                                           R"("updatedAt":"2026-07-21T09:30:00.000Z"})"));
    EXPECT_TRUE(current["sections"][0]["id"].is_string());
    EXPECT_NE(current["sections"][0]["id"], "");
}

}  // namespace
}  // namespace kestrova
