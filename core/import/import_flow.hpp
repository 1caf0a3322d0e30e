#pragma once

#include <filesystem>

#include "agent/llm_client.hpp"
#include "agent/llm_config.hpp"
#include "app/app_state.hpp"
#include "import/extract.hpp"
#include "util/json.hpp"
#include "util/result.hpp"
#include "util/time.hpp"

// The import on the archive page: a picked file becomes an archive, which the page opens as
// a new, unnamed archive or merges into the open one (merge.hpp).
namespace kestrova {

/// The archive in the file at `path` of the given kind, with every section id present and
/// unique (withUniqueSectionIds). A .resumex file is read with parseResumexImport, a .json
/// file with parseJsonResumeImport; neither needs the model. A .docx
/// or PDF file needs a valid `config` (isLlmConfigValid), checked before the file is
/// touched; its text is extracted within `limits` and converted with convertResumeText.
/// A file larger than limits.maxFileBytes is refused without being read. Fails with the
/// text the user sees: IMPORT_NEEDS_LLM_MESSAGE, IMPORT_RESUME_MESSAGE (also for an empty
/// text), or importErrorMessage of any other failure. `cancel`, once set, stops the model
/// request (the application is closing).
Result<Json> loadImportFile(const std::filesystem::path& path, ImportKind kind,
                            const LlmConfig& config, const Clock& clock,
                            const ExtractLimits& limits = {}, CancelFlag cancel = nullptr);

/// Import as new: `archive`, its section ids made unique and touched with `clock`, becomes
/// the current archive of `state` without a name (nothing is written to disk). Returns
/// {"pendingName": importedProfileName(archive)}, the name the page offers for saving.
Json openImportedAsNew(AppState& state, const Json& archive, const Clock& clock);

}  // namespace kestrova
