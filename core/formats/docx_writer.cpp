/*
 * Writes a resume or cover letter as a .docx package held in memory. The callers turn the document
 * into a list of blocks. DocumentWriter appends one paragraph per block to word/document.xml,
 * mapping each block kind to a style that stylesXml defines, and it records each hyperlink target
 * as it goes. finish closes the body with the page settings. relationships then lists the fixed
 * parts and those links under the same ids the paragraphs used. Last, docxOfBlocks zips these two
 * parts with the fixed parts and the theme-derived styles.
 */
#include "formats/docx_writer.hpp"

#include <sstream>

#include <pugixml.hpp>

#include "formats/docx_style.hpp"
#include "formats/letter_blocks.hpp"
#include "formats/resume_blocks.hpp"
#include "util/json_access.hpp"
#include "util/text.hpp"
#include "util/zip_writer.hpp"

namespace kestrova {
namespace {

using docx::WordLook;

constexpr const char* kWordNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr const char* kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kHyperlinkType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
constexpr const char* kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

// Saved raw, with no indentation, so that no whitespace is added between runs.
std::string xmlText(const pugi::xml_document& document) {
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    return out.str();
}

// Adds the XML declaration before the root, since pugixml writes none unless one is present as a
// node.
pugi::xml_node declared(pugi::xml_document& document, const char* root) {
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    declaration.append_attribute("standalone") = "yes";
    return document.append_child(root);
}

// word/document.xml and the hyperlink targets its relationships part lists.
class DocumentWriter {
public:
    // Keeps a reference to look, so the WordLook must outlive the writer, as it does in
    // docxOfBlocks.
    explicit DocumentWriter(const WordLook& look) : m_look(look) {
        pugi::xml_node root = declared(m_document, "w:document");
        root.append_attribute("xmlns:w") = kWordNamespace;
        root.append_attribute("xmlns:r") = kRelationshipsNamespace;
        m_body = root.append_child("w:body");
    }

    // Each block becomes exactly one paragraph. Properties are added in the order written here,
    // and a block kind with no style keeps the Normal defaults.
    void write(const ResumeBlock& block) {
        pugi::xml_node paragraph = m_body.append_child("w:p");
        pugi::xml_node properties = paragraph.append_child("w:pPr");
        const char* style = styleOf(block.kind);
        if (style != nullptr) {
            properties.append_child("w:pStyle").append_attribute("w:val") = style;
        }
        // Name, contact and links paragraphs get the band's fill, so the header reads as one
        // coloured block. This happens only when wordLookOf chose a band.
        if (isHeader(block.kind) && !m_look.bandColor.empty()) {
            pugi::xml_node shading = properties.append_child("w:shd");
            shading.append_attribute("w:val") = "clear";
            shading.append_attribute("w:color") = "auto";
            shading.append_attribute("w:fill") = m_look.bandColor.c_str();
        }
        // An entry head stays on the same page as the next paragraph, and gets a right-aligned tab
        // stop at the text width. That tab stop is where the aside, such as a date, lands after
        // the tab run written below.
        if (block.kind == BlockKind::EntryHead) {
            properties.append_child("w:keepNext");
            pugi::xml_node tab = properties.append_child("w:tabs").append_child("w:tab");
            tab.append_attribute("w:val") = "right";
            tab.append_attribute("w:pos") = m_look.textWidth;
            properties.append_child("w:spacing").append_attribute("w:before") = 80;
        }
        // bodySize is in half-points and one half-point is 10 twips. For example, a body of 21
        // half-points gives 210 twips, which is one 10.5 pt line.
        if (block.kind == BlockKind::LetterPart) {
            // One body line of space before each part, as a typed letter leaves a blank line.
            properties.append_child("w:spacing").append_attribute("w:before") =
                m_look.bodySize * 10;
        }
        writeRuns(paragraph, block.runs);
        // The aside follows a tab run. Only entry heads define a right tab stop, so for other
        // kinds the aside falls on Word's default stops.
        if (!block.aside.empty()) {
            paragraph.append_child("w:r").append_child("w:tab");
            writeRuns(paragraph, block.aside);
        }
    }

    // The page: A4 with the theme's margins, closing the body.
    std::string finish() {
        // The section properties are appended last, after every block has been written. The bottom
        // margin reuses the top margin, and the header and footer distances are zero.
        pugi::xml_node section = m_body.append_child("w:sectPr");
        pugi::xml_node size = section.append_child("w:pgSz");
        size.append_attribute("w:w") = docx::A4_WIDTH;
        size.append_attribute("w:h") = docx::A4_HEIGHT;
        pugi::xml_node margins = section.append_child("w:pgMar");
        margins.append_attribute("w:top") = m_look.marginTop;
        margins.append_attribute("w:right") = m_look.marginSide;
        margins.append_attribute("w:bottom") = m_look.marginTop;
        margins.append_attribute("w:left") = m_look.marginSide;
        margins.append_attribute("w:header") = 0;
        margins.append_attribute("w:footer") = 0;
        margins.append_attribute("w:gutter") = 0;
        return xmlText(m_document);
    }

