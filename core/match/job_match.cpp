/*
 * Matches each requirement read from a job description against a resume and then against the
 * archive, and turns the results into the page's record and the feed's summary line. A Matcher
 * reads both documents' texts once. For each requirement it either runs the requirement's ItemTest
 * over the resume's items and then the archive's, or, for years, counts dated experience spans. A
 * find in the resume gives InResume with its place. A find only in the archive gives InArchiveOnly
 * with, when one item or skill can be added, the source that "加入简历" takes.
 */
#include "match/job_match.hpp"

#include <algorithm>
#include <functional>
#include <utility>

#include "match/archive_items.hpp"
#include "match/item_tests.hpp"
#include "match/work_years.hpp"
#include "resume/diagnostics.hpp"
#include "util/json_access.hpp"

namespace kestrova {
namespace {

MatchPlace placeOf(const ItemTexts& item, std::string field) {
    return {item.sectionId, item.sectionTitle, item.item, std::move(field)};
}

// Reads *item.value for the label, so callers pass only section items, whose value is set, never
// the profile entry.
ArchiveSource sourceOf(const ItemTexts& item, std::string skill = {}) {
    return {item.sectionId, item.sectionTitle, item.item,
            archiveItemLabel(item.sectionType, *item.value), std::move(skill)};
}

/// Each requirement against one resume and one archive, their texts read once.
class Matcher {
public:
    // m_resumeTexts points into m_resumeSections, which is why that member is declared, and so
    // built, before it; the texts cover only the visible sections. The archive texts point into
    // `archive` itself, which must outlive the Matcher.
    Matcher(const ResumeDocument& resume, const Json& archive, const Clock& clock)
        : m_resumeSections(resume.is_object() ? visibleSections(resume) : Json::array()),
          m_resumeTexts(
              textsOf(objectMember(objectMember(resume, "content"), "profile"), m_resumeSections)),
          m_archiveTexts(
              textsOf(objectMember(archive, "profile"), listMember(archive, "sections"))),
          m_now(monthOf(clock)) {}

    RequirementMatch match(const JobRequirement& requirement) const {
        RequirementMatch result;
        result.requirement = requirement;
        if (requirement.kind == RequirementKind::Years) {
            matchYears(result);
        } else {
            matchTexts(result, testFor(requirement));
        }
        return result;
    }

private:
    void matchTexts(RequirementMatch& result, const ItemTest& test) const {
        // Any hit in the resume ends the search at the first item in reading order (profile, then
        // sections in order), and the archive is not looked at.
        for (const ItemTexts& item : m_resumeTexts) {
            if (std::optional<std::string> field = test(item)) {
                result.verdict = MatchVerdict::InResume;
                result.where = placeOf(item, std::move(*field));
                return;
            }
        }
        // Every archive hit sets InArchiveOnly, but the search goes on until a hit can also be
        // added. If none can, as for a hit in the archive's profile whose value is null, the
        // verdict stands with no source.
        for (const ItemTexts& item : m_archiveTexts) {
            const std::optional<std::string> field = test(item);
            if (!field) {
                continue;
            }
            result.verdict = MatchVerdict::InArchiveOnly;
            if (item.value != nullptr &&
                (result.source = addableSource(item, *field, result.requirement.name))) {
                return;
            }
        }
    }

    /// What "加入简历" adds for a requirement found in `field` of an archive item: the one skill
    /// of a skill list, else the item when the resume does not show it already.
    std::optional<ArchiveSource> addableSource(const ItemTexts& item, const std::string& field,
                                               const std::string& asked) const {
        // A skill list written as one text under "items" offers the single skill named in it,
        // without checking the resume. Any other hit, or a list naming no skill, offers the whole
        // item unless the resume's visible sections already show it.
        if (item.sectionType == "skill" && field == "items") {
            if (std::optional<std::string> skill =
                    skillNamedIn(textMember(*item.value, "items"), asked)) {
                return sourceOf(item, std::move(*skill));
            }
        }
        if (sectionsShowItem(m_resumeSections, item.sectionType, *item.value)) {
            return std::nullopt;
        }
        return sourceOf(item);
    }

