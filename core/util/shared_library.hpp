#pragma once

#include <string>

#include <dlfcn.h>

#include "util/result.hpp"

// System libraries opened on first use rather than linked. A linked library, and every
// library it needs in turn, is loaded and relocated at each start of the program; one that
// serves a single feature (the model service, Word documents) is opened when that feature
// is first used.
//
// Such a library's entry points are listed once, in an X-macro of (member, function) pairs,
// from which its table's members and their reading both come:
//
//   #define FOO_ENTRIES(ENTRY) ENTRY(open, foo_open) ENTRY(close, foo_close)
//   struct FooLibrary { FOO_ENTRIES(KESTROVA_LIBRARY_MEMBER) };
//   bool readFooEntries(void* library, FooLibrary& table) {
//       return true FOO_ENTRIES(KESTROVA_READ_LIBRARY_ENTRY);
//   }
namespace kestrova {

#define KESTROVA_LIBRARY_MEMBER(member, function) decltype(&function) member = nullptr;
#define KESTROVA_READ_LIBRARY_ENTRY(member, function) \
    &&::kestrova::readLibraryEntry(library, #function, table.member)

/// Reads the entry point `name` of the opened `library`; false when the library lacks it.
template <typename Function>
bool readLibraryEntry(void* library, const char* name, Function& entry) {
    entry = reinterpret_cast<Function>(dlsym(library, name));
    return entry != nullptr;
}

/// What a library is to the user, for the text that says it did not load: "无法载入{kind}
/// {file}（{reason}），因此{loss}。{remedy}".
struct LibraryRole {
    const char* kind;    ///< "网络库"
    const char* loss;    ///< "无法连接模型服务"
    const char* remedy;  ///< "请安装 libcurl4 后重新启动 Kestrova"
};

/// The text for a library that did not load.
inline std::string libraryNotLoadedMessage(const LibraryRole& role, const char* fileName,
                                           const char* reason) {
    return std::string("无法载入") + role.kind + " " + fileName + "（" +
           (reason != nullptr ? reason : "") + "），因此" + role.loss + "。" + role.remedy;
}

/// Opens the library `fileName` and reads its entry points with `readEntries`. Fails with
/// libraryNotLoadedMessage when the library is missing or lacks an entry point. The library
/// stays loaded.
template <typename Table>
Result<Table> openSharedLibrary(const char* fileName, bool (*readEntries)(void*, Table&),
                                const LibraryRole& role) {
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return Result<Table>::failure(libraryNotLoadedMessage(role, fileName, dlerror()));
    }
    Table table;
    if (!readEntries(library, table)) {
        const std::string text = libraryNotLoadedMessage(role, fileName, dlerror());
        dlclose(library);
        return Result<Table>::failure(text);
    }
    return Result<Table>::success(table);
}

}  // namespace kestrova
