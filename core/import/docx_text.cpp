#include "import/docx_text.hpp"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "import/extract.hpp"
#include "util/zip_library.hpp"

namespace kestrova::import_text {
namespace {

constexpr const char* kDamaged = "the file is damaged or is not a Word (.docx) document";
constexpr const char* kTooLarge = "the Word document is too large once unpacked";

constexpr std::string_view kWordNamespaces[] = {
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main",
    "http://purl.oclc.org/ooxml/wordprocessingml/main",  // ISO strict
};
constexpr std::string_view kCompatibilityNamespace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::size_t kReadChunk = 64 * 1024;

// ---- The package: a zip archive whose parts are read within one budget of bytes. ----

struct ZipDiscard {
    const ZipLibrary* zip;
    void operator()(zip_t* archive) const { zip->discard(archive); }
};
struct ZipFileClose {
    const ZipLibrary* zip;
    void operator()(zip_file_t* file) const { zip->fclose(file); }
};

std::unique_ptr<zip_t, ZipDiscard> openZip(const ZipLibrary& zip, std::string_view bytes) {
    zip_error_t error;
    zip.errorInit(&error);
    zip_source_t* source = zip.sourceBufferCreate(bytes.data(), bytes.size(), 0, &error);
    zip_t* archive = source ? zip.openFromSource(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive) {
        zip.sourceFree(source);
    }
    zip.errorFini(&error);
    return std::unique_ptr<zip_t, ZipDiscard>(archive, ZipDiscard{&zip});
}

class PartReader {
public:
    PartReader(const ZipLibrary& zip, zip_t* archive, std::size_t budget,
               const std::atomic<bool>* stop)
        : m_zip(zip), m_archive(archive), m_budget(budget), m_stop(stop) {}

    bool has(const std::string& name) const { return indexOf(name) >= 0; }

    // The part's bytes. Refuses a part whose declared size exceeds what is left of the
    // budget, and stops reading as soon as the bytes actually unpacked exceed it, so that
    // a size field that lies cannot make it allocate more.
    Result<std::string> read(const std::string& name) {
        const zip_int64_t index = indexOf(name);
        zip_stat_t stat;
        m_zip.statInit(&stat);
        if (index < 0 || m_zip.statIndex(m_archive, index, 0, &stat) != 0) {
            return Result<std::string>::failure(kDamaged);
        }
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size > m_budget) {
            return Result<std::string>::failure(kTooLarge);
        }
        const std::unique_ptr<zip_file_t, ZipFileClose> file(m_zip.fopenIndex(m_archive, index, 0),
                                                             ZipFileClose{&m_zip});
        if (!file) {
            return Result<std::string>::failure(kDamaged);
        }
        std::string bytes;
        bytes.reserve((stat.valid & ZIP_STAT_SIZE) ? stat.size : 0);
        for (;;) {
            if (stopped()) {
                return Result<std::string>::failure(EXTRACTION_STOPPED);
            }
            const std::size_t used = bytes.size();
            // One byte past the budget is enough to know that it is exceeded.
            const std::size_t wanted = std::min(kReadChunk, m_budget + 1 - used);
            bytes.resize(used + wanted);
            const zip_int64_t count = m_zip.fread(file.get(), bytes.data() + used, wanted);
            if (count < 0) {
                return Result<std::string>::failure(kDamaged);
            }
            bytes.resize(used + static_cast<std::size_t>(count));
            if (bytes.size() > m_budget) {
                return Result<std::string>::failure(kTooLarge);
            }
            if (count == 0) {
                break;
            }
        }
        m_budget -= bytes.size();
        return Result<std::string>::success(std::move(bytes));
    }

    bool stopped() const { return m_stop != nullptr && m_stop->load(); }

private:
    zip_int64_t indexOf(const std::string& name) const {
        // Part names of a package compare without regard to case.
        return m_zip.nameLocate(m_archive, name.c_str(), ZIP_FL_NOCASE);
    }

