/*
 * Maps an import failure to the user's message by its dynamic type alone. ImportLlmError is tested
 * before NotJsonResumeError, and every other exception gets IMPORT_RESUME_MESSAGE.
 */
#include "import/import_errors.hpp"

#include "formats/json_resume.hpp"

namespace kestrova {

std::string importErrorMessage(const std::exception& failure) {
    if (dynamic_cast<const ImportLlmError*>(&failure) != nullptr) {
        return std::string(IMPORT_LLM_MESSAGE);
    }
    if (dynamic_cast<const NotJsonResumeError*>(&failure) != nullptr) {
        return std::string(NOT_JSON_RESUME_MESSAGE);
    }
    return std::string(IMPORT_RESUME_MESSAGE);
}

}  // namespace kestrova
