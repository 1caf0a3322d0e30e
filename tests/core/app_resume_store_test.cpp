// The resume store, the keeper that writes the current resume into it, and the flows of the
// resume library with the return of the last resume at start.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "app/agent_session.hpp"
#include "app/app_core.hpp"
#include "app/archive_flows.hpp"
#include "app/resume_flows.hpp"
#include "app/resume_keeper.hpp"
#include "app/resume_store.hpp"
#include "archive/file_x.hpp"
#include "archive_library_fixture.hpp"
#include "support/fake_host_services.hpp"
#include "support/fixed_clock.hpp"
#include "support/temp_dir.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Every stored resume's createdAt and updatedAt equal this fixed time.
constexpr const char* kNow = "2026-07-21T08:30:00.000Z";

// One summary section, so built resumes have content.
constexpr std::string_view kArchive = R"json({
  "schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"},
  "profile": {"name": "林晓雯"},
  "sections": [{"id": "sum", "type": "summary", "title": "个人总结",
                "items": [{"content": "十年经验"}]}]
})json";

// Test texts are expected to be valid JSON; value() fails the test otherwise.
Json parse(std::string_view text) {
    return parseJson(text).value();
}

class ResumeStoreTest : public ::testing::Test {
protected:
    test::FakeHostServices host{kNow};
    AppCore core{host};
    const fs::path resumes = host.appDataFolder() / "resumes";
    const Json archive = validateFileX(parse(kArchive)).value();

    // A tailored resume as a user leaves it: an archive opened by name, a resume built from
    // it, its targets typed. (Targets follow the resume on the page: typed before a new build,
    // they would be kept with the resume shown at that moment.)
    std::string tailor(const std::string& company, const std::string& role) {
        test::writeFile(host.appDataFolder() / "archives" / "我的档案.resumex",
                        serializeFileX(archive, host.clock()));
        openArchiveOnPage(core, archive, "我的档案");
        core.state().setResume(core.state().buildResumeFromFileX(archive, "sidebar"));
        core.state().setTargetCompany(company);
        core.state().setTargetRole(role);
        core.state().setJd("负责数据平台");
        return core.state().resume()["id"].get<std::string>();
    }

    Json fileOf(const std::string& id) { return parse(test::contentOf(resumes / (id + ".json"))); }

    // Sorted, because directory iteration order is unspecified.
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(resumes)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(ResumeStoreTest, TheKeeperWritesTheResumeWithItsTargetsInTheDocumentedFormat) {
    // start() begins watching the state for changes. flush() then writes at once, without waiting
    // for the delay.
    core.resumeKeeper().start();
    const std::string id = tailor("星海科技", "数据工程师");
    EXPECT_TRUE(core.resumeKeeper().flush().ok());

    const Json stored = fileOf(id);
    EXPECT_EQ(stored["schemaVersion"], kResumeFileSchemaVersion);
    EXPECT_EQ(stored["id"], id);
    EXPECT_EQ(stored["name"], "");
    EXPECT_EQ(stored["createdAt"], kNow);
    EXPECT_EQ(stored["updatedAt"], kNow);
    EXPECT_EQ(stored["archiveName"], "我的档案");
    EXPECT_EQ(stored["targetCompany"], "星海科技");
    EXPECT_EQ(stored["targetRole"], "数据工程师");
    EXPECT_EQ(stored["jd"], "负责数据平台");
    EXPECT_EQ(stored["document"], core.state().resume());
    EXPECT_EQ(stored["document"]["layout"]["templateId"], "sidebar");
    // Two-space JSON, as every file of the program.
    EXPECT_EQ(test::contentOf(resumes / (id + ".json")), serializeJson(stored, 2));
}

// Polls for at most 100 × 50 ms = 5 s for the delayed write. stop() writes the pending change, and
// after stop() a flush writes nothing new.
TEST_F(ResumeStoreTest, TheKeeperWritesAMomentAfterTheLastChangeAndAtStop) {
    core.resumeKeeper().start();
    const std::string id = tailor("星海科技", "数据工程师");
    EXPECT_FALSE(fs::exists(resumes / (id + ".json")));  // not yet: the delay runs
    for (int waited = 0; waited < 100 && !fs::exists(resumes / (id + ".json")); ++waited) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(fileOf(id)["targetRole"], "数据工程师");

    core.state().setTargetRole("架构师");
    EXPECT_TRUE(core.resumeKeeper().stop().ok());
    EXPECT_EQ(fileOf(id)["targetRole"], "架构师");
    core.state().setTargetRole("不再保存");
    EXPECT_TRUE(core.resumeKeeper().flush().ok());
    EXPECT_EQ(fileOf(id)["targetRole"], "架构师");
}

// A keeper of its own, whose store's folder can be taken away, retrying within milliseconds.
class FailingStoreKeeperTest : public ::testing::Test {
protected:
    // The state needs a resume before the keeper has anything to write.
    FailingStoreKeeperTest() {
        const Json archive = validateFileX(parse(kArchive)).value();
        state.setResume(state.buildResumeFromFileX(archive, "classic"));
    }
    // Renders each agent log event as "type: message" for comparison.
    std::vector<std::string> feedLines() const {
        std::vector<std::string> lines;
        for (const AgentEvent& event : state.agentLog()) {
            lines.push_back(event.value("type", "") + ": " + event.value("message", ""));
        }
        return lines;
    }
    // Waits (at most 5 s) until `done` holds.
    template <class Condition>
    static bool eventually(Condition done) {
        // 500 tries of 10 ms each, about 5 s in all.
        for (int waited = 0; waited < 500 && !done(); ++waited) {
            std::this_thread::sleep_for(10ms);
        }
        return done();
    }
    // The file the store would write for the current resume, named by its id.
    fs::path storedFile() const {
        return folder / (state.resume()["id"].get<std::string>() + ".json");
    }

