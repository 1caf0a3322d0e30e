#include "import/import_flow.hpp"

#include <system_error>

#include "archive/file_x.hpp"
#include "import/convert.hpp"
#include "import/import_errors.hpp"
#include "import/imported_archive.hpp"
#include "util/file.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

std::string readImportBytes(const std::filesystem::path& path, std::size_t maxFileBytes) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        throw UserError(error.message());
    }
    if (size > maxFileBytes) {
        throw ImportResumeError();
    }
    Result<std::string> bytes = readFileBytes(path);
    if (!bytes.ok()) {
        throw UserError(bytes.error());
    }
    return std::move(bytes).value();
}

Json convertDocument(std::string_view bytes, ImportKind kind, const LlmConfig& config,
                     const Clock& clock, const ExtractLimits& limits, CancelFlag cancel) {
    const Result<std::string> text = extractDocumentText(bytes, kind, limits);
    if (!text.ok()) {
        throw UserError(text.error());
    }
    if (isBlank(text.value())) {
        throw ImportResumeError();
    }
    return convertResumeText(text.value(), config, clock, std::move(cancel));
}

}  // namespace

Result<Json> loadImportFile(const std::filesystem::path& path, ImportKind kind,
                            const LlmConfig& config, const Clock& clock,
                            const ExtractLimits& limits, CancelFlag cancel) {
    const bool needsModel = kind == ImportKind::Docx || kind == ImportKind::Pdf;
    if (needsModel && !isLlmConfigValid(config)) {
        return Result<Json>::failure(std::string(IMPORT_NEEDS_LLM_MESSAGE));
    }
    try {
        const std::string bytes = readImportBytes(path, limits.maxFileBytes);
        Json archive = kind == ImportKind::Resumex ? parseResumexImport(bytes)
                       : kind == ImportKind::JsonResume
                           ? parseJsonResumeImport(bytes, clock)
                           : convertDocument(bytes, kind, config, clock, limits, std::move(cancel));
        return Result<Json>::success(withUniqueSectionIds(std::move(archive)));
    } catch (const std::exception& failure) {
        // Extractor and file errors arrive here too and are sorted by importErrorMessage.
        return Result<Json>::failure(importErrorMessage(failure));
    }
}

Json openImportedAsNew(AppState& state, const Json& archive, const Clock& clock) {
    state.setFileX(touchArchive(withUniqueSectionIds(archive), clock), std::nullopt);
    return Json{{"pendingName", importedProfileName(archive)}};
}

}  // namespace kestrova
