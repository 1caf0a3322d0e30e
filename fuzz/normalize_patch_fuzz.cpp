// normalizePatch over what a model may write: the input as a JSON text, and the input as a
// JSON value when it parses.
#include "fuzz_support.hpp"
#include "resume/patch.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const std::string_view text = fuzz::asText(data, size);
    (void)normalizePatch(Json(std::string(text)));
    if (const Result<Json> value = parseJson(text); value.ok()) {
        (void)normalizePatch(value.value());
    }
    return 0;
}
