#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "resume/resume_document.hpp"
#include "util/json.hpp"

// The fact guard: which claims of a tailored resume the archive it was built from does not
// hold. A resume is only worth sending when every figure, date, employer, school, title and
// skill in it is the user's own; the model may rephrase, but it must not invent.
namespace kestrova {

/// One claim of a resume that the archive does not support.
struct FactClaim {
    /// "figure" (numbers and amounts), "date", "organisation" (employers, schools,
    /// issuers, venues), "title" (job titles, degrees, majors, roles, certificates),
    /// "skill" or "product" (a product or other work named in 《》).
    std::string kind;
    /// The claim as the resume writes it.
    std::string text;
    /// Where it stands: the section's id and title ("" for the profile), the item's index
    /// (-1 for the profile) and the field ("company", "highlights[1]", "phone", …).
    std::string sectionId;
    std::string sectionTitle;
    int item = -1;
    std::string field;
    /// The text around the claim, for the user to find it.
    std::string context;
    /// Where the claim stands in the field's text, in UTF-16 code units (as the page counts
    /// them): from `start` up to `end`.
    std::size_t start = 0;
    std::size_t end = 0;
};

/// The claims of `resume`'s profile and visible sections that `archive` (a FileX) does not
/// support, in reading order. Texts are compared after folding full-width forms, letter
/// case and white space; dates after reading "2023.07", "2023-07", "2023/7" and "2023年7月"
/// as one month; figures by value, so "1.2万" and "12000", "5k" and "5000", "三年" and
/// "3 年" are the same figure. Names are read from the name fields (company, school, …)
/// whole and from every other text by their shapes (resume/fact_names): "曾任某某科技公司
/// 数据分析经理" names an employer and a job title. A figure or date the archive holds
/// anywhere counts as supported, as does a name or skill written anywhere in it (an
/// employer also without its legal form, "示例科技公司" for "示例科技有限公司"). Never
/// fails; an archive that is not an object supports nothing.
std::vector<FactClaim> findUnsupportedClaims(const ResumeDocument& resume, const Json& archive);

/// Where a claim of the cover letter stands: its `sectionId` and `sectionTitle` (`item` -1,
/// `field` "salutation", "paragraphs[N]" or "closing").
inline constexpr const char* kCoverLetterClaimSection = "coverLetter";
inline constexpr const char* kCoverLetterClaimTitle = "求职信";

/// The claims of a cover letter's salutation, paragraphs and closing that `archive` does not
/// support, in reading order, compared as findUnsupportedClaims compares. The recipient, date
/// and signature are not checked, and what the recipient or `jobDescription` holds is no
/// claim: a letter names the company it writes to and the job's own requirements. A letter
/// that is no object has no claims.
std::vector<FactClaim> findUnsupportedLetterClaims(const Json& letter, const Json& archive,
                                                   std::string_view jobDescription);

/// The claims as a JSON list of {"kind", "text", "sectionId", "sectionTitle", "item",
/// "field", "context", "start", "end"} records.
Json factClaimsToJson(const std::vector<FactClaim>& claims);

}  // namespace kestrova
