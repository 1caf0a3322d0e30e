#include "llm/curl_library.hpp"

#include <string>

#include <dlfcn.h>

#include "llm/llm_failure.hpp"

namespace kestrova {
namespace {

std::string missingLibraryMessage(const char* fileName, const char* reason) {
    return std::string("无法载入网络库 ") + fileName + "（" + (reason != nullptr ? reason : "") +
           "），因此无法连接模型服务。请安装 libcurl4 后重新启动 Kestrova";
}

template <typename Function>
bool readEntry(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(dlsym(library, name));
    return entry != nullptr;
}

bool readEntries(void* library, CurlLibrary& curl) {
#define KESTROVA_READ_ENTRY(member, function) &&readEntry(library, #function, curl.member)
    return true KESTROVA_CURL_ENTRIES(KESTROVA_READ_ENTRY);
#undef KESTROVA_READ_ENTRY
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
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return Result<CurlLibrary>::failure(missingLibraryMessage(fileName, dlerror()));
    }
    CurlLibrary curl;
    if (!readEntries(library, curl)) {
        const std::string message = missingLibraryMessage(fileName, dlerror());
        dlclose(library);
        return Result<CurlLibrary>::failure(message);
    }
    return Result<CurlLibrary>::success(curl);
}

const Result<CurlLibrary>& curlLibrary() {
    static const Result<CurlLibrary> library = openAndInitialise();
    return library;
}

}  // namespace kestrova
