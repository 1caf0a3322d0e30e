#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Reading the names of organisations, schools, job titles, certificates and works out of
// free text by the shapes Chinese and English give them (resume/fact_vocabulary): the text
// step of the fact guard for prose.
namespace kestrova {

/// A name found in a text, with the code points it covers.
struct FactName {
    /// The claim kind: "organisation", "title" or "product".
    std::string_view kind;
    /// The forms under which the archive may hold it: the name as written, then the name
    /// without a mark it means the same without ("示例科技公司" → "示例科技", "PMP认证" →
    /// "PMP"), then, for an organisation whose start no lead word fixed, the name with
    /// words dropped on its left ("对接示例银行" → "示例银行").
    std::vector<std::string> forms;
    std::size_t begin;  ///< first code point
    std::size_t end;    ///< one past the last code point
};

/// The names of `text` (UTF-8), in order, none overlapping another. Chinese names end in a
/// tail ("公司", "大学", "经理", "证书") and reach left to a lead word ("曾任", "就读于",
/// "在"), a name before them or a punctuation mark, and need two characters before the tail
/// that are not all generic ("多家互联网公司", "大学期间" name nothing); everyday tails
/// ("科技", "认证") name only after their vocabulary's leads. English names are runs of
/// capitalised words ending in a tail ("Northwind Analytics Inc.", "Data Analyst"), a tail
/// with "of …" ("University of Edinburgh", "Head of Growth"), "Certified …" or a listed
/// name ("PMP"). A job title after "与", "协助" and the like is someone else's and is left
/// out; so is one followed by "团队" or "们". Works are the text within 《》.
std::vector<FactName> scanFactNames(std::string_view text);

}  // namespace kestrova
