#pragma once

#include <string>
#include <string_view>

#include "util/json.hpp"

// The language a resume is drawn in, and what the template writes itself in that language:
// section titles of the built-in kinds, dates and separators. The user's own texts are never
// altered, and the stored document never changes: these are rules of display only.
namespace kestrova {

enum class DocumentLanguage { Chinese, English };

/// The values of a document's `language` member.
inline constexpr std::string_view CHINESE_LANGUAGE_TAG = "zh-CN";
inline constexpr std::string_view ENGLISH_LANGUAGE_TAG = "en";

/// The language a `language` value names: English for exactly "en", Chinese for anything
/// else (a missing member, another tag, a value that is no text).
DocumentLanguage languageOf(const Json& tag);

/// The language of a resume document (its `language` member, see languageOf).
DocumentLanguage resumeLanguage(const Json& document);

/// The tag of a language: "en" or "zh-CN".
std::string_view languageTag(DocumentLanguage language);

/// The title a section of `type` is drawn with: in English, the English title of a built-in
/// type (SECTION_TITLES) when `title`, trimmed, is still that type's Chinese default title;
/// otherwise `title` as it is.
std::string shownSectionTitle(std::string_view type, std::string_view title,
                              DocumentLanguage language);

/// A date as it is drawn: in English, a year and month ("2023.07", "2023.7", "2023-07",
/// "2023/7", "2023年7月"; spaces allowed around the marks and the whole) as "Jul 2023", a
/// year with "年" as the year, and "至今", "现在", "今", "目前" as "Present"; any other text,
/// and every text in Chinese, as it is written.
std::string shownDate(std::string_view text, DocumentLanguage language);

}  // namespace kestrova
