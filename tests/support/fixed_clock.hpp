#pragma once

#include <atomic>
#include <chrono>
#include <string_view>

#include "util/time.hpp"

namespace kestrova::test {

/// A clock that shows the time a test sets, and moves only when the test moves it.
class FixedClock final : public Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point time) : m_time(time) {}
    /// Takes a time in the form "2026-07-21T00:00:00.000Z"; throws std::invalid_argument
    /// on any other text.
    explicit FixedClock(std::string_view isoTime);

    std::chrono::system_clock::time_point now() const override { return m_time.load(); }
    void set(std::chrono::system_clock::time_point time) { m_time.store(time); }
    void advance(std::chrono::system_clock::duration step);

private:
    // Atomic because code under test may read the clock from a worker thread.
    std::atomic<std::chrono::system_clock::time_point> m_time;
};

}  // namespace kestrova::test