    // word/_rels/document.xml.rels: styles, numbering, settings, then one entry per link.
    std::string relationships() const {
        pugi::xml_document document;
        pugi::xml_node root = declared(document, "Relationships");
        root.append_attribute("xmlns") = kPackageRelationships;
        const auto add = [&](const std::string& id, const std::string& type,
                             const std::string& target) {
            pugi::xml_node relationship = root.append_child("Relationship");
            relationship.append_attribute("Id") = id.c_str();
            relationship.append_attribute("Type") = type.c_str();
            relationship.append_attribute("Target") = target.c_str();
            return relationship;
        };
        const std::string office =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        add("rIdStyles", office + "styles", "styles.xml");
        add("rIdNumbering", office + "numbering", "numbering.xml");
        add("rIdSettings", office + "settings", "settings.xml");
        // Entry i gets the id rIdLink(i+1), which is the same id writeRuns assigned when that link
        // was pushed. Because of this, relationships must be called after every write.
        for (std::size_t i = 0; i < m_links.size(); ++i) {
            add(linkId(i), kHyperlinkType, m_links[i]).append_attribute("TargetMode") = "External";
        }
        return xmlText(document);
    }

private:
    // These ids must match the styleIds defined in stylesXml. Any other kind returns nullptr,
    // which leaves the paragraph with no pStyle.
    static const char* styleOf(BlockKind kind) {
        switch (kind) {
            case BlockKind::Name:
                return "Heading1";
            case BlockKind::SectionTitle:
                return "Heading2";
            case BlockKind::Contact:
            case BlockKind::Links:
            case BlockKind::Sub:
                return "Small";
            case BlockKind::Bullet:
                return "ListBullet";
            default:
                return nullptr;
        }
    }

    static bool isHeader(BlockKind kind) {
        return kind == BlockKind::Name || kind == BlockKind::Contact || kind == BlockKind::Links;
    }

    static std::string linkId(std::size_t index) { return "rIdLink" + std::to_string(index + 1); }

    // Each linked run is wrapped in its own w:hyperlink. Its id is taken from the current count
    // before the push, so the first link gets rIdLink1 and the second rIdLink2, even when both
    // share a target.
    void writeRuns(pugi::xml_node paragraph, const std::vector<TextRun>& runs) {
        for (const TextRun& run : runs) {
            pugi::xml_node parent = paragraph;
            if (!run.link.empty()) {
                parent = paragraph.append_child("w:hyperlink");
                parent.append_attribute("r:id") = linkId(m_links.size()).c_str();
                parent.append_attribute("w:history") = 1;
                m_links.push_back(docx::xmlSafeText(run.link));
            }
            writeRun(parent, run);
        }
    }

    // One run; tabs and line breaks inside the text become Word's own.
    static void writeRun(pugi::xml_node parent, const TextRun& run) {
        pugi::xml_node element = parent.append_child("w:r");
        if (run.bold || !run.link.empty()) {
            pugi::xml_node look = element.append_child("w:rPr");
            if (!run.link.empty()) {
                look.append_child("w:rStyle").append_attribute("w:val") = "Hyperlink";
            }
            if (run.bold) {
                look.append_child("w:b");
                look.append_child("w:bCs");
            }
        }
        // Plain characters collect here, and each tab or line feed closes the current w:t. The
        // xml:space attribute keeps leading and trailing spaces that Word would otherwise drop.
        std::string pending;
        const auto flush = [&] {
            if (!pending.empty()) {
                pugi::xml_node text = element.append_child("w:t");
                text.append_attribute("xml:space") = "preserve";
                text.text().set(pending.c_str());
                pending.clear();
            }
        };
        for (const char c : docx::xmlSafeText(run.text)) {
            // CR is dropped while LF becomes a break, so a CR LF pair gives one w:br and not two.
            if (c == '\t' || c == '\n') {
                flush();
                element.append_child(c == '\t' ? "w:tab" : "w:br");
            } else if (c != '\r') {
                pending += c;
            }
        }
        flush();
    }

    const WordLook& m_look;
    pugi::xml_document m_document;
    pugi::xml_node m_body;
    std::vector<std::string> m_links;
};

// The package of `blocks` in the look of the resume's theme and template.
Result<std::string> docxOfBlocks(const ResumeDocument& document,
                                 const std::vector<ResumeBlock>& blocks, const std::string& title,
                                 const std::string& author) {
    // The theme and template id are read from the document. A missing member comes back empty, and
    // normalizeTheme fills in the defaults.
    const Json& layout = objectMember(document, "layout");
    const WordLook look =
        docx::wordLookOf(objectMember(document, "theme"), textMember(layout, "templateId"));
    DocumentWriter writer(look);
    for (const ResumeBlock& block : blocks) {
        writer.write(block);
    }
    const std::string documentXml = writer.finish();
    // The relationships part is built after finish. Its link list depends only on the earlier
    // write calls.
    return zipInMemory({
        {"[Content_Types].xml", docx::contentTypesXml()},
        {"_rels/.rels", docx::packageRelsXml()},
        {"word/document.xml", documentXml},
        {"word/_rels/document.xml.rels", writer.relationships()},
        {"word/styles.xml", docx::stylesXml(look, resumeLanguage(document))},
        {"word/numbering.xml", docx::numberingXml()},
        {"word/settings.xml", docx::settingsXml()},
        {"docProps/core.xml", docx::corePropertiesXml(title, author)},
    });
}

// The profile name, repaired to valid UTF-8 and trimmed. It serves both as the author and as the
// base of the title.
std::string candidateName(const ResumeDocument& document) {
    return trim(toValidUtf8(textMember(resumeProfile(document), "name")));
}

}  // namespace

// With no name, the title is "简历" and the author is left empty.
Result<std::string> resumeToDocx(const ResumeDocument& document) {
    const std::string name = candidateName(document);
    return docxOfBlocks(document, resumeBlocks(document), name.empty() ? "简历" : name, name);
}

// The title is the name followed by " · 求职信", or just "求职信" when there is no name.
Result<std::string> letterToDocx(const ResumeDocument& document) {
    const std::string name = candidateName(document);
    return docxOfBlocks(document, coverLetterBlocks(document),
                        name.empty() ? "求职信" : name + " · 求职信", name);
}

}  // namespace kestrova
