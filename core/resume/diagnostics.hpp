#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "resume/resume_document.hpp"
#include "util/json.hpp"

// What a resume shows, and what stands in the way of exporting it.
namespace kestrova {

/// The section types that the "sidebar" and "twoColumn" templates put into the side column.
inline constexpr std::array<std::string_view, 4> COMPACT_SECTION_TYPES = {
    "skill", "language", "interest", "certificate"};

/// True when `type` is one of COMPACT_SECTION_TYPES.
bool isCompactSection(std::string_view type);

/// One finding about a resume: `level` "error" (export refused) or "warn", and the
/// message the user and the model read.
struct Diagnostic {
    std::string level;
    std::string message;
};

/// The sections a resume shows, in layout order: the ids of layout.sectionOrder (those of
/// content.sections when the order is empty) mapped to their sections (the later of two
/// with one id), leaving out ids without a section and sections whose `visible` is false.
/// So while the order is not empty, a section it does not list is not shown. Copies.
Json visibleSections(const ResumeDocument& document);

/// Where the resume's blank items (isBlankItem) are, which the preview and the exports leave
/// out: [{"sectionId", "items": [positions in the section's items]}] for each section of
/// content.sections that holds any, in their order. Empty without any.
Json blankItemsOf(const ResumeDocument& document);

/// The problems of a resume, in this order: a blank profile name (error), no visible
/// section (error), then each visible section without items or with only blank ones (isBlankItem)
/// (warn). Empty when there is nothing to report.
std::vector<Diagnostic> diagnoseResume(const ResumeDocument& document);

/// The diagnostics as a JSON list of {"level", "message"} records, as the tools report them.
Json diagnosticsToJson(const std::vector<Diagnostic>& diagnostics);

}  // namespace kestrova
