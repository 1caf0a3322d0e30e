/*
 * Turns the start and end texts of experience items into month numbers (year × 12 + month − 1) and
 * totals the career they cover. monthIn reads the first date token of a text. workSpanOf pairs a
 * start with an end, or with the caller's current month when the end is ongoing. wholeYears merges
 * the spans in start order so that overlapping months count once. monthOf gives the current month
 * in the same numbering, for workSpanOf's `now`.
 */
#include "match/work_years.hpp"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "resume/fact_text.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

enum class Edge { Start, End };

/// The month of the first date in `text`: "2023-07" as July, "2023" as January or December.
std::optional<int> monthIn(const std::string& text, Edge edge) {
    for (const FactToken& token : scanFactTokens(text)) {
        if (token.kind != FactToken::Kind::Date) {
            continue;
        }
        const std::string& key = token.keys.front();
        const int year = std::stoi(key.substr(0, 4));
        // A key of four characters is a year alone, so a start takes January and an end takes
        // December; a longer key is read from its sixth character. For example, "2023-07" gives
        // 2023 × 12 + 7 − 1 = 24282.
        const int month = key.size() > 4 ? std::stoi(key.substr(5)) : edge == Edge::Start ? 1 : 12;
        return year * 12 + month - 1;
    }
    return std::nullopt;
}

bool meansNow(const std::string& end) {
    static constexpr std::array<std::string_view, 5> kOngoing = {"", "至今", "现在", "present",
                                                                 "now"};
    // The end is compared by its match key, so an empty end also counts as ongoing.
    return std::find(kOngoing.begin(), kOngoing.end(), factMatchKey(end)) != kOngoing.end();
}

}  // namespace

int monthOf(const Clock& clock) {
    const std::string iso = formatIsoUtc(clock.now());  // "2026-07-21T…"
    return std::stoi(iso.substr(0, 4)) * 12 + std::stoi(iso.substr(5, 2)) - 1;
}

std::optional<MonthSpan> workSpanOf(const Json& item, int now) {
    const std::optional<int> first = monthIn(textMember(item, "start"), Edge::Start);
    if (!first) {
        return std::nullopt;
    }
    const std::string end = textMember(item, "end");
    const std::optional<int> last = meansNow(end) ? std::optional(now) : monthIn(end, Edge::End);
    if (!last || *last < *first) {
        return std::nullopt;
    }
    return MonthSpan{*first, *last};
}

int wholeYears(std::vector<MonthSpan> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const MonthSpan& a, const MonthSpan& b) { return a.first < b.first; });
    int months = 0;
    int coveredUpTo = -1;  // the last month counted so far
    for (const MonthSpan& span : spans) {
        // With spans 0–5 and 3–11, the first adds 6 months; the second starts at 6 and adds 6
        // more, for 12 months in all.
        const int from = std::max(span.first, coveredUpTo + 1);
        if (span.last >= from) {
            months += span.last - from + 1;
            coveredUpTo = span.last;
        }
    }
    // Integer division drops the remainder, so 23 months is 1 year.
    return months / 12;
}

}  // namespace kestrova