    test::TempDir temp;
    const fs::path folder = temp.path() / "resumes";
    test::FixedClock clock{kNow};
    AppState state{clock};
    ResumeStore store{folder, clock};
    // The keeper gets a 1 ms delay and millisecond retry settings, so failure and recovery show
    // within the tests' waits. It is declared after state and store, which it takes.
    ResumeKeeper keeper{state, store, clock, 1ms, KeeperRetry{10ms, 40ms}};
};

// A resume write that failed used to be dropped: tried again only if the resume changed again,
// lost at quit, never told.
TEST_F(FailingStoreKeeperTest, AFailedWriteIsTriedAgainToldOnceAndNothingIsLost) {
    // With a file where the folder should be, neither creating the folder nor writing into it can
    // succeed.
    test::writeFile(folder, "a file where the folder belongs");  // every write fails, root too
    keeper.start();
    state.setTargetRole("数据工程师");

    ASSERT_TRUE(eventually([&] { return !feedLines().empty(); }));
    // Waiting lets several retries fail, yet the log must still hold a single error line.
    std::this_thread::sleep_for(200ms);  // several tries meanwhile
    const std::vector<std::string> lines = feedLines();
    ASSERT_EQ(lines.size(), 1u) << "told once, however often it is tried";
    EXPECT_TRUE(lines[0].starts_with(std::string("error: ") + RESUME_NOT_SAVED_PREFIX + "（"));
    EXPECT_NE(lines[0].find(folder.filename().string()), std::string::npos) << "says what failed";

    fs::remove(folder);  // the disk comes back
    // Once the path is free, a retry writes the file without any further change to the resume.
    ASSERT_TRUE(eventually([&] { return fs::exists(storedFile()); }));
    EXPECT_EQ(parse(test::contentOf(storedFile()))["targetRole"], "数据工程师");
    // Recovery adds exactly one status line saying the resume was saved again.
    ASSERT_TRUE(eventually([&] { return feedLines().size() == 2; }));
    EXPECT_EQ(feedLines()[1], std::string("status: ") + RESUME_SAVED_AGAIN);
    EXPECT_TRUE(keeper.stop().ok());
}

// A full disk, made by a limit on the size of the files this process writes.
TEST_F(FailingStoreKeeperTest, AtQuitAWriteThatFailsIsReportedAndStaysToBeTriedAgain) {
    keeper.start();
    // RLIMIT_FSIZE caps the bytes the process may write per file. SIGXFSZ would end the process by
    // default, so it is ignored and the write simply fails.
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto ignoredSignal = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a kill
    rlimit full = before;
    full.rlim_cur = 512;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    state.setTargetRole("架构师");
    const Result<void> atQuit = keeper.flush();
    // The limit and signal handler are restored before any ASSERT can return from the test and
    // leave them in place.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, ignoredSignal);

    ASSERT_FALSE(atQuit.ok()) << "the close guard asks the user with this text";
    // The failure text from flush reaches the caller, and no file is written.
    EXPECT_NE(atQuit.error().find("cannot write"), std::string::npos) << atQuit.error();
    EXPECT_FALSE(fs::exists(storedFile()));
    // stop() tries the pending entry again now that the limit is lifted, and writes it.
    EXPECT_TRUE(keeper.stop().ok()) << "the pending entry is written once the disk has room";
    EXPECT_EQ(parse(test::contentOf(storedFile()))["targetRole"], "架构师");
}

// Two resumes are written a minute apart, and the core shuts down. A new AppCore on the same host
// restores the newest one with its targets, description and archive, the archive reopened by name,
// clean and with no undo history. The listing puts the newest first.
TEST_F(ResumeStoreTest, TheLastResumeComesBackAtStartWithItsTargetsAndArchive) {
    core.resumeKeeper().start();
    tailor("旧公司", "旧岗位");
    EXPECT_TRUE(core.resumeKeeper().flush().ok());
    host.fixedClock().advance(1min);
    const std::string id = tailor("星海科技", "数据工程师");
    const Json resume = core.state().resume();
    core.shutDown();

    AppCore next{host};
    restoreLastResume(next);
    EXPECT_EQ(next.state().resume(), resume);
    EXPECT_EQ(next.state().targetCompany(), "星海科技");
    EXPECT_EQ(next.state().targetRole(), "数据工程师");
    EXPECT_EQ(next.state().jd(), "负责数据平台");
    EXPECT_EQ(next.state().fileXPath(), "我的档案");
    EXPECT_EQ(next.state().fileX()["profile"]["name"], "林晓雯");
    EXPECT_FALSE(next.state().archiveDirty());
    EXPECT_FALSE(next.state().canUndo());
    EXPECT_EQ(listStoredResumes(next)["resumes"].size(), 2U);
    EXPECT_EQ(listStoredResumes(next)["resumes"][0]["id"], id);
}

// After a restart the review badge counted claims the feed no longer listed.
TEST_F(ResumeStoreTest, AResumeThatComesBackListsWhatTheArchiveDoesNotHoldInTheFeed) {
    core.resumeKeeper().start();
    tailor("星海科技", "数据工程师");
    // A summary claim the archive does not hold makes factCheck non-empty before shutdown.
    core.state().patchResume(
        Json{{"op", "set_profile"}, {"profile", {{"summary", "带领 30 人团队完成迁移"}}}});
    ASSERT_FALSE(core.state().factCheck().empty());
    core.shutDown();

    AppCore next{host};
    restoreLastResume(next);
    const std::vector<AgentEvent> log = next.state().agentLog();
    ASSERT_FALSE(log.empty());
    // After restore, the last log event equals the fact-check event built from the restored check.
    EXPECT_EQ(log.back(), factCheckEvent(next.state().factCheck()));
}

TEST_F(ResumeStoreTest, AResumeWhoseArchiveIsGoneStillOpens) {
    core.resumeKeeper().start();
    tailor("星海科技", "数据工程师");
    core.shutDown();
    // The archive file is removed after shutdown, so restore finds the resume but not its archive.
    fs::remove(host.appDataFolder() / "archives" / "我的档案.resumex");

    AppCore next{host};
    restoreLastResume(next);
    EXPECT_TRUE(next.state().resume().is_object());
    // The resume opens with no archive loaded and one note in the log.
    EXPECT_EQ(next.state().fileX(), nullptr);
    ASSERT_EQ(next.state().agentLog().size(), 1U);
    EXPECT_EQ(next.state().agentLog()[0]["message"],
              "简历所用的档案「我的档案」已不存在，简历照常打开。");
}

TEST_F(ResumeStoreTest, ADamagedFileIsKeptAsideReportedAndNeverOverwritten) {
    // One file is truncated JSON, and the other has a document that is not an object.
    test::writeFile(resumes / "broken.json", "{\"schemaVersion\": 1, \"id\": \"broken\", ");
    test::writeFile(resumes / "nodoc.json", R"({"id": "nodoc", "document": 3})");

    restoreLastResume(core);
    EXPECT_EQ(core.state().resume(), nullptr);
    std::vector<std::string> reports;
    for (const Json& event : core.state().agentLog()) {
        reports.push_back(event["message"]);
    }
    // Sorted, because the order in which files are met is not fixed.
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports, (std::vector<std::string>{
                           "简历文件「broken.json」无法读取，已另存为「broken.json.damaged」。",
                           "简历文件「nodoc.json」无法读取，已另存为「nodoc.json.damaged」。"}));
    // Each unreadable file is renamed with a ".damaged" suffix and kept, so nothing else remains
    // in the folder.
    EXPECT_EQ(filesInFolder(),
              (std::vector<std::string>{"broken.json.damaged", "nodoc.json.damaged"}));
    EXPECT_EQ(test::contentOf(resumes / "broken.json.damaged"),
              "{\"schemaVersion\": 1, \"id\": \"broken\", ");

