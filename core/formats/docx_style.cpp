/*
 * Turns a resume theme into Word measures and writes the fixed parts of a .docx package.
 * wordLookOf completes the theme with normalizeTheme and converts its pixel sizes to half-points,
 * millimetres to twips, and hex colours to RRGGBB, falling back to the default theme's values.
 * stylesXml then builds word/styles.xml from that WordLook. The other builders return constant
 * XML, apart from the core properties. Any user text placed in this XML goes through xmlSafeText
 * and then xmlEscaped.
 */
#include "formats/docx_style.hpp"

#include <cmath>
#include <regex>

#include "util/json_access.hpp"
#include "util/text.hpp"

namespace kestrova::docx {
namespace {

// There are 1440 twips in an inch and 25.4 mm in an inch, which gives about 56.69 twips per
// millimetre.
constexpr double kTwipsPerMm = 1440.0 / 25.4;
// CSS pixels are 1/96 inch, points 1/72: a pixel is 0.75 pt, 1.5 half-points.
constexpr double kHalfPointsPerPx = 1.5;

// Rounds to the nearest half-point and never goes below 2 (1 pt), so a zero or negative size still
// gives a usable font. For example, 14 px becomes 21 half-points, which is 10.5 pt.
int halfPoints(double px) {
    return std::max(2, static_cast<int>(std::lround(px * kHalfPointsPerPx)));
}

// Rounds to whole twips; for example, 18 mm is about 1020.5, which becomes 1020.
int twipsOfMm(double mm) {
    return static_cast<int>(std::lround(mm * kTwipsPerMm));
}

// "#3a6ea5" as Word writes it ("3A6EA5"); the fallback for anything but six hex digits.
std::string wordColor(const Json& theme, std::string_view member, std::string_view fallback) {
    // Accepts only '#' followed by exactly six hex digits. A short form such as "#fff", or a
    // colour without '#', takes the fallback instead.
    static const std::regex kHex("^#[0-9a-fA-F]{6}$");
    std::string value = textMember(theme, member);
    if (!std::regex_match(value, kHex)) {
        value = std::string(fallback);
    }
    // Drops the '#', then upper-cases the digits the way Word writes them.
    std::string color = value.substr(1);
    for (char& c : color) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return color;
}

// Escapes the four characters that would break element text or a double-quoted attribute. The
// apostrophe is left alone because every attribute built here uses double quotes.
std::string xmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

const char* kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string runLook(const std::string& color, int size, bool bold = false) {
    return std::string("<w:rPr>") + (bold ? "<w:b/><w:bCs/>" : "") + "<w:color w:val=\"" + color +
           "\"/><w:sz w:val=\"" + std::to_string(size) + "\"/><w:szCs w:val=\"" +
           std::to_string(size) + "\"/></w:rPr>";
}

}  // namespace

std::string xmlSafeText(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            continue;
        }
        // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
            // Skips the whole three-byte sequence, so no stray continuation bytes are left behind.
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
    }
    return out;
}

// Walks the comma-separated list and returns the first entry that is neither empty nor a generic
// family. The first entry seen is kept as the fallback. For example, "'Noto Serif', serif" gives
// Noto Serif, while "serif, monospace" gives serif. The condition from <= size makes the last
// segment run even when the list ends with a comma.
std::string firstFontFamily(const std::string& fontFamily) {
    static const std::regex kGeneric("^(serif|sans-serif|monospace|cursive|fantasy|system-ui)$");
    std::string generic;
    std::size_t from = 0;
    while (from <= fontFamily.size()) {
        std::size_t comma = fontFamily.find(',', from);
        if (comma == std::string::npos) {
            comma = fontFamily.size();
        }
        std::string name = trim(std::string_view(fontFamily).substr(from, comma - from));
        // Strips quotes only when both ends carry the same quote mark, so a lone quote stays part
        // of the name.
        if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') &&
            name.back() == name.front()) {
            name = name.substr(1, name.size() - 2);
        }
        if (!name.empty() && !std::regex_match(name, kGeneric)) {
            return name;
        }
        // Keeps the first entry, which may be empty or generic, so that a list made only of
        // generics still returns something.
        if (generic.empty()) {
            generic = name;
        }
        from = comma + 1;
    }
    return generic;
}

