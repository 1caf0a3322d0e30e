/*
 * Binds libzip at run time: openZipLibrary hands readEntries and the user-facing role text to
 * openSharedLibrary, and zipLibrary keeps one result for the whole process.
 */
#include "util/zip_library.hpp"

#include <string>

namespace kestrova {
namespace {

constexpr LibraryRole kZipRole{"压缩库", "无法读写 Word (.docx) 文档",
                               "请安装 libzip4 后重新启动 Kestrova"};

bool readEntries(void* library, ZipLibrary& table) {
    return true KESTROVA_ZIP_ENTRIES(KESTROVA_READ_LIBRARY_ENTRY);
}

}  // namespace

Result<ZipLibrary> openZipLibrary(const char* fileName) {
    return openSharedLibrary<ZipLibrary>(fileName, readEntries, kZipRole);
}

const Result<ZipLibrary>& zipLibrary() {
    // A function-local static starts once even when threads race to it. A failure is kept as well,
    // so a missing library is not retried during this run.
    static const Result<ZipLibrary> library = openZipLibrary(ZIP_LIBRARY_NAME);
    return library;
}

}  // namespace kestrova
