#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

/// Source of the current time, so that code stamping times can be tested with a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() const = 0;

    /// Waits `duration`, or less once `cancel` (when given) is set; true when the whole wait
    /// passed. A test clock moves its time forward instead of waiting.
    virtual bool waitFor(std::chrono::milliseconds duration,
                         const std::atomic<bool>* cancel = nullptr) const;
};

/// The real clock of the system.
class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point now() const override;
};

/// Formats a time as "2026-07-21T00:00:00.000Z" (UTC, milliseconds). Time below a
/// millisecond is dropped toward the past, before 1970 too, as JavaScript's toISOString.
std::string formatIsoUtc(std::chrono::system_clock::time_point time);

/// Reads "YYYY-MM-DDTHH:MM:SS.mmmZ" or "YYYY-MM-DDTHH:MM:SSZ". Refuses any other form,
/// dates and times that do not exist, and times the system clock cannot hold.
std::optional<std::chrono::system_clock::time_point> parseIsoUtc(std::string_view text);

/// The clock's current time, formatted by formatIsoUtc.
std::string nowIso(const Clock& clock);

}  // namespace kestrova
