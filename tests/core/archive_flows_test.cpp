/*
 * Tests the flows that connect the page's current archive, the archives library on disk and the
 * undo history, all run against an AppCore backed by fake host services with a fixed clock. Each
 * test drives flows such as editing, saving, naming, opening, creating, renaming and deleting,
 * then checks the returned outcome JSON, the files in the archives folder and the state's archive,
 * name, dirty flag and change events. Edits pass through editCurrentArchive, which stamps
 * updatedAt, notifies the state observer and records undo steps that undoArchiveEditFlow takes
 * back newest first. blockArchivesFolder points the library at a folder that cannot be created, so
 * every later library call in that test takes its failure path.
 */
#include "app/archive_flows.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_core.hpp"
#include "archive/archive_edits.hpp"
#include "archive/file_x.hpp"
#include "archive_library_fixture.hpp"
#include "import/import_flow.hpp"
#include "support/assertions.hpp"
#include "support/fake_host_services.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::failsWith;

// The fake clock's fixed time; every edit and save stamps meta.updatedAt with it, so tests can
// compare against it exactly.
constexpr const char* kNow = "2026-07-21T08:30:00.000Z";

// A stored archive: stamped long ago, with a profile that validation completes.
constexpr std::string_view kStoredArchive = R"json({
  "schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"},
  "profile": {"name": "林晓雯"},
  "sections": [{"id": "sum", "type": "summary", "title": "个人总结", "items": []}]
})json";

// Unwraps the parse result directly, so it is used only on texts the tests know to be valid JSON.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

// A flow's outcome: kind "done", "refused" or "failed", the message and the flow's flag.
Json outcome(const char* kind, std::string_view text, const char* flag, bool value) {
    // "ok" is true only for kind "done". The flag name differs by flow: saves report "openLibrary"
    // and name-and-save reports "clearPendingName", so each test passes the one it expects.
    return Json{
        {"ok", std::string_view(kind) == "done"}, {"kind", kind}, {"message", text}, {flag, value}};
}

// Members are initialised in declaration order: host must exist before core, which is built on it,
// and archives is derived from host's app data folder.
class ArchiveFlowsTest : public ::testing::Test {
protected:
    test::FakeHostServices host{kNow};
    AppCore core{host};
    const fs::path archives = host.appDataFolder() / "archives";
    // The validated form of kStoredArchive is what the open flow returns. Validation fills in
    // profile fields (politicalStatus comes back empty), so tests compare against this rather than
    // the raw parse.
    const Json archive = validateFileX(parse(kStoredArchive)).value();

    // Does no sanitising, so callers pass names already in their stored form.
    fs::path fileOf(const std::string& name) const { return archives / (name + ".resumex"); }

    // Writes the text as given, bypassing the library, so tests can plant corrupt, old-format or
    // placeholder files.
    void store(const std::string& name, std::string_view text) {
        test::writeFile(fileOf(name), text);
    }

    // Returns an empty list when the folder has not been created yet, so tests that write nothing
    // do not trip over a missing directory. Directory order is unspecified, so tests compare only
    // lists of at most one name.
    std::vector<std::string> storedNames() const {
        std::vector<std::string> names;
        if (fs::exists(archives)) {
            for (const fs::directory_entry& entry : fs::directory_iterator(archives)) {
                names.push_back(entry.path().stem().string());
            }
        }
        return names;
    }

    // Points the archives folder below a plain file, where no folder can be created; every
    // library call then fails with the file system's description.
    void blockArchivesFolder() {
        // A regular file here means no folder can ever be created beneath it.
        test::writeFile(host.root() / "plain-file", "x");
        const StoragePaths blocked{(host.root() / "plain-file" / "archives").string(),
                                   (host.root() / "presets.json").string()};
        // The save reports failure, yet the next assertion shows the paths are stored all the
        // same, which is what makes later calls aim at the blocked folder. A failed ASSERT here
        // ends only this helper, not the calling test.
        ASSERT_FALSE(core.library().saveStoragePaths(blocked).ok());
        ASSERT_EQ(core.library().getStoragePaths(), blocked);
    }
};

// The edit must stamp updatedAt and keep the name, and it must raise exactly one change event.
// That event omits fileXPath because the name did not change.
TEST_F(ArchiveFlowsTest, AnEditReplacesTheCurrentArchiveAndKeepsItsName) {
    core.state().setFileX(archive, "我的档案");
    std::vector<Json> changes;
    core.state().setObserver([&](const Json& change) { changes.push_back(change); });

    ASSERT_TRUE(editCurrentArchive(core, parse(R"({"kind":"profileField","field":"city",
                                                   "value":"上海"})"))
                    .ok());

    const Json current = core.state().fileX();
    EXPECT_EQ(current["profile"]["city"], "上海");
    EXPECT_EQ(current["meta"]["updatedAt"], kNow);
    EXPECT_EQ(core.state().fileXPath(), "我的档案");
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_FALSE(changes[0].contains("fileXPath"));
}

