/*
 * Converts between system-clock times and millisecond ISO-8601 UTC text, and waits in a way that
 * can be cancelled. formatIsoUtc floors the time to whole milliseconds and days, then splits it
 * into a calendar date and a time of day. parseIsoUtc first checks the exact shape with
 * matchesPattern, then reads fields at fixed positions with readNumber, and refuses dates and
 * times that do not exist or that the system clock cannot hold. Clock::waitFor sleeps in short
 * slices and checks the cancel flag between them.
 */
#include "util/time.hpp"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace kestrova {
namespace {

using namespace std::chrono;

// '9' in a pattern stands for any digit; every other character must match itself.
bool matchesPattern(std::string_view text, std::string_view pattern) {
    if (text.size() != pattern.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool matches =
            pattern[i] == '9' ? text[i] >= '0' && text[i] <= '9' : text[i] == pattern[i];
        if (!matches) {
            return false;
        }
    }
    return true;
}

// Checks neither digits nor bounds, so the caller must have matched the text against a pattern
// first. Reading "2026" at 0 with 4 digits gives 2, 20, 202, then 2026.
int readNumber(std::string_view text, std::size_t position, std::size_t digits) {
    int number = 0;
    for (std::size_t i = position; i < position + digits; ++i) {
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

}  // namespace

bool Clock::waitFor(milliseconds duration, const std::atomic<bool>* cancel) const {
    // Slices short enough that a stop is noticed at once.
    constexpr milliseconds kSlice(100);
    const auto end = steady_clock::now() + duration;
    // The time left is recomputed from the steady clock on each round, so oversleeping does not
    // add up. A 250 ms wait sleeps about 100, 100, then 50 ms.
    for (auto left = duration; left > milliseconds::zero();
         left = duration_cast<milliseconds>(end - steady_clock::now())) {
        if (cancel != nullptr && cancel->load()) {
            return false;
        }
        std::this_thread::sleep_for(std::min(left, kSlice));
    }
    // A cancel set during the last slice still gives false. A zero or negative duration skips the
    // loop and returns true unless the flag is already set.
    return cancel == nullptr || !cancel->load();
}

system_clock::time_point SystemClock::now() const {
    return system_clock::now();
}

std::string formatIsoUtc(system_clock::time_point time) {
    const auto millis = floor<milliseconds>(time);
    // floor rather than truncation keeps times before 1970 right. One millisecond before the epoch
    // gives day 1969-12-31 and a time of day of 86399999 ms, printed as 23:59:59.999.
    const auto day = floor<days>(millis);
    const year_month_day date(day);
    const hh_mm_ss<milliseconds> clock(millis - day);
    char buffer[64];
    std::snprintf(
        buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
        static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
    return buffer;
}

std::optional<system_clock::time_point> parseIsoUtc(std::string_view text) {
    // The two patterns differ in length (24 and 20), so at most one of them can match.
    const bool withMillis = matchesPattern(text, "9999-99-99T99:99:99.999Z");
    if (!withMillis && !matchesPattern(text, "9999-99-99T99:99:99Z")) {
        return std::nullopt;
    }
    // The field positions follow the pattern: year 0–3, month 5–6, day 8–9, hour 11, minute 14,
    // second 17, milliseconds 20–22.
    const year_month_day date{year(readNumber(text, 0, 4)),
                              month(static_cast<unsigned>(readNumber(text, 5, 2))),
                              day(static_cast<unsigned>(readNumber(text, 8, 2)))};
    const int hour = readNumber(text, 11, 2);
    const int minute = readNumber(text, 14, 2);
    const int second = readNumber(text, 17, 2);
    // date.ok() refuses cases such as February 29 in a common year or month 13, and a leap second
    // of 60 is refused here.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    const sys_time<milliseconds> time = sys_days(date) + hours(hour) + minutes(minute) +
                                        seconds(second) +
                                        milliseconds(withMillis ? readNumber(text, 20, 3) : 0);
    // A nanosecond system clock spans only the years 1677 to 2262; converting a time
    // outside its range would overflow.
    if (time < ceil<milliseconds>(system_clock::time_point::min()) ||
        time > floor<milliseconds>(system_clock::time_point::max())) {
        return std::nullopt;
    }
    return time_point_cast<system_clock::duration>(time);
}

std::string nowIso(const Clock& clock) {
    return formatIsoUtc(clock.now());
}

}  // namespace kestrova
