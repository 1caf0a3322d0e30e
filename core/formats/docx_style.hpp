#pragma once

#include <string>
#include <string_view>

#include "resume/document_language.hpp"
#include "resume/theme.hpp"

// The Word measures of a resume theme, and the package parts that depend only on them.
namespace kestrova::docx {

/// A theme in Word's units: half-points for type sizes, twentieths of a point ("twips")
/// for lengths, RRGGBB for colours.
struct WordLook {
    std::string font;
    int nameSize = 0;
    int headingSize = 0;
    int bodySize = 0;
    int smallSize = 0;  // contact line, links, sub-lines: body size less 0.5 px
    std::string textColor;
    std::string nameColor;
    std::string headingColor;
    std::string accentColor;
    std::string bandColor;  // the header's background; empty when the template has none
    int marginTop = 0;
    int marginSide = 0;
    int sectionGap = 0;
    int lineTwips = 240;  // line height in 240ths of the single line
    int textWidth = 0;    // between the side margins of an A4 page
};

/// The A4 page in twips.
inline constexpr int A4_WIDTH = 11906;
inline constexpr int A4_HEIGHT = 16838;

/// The look of a theme (completed with normalizeTheme) in a template.
WordLook wordLookOf(const Theme& theme, const std::string& templateId);

/// The first family name of a CSS font-family list, without quotes; the list's generic
/// family only when it names nothing else.
std::string firstFontFamily(const std::string& fontFamily);

/// word/styles.xml: defaults (font, size, colour, line height, the language: "en-US" for an
/// English document, "zh-CN" otherwise, East Asian text "zh-CN" in both), "heading 1" for the
/// name, "heading 2" for section titles, "List Bullet", "Hyperlink" and the small-type style.
std::string stylesXml(const WordLook& look, DocumentLanguage language);

/// word/numbering.xml: the one bullet list.
std::string numberingXml();

/// The fixed parts: [Content_Types].xml, _rels/.rels, word/settings.xml.
std::string contentTypesXml();
std::string packageRelsXml();
std::string settingsXml();

/// `text` (valid UTF-8) without the characters XML 1.0 cannot hold: control characters
/// other than tab, line feed and carriage return, and U+FFFE, U+FFFF.
std::string xmlSafeText(std::string_view text);

/// docProps/core.xml with the title and author.
std::string corePropertiesXml(const std::string& title, const std::string& author);

}  // namespace kestrova::docx
