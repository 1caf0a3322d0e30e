#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

#include "import/extract.hpp"
#include "llm/llm_client.hpp"
#include "llm/llm_config.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The import on the archive page: a picked file becomes an archive, which the page opens as
// a new, unnamed archive or merges into the open one (merge.hpp).
namespace kestrova {

/// The archive in the file at `path` of the given kind, in the shape the page trusts
/// (renderSafeArchive: every section id present and unique, lists and texts where they
/// belong). A .resumex file is read with parseResumexImport, a .json file with
/// parseJsonResumeImport; neither needs the model. A .docx
/// or PDF file needs a valid `config` (isLlmConfigValid), checked before the file is
/// touched; its text is extracted within `limits` and converted with convertResumeText.
/// A file larger than limits.maxFileBytes is refused without being read. Fails with the
/// text the user sees: IMPORT_NEEDS_LLM_MESSAGE, IMPORT_RESUME_MESSAGE (also for an empty
/// text), or importErrorMessage of any other failure. `stop`, once set, ends the extraction
/// or the model request under way, and the import fails with IMPORT_STOPPED_MESSAGE, also
/// when it was set only as the model answered: a stopped import yields nothing.
Result<Json> loadImportFile(const std::filesystem::path& path, ImportKind kind,
                            const LlmConfig& config, const Clock& clock,
                            const ExtractLimits& limits = {}, CancelFlag stop = nullptr);

/// The imports under way, each with its own stop flag, so that the page's "停止" and the
/// closing window can end them.
class ImportRuns {
public:
    /// The stop flag of a new import, held by the import for as long as it runs; already
    /// set once close has run.
    CancelFlag begin();
    /// Sets the stop flag of every import under way.
    void stopAll();
    /// stopAll, and every import begun later starts stopped.
    void close();

private:
    std::mutex m_mutex;
    bool m_closed = false;
    std::vector<std::weak_ptr<std::atomic<bool>>> m_running;
};

}  // namespace kestrova
