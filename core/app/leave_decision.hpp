#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/app_core.hpp"
#include "util/json.hpp"

// "Leave this archive?": whether to ask before unsaved archive edits would be dropped, what to
// ask, and what each answer leads to. The window's close and the page's guards (another archive
// about to replace the open one) both draw what this names and send the answer back.
namespace kestrova {

/// Why the open archive would be left: the window closes, or the page goes on to another.
enum class LeaveOccasion { Closing, GoingOn };

/// The answers to the question.
enum class LeaveAnswer { Save, Discard, Cancel };

/// One button of the question: its answer, its label ("保存") and the key that chooses it
/// without a mouse in a native dialog ('S'; 0 for none).
struct LeaveChoice {
    LeaveAnswer answer;
    std::string label;
    char key = 0;
};

/// The question to ask: title "未保存的更改", the text for the archive and the occasion, the
/// choices in order (the first is the default, the last what closing the dialog means).
struct LeaveQuestion {
    std::string title;
    std::string text;
    std::vector<LeaveChoice> choices;
};

/// What to ask before the open archive is left, or nothing when it has no unsaved edits. The
/// text: "档案「{name}」有未保存的更改。{ask}" for a named archive, "当前档案尚未保存。{ask}"
/// for an unnamed one, where {ask} is "关闭前要保存吗？" (Closing) or "继续之前要保存吗？"
/// (GoingOn). Choices: 保存 (S), 不保存 (N), 取消.
std::optional<LeaveQuestion> leaveQuestion(const AppState& state, LeaveOccasion occasion);

/// Where an answer leads: leave (after saving, when chosen), stay, or stay while the archive is
/// named first; `message` is the save's outcome line, empty when nothing was saved.
struct LeaveStep {
    enum class Next { Leave, Stay, NameFirst, SaveFailed };
    Next next;
    std::string message;
};

/// Carries out `answer`: 不保存 leaves, 取消 stays; 保存 of an unnamed archive stays for it to be
/// named (NameFirst), of a named one saves it (saveCurrentArchive) and leaves with the save's
/// message ("已保存：{name}"), or stays with its failure (SaveFailed, "保存失败" or the library's
/// refusal). Without unsaved edits any answer leaves.
LeaveStep answerLeave(AppCore& core, LeaveAnswer answer);

/// The question as the page reads it: {"title", "text", "choices": [{"answer", "label"}, …]}
/// with answers "save", "discard", "cancel"; null for none.
Json leaveQuestionToJson(const std::optional<LeaveQuestion>& question);
/// {"next": "leave" | "stay" | "nameFirst" | "saveFailed", "message"}.
Json leaveStepToJson(const LeaveStep& step);
/// "closing" or "goingOn"; anything else is refused with "请求参数无效：occasion" (thrown).
LeaveOccasion leaveOccasionFromText(const std::string& text);
/// "save", "discard" or "cancel"; anything else is refused with "请求参数无效：answer" (thrown).
LeaveAnswer leaveAnswerFromText(const std::string& text);

}  // namespace kestrova
