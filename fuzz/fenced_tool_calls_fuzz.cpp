// parseFencedToolCalls of any answer text, and the accessors of each call it finds.
#include "fuzz_support.hpp"
#include "llm/llm_client.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    for (const ToolCall& call :
         parseFencedToolCalls(fuzz::asText(data, size), fuzz::FixedClock())) {
        (void)call.id();
        (void)call.name();
        (void)call.arguments();
    }
    return 0;
}
