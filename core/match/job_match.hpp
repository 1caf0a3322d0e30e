#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match/job_requirements.hpp"
#include "resume/resume_document.hpp"
#include "util/json.hpp"
#include "util/time.hpp"

// The user's own view of how well a resume fits a job ("岗位匹配"): each requirement of the
// job description against the resume and against the archive, the record of fact. A
// requirement the archive does not hold is shown as a gap and nothing ever writes it in.
namespace kestrova {

enum class MatchVerdict {
    /// 简历已体现: the resume's profile or a visible section shows it.
    InResume,
    /// 档案有、简历未写: the archive holds it, the resume does not show it.
    InArchiveOnly,
    /// 档案中没有.
    Missing,
};

/// Where a text stands: a section (id and title; "" for the profile), an item (-1 for the
/// section as a whole or the profile) and a field ("" for the item as a whole).
struct MatchPlace {
    std::string sectionId;
    std::string sectionTitle;
    int item = -1;
    std::string field;
};

/// What "加入简历" takes from the archive: one item of an archive section, or one skill of a
/// skill item (`skill` as the archive writes it; empty for the whole item).
struct ArchiveSource {
    std::string sectionId;
    std::string sectionTitle;
    int item = -1;
    /// The item as the page names it ("示例科技 · 数据分析师", "编程语言：Python、SQL").
    std::string label;
    std::string skill;
};

struct RequirementMatch {
    JobRequirement requirement;
    MatchVerdict verdict = MatchVerdict::Missing;
    /// InResume: where the resume shows it.
    std::optional<MatchPlace> where;
    /// InArchiveOnly: what holds it in the archive (the add action's argument), when one
    /// item or skill does; years held only across several jobs have none.
    std::optional<ArchiveSource> source;
};

struct JobMatch {
    /// Must-haves first, then nice-to-haves, each in the description's order.
    std::vector<RequirementMatch> requirements;
    std::size_t resumeCovered = 0;   ///< InResume
    std::size_t archiveCovered = 0;  ///< InResume or InArchiveOnly
    std::size_t gaps = 0;            ///< Missing
};

/// Each requirement of `jd` (extractJobRequirements) against `resume` (its profile and
/// visible sections; null for none) and `archive` (a FileX). Terms, certificates and
/// languages are found through the vocabulary's forms; a degree at or above the one asked
/// counts; a major counts when one asked stands in an education item's major; years are
/// counted from dated experience items (start to end, "至今" and the like up to `clock`'s
/// now), overlapping spans merged, in the resume's visible experience sections and in the
/// archive's. Never fails; no requirements for a blank `jd`.
JobMatch matchJob(std::string_view jd, const ResumeDocument& resume, const Json& archive,
                  const Clock& clock);

/// matchJob over requirements already read from a description (the state keeps them for as
/// long as its text stays the same).
JobMatch matchRequirements(const std::vector<JobRequirement>& requirements,
                           const ResumeDocument& resume, const Json& archive, const Clock& clock);

/// The page's record: {"requirementCount", "resumeCovered", "archiveCovered", "gapCount",
/// "requirements": [{"kind", "name", "text", "must", "sentence", "verdict" ("resume" |
/// "archive" | "gap"), "where"?: {"sectionId", "sectionTitle", "item", "field"}, "source"?:
/// {"sectionId", "sectionTitle", "item", "label", "skill"}}]}.
Json jobMatchToJson(const JobMatch& match);

/// The feed's line after an agent run: "岗位匹配：简历覆盖 {n}/{m} 项要求", with "，{g} 项档案
/// 中没有" when there are gaps.
std::string jobMatchSummary(const JobMatch& match);

/// The same line from the page's record (jobMatchToJson).
std::string jobMatchSummary(const Json& record);

/// An ArchiveSource read back from the page's JSON; nothing when malformed.
std::optional<ArchiveSource> archiveSourceFromJson(const Json& value);

/// Whether `archive` still holds `source`: the item of the section with its id at its place or,
/// when the archive moved it, elsewhere in that section (the same label; for a skill, a skill
/// item of the section that names the skill).
bool archiveHoldsSource(const Json& archive, const ArchiveSource& source);

/// "加入简历": the next resume with `source` shown — the archive item added at the end of the
/// resume section with the archive section's id (else the first of the same kind; else the
/// archive's section with that item alone, added after the others), the section made
/// visible; a skill added to the resume's skill item of the same category (else a new item
/// of that category holding it alone). Nothing when the archive no longer holds the source
/// or the resume already shows it. The archive is only read.
std::optional<ResumeDocument> resumeWithArchiveSource(const ResumeDocument& resume,
                                                      const Json& archive,
                                                      const ArchiveSource& source,
                                                      const Clock& clock);

}  // namespace kestrova
