/*
 * Exercises AppState, the lock-guarded store behind the page. Each setter announces to one
 * observer a JSON object holding only the members that changed, and snapshot gives every member at
 * once. AppStateTest builds the state on a fixed clock and records every announcement in heard.
 * ResumeStateTest adds a resume built from the sample archive and then empties heard, so each test
 * sees only its own changes. Together the tests pin down the rules for announcements, undo
 * versions, whole-run undo after an agent run, the fact check, blank-item places and the numbering
 * of changes across threads.
 */
#include "app/app_state.hpp"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/resume_changes.hpp"
#include "archive/sample_archive.hpp"
#include "support/case_name.hpp"
#include "support/fixed_clock.hpp"

namespace kestrova {
namespace {

// gtest builds a new fixture for every test, so each test starts from an empty state. heard[i] is
// the i-th change the page would receive.
class AppStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the test body runs, so every setter called in a test is heard. Tests
        // that need more install their own observer, which replaces this one.
        state.setObserver([this](const Json& changes) { heard.push_back(changes); });
    }

    // A frozen clock makes update stamps predictable. Tests move it with advance to show when a
    // stamp does or does not change.
    test::FixedClock clock{"2026-07-21T08:30:00.000Z"};
    // Declared after clock, so the clock already exists when the state is built from it, because
    // members are built in declaration order.
    AppState state{clock};
    std::vector<Json> heard;
};

TEST_F(AppStateTest, StartsEmptyWithTheDefaultModelSettingsAndTheme) {
    // The theme is checked on its own against defaultTheme and then erased, so the rest can be
    // compared as one compact string.
    Json snapshot = state.snapshot();
    EXPECT_EQ(snapshot["editorTheme"], defaultTheme());
    snapshot.erase("editorTheme");
    // Indent 0 gives a compact string in the order the state writes its members. With no key
    // configured, hasApiKey and usable are false, and seq is 0 before any change.
    EXPECT_EQ(
        serializeJson(snapshot, 0),
        R"({"fileX":null,"fileXPath":null,"dirty":false,"archiveUndo":null,)"
        R"("jd":"","targetCompany":"","targetRole":"",)"
        R"("resume":null,"canUndo":false,"canUndoRun":false,"llm":{"baseUrl":"https://api.deepseek.com",)"
        R"("model":"deepseek-chat","hasApiKey":false,"usable":false},"agentLog":[],"agentBusy":false,)"
        R"("factCheck":[],"blankItems":[],"jobMatch":null,"seq":0})");
}

TEST_F(AppStateTest, SetFileXKeepsTheNameWhenNoneIsGivenAndClearsItForNull) {
    // Archives in the shape the state keeps (a profile object, a sections list).
    const Json archive = {
        {"schemaVersion", "1.0"}, {"profile", Json::object()}, {"sections", Json::array()}};
    // A path given with the archive is stored as fileXPath.
    state.setFileX(archive, "简历A");
    EXPECT_EQ(state.fileXPath(), "简历A");

    // Leaving the name argument out keeps the stored path, unlike passing std::nullopt below,
    // which clears it.
    state.setFileX(Json{{"schemaVersion", "2"},
                        {"profile", Json::object()},
                        {"sections", Json::array()}});  // name absent: stays
    EXPECT_EQ(state.fileXPath(), "简历A");
    EXPECT_EQ(state.fileX()["schemaVersion"], "2");

    state.setFileX(archive, std::nullopt);  // name given as null
    EXPECT_EQ(state.fileXPath(), nullptr);

    // One announcement per call, each holding only what that call changed.
    ASSERT_EQ(heard.size(), 3u);
    // The first archive does not announce dirty. The second, which replaces it with different
    // content, sets dirty to true. The third leaves dirty out because it is already true.
    EXPECT_EQ(
        serializeJson(heard[0], 0),
        R"({"fileX":{"schemaVersion":"1.0","profile":{},"sections":[]},"fileXPath":"简历A"})");
    EXPECT_EQ(serializeJson(heard[1], 0),
              R"({"dirty":true,"fileX":{"schemaVersion":"2","profile":{},"sections":[]}})")
        << "only the members that changed";
    EXPECT_EQ(serializeJson(heard[2], 0),
              R"({"fileX":{"schemaVersion":"1.0","profile":{},"sections":[]},"fileXPath":null})");
}

