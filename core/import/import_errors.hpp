#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "util/result.hpp"

// The two ways an import fails as the user hears of it. Each failure is sorted where it
// arises: the model call by the model client's kind (convert.cpp), everything else (an
// unreadable file, a document the readers refuse, no archive) as an invalid resume.
namespace kestrova {

/// The input is not a resume: unknown kind, bad JSON, no archive, too short or unrelated
/// text, a file that cannot be read, or the model said so.
inline constexpr std::string_view IMPORT_RESUME_MESSAGE = "导入失败，请导入有效简历。";
/// The chat request to the model failed, whatever the cause.
inline constexpr std::string_view IMPORT_LLM_MESSAGE = "导入失败，请检查llm配置。";
/// A .docx or PDF import was started without a usable model configuration.
inline constexpr std::string_view IMPORT_NEEDS_LLM_MESSAGE = "需配置 llm 才能继续。";
/// The user stopped the import (or the window closed) before it ended; nothing changed.
inline constexpr std::string_view IMPORT_STOPPED_MESSAGE = "已停止导入。";

/// The input is not a resume; carries IMPORT_RESUME_MESSAGE unless given another text.
class ImportResumeError : public UserError {
public:
    explicit ImportResumeError(const std::string& text = std::string(IMPORT_RESUME_MESSAGE))
        : UserError(text) {}
};

/// The model could not be asked; carries IMPORT_LLM_MESSAGE unless given another text.
class ImportLlmError : public UserError {
public:
    explicit ImportLlmError(const std::string& text = std::string(IMPORT_LLM_MESSAGE))
        : UserError(text) {}
};

/// The text the user sees for any failure of an import, by the failure's type:
/// IMPORT_LLM_MESSAGE for an ImportLlmError, NOT_JSON_RESUME_MESSAGE for a
/// NotJsonResumeError, and IMPORT_RESUME_MESSAGE for anything else (another
/// ImportResumeError, or a fault no step foresaw). Never reads the failure's text.
std::string importErrorMessage(const std::exception& failure);

}  // namespace kestrova