// Refuses twice: first with no archive open, then with a blank section title. Neither refusal
// changes or stamps the archive.
TEST_F(ArchiveFlowsTest, ARefusedEditLeavesTheArchiveAsItWas) {
    EXPECT_TRUE(
        failsWith(editCurrentArchive(core, parse(R"({"kind":"addItem","sectionId":"sum"})")),
                  "没有打开的档案"));
    core.state().setFileX(archive, "我的档案");
    EXPECT_TRUE(failsWith(editCurrentArchive(core, parse(R"({"kind":"sectionTitle",
                                                             "sectionId":"sum","title":" "})")),
                          "板块标题不能为空"));
    EXPECT_EQ(core.state().fileX(), archive);
}

// Unlike an edit or a save, opening on the page stores the archive exactly as handed over. The
// result carries only the message.
TEST_F(ArchiveFlowsTest, OpeningOnThePageTakesTheArchiveAsHandedOver) {
    EXPECT_EQ(openArchiveOnPage(core, archive, "旧档案"), Json({{"message", "已打开：旧档案"}}));
    EXPECT_EQ(core.state().fileX(), archive);  // not stamped
    EXPECT_EQ(core.state().fileXPath(), "旧档案");
}

// With no archive, the page is not sent to the library. With an unnamed archive, openLibrary is
// true so the page can offer the library for naming.
TEST_F(ArchiveFlowsTest, SaveWithoutAnArchiveOrAName) {
    EXPECT_EQ(saveCurrentArchive(core),
              outcome("refused", "没有可保存的档案", "openLibrary", false));
    core.state().setFileX(archive);
    EXPECT_EQ(saveCurrentArchive(core),
              outcome("refused", "请先为档案命名并打开/新建后再保存", "openLibrary", true));
    EXPECT_TRUE(storedNames().empty());
}

// The file is stored under the sanitised name, with "?" dropped, while the message and fileXPath
// keep the name as typed. The state is then replaced by the parse of the written text, so state
// and file agree, including the fresh updatedAt.
TEST_F(ArchiveFlowsTest, SaveWritesTheTouchedArchiveUnderItsNameAndKeepsIt) {
    // The name as typed; the file carries its sanitised form.
    core.state().setFileX(archive, "我的?档案");

    EXPECT_EQ(saveCurrentArchive(core), outcome("done", "已保存：我的?档案", "openLibrary", false));

    const std::string written = test::contentOf(fileOf("我的档案"));
    EXPECT_EQ(written, serializeFileX(archive, host.clock()));
    EXPECT_EQ(core.state().fileX(), parse(written));
    EXPECT_EQ(core.state().fileX()["meta"]["updatedAt"], kNow);
    EXPECT_EQ(core.state().fileXPath(), "我的?档案");
}

TEST_F(ArchiveFlowsTest, SaveFailuresLeaveTheArchiveAsItWas) {
    core.state().setFileX(archive, "???");
    EXPECT_EQ(saveCurrentArchive(core), outcome("refused", "档案名无效", "openLibrary", false));
    core.state().setFileX(archive, "我的档案");
    blockArchivesFolder();
    EXPECT_EQ(saveCurrentArchive(core), outcome("failed", "保存失败", "openLibrary", false));
    EXPECT_EQ(core.state().fileX(), archive);
}

// With no archive the flow returns null rather than an outcome. After that come refusals for a
// blank name, an invalid name and a name that collides after trimming, checked in that order.
TEST_F(ArchiveFlowsTest, NameAndSaveRefusals) {
    EXPECT_EQ(nameAndSaveCurrentArchive(core, "新档案"), nullptr);
    core.state().setFileX(archive);
    EXPECT_EQ(nameAndSaveCurrentArchive(core, " \t "),
              outcome("refused", "请输入档案名", "clearPendingName", false));
    EXPECT_EQ(nameAndSaveCurrentArchive(core, "???"),
              outcome("refused", "档案名无效", "clearPendingName", false));
    store("旧档案", "{}");
    EXPECT_EQ(nameAndSaveCurrentArchive(core, " 旧档案 "),
              outcome("refused", "同名档案已存在", "clearPendingName", false));
    // Nothing was written, and the archive stays unnamed.
    EXPECT_EQ(test::contentOf(fileOf("旧档案")), "{}");
    EXPECT_EQ(storedNames(), std::vector<std::string>{"旧档案"});
    EXPECT_EQ(core.state().fileX(), archive);
    EXPECT_EQ(core.state().fileXPath(), nullptr);
}

