#include "llm/curl_library.hpp"

#include <string>

#include "llm/llm_failure.hpp"

namespace kestrova {
namespace {

constexpr LibraryRole kCurlRole{"网络库", "无法连接模型服务",
                                "请安装 libcurl4 后重新启动 Kestrova"};

bool readEntries(void* library, CurlLibrary& table) {
    return true KESTROVA_CURL_ENTRIES(KESTROVA_READ_LIBRARY_ENTRY);
}

Result<CurlLibrary> openAndInitialise() {
    Result<CurlLibrary> opened = openCurlLibrary(CURL_LIBRARY_NAME);
    if (!opened.ok()) {
        return opened;
    }
    // Once per process, before any other call; curl_global_cleanup is never called: worker
    // threads may still hold handles while the program exits.
    const CURLcode init = opened.value().globalInit(CURL_GLOBAL_DEFAULT);
    if (init != CURLE_OK) {
        return Result<CurlLibrary>::failure(
            transportMessage(init, opened.value().easyStrerror(init)));
    }
    return opened;
}

}  // namespace

Result<CurlLibrary> openCurlLibrary(const char* fileName) {
    return openSharedLibrary<CurlLibrary>(fileName, readEntries, kCurlRole);
}

const Result<CurlLibrary>& curlLibrary() {
    static const Result<CurlLibrary> library = openAndInitialise();
    return library;
}

}  // namespace kestrova
