// .docx extraction of any bytes, within limits small enough to keep runs fast.
#include "fuzz_support.hpp"
#include "import/extract.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    const ExtractLimits limits{.maxFileBytes = 4 * 1024 * 1024,
                               .maxUnpackedBytes = 8 * 1024 * 1024};
    (void)extractDocumentText(fuzz::asText(data, size), ImportKind::Docx, limits);
    return 0;
}