    const ZipLibrary& m_zip;
    zip_t* m_archive;
    std::size_t m_budget;
    const std::atomic<bool>* m_stop;
};

std::string_view localName(std::string_view name) {
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The main document's part name as the package relationships give it, if they do.
std::optional<std::string> mainDocumentTarget(std::string& relationshipsXml) {
    pugi::xml_document relationships;
    if (!relationships.load_buffer_inplace(relationshipsXml.data(), relationshipsXml.size())) {
        return std::nullopt;
    }
    for (const pugi::xml_node relationship : relationships.document_element().children()) {
        const std::string_view type = relationship.attribute("Type").value();
        if (localName(relationship.name()) == "Relationship" && type.ends_with("/officeDocument")) {
            std::string_view target = relationship.attribute("Target").value();
            if (target.starts_with('/')) {
                target.remove_prefix(1);
            }
            return std::string(target);
        }
    }
    return std::nullopt;
}

// ---- The body: a walk over the document's elements in order. ----

enum class Role {
    Container,         // its children are read
    Ignored,           // neither it nor its children give text
    Text,              // w:t
    Tab,               // w:tab, w:ptab
    LineBreak,         // w:br, w:cr
    NoBreakHyphen,     // w:noBreakHyphen
    SoftHyphen,        // w:softHyphen
    Paragraph,         // w:p
    TextBox,           // w:txbxContent
    TableRow,          // w:tr, left out when deleted
    AlternateChoice,   // mc:Choice
    AlternateFallback  // mc:Fallback
};

Role wordRole(std::string_view local) {
    static const std::unordered_map<std::string_view, Role> roles = {
        {"t", Role::Text},
        {"tab", Role::Tab},
        {"ptab", Role::Tab},
        {"br", Role::LineBreak},
        {"cr", Role::LineBreak},
        {"noBreakHyphen", Role::NoBreakHyphen},
        {"softHyphen", Role::SoftHyphen},
        {"p", Role::Paragraph},
        {"txbxContent", Role::TextBox},
        {"tr", Role::TableRow},
        // Deleted and moved-away text, and the reading aid above ruby text.
        {"del", Role::Ignored},
        {"moveFrom", Role::Ignored},
        {"rt", Role::Ignored},
    };
    // Property containers (w:pPr, w:rPr, w:sectPr, w:tblPr…) hold tab stops and revision
    // marks, never text.
    if (local.ends_with("Pr")) {
        return Role::Ignored;
    }
    const auto found = roles.find(local);
    return found == roles.end() ? Role::Container : found->second;
}

// The prefix (with its colon) under which the document's root declares one of `uris`.
std::optional<std::string> prefixOf(pugi::xml_node root,
                                    std::initializer_list<std::string_view> uris) {
    for (const pugi::xml_attribute attribute : root.attributes()) {
        const std::string_view name = attribute.name();
        if (std::find(uris.begin(), uris.end(), attribute.value()) == uris.end()) {
            continue;
        }
        if (name == "xmlns") {
            return std::string();
        }
        if (name.starts_with("xmlns:")) {
            return std::string(name.substr(6)) + ':';
        }
    }
    return std::nullopt;
}

// Reads the body's elements in document order, without recursion (a hostile file may
// nest deeply). Text boxes are read where they stand but placed after the paragraph
// that anchors them, so that they never split its sentence.
class BodyText {
public:
    explicit BodyText(pugi::xml_node root)
        : m_word(prefixOf(root, {kWordNamespaces[0], kWordNamespaces[1]}).value_or("w:")),
          m_compatibility(prefixOf(root, {kCompatibilityNamespace}).value_or("mc:")) {}

    const std::string& word() const { return m_word; }

    std::string read(pugi::xml_node body) {
        m_frames.assign(1, Frame{Role::Container, {}, {}});
        pugi::xml_node node = body.first_child();
        while (node) {
            if (enter(node) && node.first_child()) {
                node = node.first_child();
                continue;
            }
            while (node != body) {
                leave(node);
                if (node.next_sibling()) {
                    node = node.next_sibling();
                    break;
                }
                node = node.parent();
            }
            if (node == body) {
                break;
            }
        }
        return std::move(m_frames.front().text);
    }

private:
    // The text of the body, or of a paragraph or text box still open.
    struct Frame {
        Role role;
        std::string text;
        std::string anchoredBoxes;  // a paragraph's text boxes, placed after it
    };

    Role roleOf(pugi::xml_node node) const {
        if (node.type() != pugi::node_element) {
            return Role::Ignored;
        }
        const std::string_view name = node.name();
        const std::size_t colon = name.find(':');
        const std::string_view prefix =
            colon == std::string_view::npos ? std::string_view() : name.substr(0, colon + 1);
        const std::string_view local = name.substr(prefix.size());
        if (prefix == m_word) {
            return wordRole(local);
        }
        if (prefix == m_compatibility) {
            return local == "Choice"     ? Role::AlternateChoice
                   : local == "Fallback" ? Role::AlternateFallback
                                         : Role::Container;
        }
        return Role::Container;  // drawing and VML wrappers around text boxes
    }

    // Emits what the element stands for; true when its children are to be read.
    bool enter(pugi::xml_node node) {
        std::string& text = m_frames.back().text;
        const Role role = roleOf(node);
        switch (role) {
            case Role::Text:
                text += node.text().get();
                return false;
            case Role::Tab:
                text += '\t';
                return false;
            case Role::LineBreak:
                text += '\n';
                return false;
            case Role::NoBreakHyphen:
                text += "\u2011";
                return false;
            case Role::SoftHyphen:
                text += "\u00AD";
                return false;
            case Role::Ignored:
                return false;
            case Role::Paragraph:
            case Role::TextBox:
                m_frames.push_back(Frame{role, {}, {}});
                return true;
            case Role::TableRow:
                return !child(child(node, "trPr"), "del");
            case Role::AlternateChoice:
                // The first choice is read; the other choices and the fallback repeat the
                // same content in other forms.
                return !node.previous_sibling(node.name());
            case Role::AlternateFallback:
                return !node.parent().child((m_compatibility + "Choice").c_str());
            case Role::Container:
                return true;
        }
        return true;
    }

    void leave(pugi::xml_node node) {
        const Role role = roleOf(node);
        if (role != Role::Paragraph && role != Role::TextBox) {
            return;
        }
        Frame closed = std::move(m_frames.back());
        m_frames.pop_back();
        if (role == Role::TextBox) {
            Frame* anchor = anchoringParagraph();
            (anchor ? anchor->anchoredBoxes : m_frames.back().text) += closed.text;
            return;
        }
        std::string& text = m_frames.back().text;
        text += closed.text;
        // A paragraph whose mark was deleted runs on into the next one.
        if (!child(child(child(node, "pPr"), "rPr"), "del")) {
            text += "\n\n";
        }
        text += closed.anchoredBoxes;
    }

    // The innermost open paragraph, if any.
    Frame* anchoringParagraph() {
        for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame) {
            if (frame->role == Role::Paragraph) {
                return &*frame;
            }
        }
        return nullptr;
    }

    pugi::xml_node child(pugi::xml_node node, std::string_view local) const {
        return node.child((m_word + std::string(local)).c_str());
    }

    std::string m_word;
    std::string m_compatibility;
    std::vector<Frame> m_frames;
};

Result<std::string> bodyText(std::string& documentXml) {
    pugi::xml_document document;
    // Single white-space text keeps runs such as <w:t xml:space="preserve"> </w:t>.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    if (!document.load_buffer_inplace(documentXml.data(), documentXml.size(), options)) {
        return Result<std::string>::failure(kDamaged);
    }
    const pugi::xml_node root = document.document_element();
    BodyText reader(root);
    const pugi::xml_node body = root.child((reader.word() + "body").c_str());
    if (!body) {
        return Result<std::string>::failure(kDamaged);
    }
    return Result<std::string>::success(reader.read(body));
}

}  // namespace

Result<std::string> readDocxText(std::string_view bytes, std::size_t maxUnpackedBytes,
                                 const std::atomic<bool>* stop) {
    const Result<ZipLibrary>& zip = zipLibrary();
    if (!zip.ok()) {
        return Result<std::string>::failure(zip.error());
    }
    const auto archive = openZip(zip.value(), bytes);
    if (!archive) {
        return Result<std::string>::failure(kDamaged);
    }
    PartReader parts(zip.value(), archive.get(), maxUnpackedBytes, stop);
    std::string documentPart = "word/document.xml";
    if (parts.has("_rels/.rels")) {
        Result<std::string> relationships = parts.read("_rels/.rels");
        if (!relationships.ok()) {
            return relationships;
        }
        const std::optional<std::string> target = mainDocumentTarget(relationships.value());
        if (target && parts.has(*target)) {
            documentPart = *target;
        }
    }
    Result<std::string> documentXml = parts.read(documentPart);
    if (!documentXml.ok()) {
        return documentXml;
    }
    Result<std::string> text = bodyText(documentXml.value());
    if (parts.stopped()) {
        return Result<std::string>::failure(EXTRACTION_STOPPED);
    }
    return text;
}

}  // namespace kestrova::import_text
