#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/json.hpp"

// How "岗位匹配" names an archive item and tells whether a resume already shows it: shared by
// the verdicts (which item to offer) and "加入简历" (what to add).
namespace kestrova {

/// An item as the page names it: a skill item "{category}：{items}", any other item its first
/// two texts joined by " · " ("示例科技 · 数据分析师").
std::string archiveItemLabel(std::string_view sectionType, const Json& item);

/// The skill of a skill item's `items` text ("Docker、Kubernetes") that `skill` names, as the
/// text writes it: the same after folding (factMatchKey), or a form of the same term
/// (termForms of its canonicalTerm). Nothing when none does.
std::optional<std::string> skillNamedIn(std::string_view itemsText, std::string_view skill);

/// Whether `a` and `b`, items of a section of `sectionType`, are the same entry: equal, or with
/// the same text in the member naming the item (company, school, name, …; folded) and the
/// same start.
bool sameItem(std::string_view sectionType, const Json& a, const Json& b);

/// Whether one of `sections` (a resume's visibleSections) of `sectionType` holds an item that
/// is `item` (sameItem).
bool sectionsShowItem(const Json& sections, std::string_view sectionType, const Json& item);

}  // namespace kestrova
