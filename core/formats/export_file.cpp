/*
 * Turns a name into a file-name stem. It decodes the name as UTF-8, drops control characters and
 * the forbidden ASCII set, collapses each space run to one space, and cuts the result to 80 UTF-16
 * units, falling back to "简历".
 */
#include "formats/export_file.hpp"

#include "util/text.hpp"

namespace kestrova {

std::string exportFileStem(std::string_view name) {
    static constexpr std::string_view kForbidden = "<>:\"/\\|?*";
    constexpr std::size_t kMaxUnits = 80;
    const std::string valid = toValidUtf8(trim(name));
    std::string stem;
    bool inSpace = false;
    for (std::size_t at = 0; at < valid.size();) {
        const Utf8Step step = decodeUtf8(valid, at);
        at += step.length;
        const char32_t c = step.codePoint;
        if (c < 0x20 ||
            (c < 0x80 && kForbidden.find(static_cast<char>(c)) != std::string_view::npos)) {
            continue;
        }
        if (isUnicodeSpace(c)) {
            inSpace = true;
            continue;
        }
        // A space is written only before the next kept character. Before the cut, the stem
        // therefore never starts or ends with one.
        if (inSpace && !stem.empty()) {
            stem += ' ';
        }
        inSpace = false;
        appendUtf8(stem, c);
    }
    stem = utf16Cut(stem, kMaxUnits);
    return stem.empty() ? "简历" : stem;
}

}  // namespace kestrova
