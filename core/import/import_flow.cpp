/*
 * Turns a picked file into an archive and keeps the stop flags of running imports. loadImportFile
 * first checks the model configuration for .docx and PDF. loadUnlessStopped then reads the bytes
 * and dispatches by kind to the .resumex, JSON Resume or document path, passing each archive
 * through renderSafeArchive. Any exception on the way becomes the user's text via
 * importErrorMessage. ImportRuns holds only weak references to the flags it hands out, so a flag
 * lives as long as its import keeps it.
 */
#include "import/import_flow.hpp"

#include <system_error>

#include "archive/document_shape.hpp"
#include "import/convert.hpp"
#include "import/import_errors.hpp"
#include "import/imported_archive.hpp"
#include "util/file.hpp"
#include "util/text.hpp"

namespace kestrova {
namespace {

// A file that cannot be read, or is too large, is no resume to import.
std::string readImportBytes(const std::filesystem::path& path, std::size_t maxFileBytes) {
    std::error_code error;
    // The size comes from the file system, so an oversized file is never loaded. A size that
    // cannot be read is refused the same way.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxFileBytes) {
        throw ImportResumeError();
    }
    Result<std::string> bytes = readFileBytes(path);
    if (!bytes.ok()) {
        throw ImportResumeError();
    }
    return std::move(bytes).value();
}

Json convertDocument(std::string_view bytes, ImportKind kind, const LlmConfig& config,
                     const Clock& clock, const ExtractLimits& limits, const CancelFlag& stop) {
    // A document the readers refuse (damaged, locked, too large) is no resume to import.
    const Result<std::string> text = extractDocumentText(bytes, kind, limits, stop.get());
    // A blank text, such as the "" of an image-only PDF, is refused here, so the model is never
    // asked about nothing.
    if (!text.ok() || isBlank(text.value())) {
        throw ImportResumeError();
    }
    return convertResumeText(text.value(), config, clock, stop);
}

Result<Json> loadUnlessStopped(const std::filesystem::path& path, ImportKind kind,
                               const LlmConfig& config, const Clock& clock,
                               const ExtractLimits& limits, const CancelFlag& stop) {
    try {
        const std::string bytes = readImportBytes(path, limits.maxFileBytes);
        Json archive = kind == ImportKind::Resumex ? parseResumexImport(bytes)
                       : kind == ImportKind::JsonResume
                           ? parseJsonResumeImport(bytes, clock)
                           : convertDocument(bytes, kind, config, clock, limits, stop);
        return Result<Json>::success(renderSafeArchive(std::move(archive)));
    } catch (const std::exception& failure) {
        return Result<Json>::failure(importErrorMessage(failure));
    }
}

}  // namespace

Result<Json> loadImportFile(const std::filesystem::path& path, ImportKind kind,
                            const LlmConfig& config, const Clock& clock,
                            const ExtractLimits& limits, CancelFlag stop) {
    const bool needsModel = kind == ImportKind::Docx || kind == ImportKind::Pdf;
    if (needsModel && !isLlmConfigValid(config)) {
        return Result<Json>::failure(std::string(IMPORT_NEEDS_LLM_MESSAGE));
    }
    Result<Json> loaded = loadUnlessStopped(path, kind, config, clock, limits, stop);
    // Tested whatever the load returned. A stopped extraction surfaces as ImportResumeError and
    // would read as IMPORT_RESUME_MESSAGE; this check replaces that text, and also a success that
    // arrived after the flag was set.
    if (stop && stop->load()) {
        return Result<Json>::failure(std::string(IMPORT_STOPPED_MESSAGE));
    }
    return loaded;
}

CancelFlag ImportRuns::begin() {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(m_mutex);
    // Set under the lock from m_closed. An import begun after close starts stopped, and one begun
    // before is in m_running when stopAll runs.
    flag->store(m_closed);
    // Expired entries belong to imports that have dropped their flag. Pruning them here keeps the
    // list from growing with every import.
    std::erase_if(m_running, [](const auto& running) { return running.expired(); });
    m_running.push_back(flag);
    return flag;
}

void ImportRuns::stopAll() {
    std::lock_guard lock(m_mutex);
    for (const auto& running : m_running) {
        if (const auto flag = running.lock()) {
            flag->store(true);
        }
    }
}

void ImportRuns::close() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    stopAll();
}

}  // namespace kestrova
