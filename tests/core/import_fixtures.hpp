#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Small PDF and .docx files made at run time for the extraction tests.
namespace kestrova::test {

/// A PDF with one page per entry; each page shows its lines (PDF literal-string content,
/// already escaped) one under another in Helvetica, and an empty entry is a page without
/// text. `toUnicodeCMap`, when given, becomes the font's ToUnicode map.
std::string makePdf(const std::vector<std::vector<std::string>>& pages,
                    std::string_view toUnicodeCMap = {});

/// A one-page PDF whose content stream is `operators` written `repeats` times, deflated: a
/// compression bomb when the repeats are many (1 GiB of operators packs into about 1 MiB).
/// The content is compressed as it is made, so the bomb never exists unpacked here.
std::string makeDeflatedPagePdf(std::string_view operators, std::size_t repeats);

/// A zip archive holding `parts` (name, content) in order, deflated.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& parts);

/// `zip` with the unpacked size that its local and central headers declare for the part
/// `name` replaced by `declaredSize`: a size field that lies.
std::string withDeclaredSize(std::string zip, std::string_view name, std::uint32_t declaredSize);

/// A word/document.xml whose body is `bodyXml`, with the usual namespaces declared (w, r,
/// mc, wp, a, wps, v).
std::string documentXml(std::string_view bodyXml);

/// A .docx package: content types, package relationships and documentXml(bodyXml).
std::string makeDocx(std::string_view bodyXml);

}  // namespace kestrova::test
