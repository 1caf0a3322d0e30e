// "Leave this archive?": the question for each archive and occasion, and where each answer
// leads, as the window's close and the page's guards carry them out.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/app_core.hpp"
#include "app/archive_flows.hpp"
#include "app/leave_decision.hpp"
#include "archive/file_x.hpp"
#include "archive_library_fixture.hpp"
#include "support/assertions.hpp"
#include "support/fake_host_services.hpp"
#include "util/json.hpp"

namespace kestrova {
namespace {

// A minimal archive with no sections, validated once in the fixture.
constexpr std::string_view kArchive = R"json({
  "schemaVersion": "1.0",
  "meta": {"createdAt": "2026-01-01T00:00:00.000Z", "updatedAt": "2026-01-01T00:00:00.000Z"},
  "profile": {"name": "林晓雯"},
  "sections": []
})json";

// How the archive is left before the question: untouched, with unsaved changes under a name, or
// with unsaved changes and never named.
enum class Edits { None, Named, Unnamed };

// One row of the decision table: the setup, the occasion and the answer, the expected question
// text, where the answer leads, the message shown, and whether the archive is still dirty
// afterwards.
struct LeaveCase {
    std::string name;
    Edits edits;
    LeaveOccasion occasion;
    LeaveAnswer answer;
    std::optional<std::string> question;  // nothing: no question is asked
    LeaveStep::Next next;
    std::string message;
    bool dirtyAfter;
};

class LeaveDecision : public ::testing::TestWithParam<LeaveCase> {
protected:
    test::FakeHostServices host{test::kLibraryNow};
    AppCore core{host};
    // validateFileX(...).value() makes the fixture fail at once if the sample archive is not
    // valid.
    const Json archive = validateFileX(parseJson(kArchive).value()).value();

    // For Named, the archive is first opened clean under a name. The second setFileX without a
    // name then leaves it dirty while keeping that name, which is why the named question texts
    // quote it. Unnamed makes only the second call.
    void arrange(Edits edits) {
        if (edits == Edits::Named) {
            core.state().setFileX(archive, "我的档案");
        }
        if (edits != Edits::None) {
            core.state().setFileX(archive);  // an edit: unsaved changes
        }
    }
};

// For each row, leaveQuestion asks only when there are unsaved changes. answerLeave is then run
// whether or not a question was asked, and it acts on the whole core because a Save answer writes
// into the host's archives folder.
TEST_P(LeaveDecision, AsksForTheOccasionAndCarriesOutTheAnswer) {
    const LeaveCase& c = GetParam();
    arrange(c.edits);
    const std::optional<LeaveQuestion> question = leaveQuestion(core.state(), c.occasion);
    // Whether a question was asked must match before its text is compared.
    ASSERT_EQ(question.has_value(), c.question.has_value());
    if (question) {
        EXPECT_EQ(question->title, "未保存的更改");
        EXPECT_EQ(question->text, *c.question);
    }
    const LeaveStep step = answerLeave(core, c.answer);
    EXPECT_EQ(step.next, c.next);
    EXPECT_EQ(step.message, c.message);
    EXPECT_EQ(core.state().archiveDirty(), c.dirtyAfter);
}

// Shorthands for the table. The question text depends on both whether the archive has a name and
// the occasion.
constexpr auto kClosing = LeaveOccasion::Closing;
constexpr auto kGoingOn = LeaveOccasion::GoingOn;
constexpr auto kLeave = LeaveStep::Next::Leave;
constexpr auto kStay = LeaveStep::Next::Stay;
constexpr auto kNameFirst = LeaveStep::Next::NameFirst;
const std::string kNamedClosing = "档案「我的档案」有未保存的更改。关闭前要保存吗？";
const std::string kNamedGoingOn = "档案「我的档案」有未保存的更改。继续之前要保存吗？";
const std::string kUnnamedClosing = "当前档案尚未保存。关闭前要保存吗？";
const std::string kUnnamedGoingOn = "当前档案尚未保存。继续之前要保存吗？";

