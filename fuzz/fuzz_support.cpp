/*
 * Helpers shared by the fuzz targets. asJson parses the input and gives nothing on an error.
 * sampleArchive and sampleResume are each built once, the resume from the archive with the default
 * template and a fixed clock, so every run starts from identical documents.
 */
#include "fuzz_support.hpp"

#include "archive/file_x.hpp"
#include "archive/sample_archive.hpp"
#include "resume/resume_document.hpp"

namespace kestrova::fuzz {

std::optional<Json> asJson(const std::uint8_t* data, std::size_t size) {
    Result<Json> parsed = parseJson(asText(data, size));
    if (!parsed.ok()) {
        return std::nullopt;
    }
    return std::move(parsed).value();
}

const Json& sampleArchive() {
    // .value() relies on the embedded sample text parsing and passing validation.
    static const Json archive = validateFileX(parseJson(SAMPLE_ARCHIVE_TEXT).value()).value();
    return archive;
}

const Json& sampleResume() {
    static const Json resume = buildResumeFromFileX(
        sampleArchive(), std::string(DEFAULT_TEMPLATE_ID), nullptr, FixedClock());
    return resume;
}

}  // namespace kestrova::fuzz
