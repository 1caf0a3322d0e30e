/*
 * Opens the PDF module as a shared library and hands out its table of entry points. The entry list
 * is expanded both into PdfModule's members and into readEntries. pdfLibrary opens the module
 * once, preferring the copy under lib/kestrova next to the program's bin folder, and otherwise
 * passes the bare module name to the loader.
 */
#include "pdf/pdf_library.hpp"

#include <system_error>

#include "util/shared_library.hpp"

namespace kestrova {
namespace {

// "无法载入 PDF 模块 …": a space sets the Latin word apart.
constexpr LibraryRole kPdfModuleRole{" PDF 模块", "无法读取或检查 PDF 文件", "请重新安装 Kestrova"};

#define KESTROVA_PDF_ENTRIES(ENTRY) ENTRY(table, kestrova_pdf_library)

struct PdfModule {
    KESTROVA_PDF_ENTRIES(KESTROVA_LIBRARY_MEMBER)
};

bool readEntries(void* library, PdfModule& table) {
    return true KESTROVA_PDF_ENTRIES(KESTROVA_READ_LIBRARY_ENTRY);
}

// bin/kestrova → lib/kestrova/, in the installed program and in the build tree alike.
std::string installedModuleFile() {
    std::error_code error;
    // /proc/self/exe exists only on Linux. On failure the empty result makes the caller fall back
    // to the bare module name.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path beside =
        program.parent_path().parent_path() / "lib" / "kestrova" / PDF_MODULE_NAME;
    return std::filesystem::is_regular_file(beside, error) ? beside.string() : std::string();
}

Result<const PdfLibrary*> openInstalledPdfLibrary() {
    const std::string installed = installedModuleFile();
    // An empty path means no installed copy, so the loader searches for the name itself.
    return openPdfLibrary(installed.empty() ? PDF_MODULE_NAME : installed.c_str());
}

}  // namespace

Result<const PdfLibrary*> openPdfLibrary(const char* fileName) {
    const Result<PdfModule> module =
        openSharedLibrary<PdfModule>(fileName, readEntries, kPdfModuleRole);
    if (!module.ok()) {
        return Result<const PdfLibrary*>::failure(module.error());
    }
    return Result<const PdfLibrary*>::success(module.value().table());
}

const Result<const PdfLibrary*>& pdfLibrary() {
    // A function-local static is initialized once even under concurrent calls. A failure is kept
    // as well, so later calls do not try to open the module again.
    static const Result<const PdfLibrary*> library = openInstalledPdfLibrary();
    return library;
}

}  // namespace kestrova
