// The reading of a chat-completions response: the first byte picks the HTTP status, the
// rest is the body as the service sent it.
#include <array>

#include "fuzz_support.hpp"
#include "llm/llm_client.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    if (size == 0) {
        return 0;
    }
    constexpr std::array<long, 8> kStatuses = {200, 201, 301, 400, 401, 429, 500, 0};
    const long status = kStatuses[data[0] % kStatuses.size()];
    const Result<ChatChoice> choice =
        readChatResponse(status, fuzz::asText(data + 1, size - 1)).choice;
    if (choice.ok()) {
        (void)choice.value().text();
        for (const ToolCall& call : choice.value().toolCalls()) {
            (void)call.name();
            (void)call.arguments();
        }
    }
    return 0;
}