// Leading and trailing whitespace is trimmed before the name is both stored and assigned to the
// page.
TEST_F(ArchiveFlowsTest, NameAndSaveStoresUnderTheTrimmedName) {
    core.state().setFileX(archive);

    EXPECT_EQ(nameAndSaveCurrentArchive(core, "  新档案 "),
              outcome("done", "已保存：新档案", "clearPendingName", true));

    const std::string written = test::contentOf(fileOf("新档案"));
    EXPECT_EQ(written, serializeFileX(archive, host.clock()));
    EXPECT_EQ(core.state().fileX(), parse(written));
    EXPECT_EQ(core.state().fileXPath(), "新档案");
}

// When the write fails, the pending name is not cleared and the archive stays unnamed, so the user
// can try again.
TEST_F(ArchiveFlowsTest, NameAndSaveFallsBackWhenTheFilesAreOutOfReach) {
    core.state().setFileX(archive);
    blockArchivesFolder();
    EXPECT_EQ(nameAndSaveCurrentArchive(core, "新档案"),
              outcome("failed", "保存失败", "clearPendingName", false));
    EXPECT_EQ(core.state().fileXPath(), nullptr);
}

// Opening from the library only reads and validates the file. The page's state stays empty until
// the caller hands the archive over.
TEST_F(ArchiveFlowsTest, OpenReturnsTheValidatedArchiveWithoutOpeningIt) {
    store("档案 A", kStoredArchive);

    const Result<Json> opened = openLibraryArchive(core, "档案 A");

    ASSERT_TRUE(opened.ok()) << opened.error();
    EXPECT_EQ(opened.value(), Json({{"archive", archive}, {"name", "档案 A"}}));
    // Shows that the returned archive is the validated form, with missing profile fields filled
    // in.
    EXPECT_EQ(opened.value()["archive"]["profile"]["politicalStatus"], "");
    EXPECT_EQ(core.state().fileX(), nullptr);
}

// Four cases in order: a missing file, a file that is not JSON, a file that is JSON but lacks
// schemaVersion, and a library whose folder is out of reach.
TEST_F(ArchiveFlowsTest, OpenRefusals) {
    EXPECT_TRUE(failsWith(openLibraryArchive(core, "不存在"), "档案不存在"));
    store("坏档案", "not json");
    // The corrupt-file message embeds the JSON parser's own error text verbatim, so it changes if
    // the parser's wording does.
    EXPECT_TRUE(failsWith(openLibraryArchive(core, "坏档案"),
                          "档案文件已损坏，不是有效的 JSON（parse error at line 1, column 2: "
                          "syntax error while parsing value - invalid literal; last read: "
                          "'no'）。请用文本编辑器修正该文件，或从备份恢复。"));
    store("旧格式", R"({"profile": {}, "sections": []})");
    EXPECT_TRUE(failsWith(openLibraryArchive(core, "旧格式"), "缺少 schemaVersion"));
    blockArchivesFolder();
    // With the folder out of reach, the failure is generic rather than "not found".
    EXPECT_TRUE(failsWith(openLibraryArchive(core, "坏档案"), "打开失败"));
}

// " 新的.RESUMEX " is trimmed, and its extension is dropped regardless of case, giving "新的". The
// blank archive is written to disk and returned, but is not opened on the page.
TEST_F(ArchiveFlowsTest, CreateStoresABlankArchiveUnderTheSanitisedName) {
    const Result<Json> created = createLibraryArchive(core, " 新的.RESUMEX ");

    ASSERT_TRUE(created.ok()) << created.error();
    EXPECT_EQ(created.value()["name"], "新的");
    const Json& blank = created.value()["archive"];
    // A blank archive starts with six sections.
    EXPECT_EQ(blank["sections"].size(), 6U);
    EXPECT_EQ(parse(test::contentOf(fileOf("新的"))), blank);
    EXPECT_EQ(core.state().fileX(), nullptr);
}

// An empty name, a whitespace-only name and a name that sanitises to nothing all get the same
// "enter a name" refusal here. Rename reports such a name as invalid instead.
TEST_F(ArchiveFlowsTest, CreateRefusals) {
    for (const char* name : {"", "   ", "???"}) {
        EXPECT_TRUE(failsWith(createLibraryArchive(core, name), "请输入档案名")) << name;
    }
    store("示例", "{}");
    // A collision is refused before anything is written, so the existing file's content survives.
    EXPECT_TRUE(failsWith(createLibraryArchive(core, "示例"), "同名档案已存在"));
    EXPECT_EQ(test::contentOf(fileOf("示例")), "{}");
    blockArchivesFolder();
    EXPECT_TRUE(failsWith(createLibraryArchive(core, "新的"), "新建失败"));
}

