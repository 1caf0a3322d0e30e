#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <vector>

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
    /// Moves the time forward by `duration` at once (nothing when `cancel` is set), and
    /// adds it to waited().
    bool waitFor(std::chrono::milliseconds duration,
                 const std::atomic<bool>* cancel = nullptr) const override;
    /// The waits asked for so far, in order.
    std::vector<std::chrono::milliseconds> waited() const;

private:
    // Atomic because code under test may read the clock from a worker thread.
    mutable std::atomic<std::chrono::system_clock::time_point> m_time;
    mutable std::mutex m_waitsMutex;
    mutable std::vector<std::chrono::milliseconds> m_waits;
};

}  // namespace kestrova::test