    /// Years from the dated experience items; an archive job offered only when it alone brings
    /// the resume to the years asked.
    void matchYears(RequirementMatch& result) const {
        const int minimum = result.requirement.minimum;
        std::vector<MonthSpan> shown;
        for (const ItemTexts& item : experienceOf(m_resumeTexts)) {
            if (std::optional<MonthSpan> span = workSpanOf(*item.value, m_now)) {
                // The place is the section of the first dated resume job, with item -1 for the
                // section as a whole, since the years come from all of them together.
                if (shown.empty()) {
                    result.where = MatchPlace{item.sectionId, item.sectionTitle, -1, ""};
                }
                shown.push_back(*span);
            }
        }
        if (wholeYears(shown) >= minimum) {
            result.verdict = MatchVerdict::InResume;
            return;
        }
        // A place belongs only to InResume, so it is cleared before the archive is tried.
        result.where.reset();
        std::vector<MonthSpan> held;
        for (const ItemTexts& item : experienceOf(m_archiveTexts)) {
            const std::optional<MonthSpan> span = workSpanOf(*item.value, m_now);
            if (!span) {
                continue;
            }
            held.push_back(*span);
            // Each archive job is tried alone on top of the resume's spans. The first that reaches
            // the minimum and is not already in the resume becomes the source, so adding that one
            // job closes the gap.
            std::vector<MonthSpan> withIt = shown;
            withIt.push_back(*span);
            if (!result.source && wholeYears(withIt) >= minimum &&
                !sectionsShowItem(m_resumeSections, item.sectionType, *item.value)) {
                result.source = sourceOf(item);
            }
        }
        // The verdict needs the archive's jobs alone to reach the minimum. With a minimum of 3,
        // two years held only in the resume and one archive year can yield a source. The archive
        // then counts one year, so the source is dropped and the requirement stays Missing.
        if (wholeYears(held) >= minimum) {
            result.verdict = MatchVerdict::InArchiveOnly;
        } else {
            result.source.reset();
        }
    }

    static std::vector<std::reference_wrapper<const ItemTexts>> experienceOf(
        const std::vector<ItemTexts>& texts) {
        std::vector<std::reference_wrapper<const ItemTexts>> items;
        for (const ItemTexts& item : texts) {
            if (item.sectionType == "experience" && item.value != nullptr) {
                items.emplace_back(item);
            }
        }
        return items;
    }

