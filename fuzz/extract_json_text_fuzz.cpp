// extractJsonText and looksLikeResume of any model answer or extracted text.
#include "fuzz_support.hpp"
#include "import/convert.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const std::string_view text = fuzz::asText(data, size);
    (void)parseJson(extractJsonText(text));
    (void)looksLikeResume(text);
    return 0;
}
