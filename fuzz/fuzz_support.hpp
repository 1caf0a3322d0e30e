#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "util/json.hpp"
#include "util/time.hpp"

// What every fuzz target shares: the input as text, a clock that never moves and the
// built-in sample archive as a realistic document to edit.
namespace kestrova::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The input read as JSON text; nothing when it is no JSON.
std::optional<Json> asJson(const std::uint8_t* data, std::size_t size);

/// A clock fixed at one instant, so that runs repeat exactly.
class FixedClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override {
        return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'780'000'000'000));
    }
};

/// The sample archive, validated once.
const Json& sampleArchive();

/// The resume the program builds from the sample archive.
const Json& sampleResume();

}  // namespace kestrova::fuzz
