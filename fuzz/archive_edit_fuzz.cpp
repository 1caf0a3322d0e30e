// applyArchiveEdit as the page sends it: {"edit": …} on the sample archive, or
// {"archive": …, "edit": …} on the archive the input carries; a bare edit object is applied
// to the sample archive. Accepted edits are applied again to their own result.
#include "archive/archive_edits.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const std::optional<Json> input = fuzz::asJson(data, size);
    if (!input) {
        return 0;
    }
    const Json& value = *input;
    const bool wrapped = value.is_object() && value.contains("edit");
    const Json& archive =
        wrapped && value.contains("archive") ? value["archive"] : fuzz::sampleArchive();
    const Json& edit = wrapped ? value["edit"] : value;
    const fuzz::FixedClock clock;
    if (const Result<Json> changed = applyArchiveEdit(archive, edit, clock); changed.ok()) {
        (void)applyArchiveEdit(changed.value(), edit, clock);
    }
    return 0;
}