// The number lambda assumes normalizeTheme has filled every numeric member, since get<double> is
// called without a check. When the theme's font list gives no name, the default theme's font list
// is used instead.
WordLook wordLookOf(const Theme& partial, const std::string& templateId) {
    const Theme theme = normalizeTheme(partial);
    const Theme defaults = defaultTheme();
    const auto number = [&](const char* member) { return theme[member].get<double>(); };
    WordLook look;
    look.font = firstFontFamily(textMember(theme, "fontFamily"));
    if (look.font.empty()) {
        look.font = firstFontFamily(textMember(defaults, "fontFamily"));
    }
    look.nameSize = halfPoints(number("nameSize"));
    look.headingSize = halfPoints(number("headingSize"));
    look.bodySize = halfPoints(number("bodySize"));
    // The small style is half a pixel below the body size. For example, a body of 13.5 px becomes
    // 13 px, which is 19.5 half-points, and lround rounds that to 20.
    look.smallSize = halfPoints(number("bodySize") - 0.5);
    look.textColor = wordColor(theme, "textColor", textMember(defaults, "textColor"));
    look.headingColor = wordColor(theme, "headingColor", textMember(defaults, "headingColor"));
    look.accentColor = wordColor(theme, "accentColor", textMember(defaults, "accentColor"));
    // Only the sidebar and banner templates paint a header band. With a band, the name takes the
    // accent colour; without one, the name stays in the heading colour and bandColor is empty,
    // which the writer reads as "no shading".
    const bool band = templateId == "sidebar" || templateId == "banner";
    look.nameColor = band ? look.accentColor : look.headingColor;
    look.bandColor = band ? wordColor(theme, "blockColor", textMember(defaults, "blockColor")) : "";
    look.marginTop = twipsOfMm(number("pageMarginTopMm"));
    look.marginSide = twipsOfMm(number("pageMarginSideMm"));
    look.sectionGap = twipsOfMm(number("sectionGapMm"));
    // Word's auto line rule counts in 240ths of a single line, so a lineHeight of 1.5 gives 360. A
    // lineHeight of zero or below falls back to single spacing (240).
    look.lineTwips =
        static_cast<int>(std::lround(240 * (number("lineHeight") > 0 ? number("lineHeight") : 1)));
    // Subtracts both side margins from the page width. For example, 18 mm margins give 11906 −
    // 2·1020 = 9866 twips. Very wide margins still leave at least a quarter of the page (2976
    // twips), which the writer uses as the right tab stop.
    look.textWidth = std::max(A4_WIDTH / 4, A4_WIDTH - 2 * look.marginSide);
    return look;
}

