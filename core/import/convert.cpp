/*
 * Turns pasted resume text into an archive with a single chat request. looksLikeResume gates the
 * text before any call; conversionMessages sends fixed rules as the system message and a blank
 * archive as a template plus the text as the user message, both cut to UTF-16 limits. The answer
 * is pulled out of a fence or braces by extractJsonText, parsed and checked by
 * checkImportedArchive. Anything wrong with the text or the answer's content throws
 * ImportResumeError, and any other failed request throws ImportLlmError.
 */
#include "import/convert.hpp"

#include <algorithm>
#include <array>
#include <vector>

#include "archive/file_x.hpp"
#include "import/import_errors.hpp"
#include "import/imported_archive.hpp"
#include "import/loose_text.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

using import_text::asciiLower;

// Counted in UTF-16 units with all white space left out.
constexpr std::size_t kMinResumeCharacters = 40;
// Cuts in UTF-16 units for the serialized template and the pasted text, so that the prompt stays
// bounded however long the input is.
constexpr std::size_t kTemplateCut = 2500;
constexpr std::size_t kTextCut = 20000;

// Matched as substrings of the ASCII-lowercased text, so "Education" matches "education"; the
// Chinese words are unchanged by lowering.
constexpr std::array<std::string_view, 15> kResumeWords = {
    "姓名", "学历",  "教育",       "工作",       "经历",      "项目",   "技能",       "电话",
    "邮箱", "email", "university", "experience", "education", "resume", "curriculum",
};

constexpr std::array<std::string_view, 8> kSystemLines = {
    "你是档案结构化助手。把用户粘贴的「已有简历原文」严格映射为 Kestrova 的 FileX "
    "JSON（.resumex）。",
    "规则：",
    "1. 只使用原文中的事实，禁止润色、扩写、编造。",
    "2. 原文没有的字段留空字符串或空数组。",
    "3. 教育/工作/项目条目可含 note（说明，原文中的职责描述或补充说明，非要点列表）与 "
    "highlights（要点，每条一句）。",
    "4. 输出必须是单个 JSON 对象，不要 Markdown，不要解释。",
    "5. JSON 结构必须含 schemaVersion、meta、profile、sections、customSectionTypes。",
    R"(6. 若输入明显不是简历，只输出：{"error":"not_resume"})",
};

constexpr std::string_view kFence = "```";

std::size_t countWithoutSpace(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Step step = decodeUtf8(text, at);
        if (!isUnicodeSpace(step.codePoint)) {
            // Code points above U+FFFF count two, as a UTF-16 surrogate pair does: an emoji adds
            // 2, "姓" adds 1.
            units += step.codePoint >= 0x10000 ? 2 : 1;
        }
        at += step.length;
    }
    return units;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string joined;
    // Lines are joined with "\n" and no trailing newline.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        joined += (i == 0 ? "" : "\n") + lines[i];
    }
    return joined;
}

std::vector<ChatMessage> conversionMessages(std::string_view text, const Json& blankTemplate) {
    const std::vector<std::string> systemLines(kSystemLines.begin(), kSystemLines.end());
    const std::vector<std::string> userLines = {
        "请将以下简历原文映射为 FileX。可参考空模板字段，但内容必须来自原文：",
        "",
        "空模板示例（勿照抄空值当事实）：",
        utf16Cut(serializeJson(blankTemplate, 0), kTemplateCut),
        "",
        "——原文开始——",
        utf16Cut(text, kTextCut),
        "——原文结束——",
    };
    return {ChatMessage::system(joinLines(systemLines)), ChatMessage::user(joinLines(userLines))};
}

bool saysNotResume(const Json& answer) {
    const Json* error = findMember(answer, "error");
    return error != nullptr && *error == "not_resume";
}

}  // namespace

bool looksLikeResume(std::string_view text) {
    if (countWithoutSpace(text) < kMinResumeCharacters) {
        return false;
    }
    const std::string lower = asciiLower(text);
    return std::any_of(kResumeWords.begin(), kResumeWords.end(), [&lower](std::string_view word) {
        return lower.find(word) != std::string::npos;
    });
}

std::string extractJsonText(std::string_view answer) {
    const std::string trimmed = trim(answer);
    const std::size_t open = trimmed.find(kFence);
    if (open != std::string::npos) {
        std::size_t inside = open + kFence.size();
        // inside never passes the end, since the fence was found, so substr is in range.
        // "```JSON\n{…}\n```" skips "JSON" and the trim removes the newline.
        if (asciiLower(std::string_view(trimmed).substr(inside, 4)) == "json") {
            inside += 4;
        }
        // No closing fence after the first opening one means no later block closes either.
        const std::size_t close = trimmed.find(kFence, inside);
        if (close != std::string::npos) {
            return trim(std::string_view(trimmed).substr(inside, close - inside));
        }
    }
    // Without a closed fence the braces decide: "Here: {"a":1} ok" gives {"a":1}.
    const std::size_t first = trimmed.find('{');
    const std::size_t last = trimmed.rfind('}');
    if (first != std::string::npos && last != std::string::npos && last > first) {
        return trimmed.substr(first, last - first + 1);
    }
    return trimmed;
}

Json convertResumeText(std::string_view text, ChatService& chat, const Clock& clock) {
    if (isBlank(text) || !looksLikeResume(text)) {
        throw ImportResumeError();
    }
    const ChatReply reply = chat.chat(conversionMessages(text, createBlankArchive(clock)));
    // Checked before the choice itself, since a truncated answer is treated as a bad resume, not
    // as a model failure.
    if (reply.failureKind == ChatFailureKind::CutOff) {
        throw ImportResumeError();  // half an answer is no archive
    }
    const Result<ChatChoice>& choice = reply.choice;
    if (!choice.ok()) {
        throw ImportLlmError();
    }
    const Result<Json> answer = parseJson(extractJsonText(choice.value().text()));
    if (!answer.ok() || saysNotResume(answer.value())) {
        throw ImportResumeError();
    }
    return checkImportedArchive(answer.value());
}

Json convertResumeText(std::string_view text, const LlmConfig& config, const Clock& clock,
                       CancelFlag cancel) {
    // The client lives only for this call, and cancel stops its request.
    LlmClient client(config, std::move(cancel));
    return convertResumeText(text, client, clock);
}

}  // namespace kestrova