// Clean rows always lead on. Named Save saves, reports it and leaves the archive clean. Discard
// leads on with the dirty flag as it was, and Cancel stays. Unnamed Save leads to NameFirst with
// nothing written yet. The last lambda names each instance after its name field, so names must be
// valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Answers, LeaveDecision,
    ::testing::Values(
        // Nothing unsaved: no question, and the way is free.
        LeaveCase{"CleanClosing", Edits::None, kClosing, LeaveAnswer::Save, {}, kLeave, "", false},
        LeaveCase{"CleanGoingOn", Edits::None, kGoingOn, LeaveAnswer::Save, {}, kLeave, "", false},
        // A named archive is saved on the way.
        LeaveCase{"NamedSaveClosing", Edits::Named, kClosing, LeaveAnswer::Save, kNamedClosing,
                  kLeave, "已保存：我的档案", false},
        LeaveCase{"NamedSaveGoingOn", Edits::Named, kGoingOn, LeaveAnswer::Save, kNamedGoingOn,
                  kLeave, "已保存：我的档案", false},
        LeaveCase{"NamedDiscard", Edits::Named, kGoingOn, LeaveAnswer::Discard, kNamedGoingOn,
                  kLeave, "", true},
        LeaveCase{"NamedCancel", Edits::Named, kClosing, LeaveAnswer::Cancel, kNamedClosing, kStay,
                  "", true},
        // An unnamed archive is named first.
        LeaveCase{"UnnamedSaveClosing", Edits::Unnamed, kClosing, LeaveAnswer::Save,
                  kUnnamedClosing, kNameFirst, "", true},
        LeaveCase{"UnnamedSaveGoingOn", Edits::Unnamed, kGoingOn, LeaveAnswer::Save,
                  kUnnamedGoingOn, kNameFirst, "", true},
        LeaveCase{"UnnamedDiscard", Edits::Unnamed, kClosing, LeaveAnswer::Discard, kUnnamedClosing,
                  kLeave, "", true},
        LeaveCase{"UnnamedCancel", Edits::Unnamed, kGoingOn, LeaveAnswer::Cancel, kUnnamedGoingOn,
                  kStay, "", true}),
    [](const auto& info) { return info.param.name; });

// An empty object set without a name leaves an unnamed dirty archive, so a question exists. The
// later dereference of leaveQuestion relies on that.
TEST(LeaveDecisionChoices, AreSaveDiscardCancelWithTheKeysOfTheNativeBox) {
    test::FakeHostServices host{test::kLibraryNow};
    AppCore core{host};
    core.state().setFileX(Json::object());
    // leaveQuestionToJson lists the choices in order as answer and label pairs.
    const Json question = leaveQuestionToJson(leaveQuestion(core.state(), kClosing));
    EXPECT_EQ(question["choices"], parseJson(R"([{"answer": "save", "label": "保存"},
                                                 {"answer": "discard", "label": "不保存"},
                                                 {"answer": "cancel", "label": "取消"}])")
                                       .value());
    const std::vector<LeaveChoice> choices = leaveQuestion(core.state(), kClosing)->choices;
    // The first two keys, put into one string, read "SN". Cancel carries key 0, since the message
    // notes it is Escape's.
    EXPECT_EQ(std::string({choices[0].key, choices[1].key}), "SN");
    EXPECT_EQ(choices[2].key, 0) << "取消 is Escape's";
    EXPECT_EQ(leaveQuestionToJson(std::nullopt), Json(nullptr));
    // Unknown answer or occasion text is refused with a user error that names the parameter.
    EXPECT_USER_ERROR(leaveAnswerFromText("later"), "请求参数无效：answer");
    EXPECT_USER_ERROR(leaveOccasionFromText("quitting"), "请求参数无效：occasion");
}

TEST_F(LeaveDecision, AFailedSaveKeepsTheEditsAndSaysWhy) {
    arrange(Edits::Named);
    // The archives folder cannot be made: a file holds its place.
    test::writeFile(host.appDataFolder() / "archives", "x");
    const LeaveStep step = answerLeave(core, LeaveAnswer::Save);
    // A failed save leads to SaveFailed with a message to show, keeps the edits dirty, and is
    // spelled "saveFailed" in JSON.
    EXPECT_EQ(step.next, LeaveStep::Next::SaveFailed);
    EXPECT_FALSE(step.message.empty());
    EXPECT_TRUE(core.state().archiveDirty());
    EXPECT_EQ(leaveStepToJson(step)["next"], "saveFailed");
}

}  // namespace
}  // namespace kestrova
