#pragma once

#include <string>
#include <string_view>

#include "llm/llm_client.hpp"
#include "llm/llm_config.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

// The model-assisted conversion of a resume's plain text into an archive.
namespace kestrova {

/// A quick test of extracted text before any model call: at least 40 characters (UTF-16
/// units) once all white space is removed, and, ignoring letter case, one of the words
/// 姓名 学历 教育 工作 经历 项目 技能 电话 邮箱 email university experience education
/// resume curriculum.
bool looksLikeResume(std::string_view text);

/// The JSON part of a model's answer, from the trimmed answer: the trimmed inside of the
/// first fenced block (three backquotes, an optional "json" in any letter case, up to the
/// next three backquotes); else everything from the first "{" to the last "}" when one
/// follows it; else the trimmed answer itself. Another language name after the opening
/// backquotes stays in the result.
std::string extractJsonText(std::string_view answer);

/// Converts a resume's text into an archive with one chat request (two messages, no tools)
/// through `chat`, using a blank archive stamped by `clock` as the template. The model's
/// answer is read with extractJsonText and checked with checkImportedArchive; members it
/// adds beyond the schema are kept. Throws ImportResumeError, without any request, when the
/// text is blank or fails looksLikeResume, and after the request when the answer is no
/// JSON, was cut at the output limit, says {"error":"not_resume"} or is no archive. Throws
/// ImportLlmError when the request fails in any other way.
Json convertResumeText(std::string_view text, ChatService& chat, const Clock& clock);

/// The same through a fresh LlmClient made with `config`, stopped by `cancel` once set.
Json convertResumeText(std::string_view text, const LlmConfig& config, const Clock& clock,
                       CancelFlag cancel = nullptr);

}  // namespace kestrova