// " 甲 " trims to the current name, so the flow reports success with the fresh timestamp without
// touching the file. The file keeps non-JSON text, which shows it was never read or rewritten.
TEST_F(ArchiveFlowsTest, RenameToItselfChangesNothing) {
    store("甲", "甲的文本");
    const Result<Json> renamed = renameLibraryArchive(core, "甲", " 甲 ");
    ASSERT_TRUE(renamed.ok()) << renamed.error();
    EXPECT_EQ(renamed.value(),
              parse(R"({"id":"甲","name":"甲","updatedAt":"2026-07-21T08:30:00.000Z"})"));
    EXPECT_EQ(storedNames(), std::vector<std::string>{"甲"});
    EXPECT_EQ(test::contentOf(fileOf("甲")), "甲的文本");
}

// Refusals come in this order: the target exists, the source is missing, the new name is invalid,
// and finally the folder is blocked. Neither file changes on the collision.
TEST_F(ArchiveFlowsTest, RenameRefusals) {
    store("甲", "甲的文本");
    store("乙", "乙的文本");
    EXPECT_TRUE(failsWith(renameLibraryArchive(core, "甲", "乙"), "目标档案名已存在"));
    EXPECT_EQ(test::contentOf(fileOf("甲")), "甲的文本");
    EXPECT_EQ(test::contentOf(fileOf("乙")), "乙的文本");
    EXPECT_TRUE(failsWith(renameLibraryArchive(core, "丙", "丁"), "原档案不存在"));
    EXPECT_TRUE(failsWith(renameLibraryArchive(core, "甲", "///"), "档案名无效"));
    blockArchivesFolder();
    EXPECT_TRUE(failsWith(renameLibraryArchive(core, "甲", "丁"), "重命名失败"));
}

// Deleting is idempotent: a second delete of a missing file still succeeds. Only an unreachable
// folder makes it fail.
TEST_F(ArchiveFlowsTest, DeleteRemovesTheFileAndFallsBackWhenOutOfReach) {
    store("甲", "{}");
    EXPECT_TRUE(deleteLibraryArchive(core, "甲").ok());
    EXPECT_TRUE(deleteLibraryArchive(core, "甲").ok());  // already gone: nothing to report
    EXPECT_TRUE(storedNames().empty());
    blockArchivesFolder();
    EXPECT_TRUE(failsWith(deleteLibraryArchive(core, "甲"), "删除失败"));
}

// Renaming the open archive's file, and then deleting the file under its new name (no longer
// the page's name), leaves the page alone. Deleting the open archive itself: the next test.
TEST_F(ArchiveFlowsTest, RenamingTheOpenArchiveThenDeletingTheRenamedFileLeavesThePageAlone) {
    // Rename does not follow the open archive: the page keeps its old name, so deleting under the
    // new name leaves the page untouched.
    store("甲", kStoredArchive);
    core.state().setFileX(archive, "甲");
    ASSERT_TRUE(renameLibraryArchive(core, "甲", "乙").ok());
    EXPECT_EQ(core.state().fileXPath(), "甲");
    ASSERT_TRUE(deleteLibraryArchive(core, "乙").ok());
    EXPECT_EQ(core.state().fileX(), archive);
    EXPECT_EQ(core.state().fileXPath(), "甲");
    // A later save writes the file under the old name again.
    EXPECT_EQ(saveCurrentArchive(core)["message"], "已保存：甲");
    // The final save recreates the old name's file, and 乙 is gone, so exactly one file remains.
    EXPECT_EQ(storedNames(), std::vector<std::string>{"甲"});
}

// Both paths are trimmed before they are stored and echoed. Saving creates the archives folder and
// the folder that will hold the themes file.
TEST_F(ArchiveFlowsTest, StoragePathsAreSavedTrimmedAndShownAsStored) {
    const std::string archivesDir = (host.root() / "库" / "archives").string();
    const std::string themesFile = (host.root() / "主题" / "presets.json").string();

    const Json outcome = saveStoragePathsFlow(core, {"  " + archivesDir + " ", "\t" + themesFile});

    EXPECT_EQ(outcome,
              Json({{"message", "存储路径已保存。"},
                    {"paths", {{"archivesDir", archivesDir}, {"themesFile", themesFile}}}}));
    EXPECT_TRUE(fs::is_directory(archivesDir));
    EXPECT_TRUE(fs::is_directory(host.root() / "主题"));
}

// A refused save used to reset the form to the stored paths, losing the other path typed.
TEST_F(ArchiveFlowsTest, StoragePathsRefusalsKeepWhatTheUserTyped) {
    // An archives path that is blank after trimming is refused. The paths are echoed back as
    // typed, and nothing is stored.
    const StoragePaths typed{"  ", (host.root() / "t.json").string()};
    EXPECT_EQ(saveStoragePathsFlow(core, typed),
              Json({{"message", "存储路径不能为空。"}, {"paths", toJson(typed)}}));
    EXPECT_EQ(toJson(core.library().getStoragePaths()),
              toJson(core.library().defaultStoragePaths()))
        << "nothing stored";

    // A folder that cannot be created: the paths were stored all the same.
    test::writeFile(host.root() / "plain-file", "x");
    const StoragePaths blocked{(host.root() / "plain-file" / "a").string(),
                               (host.root() / "t.json").string()};
    EXPECT_EQ(saveStoragePathsFlow(core, blocked),
              Json({{"message", "保存存储路径失败。"}, {"paths", toJson(blocked)}}));
}