// Builds the default run and paragraph properties plus the named styles that the document writer
// references by styleId: Heading1, Heading2, Small, ListBullet and Hyperlink. Paragraph spacing
// defaults to zero, so each style adds its own space before and after.
std::string stylesXml(const WordLook& look, DocumentLanguage language) {
    // Word's proofing and hyphenation follow the default language of Latin text; text in
    // Chinese characters keeps Chinese in either document.
    const std::string_view latinLanguage =
        language == DocumentLanguage::English ? "en-US" : "zh-CN";
    // The font name comes from theme text, so it is cleaned and then escaped before it goes into
    // four attributes.
    const std::string font = xmlEscaped(xmlSafeText(look.font));
    const std::string fonts = "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font +
                              "\" w:eastAsia=\"" + font + "\" w:cs=\"" + font + "\"/>";
    const std::string size = std::to_string(look.bodySize);
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "<w:styles xmlns:w=\"" + kWordNamespace + "\">" +
           "<w:docDefaults><w:rPrDefault><w:rPr>" + fonts + "<w:color w:val=\"" + look.textColor +
           "\"/><w:sz w:val=\"" + size + "\"/><w:szCs w:val=\"" + size + "\"/><w:lang w:val=\"" +
           std::string(latinLanguage) +
           "\" w:eastAsia=\"zh-CN\"/></w:rPr></w:rPrDefault>"
           "<w:pPrDefault><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"" +
           std::to_string(look.lineTwips) +
           "\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault></w:docDefaults>"
           R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>)"
           R"(<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:after="60"/><w:outlineLvl w:val="0"/></w:pPr>)" +
           runLook(look.nameColor, look.nameSize, true) + "</w:style>" +
           R"(<w:style w:type="paragraph" w:styleId="Heading2"><w:name w:val="heading 2"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/><w:pPr><w:keepNext/><w:pBdr><w:bottom w:val="single" w:sz="4" w:space="1" w:color=")" +
           look.accentColor + "\"/></w:pBdr><w:spacing w:before=\"" +
           std::to_string(look.sectionGap) +
           R"(" w:after="60"/><w:outlineLvl w:val="1"/></w:pPr>)" +
           runLook(look.headingColor, look.headingSize, true) + "</w:style>" +
           R"(<w:style w:type="paragraph" w:customStyle="1" w:styleId="Small"><w:name w:val="Small"/><w:basedOn w:val="Normal"/><w:qFormat/>)" +
           runLook(look.textColor, look.smallSize) + "</w:style>" +
           R"(<w:style w:type="paragraph" w:styleId="ListBullet"><w:name w:val="List Bullet"/><w:basedOn w:val="Normal"/><w:qFormat/><w:pPr><w:numPr><w:numId w:val="1"/></w:numPr><w:ind w:left="360" w:hanging="240"/></w:pPr></w:style>)"
           R"(<w:style w:type="character" w:styleId="Hyperlink"><w:name w:val="Hyperlink"/><w:rPr><w:color w:val=")" +
           look.accentColor + R"("/><w:u w:val="single"/></w:rPr></w:style></w:styles>)";
}

// The ListBullet style in stylesXml points to numId 1, which maps here to abstractNum 0, a
// single-level bullet. Both parts use the same indent.
std::string numberingXml() {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "<w:numbering xmlns:w=\"" + kWordNamespace + "\">" +
           R"(<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="singleLevel"/>)"
           R"(<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="•"/>)"
           R"(<w:lvlJc w:val="left"/><w:pPr><w:ind w:left="360" w:hanging="240"/></w:pPr></w:lvl></w:abstractNum>)"
           R"(<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>)";
}

// Every Override PartName must match a part that docxOfBlocks zips. A new part needs an entry
// here, and a part left unlisted here gets the generic xml type.
std::string contentTypesXml() {
    const std::string wordml = "application/vnd.openxmlformats-officedocument.wordprocessingml.";
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/word/document.xml" ContentType=")" +
           wordml + "document.main+xml\"/>" +
           R"(<Override PartName="/word/styles.xml" ContentType=")" + wordml + "styles+xml\"/>" +
           R"(<Override PartName="/word/numbering.xml" ContentType=")" + wordml +
           "numbering+xml\"/>" + R"(<Override PartName="/word/settings.xml" ContentType=")" +
           wordml + "settings+xml\"/>" +
           R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
           "</Types>";
}

std::string packageRelsXml() {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
           R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
           R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>)"
           "</Relationships>";
}

std::string settingsXml() {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           "<w:settings xmlns:w=\"" + kWordNamespace + "\">" +
           R"(<w:defaultTabStop w:val="420"/><w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat></w:settings>)";
}

// Title and author are user text, so they are cleaned and then escaped.
std::string corePropertiesXml(const std::string& title, const std::string& author) {
    return std::string(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)") +
           R"(<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/">)"
           "<dc:title>" +
           xmlEscaped(xmlSafeText(title)) + "</dc:title><dc:creator>" +
           xmlEscaped(xmlSafeText(author)) + "</dc:creator></cp:coreProperties>";
}

}  // namespace kestrova::docx
