// applyPatch of any patch normalizePatch accepts, on the sample resume, and on the
// document the input itself carries ({"document": …, "patch": …}).
#include <stdexcept>

#include "fuzz_support.hpp"
#include "resume/patch.hpp"

namespace {

void applyIfWellFormed(const kestrova::Json& document, const kestrova::Json& patch) {
    using namespace kestrova;
    const Result<ResumePatch> normalized = normalizePatch(patch);
    if (!normalized.ok()) {
        return;
    }
    try {
        const ResumeDocument changed = applyPatch(document, normalized.value(), fuzz::FixedClock());
        (void)serializeJson(changed);
    } catch (const std::invalid_argument&) {
        // The documented refusal of a document that is no object.
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const std::optional<Json> input = fuzz::asJson(data, size);
    if (!input) {
        return 0;
    }
    const Json& value = *input;
    if (value.is_object() && value.contains("document") && value.contains("patch")) {
        applyIfWellFormed(value["document"], value["patch"]);
    } else {
        applyIfWellFormed(fuzz::sampleResume(), value);
    }
    return 0;
}