    Json m_resumeSections;
    std::vector<ItemTexts> m_resumeTexts;
    std::vector<ItemTexts> m_archiveTexts;
    int m_now;
};

std::string_view verdictName(MatchVerdict verdict) {
    switch (verdict) {
        case MatchVerdict::InResume:
            return "resume";
        case MatchVerdict::InArchiveOnly:
            return "archive";
        case MatchVerdict::Missing:
            break;
    }
    return "gap";
}

// With 3 of 5 covered and 1 gap this gives "岗位匹配：简历覆盖 3/5 项要求，1 项档案中没有"; at 0 gaps the second
// clause is left out.
std::string summaryLine(std::size_t covered, std::size_t count, std::size_t gaps) {
    std::string line =
        "岗位匹配：简历覆盖 " + std::to_string(covered) + "/" + std::to_string(count) + " 项要求";
    if (gaps > 0) {
        line += "，" + std::to_string(gaps) + " 项档案中没有";
    }
    return line;
}

/// A member that, when present, is a text.
bool isTextOrAbsent(const Json& value, std::string_view key) {
    const Json* member = findMember(value, key);
    return member == nullptr || member->is_string();
}

}  // namespace

JobMatch matchRequirements(const std::vector<JobRequirement>& requirements,
                           const ResumeDocument& resume, const Json& archive, const Clock& clock) {
    const Matcher matcher(resume, archive, clock);
    JobMatch result;
    for (const JobRequirement& requirement : requirements) {
        result.requirements.push_back(matcher.match(requirement));
    }
    // must-haves move ahead while each group keeps the description's order, as JobMatch promises.
    std::stable_partition(result.requirements.begin(), result.requirements.end(),
                          [](const RequirementMatch& entry) { return entry.requirement.must; });
    // archiveCovered counts InResume too, so archiveCovered plus gaps always equals the number of
    // requirements.
    for (const RequirementMatch& entry : result.requirements) {
        result.resumeCovered += entry.verdict == MatchVerdict::InResume ? 1 : 0;
        result.archiveCovered += entry.verdict != MatchVerdict::Missing ? 1 : 0;
        result.gaps += entry.verdict == MatchVerdict::Missing ? 1 : 0;
    }
    return result;
}

JobMatch matchJob(std::string_view jd, const ResumeDocument& resume, const Json& archive,
                  const Clock& clock) {
    return matchRequirements(extractJobRequirements(jd), resume, archive, clock);
}

Json jobMatchToJson(const JobMatch& match) {
    Json requirements = Json::array();
    for (const RequirementMatch& entry : match.requirements) {
        const JobRequirement& asked = entry.requirement;
        Json record = {{"kind", requirementKindName(asked.kind)},
                       {"name", asked.name},
                       {"text", asked.text},
                       {"must", asked.must},
                       {"sentence", asked.sentence},
                       {"verdict", verdictName(entry.verdict)}};
        // where and source are written only when set, so an archive hit with nothing addable shows
        // as "archive" with no "source".
        if (entry.where) {
            record["where"] = {{"sectionId", entry.where->sectionId},
                               {"sectionTitle", entry.where->sectionTitle},
                               {"item", entry.where->item},
                               {"field", entry.where->field}};
        }
        if (entry.source) {
            record["source"] = {{"sectionId", entry.source->sectionId},
                                {"sectionTitle", entry.source->sectionTitle},
                                {"item", entry.source->item},
                                {"label", entry.source->label},
                                {"skill", entry.source->skill}};
        }
        requirements.push_back(std::move(record));
    }
    return {{"requirementCount", match.requirements.size()},
            {"resumeCovered", match.resumeCovered},
            {"archiveCovered", match.archiveCovered},
            {"gapCount", match.gaps},
            {"requirements", std::move(requirements)}};
}

std::string jobMatchSummary(const JobMatch& match) {
    return summaryLine(match.resumeCovered, match.requirements.size(), match.gaps);
}

std::string jobMatchSummary(const Json& record) {
    const auto count = [&](const char* key) {
        const Json* member = findMember(record, key);
        // A count that is missing, negative, fractional or not a number reads as 0, so a malformed
        // record still gives a line.
        return member != nullptr && member->is_number_unsigned() ? member->get<std::size_t>() : 0;
    };
    return summaryLine(count("resumeCovered"), count("requirementCount"), count("gapCount"));
}

std::optional<ArchiveSource> archiveSourceFromJson(const Json& value) {
    const Json* sectionId = findMember(value, "sectionId");
    const Json* item = findMember(value, "item");
    // A source needs a non-empty text sectionId and a non-negative integer item; sectionTitle,
    // label and skill may be absent but not of another type.
    if (sectionId == nullptr || !sectionId->is_string() || sectionId->empty() || item == nullptr ||
        !item->is_number_integer() || item->get<long long>() < 0 ||
        !isTextOrAbsent(value, "sectionTitle") || !isTextOrAbsent(value, "label") ||
        !isTextOrAbsent(value, "skill")) {
        return std::nullopt;
    }
    return ArchiveSource{sectionId->get<std::string>(), textMember(value, "sectionTitle"),
                         item->get<int>(), textMember(value, "label"), textMember(value, "skill")};
}

}  // namespace kestrova
