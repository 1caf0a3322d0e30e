#pragma once

#include <string>
#include <string_view>

// The rules that shape extracted text, shared by the PDF and .docx readers.
namespace kestrova::import_text {

/// Appends a PDF page to `text` as one line: a line break before it unless it is the first
/// page, and each of the page's own line breaks turned into a space.
void appendPageLine(std::string& text, std::string_view pageText, bool firstPage);

/// Replaces every run of white space that ends in a line break (it may hold further line
/// breaks) by one line break; white space after the run's last line break stays.
std::string foldLineEnds(std::string_view text);

/// The Latin ligature characters U+FB00–U+FB06 (ﬀ ﬁ ﬂ ﬃ ﬄ ﬅ ﬆ) written as their letters.
std::string expandLigatures(std::string_view text);

}  // namespace kestrova::import_text
