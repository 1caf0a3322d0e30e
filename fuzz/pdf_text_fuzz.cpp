// PDF extraction of any bytes, within the program's own budgets.
#include "fuzz_support.hpp"
#include "import/extract.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrova;
    (void)extractDocumentText(fuzz::asText(data, size), ImportKind::Pdf);
    return 0;
}