    // A damaged file met by a write is kept aside first, not replaced.
    test::writeFile(resumes / "again.json", "not json");
    // A write whose target holds unreadable text first moves that text aside, then writes a full
    // file with the schema version.
    ASSERT_TRUE(core.resumeStore().write(Json{{"id", "again"}, {"document", Json::object()}}).ok());
    EXPECT_EQ(test::contentOf(resumes / "again.json.damaged"), "not json");
    EXPECT_EQ(fileOf("again")["schemaVersion"], kResumeFileSchemaVersion);
}

TEST_F(ResumeStoreTest, AFileOfANewerSchemaIsLeftAloneAndAnUnsafeIdIsRefused) {
    // A file with a higher schemaVersion is neither listed nor rewritten.
    const std::string newer = R"({"schemaVersion": 2, "id": "future", "document": {}})";
    test::writeFile(resumes / "future.json", newer);
    EXPECT_TRUE(listStoredResumes(core)["resumes"].empty());
    EXPECT_EQ(test::contentOf(resumes / "future.json"), newer);

    EXPECT_FALSE(
        core.resumeStore().write(Json{{"id", "../evil"}, {"document", Json::object()}}).ok());
    EXPECT_FALSE(core.resumeStore().read("../future").value().has_value());
}

// Two tailored resumes are written a minute apart and exercised through the library flows. Names
// are trimmed and blank ones refused, and a duplicate's name gets a suffix. Opening loads the
// resume and its targets, deleting the current resume clears it from the state, and opening a
// deleted id is refused.
TEST_F(ResumeStoreTest, TheLibraryRenamesDuplicatesOpensAndDeletes) {
    core.resumeKeeper().start();
    const std::string first = tailor("星海科技", "数据工程师");
    EXPECT_TRUE(core.resumeKeeper().flush().ok());
    host.fixedClock().advance(1min);
    const std::string second = tailor("北辰银行", "分析师");
    EXPECT_TRUE(core.resumeKeeper().flush().ok());

    Json listed = listStoredResumes(core);
    ASSERT_EQ(listed["resumes"].size(), 2U);
    // The newest is listed first, titled by company and role, and marked current.
    EXPECT_EQ(listed["resumes"][0]["title"], "北辰银行 · 分析师");
    EXPECT_EQ(listed["resumes"][0]["current"], true);
    EXPECT_EQ(listed["resumes"][1]["company"], "星海科技");

    EXPECT_EQ(renameStoredResume(core, first, "  ")["message"], "请输入简历名");
    EXPECT_EQ(renameStoredResume(core, first, " 星海 ")["message"], "已重命名为「星海」");
    EXPECT_EQ(fileOf(first)["name"], "星海");
    EXPECT_EQ(duplicateStoredResume(core, first)["message"], "已复制为「星海 副本」");
    EXPECT_EQ(listStoredResumes(core)["resumes"].size(), 3U);

    const Json opened = openStoredResume(core, first);
    EXPECT_EQ(opened, Json({{"ok", true}, {"kind", "done"}, {"message", "已打开简历：星海"}}));
    EXPECT_EQ(core.state().resume()["id"], first);
    EXPECT_EQ(core.state().targetCompany(), "星海科技");
    EXPECT_TRUE(core.state().canUndo());  // the resume before stays as a version
    EXPECT_TRUE(core.resumeKeeper().flush().ok());
    // The keeper's next write keeps the name given by rename.
    EXPECT_EQ(fileOf(first)["name"], "星海");  // the keeper keeps the given name

    EXPECT_EQ(deleteStoredResume(core, first)["message"], "已删除「星海」");
    EXPECT_EQ(core.state().resume(), nullptr);
    EXPECT_EQ(openStoredResume(core, first),
              Json({{"ok", false}, {"kind", "refused"}, {"message", "简历不存在"}}));
    EXPECT_EQ(deleteStoredResume(core, second)["kind"], "done");
    EXPECT_EQ(listStoredResumes(core)["resumes"].size(), 1U);
}

