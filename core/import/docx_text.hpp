#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <string_view>

#include "util/result.hpp"

namespace kestrova::import_text {

/// The plain text of a .docx given as bytes: the main document's runs in document order,
/// each paragraph followed by two line breaks; not yet trimmed. Refuses a damaged or
/// non-.docx file, and one whose parts read unpack to more than `maxUnpackedBytes`. `stop`,
/// once set, ends the reading between two unpacked chunks with EXTRACTION_STOPPED.
Result<std::string> readDocxText(std::string_view bytes, std::size_t maxUnpackedBytes,
                                 const std::atomic<bool>* stop = nullptr);

}  // namespace kestrova::import_text
