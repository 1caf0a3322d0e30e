#include "support/fixed_clock.hpp"

#include <stdexcept>
#include <string>

namespace kestrova::test {
namespace {

std::chrono::system_clock::time_point parseOrThrow(std::string_view isoTime) {
    const auto time = parseIsoUtc(isoTime);
    if (!time) {
        throw std::invalid_argument("FixedClock: not an ISO time: " + std::string(isoTime));
    }
    return *time;
}

}  // namespace

FixedClock::FixedClock(std::string_view isoTime) : m_time(parseOrThrow(isoTime)) {}

void FixedClock::advance(std::chrono::system_clock::duration step) {
    auto time = m_time.load();
    while (!m_time.compare_exchange_weak(time, time + step)) {
    }
}

}  // namespace kestrova::test