// The cover letter lives in the resume document, so it is written, renamed, copied, brought
// back at start and deleted with its resume.
TEST_F(ResumeStoreTest, TheCoverLetterGoesEverywhereItsResumeGoes) {
    core.resumeKeeper().start();
    const std::string id = tailor("星海科技", "数据工程师");
    // The cover letter is patched into the resume document itself, so store operations carry it
    // with the rest.
    core.state().patchResume(parse(R"({"op": "set_cover_letter", "coverLetter": {
        "recipient": {"company": "星海科技", "role": "数据工程师"},
        "salutation": "尊敬的招聘负责人：", "paragraphs": ["十年经验。"],
        "closing": "此致", "signature": "林晓雯"}})"));
    const Json letter = core.state().resume()["coverLetter"];
    ASSERT_EQ(letter["paragraphs"], Json::array({"十年经验。"}));
    EXPECT_TRUE(core.resumeKeeper().flush().ok());
    EXPECT_EQ(fileOf(id)["document"]["coverLetter"], letter);

    EXPECT_EQ(renameStoredResume(core, id, "星海")["kind"], "done");
    EXPECT_EQ(fileOf(id)["document"]["coverLetter"], letter);
    EXPECT_EQ(duplicateStoredResume(core, id)["kind"], "done");
    std::string copy;
    const Json listed = listStoredResumes(core);
    for (const Json& entry : listed["resumes"]) {
        // The copy is the listed entry whose id differs from the original's.
        if (entry["id"] != id) {
            copy = entry["id"].get<std::string>();
        }
    }
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(fileOf(copy)["document"]["coverLetter"], letter);
    core.shutDown();

    AppCore next{host};
    restoreLastResume(next);
    EXPECT_EQ(next.state().resume()["coverLetter"], letter);
    EXPECT_EQ(deleteStoredResume(next, id)["kind"], "done");
    // Deleting the original leaves only the copy's file.
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{copy + ".json"});
}

