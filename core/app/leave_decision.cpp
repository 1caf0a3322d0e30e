/*
 * Builds the question asked before unsaved archive edits would be dropped, carries out the user's
 * answer, and converts questions, steps and the page's texts to and from JSON. leaveQuestion reads
 * the dirty flag and archive name from the state, and answerLeave checks them again against the
 * core's state when the answer arrives. The two name tables are the only mapping between the enums
 * and the page's words: nameOf uses them for output and leaveAnswerFromText for input.
 */
#include "app/leave_decision.hpp"

#include <array>
#include <string_view>
#include <utility>

#include "app/archive_flows.hpp"
#include "util/result.hpp"

namespace kestrova {

namespace {

// Answers by the names the page sends.
constexpr std::array<std::pair<LeaveAnswer, std::string_view>, 3> kAnswerNames{{
    {LeaveAnswer::Save, "save"},
    {LeaveAnswer::Discard, "discard"},
    {LeaveAnswer::Cancel, "cancel"},
}};

// The step outcomes by the names leaveStepToJson writes, one per LeaveStep::Next value.
constexpr std::array<std::pair<LeaveStep::Next, std::string_view>, 4> kNextNames{{
    {LeaveStep::Next::Leave, "leave"},
    {LeaveStep::Next::Stay, "stay"},
    {LeaveStep::Next::NameFirst, "nameFirst"},
    {LeaveStep::Next::SaveFailed, "saveFailed"},
}};

// A linear search; a value missing from the table gives an empty view, so the JSON holds ""
// instead of failing.
template <class Value, std::size_t N>
std::string_view nameOf(const std::array<std::pair<Value, std::string_view>, N>& names,
                        Value value) {
    for (const auto& [known, name] : names) {
        if (known == value) {
            return name;
        }
    }
    return {};
}

// Any occasion other than Closing gets the "going on" wording.
std::string_view askFor(LeaveOccasion occasion) {
    return occasion == LeaveOccasion::Closing ? "关闭前要保存吗？" : "继续之前要保存吗？";
}

}  // namespace

std::optional<LeaveQuestion> leaveQuestion(const AppState& state, LeaveOccasion occasion) {
    if (!state.archiveDirty()) {
        return std::nullopt;
    }
    // Only a string counts as a name; any other value, such as null, takes the unnamed wording.
    const Json name = state.fileXPath();
    const std::string ask(askFor(occasion));
    return LeaveQuestion{
        "未保存的更改",
        name.is_string() ? "档案「" + name.get<std::string>() + "」有未保存的更改。" + ask
                         : "当前档案尚未保存。" + ask,
        {{LeaveAnswer::Save, "保存", 'S'},
         {LeaveAnswer::Discard, "不保存", 'N'},
         {LeaveAnswer::Cancel, "取消", 0}},
    };
}

LeaveStep answerLeave(AppCore& core, LeaveAnswer answer) {
    if (answer == LeaveAnswer::Cancel) {
        return {LeaveStep::Next::Stay, ""};
    }
    // Save also leaves at once when the edits are no longer unsaved (saved meanwhile), so nothing
    // is written twice.
    if (answer == LeaveAnswer::Discard || !core.state().archiveDirty()) {
        return {LeaveStep::Next::Leave, ""};
    }
    if (!core.state().fileXPath().is_string()) {
        return {LeaveStep::Next::NameFirst, ""};
    }
    const Json saved = saveCurrentArchive(core);
    // A missing "message" becomes "保存失败" and a missing "ok" counts as failure: {"ok": true,
    // "message": "已保存：A"} leaves with that line, while {} gives SaveFailed with "保存失败".
    std::string message = saved.value("message", std::string("保存失败"));
    return {saved.value("ok", false) ? LeaveStep::Next::Leave : LeaveStep::Next::SaveFailed,
            std::move(message)};
}

Json leaveQuestionToJson(const std::optional<LeaveQuestion>& question) {
    if (!question) {
        return nullptr;
    }
    // The native-dialog key is left out; the page gets only answer names and labels.
    Json choices = Json::array();
    for (const LeaveChoice& choice : question->choices) {
        choices.push_back(
            {{"answer", nameOf(kAnswerNames, choice.answer)}, {"label", choice.label}});
    }
    return Json{{"title", question->title}, {"text", question->text}, {"choices", choices}};
}

Json leaveStepToJson(const LeaveStep& step) {
    return Json{{"next", nameOf(kNextNames, step.next)}, {"message", step.message}};
}

LeaveOccasion leaveOccasionFromText(const std::string& text) {
    if (text == "closing") {
        return LeaveOccasion::Closing;
    }
    if (text == "goingOn") {
        return LeaveOccasion::GoingOn;
    }
    throw UserError("请求参数无效：occasion");
}

LeaveAnswer leaveAnswerFromText(const std::string& text) {
    for (const auto& [answer, name] : kAnswerNames) {
        if (name == text) {
            return answer;
        }
    }
    throw UserError("请求参数无效：answer");
}

}  // namespace kestrova