// --- Unsaved changes --------------------------------------------------------------------

// An archive with a link and a section with two items, so that every kind of edit has
// something to act on.
constexpr std::string_view kRichArchive = R"json({
  "schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"},
  "profile": {"name": "林晓雯", "links": [{"label": "主页", "url": "https://example.com"},
                                        {"label": "", "url": "https://b.example"}]},
  "sections": [{"id": "exp", "type": "experience", "title": "工作经历",
                "items": [{"company": "甲"}, {"company": "乙"}]},
               {"id": "sum", "type": "summary", "title": "个人总结", "items": []}]
})json";

// name becomes the test's suffix and edit is the edit's JSON text.
struct EditCase {
    const char* name;
    const char* edit;
};

class DirtyFlagTest : public ArchiveFlowsTest, public ::testing::WithParamInterface<EditCase> {};

// For every edit kind, the dirty flag appears in the state, in its snapshot and in the first
// change event, and the window title gains a bullet prefix. A successful save clears the flag, and
// the last event reports the clearing.
TEST_P(DirtyFlagTest, EveryEditMarksTheArchiveUnsavedAndSavingClearsIt) {
    ASSERT_TRUE(openArchiveOnPage(core, parse(kRichArchive), "我的档案").is_object());
    ASSERT_FALSE(core.state().archiveDirty());
    std::vector<Json> changes;
    core.state().setObserver([&](const Json& change) { changes.push_back(change); });

    ASSERT_TRUE(editCurrentArchive(core, parse(GetParam().edit)).ok());
    EXPECT_TRUE(core.state().archiveDirty());
    EXPECT_EQ(core.state().snapshot()["dirty"], true);
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front()["dirty"], true);
    EXPECT_EQ(core.state().windowTitle(), "• 我的档案 — Kestrova");

    EXPECT_EQ(saveCurrentArchive(core)["kind"], "done");
    EXPECT_FALSE(core.state().archiveDirty());
    EXPECT_EQ(changes.back()["dirty"], false);
    EXPECT_EQ(core.state().windowTitle(), "我的档案 — Kestrova");
}