TEST_F(ResumeStoreTest, TheResumePageOpensAnArchiveInOneStepInTheTemplateInUse) {
    // Without a resume: the default template.
    openArchiveForResume(core, archive, "我的档案");
    EXPECT_EQ(core.state().fileXPath(), "我的档案");
    // With no resume, opening an archive builds one in the "classic" template and logs a note
    // naming the archive.
    EXPECT_EQ(core.state().resume()["layout"]["templateId"], "classic");
    EXPECT_EQ(core.state().agentLog().back(),
              statusEvent(StatusPhase::Note, "已加载档案：我的档案"));

    core.state().patchResume(Json{{"op", "set_template"}, {"templateId", "banner"}});
    Json other = archive;
    other["profile"]["name"] = "李四";
    // With a resume in the "banner" template, the new archive's resume is built in "banner" from
    // the new profile, and the previous resume can still be undone to.
    openArchiveForResume(core, other, "另一份");
    EXPECT_EQ(core.state().fileXPath(), "另一份");
    EXPECT_EQ(core.state().resume()["layout"]["templateId"], "banner");
    EXPECT_EQ(core.state().resume()["content"]["profile"]["name"], "李四");
    EXPECT_TRUE(core.state().canUndo()) << "the resume before stays as a version";
}

}  // namespace
}  // namespace kestrova
