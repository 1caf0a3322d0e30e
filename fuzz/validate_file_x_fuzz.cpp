// validateFileX of any JSON, and the accepted archive written back out.
#include "archive/file_x.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const std::optional<Json> input = fuzz::asJson(data, size);
    if (!input) {
        return 0;
    }
    if (const Result<Json> archive = validateFileX(*input); archive.ok()) {
        (void)serializeFileX(archive.value(), fuzz::FixedClock());
    }
    return 0;
}
