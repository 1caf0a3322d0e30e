#include "import_fixtures.hpp"

#include <algorithm>
#include <cstdio>

#include <zlib.h>

#include "util/zip_writer.hpp"

namespace kestrova::test {
namespace {

std::string pageContent(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return {};
    }
    std::string content = "BT /F1 12 Tf 14 TL 72 720 Td";
    for (const std::string& line : lines) {
        content += " (" + line + ") Tj T*";
    }
    return content + " ET";
}

// Numbers objects from 1, writes them with a cross-reference table and the trailer.
class PdfWriter {
public:
    int add(std::string body) {
        m_objects.push_back(std::move(body));
        return static_cast<int>(m_objects.size());
    }
    void set(int number, std::string body) { m_objects[number - 1] = std::move(body); }

    std::string finish() const {
        std::string pdf = "%PDF-1.4\n";
        std::vector<std::size_t> offsets;
        for (std::size_t index = 0; index < m_objects.size(); ++index) {
            offsets.push_back(pdf.size());
            pdf += std::to_string(index + 1) + " 0 obj\n" + m_objects[index] + "\nendobj\n";
        }
        const std::size_t xref = pdf.size();
        pdf += "xref\n0 " + std::to_string(m_objects.size() + 1) + "\n0000000000 65535 f \n";
        for (const std::size_t offset : offsets) {
            char entry[21];
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
            pdf += entry;
        }
        pdf += "trailer\n<< /Size " + std::to_string(m_objects.size() + 1) +
               " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return pdf;
    }

private:
    std::vector<std::string> m_objects;
};

std::string stream(std::string_view data) {
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + std::string(data) +
           "\nendstream";
}

}  // namespace

std::string makePdf(const std::vector<std::vector<std::string>>& pages,
                    std::string_view toUnicodeCMap) {
    PdfWriter writer;
    writer.add("<< /Type /Catalog /Pages 2 0 R >>");
    const int pageTree = writer.add("");  // number 2, filled in once the pages are known
    std::string font = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica";
    if (!toUnicodeCMap.empty()) {
        font += " /ToUnicode " + std::to_string(writer.add(stream(toUnicodeCMap))) + " 0 R";
    }
    const int fontObject = writer.add(font + " >>");
    std::string kids;
    for (const std::vector<std::string>& lines : pages) {
        const int content = writer.add(stream(pageContent(lines)));
        kids += std::to_string(writer.add(
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
                    "<< /F1 " +
                    std::to_string(fontObject) + " 0 R >> >> /Contents " + std::to_string(content) +
                    " 0 R >>")) +
                " 0 R ";
    }
    writer.set(pageTree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                             std::to_string(pages.size()) + " >>");
    return writer.finish();
}

std::string makeDeflatedPagePdf(std::string_view operators, std::size_t repeats) {
    z_stream deflater{};
    if (deflateInit(&deflater, Z_BEST_SPEED) != Z_OK) {
        throw std::runtime_error("makeDeflatedPagePdf: zlib refused to start");
    }
    // Many copies per call keep the number of calls small.
    std::string chunk;
    const std::size_t perChunk = std::max<std::size_t>(1, (1 << 20) / (operators.size() + 1));
    for (std::size_t i = 0; i < perChunk; ++i) {
        chunk.append(operators).append("\n");
    }
    std::string packed;
    char out[1 << 16];
    const auto pump = [&](int flush) {
        do {
            deflater.next_out = reinterpret_cast<Bytef*>(out);
            deflater.avail_out = sizeof out;
            deflate(&deflater, flush);
            packed.append(out, sizeof out - deflater.avail_out);
        } while (deflater.avail_out == 0);
    };
    for (std::size_t done = 0; done < repeats; done += perChunk) {
        const std::size_t copies = std::min(perChunk, repeats - done);
        deflater.next_in = reinterpret_cast<Bytef*>(chunk.data());
        deflater.avail_in = static_cast<uInt>(copies * (operators.size() + 1));
        pump(Z_NO_FLUSH);
    }
    pump(Z_FINISH);
    deflateEnd(&deflater);

    PdfWriter writer;
    writer.add("<< /Type /Catalog /Pages 2 0 R >>");
    writer.add("<< /Type /Pages /Kids [5 0 R] /Count 1 >>");
    writer.add("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    writer.add("<< /Length " + std::to_string(packed.size()) +
               " /Filter /FlateDecode >>\nstream\n" + packed + "\nendstream");
    writer.add(
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font "
        "<< /F1 3 0 R >> >> /Contents 4 0 R >>");
    return writer.finish();
}

std::string makeZip(const std::vector<std::pair<std::string, std::string>>& parts) {
    return zipInMemory(parts).value();
}

std::string withDeclaredSize(std::string zip, std::string_view name, std::uint32_t declaredSize) {
    const auto readShort = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    const auto writeLong = [&](std::size_t at) {
        for (int byte = 0; byte < 4; ++byte) {
            zip[at + byte] = static_cast<char>((declaredSize >> (8 * byte)) & 0xFF);
        }
    };
    // Local header: name length at 26, size at 22, name at 30. Central header: name length
    // at 28, size at 24, name at 46.
    struct Header {
        std::string_view signature;
        std::size_t nameLength, size, nameStart;
    };
    for (const Header header :
         {Header{"PK\x03\x04", 26, 22, 30}, Header{"PK\x01\x02", 28, 24, 46}}) {
        for (std::size_t at = zip.find(header.signature); at != std::string::npos;
             at = zip.find(header.signature, at + 1)) {
            if (zip.compare(at + header.nameStart, readShort(at + header.nameLength), name) == 0) {
                writeLong(at + header.size);
            }
        }
    }
    return zip;
}

std::string documentXml(std::string_view bodyXml) {
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
           R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
           R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")"
           R"( xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing")"
           R"( xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
           R"( xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape")"
           R"( xmlns:v="urn:schemas-microsoft-com:vml"><w:body>)" +
           std::string(bodyXml) + "</w:body></w:document>";
}

std::string makeDocx(std::string_view bodyXml) {
    const std::string contentTypes =
        R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
        R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
        R"(<Default Extension="xml" ContentType="application/xml"/>)"
        R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)";
    const std::string relationships =
        R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)";
    return makeZip({{"[Content_Types].xml", contentTypes},
                    {"_rels/.rels", relationships},
                    {"word/document.xml", documentXml(bodyXml)}});
}

}  // namespace kestrova::test