// The name generator uses each case's name field, so names must stay unique and made only of
// letters and digits, as parameterised test names require.
INSTANTIATE_TEST_SUITE_P(
    EditKinds, DirtyFlagTest,
    ::testing::Values(
        EditCase{"ProfileField", R"({"kind":"profileField","field":"city","value":"上海"})"},
        EditCase{"Links", R"({"kind":"links","links":[{"label":"a","url":"b"}]})"},
        EditCase{"DeleteLink", R"({"kind":"deleteLink","index":0})"},
        EditCase{"SectionTitle", R"({"kind":"sectionTitle","sectionId":"exp","title":"经历"})"},
        EditCase{"AddSection", R"({"kind":"addSection","sectionType":"skill"})"},
        EditCase{"MoveSection", R"({"kind":"moveSection","from":0,"to":1})"},
        EditCase{"DeleteSection", R"({"kind":"deleteSection","sectionId":"sum"})"},
        EditCase{"AddItem", R"({"kind":"addItem","sectionId":"exp"})"},
        EditCase{"MoveItem", R"({"kind":"moveItem","sectionId":"exp","from":0,"to":1})"},
        EditCase{"DeleteItem", R"({"kind":"deleteItem","sectionId":"exp","index":1})"},
        EditCase{"ItemField",
                 R"({"kind":"itemField","sectionId":"exp","index":0,"field":"title","value":"x"})"},
        EditCase{"ItemList", R"({"kind":"itemList","sectionId":"exp","index":0,
                                  "field":"highlights","text":"a\nb","final":true})"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// A refused edit, one whose section id does not exist, does not set the flag. After a real edit, a
// failed save leaves the flag set.
TEST_F(ArchiveFlowsTest, ARefusedEditOrAFailedSaveLeavesTheFlagAsItWas) {
    openArchiveOnPage(core, archive, "我的档案");
    EXPECT_FALSE(
        editCurrentArchive(core, parse(R"({"kind":"deleteSection","sectionId":"x"})")).ok());
    EXPECT_FALSE(core.state().archiveDirty());
    ASSERT_TRUE(editCurrentArchive(core, parse(R"({"kind":"addItem","sectionId":"sum"})")).ok());
    blockArchivesFolder();
    EXPECT_EQ(saveCurrentArchive(core)["kind"], "failed");
    EXPECT_TRUE(core.state().archiveDirty());
}

// The flag tracks whether the archive matches a file. An unnamed archive counts as unsaved, and
// the title uses the unnamed placeholder. Naming-and-saving and opening clear the flag, while an
// import opened as new sets it. Clearing the archive clears the flag, and the title becomes just
// the application name.
TEST_F(ArchiveFlowsTest, OpeningNamingAndImportingSetTheFlagAsTheFileStands) {
    core.state().setFileX(archive);  // an edit of an archive that was never opened
    EXPECT_TRUE(core.state().archiveDirty());
    EXPECT_EQ(core.state().windowTitle(), "• 未命名 — Kestrova");

    EXPECT_EQ(nameAndSaveCurrentArchive(core, " 新档案 ")["kind"], "done");
    EXPECT_FALSE(core.state().archiveDirty());

    ASSERT_TRUE(editCurrentArchive(core, parse(R"({"kind":"addItem","sectionId":"sum"})")).ok());
    openArchiveOnPage(core, archive, "旧档案");
    EXPECT_FALSE(core.state().archiveDirty());
    EXPECT_EQ(core.state().windowTitle(), "旧档案 — Kestrova");

    // An import opened as new is in no file yet.
    openImportedAsNew(core.state(), archive, host.clock());
    EXPECT_TRUE(core.state().archiveDirty());
    EXPECT_EQ(core.state().fileXPath(), nullptr);

    core.state().setFileX(nullptr, std::nullopt);
    EXPECT_FALSE(core.state().archiveDirty());
    EXPECT_EQ(core.state().windowTitle(), "Kestrova");
}

// The trimmed name matches the page's name, so the page drops its name but keeps the content, now
// marked unsaved, so nothing the user sees is lost with the file.
TEST_F(ArchiveFlowsTest, DeletingTheOpenArchiveKeepsItsContentAsUnsavedWork) {
    store("甲", kStoredArchive);
    openArchiveOnPage(core, archive, "甲");
    ASSERT_TRUE(deleteLibraryArchive(core, " 甲 ").ok());
    EXPECT_EQ(core.state().fileX(), archive);
    EXPECT_EQ(core.state().fileXPath(), nullptr);
    EXPECT_TRUE(core.state().archiveDirty());
    EXPECT_TRUE(storedNames().empty());
}

// --- Edits taken back ------------------------------------------------------------------

Json edit(std::string_view text) {
    return Json::parse(text);
}

// Builds a stack of four steps: a link deletion, a section move, a merge of section 1 from the
// import, and an item move. archiveUndo reports the step count, the kind of the newest step and
// its title.
TEST_F(ArchiveFlowsTest, DeletionsMovesAndAMergeAreTakenBackInPlaceNewestFirst) {
    const Json rich = validateFileX(parse(kRichArchive)).value();
    openArchiveOnPage(core, rich, "我的档案");
    ASSERT_TRUE(editCurrentArchive(core, edit(R"({"kind":"deleteLink","index":1})")).ok());
    EXPECT_EQ(core.state().snapshot()["archiveUndo"],
              Json({{"number", 1}, {"kind", "delete"}, {"title", "https://b.example"}}));
    ASSERT_TRUE(editCurrentArchive(core, edit(R"({"kind":"moveSection","from":0,"to":1})")).ok());
    const Json reordered = core.state().fileX();
    ASSERT_TRUE(mergeReviewedImport(core.state(), rich, {"section:1"}, host.clock()).ok());
    EXPECT_EQ(core.state().snapshot()["archiveUndo"]["kind"], "merge");
    ASSERT_TRUE(
        editCurrentArchive(core, edit(R"({"kind":"moveItem","sectionId":"exp","from":1,"to":0})"))
            .ok());

    // Undoing runs newest first. Each step restores the archive as it was before that step, and
    // its message names the step.
    EXPECT_EQ(
        undoArchiveEditFlow(core),
        Json({{"ok", true}, {"kind", "done"}, {"message", "已撤销移动「工作经历 · 条目 2」"}}));
    EXPECT_EQ(undoArchiveEditFlow(core)["message"], "已撤销合并导入内容");
    EXPECT_EQ(core.state().fileX(), reordered);
    EXPECT_EQ(undoArchiveEditFlow(core)["message"], "已撤销移动「工作经历」");
    EXPECT_EQ(core.state().fileX()["sections"][0]["id"], "exp");
    EXPECT_EQ(undoArchiveEditFlow(core)["message"], "已撤销删除「https://b.example」");
    EXPECT_EQ(core.state().fileX()["profile"]["links"], rich["profile"]["links"]);
    // Taking back every edit does not clear the flag; it stays set until a save.
    EXPECT_TRUE(core.state().archiveDirty());
    EXPECT_EQ(core.state().snapshot()["archiveUndo"], nullptr);
    // With the stack empty, undo is refused with ok false.
    EXPECT_EQ(undoArchiveEditFlow(core),
              Json({{"ok", false}, {"kind", "refused"}, {"message", "没有可撤销的操作"}}));
}

// A deleted item is titled by its section's title and its 1-based number, so index 1 becomes item
// 2. An edit that cannot be taken back, such as a profile field, empties the whole stack but is
// itself kept.
TEST_F(ArchiveFlowsTest, AnItemDeletionIsNamedByItsSectionAndAnyOtherEditEndsTheUndo) {
    openArchiveOnPage(core, validateFileX(parse(kRichArchive)).value(), "我的档案");
    ASSERT_TRUE(
        editCurrentArchive(core, edit(R"({"kind":"deleteItem","sectionId":"exp","index":1})"))
            .ok());
    EXPECT_EQ(core.state().snapshot()["archiveUndo"]["title"], "工作经历 · 条目 2");
    ASSERT_TRUE(
        editCurrentArchive(core, edit(R"({"kind":"profileField","field":"city","value":"上海"})"))
            .ok());
    EXPECT_EQ(core.state().snapshot()["archiveUndo"], nullptr);
    EXPECT_EQ(undoArchiveEditFlow(core)["kind"], "refused");
    EXPECT_EQ(core.state().fileX()["profile"]["city"], "上海");
}

// A move onto its own index changes nothing: the snapshot is identical, and no step is pushed. The
// earlier deletion is still next to undo.
TEST_F(ArchiveFlowsTest, AMoveOntoItsOwnPlaceChangesNothingAndLeavesTheUndoAsItWas) {
    openArchiveOnPage(core, validateFileX(parse(kRichArchive)).value(), "我的档案");
    ASSERT_TRUE(
        editCurrentArchive(core, edit(R"({"kind":"deleteSection","sectionId":"sum"})")).ok());
    const Json before = core.state().snapshot();
    ASSERT_TRUE(editCurrentArchive(core, edit(R"({"kind":"moveSection","from":0,"to":0})")).ok());
    EXPECT_EQ(core.state().snapshot(), before);
    EXPECT_EQ(undoArchiveEditFlow(core)["message"], "已撤销删除「个人总结」");
}

// Pushes one more move than the limit. The newest step's number counts every move, yet only
// kMaxUndoableArchiveEdits of them can be undone.
TEST_F(ArchiveFlowsTest, OnlyTheNewestTwentyEditsCanBeTakenBack) {
    openArchiveOnPage(core, validateFileX(parse(kRichArchive)).value(), "我的档案");
    for (std::size_t move = 0; move < kMaxUndoableArchiveEdits + 1; ++move) {
        ASSERT_TRUE(
            editCurrentArchive(core, edit(R"({"kind":"moveSection","from":0,"to":1})")).ok());
    }
    // Two moves of one section are two steps: the page tells them apart by number.
    EXPECT_EQ(core.state().snapshot()["archiveUndo"]["number"], kMaxUndoableArchiveEdits + 1);
    for (std::size_t undo = 0; undo < kMaxUndoableArchiveEdits; ++undo) {
        ASSERT_EQ(undoArchiveEditFlow(core)["kind"], "done");
    }
    EXPECT_EQ(undoArchiveEditFlow(core)["kind"], "refused");
    // 21 swaps, 20 taken back: the first swap stays.
    EXPECT_EQ(core.state().fileX()["sections"][0]["id"], "sum");
}

// --- An edit's change ----------------------------------------------------------------

struct PartCase {
    const char* name;
    const char* edit;
    const char* partEdit;  // the event's "fileXChange" without its "meta"
};

class KeystrokeEditTest : public ArchiveFlowsTest,
                          public ::testing::WithParamInterface<PartCase> {};

// A single-part edit sends only fileXChange, holding that part plus the archive's meta, never the
// full fileX. The meta keeps createdAt and carries the new updatedAt. Applying the change to the
// earlier archive must reproduce the state exactly, so the page and the core cannot drift apart.
TEST_P(KeystrokeEditTest, TheEventCarriesOnlyTheEditedPartMadeRenderSafe) {
    openArchiveOnPage(core, parse(kRichArchive), "我的档案");
    const Json before = core.state().fileX();
    std::vector<Json> changes;
    core.state().setObserver([&](const Json& change) { changes.push_back(change); });

    ASSERT_TRUE(editCurrentArchive(core, parse(GetParam().edit)).ok());

    ASSERT_EQ(changes.size(), 1U);
    EXPECT_FALSE(changes[0].contains("fileX"));
    Json expected = parse(GetParam().partEdit);
    expected["meta"] = {{"createdAt", "2026-01-01T00:00:00.000Z"}, {"updatedAt", kNow}};
    EXPECT_EQ(changes[0]["fileXChange"], expected);
    // Laid over the archive as it was, the change gives the archive the state now holds.
    Json after = before;
    applyArchivePartEdit(after, changes[0]["fileXChange"]);
    EXPECT_EQ(after, core.state().fileX());
}

// In the last case, a list edit that is not final trims each line but keeps the trailing empty
// line, giving ["a",""], so the cursor's new line survives while typing.
INSTANTIATE_TEST_SUITE_P(
    EditKinds, KeystrokeEditTest,
    ::testing::Values(
        PartCase{"ProfileField", R"({"kind":"profileField","field":"city","value":"上海"})",
                 R"({"part":"profile","profile":{"name":"林晓雯","links":[
                     {"label":"主页","url":"https://example.com"},
                     {"label":"","url":"https://b.example"}],"city":"上海"}})"},
        // A number where the page reads text comes as text, as an opened archive would.
        PartCase{"Links", R"({"kind":"links","links":[{"label":7,"url":"b"}]})",
                 R"({"part":"profile","profile":{"name":"林晓雯","links":[
                     {"label":"7","url":"b"}]}})"},
        PartCase{"SectionTitle", R"({"kind":"sectionTitle","sectionId":"exp","title":"经历"})",
                 R"({"part":"sectionTitle","sectionId":"exp","title":"经历"})"},
        PartCase{"ItemField",
                 R"({"kind":"itemField","sectionId":"exp","index":1,"field":"title","value":"x"})",
                 R"({"part":"item","sectionId":"exp","index":1,
                     "item":{"company":"乙","title":"x"}})"},
        // A text typed where the item holds a list is read as its lines.
        PartCase{"ItemFieldOfAList", R"({"kind":"itemField","sectionId":"exp","index":0,
                                         "field":"highlights","value":"a\nb"})",
                 R"({"part":"item","sectionId":"exp","index":0,
                     "item":{"company":"甲","highlights":["a","b"]}})"},
        PartCase{"ItemListWhileTyping", R"({"kind":"itemList","sectionId":"exp","index":0,
                                            "field":"highlights","text":"a \n","final":false})",
                 R"({"part":"item","sectionId":"exp","index":0,
                     "item":{"company":"甲","highlights":["a",""]}})"}),
    [](const ::testing::TestParamInfo<PartCase>& info) { return std::string(info.param.name); });

