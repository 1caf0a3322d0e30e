// The state's "岗位匹配": worked out again with every change of the job description, the
// resume and the archive, and "加入简历" as one version of the resume.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_state.hpp"
#include "archive/archive_edits.hpp"
#include "match_archive_fixture.hpp"
#include "support/assertions.hpp"
#include "support/fixed_clock.hpp"

namespace kestrova {
namespace {

// One requirement line, so the match built from it has a single requirement at index 0, which is
// what verdict() and offered() read.
constexpr const char* kJd = "任职要求：熟悉 Kubernetes。";

class JobMatchStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each change notification is recorded, so tests can check that the last broadcast carries
        // the same jobMatch the state reports.
        state.setObserver([this](const Json& changes) { heard.push_back(changes); });
    }

    /// The verdict of the one requirement of kJd, "none" while there is no match.
    std::string verdict() const {
        const Json match = state.jobMatch();
        return match.is_null() ? "none" : match["requirements"].at(0)["verdict"].get<std::string>();
    }

    // The archive goes in first, then the description, then a resume built from that archive. One
    // list field of the built resume is overwritten, so each test chooses whether the resume
    // already shows the requirement: "Docker" alone gives verdict "archive".
    void openWithResume(const std::string& resumeSkills) {
        state.setFileX(archive);
        state.setJd(kJd);
        Json resume = buildResumeFromFileX(archive, "classic", Json(), clock);
        resume["content"]["sections"][2]["items"][1]["items"] = resumeSkills;
        state.setResume(resume);
    }

    // Reads the archive source that the match points to for its single requirement, which is
    // present when the verdict is "archive". If it is missing, the EXPECT records the failure and
    // a default ArchiveSource lets the test go on.
    ArchiveSource offered() const {
        std::optional<ArchiveSource> source =
            archiveSourceFromJson(state.jobMatch()["requirements"].at(0)["source"]);
        EXPECT_TRUE(source);
        return source.value_or(ArchiveSource{});
    }

    // The clock is declared before state because members are built in declaration order and state
    // takes the clock. The fixed time keeps built resumes the same on every run.
    test::FixedClock clock{test::kMatchNow};
    AppState state{clock};
    std::vector<Json> heard;
    const Json archive = parseJson(test::kMatchArchive).value();
};

// Traces the verdict through each input: "none" with no description, "archive" while only the
// archive holds the requirement, "resume" once a built resume shows it, "archive" again after the
// resume's list is edited, "gap" after the archive loses it too, and "none" for a blank
// description.
TEST_F(JobMatchStateTest, FollowsTheDescriptionTheResumeAndTheArchive) {
    state.setFileX(archive);
    EXPECT_EQ(verdict(), "none") << "no description yet";
    // The snapshot carries jobMatch as well, null while there is nothing to match.
    EXPECT_EQ(state.snapshot()["jobMatch"], nullptr);

    state.setJd(kJd);
    EXPECT_EQ(verdict(), "archive") << "no resume yet";
    // The notification sent by setJd already holds the recomputed match.
    EXPECT_EQ(heard.back()["jobMatch"], state.jobMatch());
    EXPECT_EQ(state.snapshot()["jobMatch"], state.jobMatch());

    state.setResume(buildResumeFromFileX(archive, "classic", Json(), clock));
    EXPECT_EQ(verdict(), "resume");

    // A text edit that replaces the skills item's list takes the requirement out of the resume,
    // while the archive still holds it.
    ASSERT_TRUE(
        state
            .editResume(Json{
                {"kind", "text"},
                {"target",
                 {{"kind", "itemField"}, {"sectionId", "skills"}, {"item", 1}, {"field", "items"}}},
                {"text", "Docker"}})
            .ok());
    EXPECT_EQ(verdict(), "archive");

    // A keystroke's edit of one archive item.
    const Json edit = {{"kind", "itemField"},
                       {"sectionId", "skills"},
                       {"index", 1},
                       {"field", "items"},
                       {"value", "Docker"}};
    // changeArchive hands the callback the current archive and applies the part edit it returns.
    // value() here assumes the edit succeeds.
    ASSERT_TRUE(state
                    .changeArchive([&](const Json& current) -> Result<ArchiveChange> {
                        Result<Json> part = archivePartEditOf(current, edit, clock);
                        return Result<ArchiveChange>::success({.partEdit = part.value()});
                    })
                    .ok());
    // The archive change is reported under "fileXChange" in the same notification as the new
    // jobMatch.
    EXPECT_TRUE(heard.back().contains("fileXChange"));
    // Neither the resume nor the archive holds the requirement any more, so the verdict is "gap".
    EXPECT_EQ(verdict(), "gap");
    EXPECT_EQ(heard.back()["jobMatch"], state.jobMatch());

    // A description of only whitespace counts as none, and the notification clears jobMatch to
    // null.
    state.setJd(" \n");
    EXPECT_EQ(verdict(), "none");
    EXPECT_EQ(heard.back()["jobMatch"], nullptr);
}

// Adding the offered skill must make exactly one resume version and change neither the archive nor
// its dirty flag.
TEST_F(JobMatchStateTest, AddingFromTheArchiveIsOneUndoStepAndLeavesTheArchiveAlone) {
    openWithResume("Docker");
    ASSERT_EQ(verdict(), "archive");
    const ArchiveSource source = offered();
    const Json resumeBefore = state.resume();
    const std::size_t versionsBefore = state.versions().size();
    const bool dirtyBefore = state.archiveDirty();

    ASSERT_TRUE(state.addToResumeFromArchive(source).ok());
    // The archive's skill is appended after the item's existing text with a separator.
    EXPECT_EQ(state.resume()["content"]["sections"][2]["items"][1]["items"], "Docker、Kubernetes");
    EXPECT_EQ(state.versions().size(), versionsBefore + 1);
    EXPECT_EQ(verdict(), "resume");
    EXPECT_EQ(state.fileX(), archive);
    EXPECT_EQ(state.archiveDirty(), dirtyBefore);

    // Shown already: nothing to add, and no refusal.
    ASSERT_TRUE(state.addToResumeFromArchive(source).ok());
    EXPECT_EQ(state.versions().size(), versionsBefore + 1);

    // One undo restores the whole resume and, with it, the verdict "archive".
    state.undoResume();
    EXPECT_EQ(state.resume(), resumeBefore);
    EXPECT_EQ(verdict(), "archive");
}

TEST_F(JobMatchStateTest, AddingFromTheArchiveRefusesWithoutAResumeOrOnceTheArchiveLostIt) {
    state.setFileX(archive);
    state.setJd(kJd);
    const ArchiveSource source = offered();
    // The notification count is taken here, so the refusal can be shown to broadcast nothing.
    const std::size_t heardBefore = heard.size();
    const Result<void> noResume = state.addToResumeFromArchive(source);
    EXPECT_TRUE(test::failsWith(noResume, "请先生成简历"));
    // refused() marks a failure meant to be shown to the user, as against an internal error.
    EXPECT_TRUE(noResume.refused());
    EXPECT_EQ(heard.size(), heardBefore) << "nothing changed";

    openWithResume("Docker");
    ArchiveSource gone = offered();
    // Changing the skill makes the source name something the archive does not hold.
    gone.skill = "Helm";
    const Json resumeBefore = state.resume();
    const Result<void> lost = state.addToResumeFromArchive(gone);
    EXPECT_TRUE(test::failsWith(lost, "档案中已没有这项内容"));
    EXPECT_TRUE(lost.refused());
    // A refusal leaves the resume exactly as it was.
    EXPECT_EQ(state.resume(), resumeBefore);
}

}  // namespace
}  // namespace kestrova
