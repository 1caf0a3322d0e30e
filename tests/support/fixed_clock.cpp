/*
 * Parses the starting time of a FixedClock and moves its time forward atomically, recording each
 * wait so tests can check them without sleeping.
 */
#include "support/fixed_clock.hpp"

#include <stdexcept>
#include <string>

namespace kestrova::test {
namespace {

// parseIsoUtc returns an empty value for text it rejects; this becomes an exception because a
// constructor has no result to return.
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
    // If another thread changes the time in between, the exchange fails, reloads the current value
    // and retries, so no step is lost.
    while (!m_time.compare_exchange_weak(time, time + step)) {
    }
}

bool FixedClock::waitFor(std::chrono::milliseconds duration,
                         const std::atomic<bool>* cancel) const {
    // A cancelled wait is not recorded, does not move the time, and returns false.
    if (cancel != nullptr && cancel->load()) {
        return false;
    }
    // The lock spans both the record and the time change, so concurrent waits appear in waited()
    // in the order they moved the clock.
    const std::lock_guard lock(m_waitsMutex);
    m_waits.push_back(duration);
    auto time = m_time.load();
    while (!m_time.compare_exchange_weak(time, time + duration)) {
    }
    return true;
}

std::vector<std::chrono::milliseconds> FixedClock::waited() const {
    const std::lock_guard lock(m_waitsMutex);
    return m_waits;
}

}  // namespace kestrova::test