TEST_F(AppStateTest, AChangeToTheSameValueIsNotAnnounced) {
    // Each call sets a member to the value it already holds: no archive, the default model
    // settings, an empty job description, an empty log and no versions. So nothing is announced.
    state.setFileX(nullptr, std::nullopt);
    state.setLlm(DEFAULT_LLM_CONFIG);
    state.setJd("");
    state.clearAgentLog();
    state.clearVersionCache();
    EXPECT_TRUE(heard.empty());
}

TEST_F(AppStateTest, TheApiKeyNeverReachesTheObserverOrTheSnapshot) {
    // The key is kept for use, but only its presence (hasApiKey) and usable are announced.
    state.setLlm({"http://localhost:11434/v1", "qwen", "sk-secret-123"});
    EXPECT_EQ(state.llm().apiKey, "sk-secret-123");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(
        serializeJson(heard[0], 0),
        R"({"llm":{"baseUrl":"http://localhost:11434/v1","model":"qwen","hasApiKey":true,"usable":true}})");
    // The snapshot, serialized with the default indent, must not contain the key text anywhere.
    EXPECT_EQ(serializeJson(state.snapshot()).find("sk-secret"), std::string::npos);

    // Only the key differs, and the announced fields stay the same, so no announcement follows.
    state.setLlm({"http://localhost:11434/v1", "qwen", "sk-other"});
    EXPECT_EQ(heard.size(), 1u) << "a new key is no change the page can see";
}

TEST_F(AppStateTest, ObserverMayReadTheStateItIsToldAbout) {
    // The lock is recursive, so reading back from the observer must not deadlock.
    Json seen;
    // Replaces the fixture's observer. The call to fileX inside it runs while setFileX is still
    // announcing.
    state.setObserver([&](const Json&) { seen = state.fileX(); });
    const Json archive = {{"a", 1}, {"profile", Json::object()}, {"sections", Json::array()}};
    state.setFileX(archive);
    EXPECT_EQ(seen, archive);
}

TEST_F(AppStateTest, TheLogGoesOutAsAppendedEntriesAndEveryChangeIsNumbered) {
    std::vector<std::uint64_t> numbers;
    // sequence() is read inside the observer, so each recorded number is the one that the
    // announced change received.
    state.setObserver([&](const Json& changes) {
        heard.push_back(changes);
        numbers.push_back(state.sequence());
    });
    // Appending to the log announces agentLogAppended with only the new entry, not the whole
    // agentLog.
    state.pushAgentEvent(messageEvent("user", "一"));
    state.pushAgentEvent(messageEvent("status", "二"));
    state.setJd("");  // no change, no number
    // Clearing sends the whole, now empty, agentLog. It takes number 3 because the unchanged setJd
    // took no number.
    state.clearAgentLog();

    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(serializeJson(heard[0], 0),
              R"({"agentLogAppended":[{"type":"user","message":"一"}]})");
    EXPECT_EQ(serializeJson(heard[1], 0),
              R"({"agentLogAppended":[{"type":"status","message":"二"}]})")
        << "only the new entry, not the whole log";
    EXPECT_EQ(serializeJson(heard[2], 0), R"({"agentLog":[]})");
    EXPECT_EQ(numbers, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_EQ(state.snapshot()["seq"], 3);
}

TEST_F(AppStateTest, ChangesFromManyThreadsAreAnnouncedInTheOrderOfTheirNumbers) {
    std::vector<std::uint64_t> numbers;
    // Each announcement records the sequence number current when it is heard. If announcing ran
    // out of step with numbering, the list would not run from 1 to 400.
    state.setObserver([&](const Json&) { numbers.push_back(state.sequence()); });
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        // Four writers append 100 entries each, tagged i*100+n so every message is distinct, for
        // 400 changes in all.
        writers.emplace_back([this, i] {
            for (int n = 0; n < 100; ++n) {
                state.pushAgentEvent(messageEvent("status", std::to_string(i * 100 + n)));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    ASSERT_EQ(numbers.size(), 400u);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // numbers[i] must equal i+1. That means announcements came out in exactly the order their
        // numbers were given, with no gaps or repeats.
        EXPECT_EQ(numbers[i], i + 1);
    }
}

TEST_F(AppStateTest, ConcurrentWritersEachLeaveACompleteValue) {
    // An empty observer is set, so this test checks only the stored values.
    state.setObserver({});
    std::vector<std::thread> writers;
    for (int i = 0; i < 4; ++i) {
        writers.emplace_back([this, i] {
            for (int n = 0; n < 200; ++n) {
                // Each write sets the archive and its path together, with the path being w
                // followed by the writer index.
                state.setFileX(Json{{"writer", i}, {"n", n}}, "w" + std::to_string(i));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    const Json last = state.fileX();
    // Every writer's final write has n equal to 199, so whichever writer wrote last, n is 199.
    EXPECT_EQ(last["n"], 199);
    // The path must name the same writer as the archive, which shows the pair was never split by
    // another thread's write.
    EXPECT_EQ(state.fileXPath(), "w" + std::to_string(last["writer"].get<int>()));
}

// --- The resume, its versions and the editor theme ---------------------------------

class ResumeStateTest : public AppStateTest {
protected:
    void SetUp() override {
        AppStateTest::SetUp();
        // value() takes the parse result, so the sample text must parse.
        archive = parseJson(SAMPLE_ARCHIVE_TEXT).value();
        // Builds with the classic template. Building alone does not touch the state, as the first
        // test below checks.
        original = state.buildResumeFromFileX(archive, "classic");
        // The first resume leaves no version, so canUndo is false when each test begins.
        state.setResume(original);
        // Drops the announcements from this setup, so tests hear only their own.
        heard.clear();
    }

    // A set_profile patch that changes only the name.
    static Json renameTo(const std::string& name) {
        return Json{{"op", "set_profile"}, {"profile", {{"name", name}}}};
    }
    std::string shownName() const { return state.resume()["content"]["profile"]["name"]; }

    Json archive;
    ResumeDocument original;
};

TEST_F(ResumeStateTest, BuildingChangesNothingAndTheFirstResumeLeavesNoVersion) {
    EXPECT_EQ(state.resume(), original);
    EXPECT_FALSE(state.canUndo());
    // Building with another template returns a new resume but leaves the stored one as it was.
    EXPECT_EQ(state.buildResumeFromFileX(archive, "banner")["layout"]["templateId"], "banner");
    EXPECT_EQ(state.resume(), original);
}

TEST_F(ResumeStateTest, TheAvatarGoesOnTheResumeAsItIsNowAndCanBeUndone) {
    const std::string picture = "data:image/jpeg;base64,/9j/AA==";
    state.patchResume(renameTo("甲"));  // an agent's edit that the page has not seen yet
    // The avatar goes on the patched resume, so the earlier rename survives.
    state.setResumeAvatar(picture);
    EXPECT_EQ(shownName(), "甲");
    EXPECT_EQ(state.resume()["avatarDataUrl"], picture);

    // std::nullopt removes the key entirely rather than leaving it null.
    state.setResumeAvatar(std::nullopt);
    EXPECT_FALSE(state.resume().contains("avatarDataUrl"));
    EXPECT_EQ(shownName(), "甲");

    // Undo returns to the version before the removal, which still held the picture.
    state.undoResume();
    EXPECT_EQ(state.resume()["avatarDataUrl"], picture);

    AppState empty{clock};
    // A state with no resume ignores the avatar.
    empty.setResumeAvatar(picture);
    EXPECT_EQ(empty.resume(), nullptr) << "no resume, no avatar";
}

TEST_F(ResumeStateTest, TwoPatchesThenTwoUndosGiveBackTheOriginal) {
    state.patchResume(renameTo("甲"));
    state.patchResume(renameTo("乙"));
    EXPECT_EQ(shownName(), "乙");
    EXPECT_TRUE(state.canUndo());

    state.undoResume();
    EXPECT_EQ(shownName(), "甲");
    state.undoResume();
    EXPECT_EQ(state.resume(), original);
    EXPECT_FALSE(state.canUndo());

    const auto log = state.agentLog();
    ASSERT_EQ(log.size(), 2u);
    // Each undo logs a note. The check reads the second of the two.
    EXPECT_EQ(log[1], statusEvent(StatusPhase::Note, "已回到上一版简历"));
}

// After a run, "回到上一步" took several clicks before anything changed: every re-write of
// what was there had left a version.
TEST_F(ResumeStateTest, AChangeThatChangesNothingLeavesNoVersion) {
    clock.advance(std::chrono::minutes(1));  // every patch stamps a new update time
    // Renaming to the current name changes nothing, even though the clock has moved.
    state.patchResume(renameTo(shownName()));
    // A toggle that names no matching section leaves the resume unchanged.
    state.patchResume(Json{{"op", "toggle_section"}, {"sectionId", "none"}, {"visible", true}});
    ResumeDocument restamped = original;
    restamped["meta"]["updatedAt"] = "2030-01-01T00:00:00.000Z";
    // A resume that differs only in meta.updatedAt counts as the same resume.
    state.setResume(restamped);
    state.setResumeAvatar(std::nullopt);  // there is none to remove
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(state.resume(), original) << "not even the update time moves";
    EXPECT_TRUE(heard.empty()) << "nothing to tell the page";

    // Two identical renames leave one version, because the second finds the name already there.
    state.patchResume(renameTo("甲"));
    state.patchResume(renameTo("甲"));
    state.undoResume();
    EXPECT_EQ(state.resume(), original) << "one undo for the one real change";
}

TEST_F(ResumeStateTest, UndoWithoutVersionsOnlyLogs) {
    state.undoResume();
    EXPECT_EQ(state.resume(), original);
    // Undo with no versions only logs an assistant message and leaves the resume alone.
    EXPECT_EQ(state.agentLog(),
              std::vector<AgentEvent>{messageEvent("assistant", "无缓存版本可回退。")});
}

TEST_F(ResumeStateTest, ThirtyFiveChangesGiveThirtyFiveUndos) {
    for (int i = 0; i < 35; ++i) {
        // Thirty-five patches, each undone in reverse order, show that at least that many versions
        // are kept.
        state.patchResume(renameTo("名" + std::to_string(i)));
    }
    for (int i = 34; i >= 0; --i) {
        EXPECT_EQ(shownName(), "名" + std::to_string(i));
        state.undoResume();
    }
    EXPECT_EQ(state.resume(), original);
    EXPECT_FALSE(state.canUndo());
}

TEST_F(ResumeStateTest, NullResumePushesNoVersionAndPatchesWithoutResumeDoNothing) {
    // Setting null keeps no version of the resume it replaces.
    state.setResume(nullptr);
    EXPECT_FALSE(state.canUndo());
    // A patch with nothing to apply to is dropped, leaving no resume and no version.
    state.patchResume(renameTo("甲"));
    EXPECT_EQ(state.resume(), nullptr);
    EXPECT_FALSE(state.canUndo());
}

TEST_F(ResumeStateTest, ThemePatchesAndRestoredVersionsSetTheEditorTheme) {
    // A set_theme patch updates both the resume's theme and the editor theme.
    state.patchResume(Json{{"op", "set_theme"}, {"theme", {{"accent", "#112233"}}}});
    EXPECT_EQ(state.editorTheme()["accent"], "#112233");
    EXPECT_EQ(state.resume()["theme"]["accent"], "#112233");

    // Restoring a version also restores the editor theme from it.
    state.undoResume();
    EXPECT_EQ(state.editorTheme(), original["theme"]);
}

TEST_F(ResumeStateTest, ResettingTheEditorThemeCannotBeUndone) {
    state.patchResume(Json{{"op", "set_theme"}, {"theme", {{"accent", "#112233"}}}});
    clock.advance(std::chrono::minutes(1));
    // Reset writes the default theme into the resume and stamps the time, one minute past the
    // fixed start, but keeps no version.
    state.resetEditorTheme();
    EXPECT_EQ(state.editorTheme(), defaultTheme());
    EXPECT_EQ(state.resume()["theme"], defaultTheme());
    EXPECT_EQ(state.resume()["meta"]["updatedAt"], "2026-07-21T08:31:00.000Z");

    state.undoResume();  // back to before the theme patch, not to before the reset
    // So undo goes straight to the original, past the state before the reset.
    EXPECT_EQ(state.resume(), original);
}

TEST_F(ResumeStateTest, APageEditIsOnePatchOfTheResumeAsItIsNow) {
    // A page edit names a target and its new text, here the profile name.
    const Json rename{
        {"kind", "text"}, {"target", {{"kind", "profile"}, {"field", "name"}}}, {"text", "韩梅梅"}};
    ASSERT_TRUE(state.editResume(rename).ok());
    EXPECT_EQ(shownName(), "韩梅梅");
    ASSERT_TRUE(state.editResume(rename).ok());  // already there: no second version
    state.undoResume();
    EXPECT_EQ(state.resume(), original) << "one undo step";

    heard.clear();
    // An unknown edit kind is refused with an error result and no announcement.
    const Result<void> refused = state.editResume(Json{{"kind", "rewrite"}});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "无效的编辑");
    EXPECT_TRUE(heard.empty()) << "a refused edit changes nothing";
}

// The page's "模板" buttons: with a resume, its template; without one, a resume from the open
// archive in that template and the editor theme; without an archive either, nothing.
TEST_F(ResumeStateTest, ATemplateEditSwitchesTheResumeOrBuildsOneFromTheArchive) {
    // With a resume present, a template edit changes its layout template as one version.
    ASSERT_TRUE(state.editResume(Json{{"kind", "template"}, {"templateId", "banner"}}).ok());
    EXPECT_EQ(state.resume()["layout"]["templateId"], "banner");
    state.undoResume();
    EXPECT_EQ(state.resume(), original) << "one undo step";

    AppState fresh{clock};
    const Json toSidebar{{"kind", "template"}, {"templateId", "sidebar"}};
    // A fresh state has no resume and no archive. The edit still succeeds but builds nothing.
    ASSERT_TRUE(fresh.editResume(toSidebar).ok());
    EXPECT_EQ(fresh.resume(), nullptr) << "no archive to build from";

    ResumeDocument themed = original;
    themed["theme"]["accentColor"] = "#445566";
    // Setting a themed resume and then null leaves that theme as the editor theme.
    fresh.setResume(themed);
    fresh.setResume(nullptr);  // the editor theme stays
    fresh.setFileX(archive);
    // With an archive open and no resume, the edit builds a resume in that template, using the
    // editor theme.
    ASSERT_TRUE(fresh.editResume(toSidebar).ok());
    EXPECT_EQ(fresh.resume()["layout"]["templateId"], "sidebar");
    EXPECT_EQ(fresh.resume()["theme"]["accentColor"], "#445566");
    EXPECT_EQ(fresh.resume()["content"]["profile"], original["content"]["profile"]);
    // Building that resume leaves no version, just like the first resume.
    EXPECT_FALSE(fresh.canUndo());
}

TEST_F(ResumeStateTest, ClearingVersionsDisablesUndoAndLeavesTheResume) {
    state.patchResume(renameTo("甲"));
    heard.clear();
    // Clearing versions announces only canUndo, and the resume keeps the patched name.
    state.clearVersionCache();
    EXPECT_FALSE(state.canUndo());
    EXPECT_EQ(shownName(), "甲");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(serializeJson(heard[0], 0), R"({"canUndo":false})");
}

TEST_F(ResumeStateTest, APatchAnnouncesTheNewResumeAndCanUndoOnce) {
    state.patchResume(renameTo("甲"));
    state.patchResume(renameTo("乙"));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].contains("resume"));
    // The first patch makes undo possible, so canUndo is announced. The second leaves it true, so
    // it is left out.
    EXPECT_EQ(heard[0]["canUndo"], true);
    EXPECT_FALSE(heard[1].contains("canUndo")) << "canUndo did not change";
}

TEST_F(ResumeStateTest, APresetIsCompletedAndAppliedAsOneUndoStep) {
    // A partial preset: the state fills in the missing theme fields and applies the whole theme as
    // one patch.
    state.applyThemePreset(Json{{"bodySize", "12"}, {"accentColor", "#123456"}});
    const Json theme = state.resume()["theme"];
    // The string value given for bodySize is not kept. The completed theme holds 0 for it.
    EXPECT_EQ(theme["bodySize"], 0);
    // avatarSizePx, absent from the preset, is filled in with 72.
    EXPECT_EQ(theme["avatarSizePx"], 72);
    EXPECT_EQ(theme["accentColor"], "#123456");
    EXPECT_EQ(state.editorTheme(), theme);
    state.undoResume();
    EXPECT_EQ(state.resume(), original);
}

TEST_F(ResumeStateTest, TheJsonEditorsDocumentReplacesTheResumeOnlyWithAContent) {
    // A document without content, or with null content, is ignored: no change and no version.
    state.replaceResumeDocument(Json{{"layout", {{"templateId", "banner"}}}});
    state.replaceResumeDocument(Json{{"content", nullptr}});
    EXPECT_EQ(state.resume(), original);
    EXPECT_FALSE(state.canUndo());

    Json edited = original;
    edited["content"]["profile"]["name"] = "新名字";
    // A document with content replaces the resume and keeps a version of the old one.
    state.replaceResumeDocument(edited);
    EXPECT_EQ(shownName(), "新名字");
    EXPECT_TRUE(state.canUndo());
}

// The fact guard's verdict follows both the resume and the archive, and is announced.
TEST_F(ResumeStateTest, TheFactCheckFollowsTheResumeAndTheArchive) {
    // Opens the sample archive under a name. The resume built from that same archive raises no
    // claims.
    state.setFileX(archive, std::string("示例档案"));
    EXPECT_TRUE(state.factCheck().empty()) << "the untouched sample holds only its facts";
    heard.clear();

    // A birthday that is not in the archive is flagged as one date claim, and the new list is
    // announced.
    state.patchResume(Json{{"op", "set_profile"}, {"profile", {{"birthday", "1999-03"}}}});
    ASSERT_EQ(state.factCheck().size(), 1u);
    EXPECT_EQ(state.factCheck()[0]["kind"], "date");
    EXPECT_EQ(heard.back()["factCheck"], state.factCheck());

    Json widened = archive;
    widened["profile"]["birthday"] = "1999-03";
    // Adding the date to the archive clears the flag, since a change of archive runs the check
    // again.
    state.setFileX(widened);
    EXPECT_TRUE(state.factCheck().empty()) << "the archive now holds the date";
    EXPECT_EQ(heard.back()["factCheck"], Json::array());
}

// The letter's claims follow the resume's, and the job description, which a letter may quote,
// is read again when it changes.
TEST_F(ResumeStateTest, TheFactCheckListsTheLettersClaimsAfterTheResumesAndFollowsTheJd) {
    state.setFileX(archive, std::string("示例档案"));
    state.patchResume(Json{{"op", "set_profile"}, {"profile", {{"birthday", "1999-03"}}}});
    // A cover-letter paragraph that carries a figure.
    state.patchResume(Json{{"op", "set_cover_letter"},
                           {"coverLetter", {{"paragraphs", {"我能支撑日均100万次请求。"}}}}});
    std::vector<std::string> places;
    for (const Json& claim : state.factCheck()) {
        places.push_back(claim["text"].get<std::string>() + "@" +
                         claim["field"].get<std::string>());
    }
    // The resume's claim comes first, then the letter's. Each is listed by its text and field, and
    // the letter's claim is placed by paragraph index.
    EXPECT_EQ(places, (std::vector<std::string>{"1999-03@birthday", "100万@paragraphs[0]"}));

    heard.clear();
    // Once the job description contains the letter's figure, that claim is dropped and only the
    // birthday claim remains.
    state.setJd("岗位要求：系统需支撑日均100万次请求。");
    ASSERT_EQ(state.factCheck().size(), 1u);
    EXPECT_EQ(heard.back()["factCheck"], state.factCheck());
}

// The preview leaves blank items out by the core's places of them, announced with each resume.
TEST_F(ResumeStateTest, ThePlacesOfBlankItemsFollowTheResume) {
    const Json section = original["content"]["sections"][1];
    Json items = section["items"];
    // Takes the section at index 1 of the original and appends an item whose fields hold only
    // whitespace: an ideographic space and a plain space.
    items.push_back(Json{{"school", "\u3000"}, {"highlights", Json::array({" "})}});
    state.patchResume(
        Json{{"op", "set_section_items"}, {"sectionId", section["id"]}, {"items", items}});
    const Json places = Json::array(
        {Json{{"sectionId", section["id"]}, {"items", Json::array({items.size() - 1})}}});
    EXPECT_EQ(heard.back()["blankItems"], places);
    EXPECT_EQ(state.snapshot()["blankItems"], places);

    // Giving the item a school makes it non-blank, so the list becomes empty.
    items.back()["school"] = "复旦";
    state.patchResume(
        Json{{"op", "set_section_items"}, {"sectionId", section["id"]}, {"items", items}});
    EXPECT_EQ(heard.back()["blankItems"], Json::array());
}

// "显示改动" compares with the resume before the latest run, or with any kept version.
TEST_F(ResumeStateTest, ChangesSinceTheLastRunOrAChosenVersion) {
    // With no run and no versions, there is nothing to compare with, so the result is null.
    EXPECT_TRUE(resumeChangesSince(state, nullptr).is_null()) << "nothing to compare with";
    state.patchResume(renameTo("甲"));
    ASSERT_TRUE(state.beginAgentRun());
    state.patchResume(renameTo("乙"));
    state.endAgentRun();

    // The last run comes first, then kept versions, newest first. Version 1 is the resume as it
    // stood before the run's patch, and version 0 is the original.
    const Json bases = resumeChangeBases(state);
    ASSERT_EQ(bases.size(), 3u);
    EXPECT_EQ(bases[0]["id"], "lastRun");
    EXPECT_EQ(bases[1]["id"], 1);  // newest version first
    EXPECT_EQ(bases[2]["id"], 0);

    // Returns the spans of the first text change, which must be in the name field, as a compact
    // string.
    const auto nameSpans = [&](const Json& since) {
        const Json changes = resumeChangesSince(state, since);
        EXPECT_EQ(changes["diff"]["texts"][0]["field"], "name");
        return serializeJson(changes["diff"]["texts"][0]["spans"], 0);
    };
    // nullptr compares with the resume before the run, so the spans run from the pre-run name to
    // the current one.
    EXPECT_EQ(nameSpans(nullptr),
              R"([{"change":"removed","text":"甲"},{"change":"inserted","text":"乙"}])");
    // Version 0 is the original, so its name is the one that is removed.
    EXPECT_EQ(nameSpans(0),
              R"([{"change":"removed","text":"姓名"},{"change":"inserted","text":"乙"}])");
    // An id with no kept version yields null.
    EXPECT_TRUE(resumeChangesSince(state, 7).is_null());
}

// After a tailoring run "回到上一步" took several clicks; "撤销本次生成" takes the whole run
// back in one, and "回到上一步" then continues from before the run.
TEST_F(ResumeStateTest, ARunIsUndoneAsOneStep) {
    state.patchResume(renameTo("甲"));
    // The resume as it stands when the run begins is what undoing the run returns to.
    const ResumeDocument beforeRun = state.resume();
    ASSERT_TRUE(state.beginAgentRun());
    state.patchResume(renameTo("乙"));
    state.patchResume(Json{{"op", "set_theme"}, {"theme", {{"accent", "#112233"}}}});
    state.patchResume(renameTo("丙"));
    EXPECT_FALSE(state.canUndoRun()) << "never while the run is busy";
    // Ending a run that changed the resume offers undo of the whole run.
    state.endAgentRun();
    EXPECT_TRUE(state.canUndoRun());
    EXPECT_EQ(heard.back()["canUndoRun"], true);
    EXPECT_EQ(state.snapshot()["canUndoRun"], true);

    // Undoing the run restores the pre-run resume, drops the three versions the run's patches
    // left, and restores the editor theme from that resume.
    state.undoAgentRun();
    EXPECT_EQ(state.resume(), beforeRun);
    EXPECT_EQ(state.versions(), std::vector<ResumeDocument>{original});
    EXPECT_EQ(state.editorTheme(), beforeRun["theme"]);
    EXPECT_FALSE(state.canUndoRun());
    EXPECT_EQ(heard.back()["canUndoRun"], false);
    EXPECT_EQ(state.agentLog().back(), statusEvent(StatusPhase::Note, RUN_UNDONE_MESSAGE));

    // Ordinary undo then continues from the version kept before the run.
    state.undoResume();
    EXPECT_EQ(state.resume(), original);
    EXPECT_FALSE(state.canUndo());
}

// What may follow a run and change the resume or its versions: after any of them, taking the
// run back would silently lose that change.
struct LaterChange {
    // Printed by PrintTo below, so a failing case shows this name.
    std::string name;
    // The action applied after the run has ended.
    std::function<void(AppState&)> change;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const LaterChange& laterChange, std::ostream* out) {
    *out << laterChange.name;
}

class RunUndoAfterLaterChangeTest : public ResumeStateTest,
                                    public ::testing::WithParamInterface<LaterChange> {};

TEST_P(RunUndoAfterLaterChangeTest, IsRefusedAndChangesNothing) {
    ASSERT_TRUE(state.beginAgentRun());
    state.patchResume(renameTo("乙"));
    state.patchResume(Json{{"op", "set_theme"}, {"theme", {{"accent", "#112233"}}}});
    state.endAgentRun();
    ASSERT_TRUE(state.canUndoRun());

    // After the later change the run can no longer be undone, and that loss is announced.
    GetParam().change(state);
    EXPECT_FALSE(state.canUndoRun());
    EXPECT_EQ(heard.back()["canUndoRun"], false);
    const ResumeDocument resume = state.resume();
    const std::vector<ResumeDocument> versions = state.versions();
    // The refused undo leaves the resume and versions exactly as they were and logs an assistant
    // message.
    state.undoAgentRun();
    EXPECT_EQ(state.resume(), resume);
    EXPECT_EQ(state.versions(), versions);
    EXPECT_EQ(state.agentLog().back(), messageEvent("assistant", RUN_NOT_UNDOABLE_MESSAGE));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunUndoAfterLaterChangeTest,
    ::testing::Values(
        LaterChange{"AnEdit",
                    [](AppState& s) {
                        // An edit made after the run.
                        s.patchResume(Json{{"op", "set_profile"}, {"profile", {{"name", "丁"}}}});
                    }},
        LaterChange{"AnUndoStep", [](AppState& s) { s.undoResume(); }},
        // A new resume without a version in between: caught by the resume itself.
        LaterChange{"AThemeReset", [](AppState& s) { s.resetEditorTheme(); }},
        LaterChange{"ClearedVersions", [](AppState& s) { s.clearVersionCache(); }}),
    test::caseName);

TEST_F(ResumeStateTest, ARunThatLeftTheResumeAsItWasIsNotOffered) {
    // Both runs end with the resume as it started, so neither offers run undo.
    const std::vector<std::function<void()>> runs{
        [] {},  // only talked
        [&] {   // changed it and changed it back
            state.patchResume(renameTo("乙"));
            // Renames back to the original name.
            state.patchResume(renameTo(original["content"]["profile"]["name"]));
        }};
    for (const auto& run : runs) {
        ASSERT_TRUE(state.beginAgentRun());
        run();
        state.endAgentRun();
        EXPECT_FALSE(state.canUndoRun());
    }
    // Undoing when no run is offered only logs the refusal.
    state.undoAgentRun();
    EXPECT_EQ(state.agentLog().back(), messageEvent("assistant", RUN_NOT_UNDOABLE_MESSAGE));
}

TEST_F(AppStateTest, OnlyOneAgentRunAtATimeAndItsBusyFlagIsAnnounced) {
    EXPECT_TRUE(state.beginAgentRun());
    // A second begin while busy returns false and announces nothing, so only two busy changes are
    // heard.
    EXPECT_FALSE(state.beginAgentRun());
    EXPECT_TRUE(state.agentBusy());
    state.endAgentRun();
    EXPECT_FALSE(state.agentBusy());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(serializeJson(heard[0], 0), R"({"agentBusy":true})");
    EXPECT_EQ(serializeJson(heard[1], 0), R"({"agentBusy":false})");
}

}  // namespace
}  // namespace kestrova