// Adding an item, deleting an item and moving a section each reshape more than one part. Each such
// edit sends the whole archive as fileX and no fileXChange.
TEST_F(ArchiveFlowsTest, EditsOfMoreThanOnePartSendTheWholeArchive) {
    openArchiveOnPage(core, parse(kRichArchive), "我的档案");
    std::vector<Json> changes;
    core.state().setObserver([&](const Json& change) { changes.push_back(change); });
    for (const char* text : {R"({"kind":"addItem","sectionId":"exp"})",
                             R"({"kind":"deleteItem","sectionId":"exp","index":0})",
                             R"({"kind":"moveSection","from":0,"to":1})"}) {
        ASSERT_TRUE(editCurrentArchive(core, edit(text)).ok()) << text;
        EXPECT_EQ(changes.back()["fileX"], core.state().fileX()) << text;
        EXPECT_FALSE(changes.back().contains("fileXChange")) << text;
    }
}

// Two threads edit at once, one retyping item 0's title and one adding items to the summary. Every
// edit must land, so edits are applied one at a time against the current archive.
TEST_F(ArchiveFlowsTest, EditsMadeFromTwoThreadsAtOnceAreAllKept) {
    openArchiveOnPage(core, parse(kRichArchive), "我的档案");
    constexpr int kEdits = 200;
    std::thread typing([this] {
        for (int n = 0; n < kEdits; ++n) {
            const Json typed = {{"kind", "itemField"},
                                {"sectionId", "exp"},
                                {"index", 0},
                                {"field", "title"},
                                {"value", std::to_string(n)}};
            ASSERT_TRUE(editCurrentArchive(core, typed).ok());
        }
    });
    std::thread adding([this] {
        for (int n = 0; n < kEdits; ++n) {
            ASSERT_TRUE(
                editCurrentArchive(core, edit(R"({"kind":"addItem","sectionId":"sum"})")).ok());
        }
    });
    typing.join();
    adding.join();

    const Json archive = core.state().fileX();
    // The typing thread's edits run in order, so its last value wins. The summary, at index 1 in
    // the rich archive, must hold one item per add, 200 in all.
    EXPECT_EQ(archive["sections"][0]["items"][0]["title"], std::to_string(kEdits - 1));
    EXPECT_EQ(archive["sections"][1]["items"].size(), static_cast<std::size_t>(kEdits));
}

}  // namespace
}  // namespace kestrova
