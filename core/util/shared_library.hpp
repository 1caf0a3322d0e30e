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

/// Opens the library `fileName` and reads its entry points with `readEntries`. Fails with
/// `message(fileName, reason)` when the library is missing or lacks an entry point. The
/// library stays loaded.
template <typename Table>
Result<Table> openSharedLibrary(const char* fileName, bool (*readEntries)(void*, Table&),
                                std::string (*message)(const char* fileName, const char* reason)) {
    void* library = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* reason = dlerror();
        return Result<Table>::failure(message(fileName, reason != nullptr ? reason : ""));
    }
    Table table;
    if (!readEntries(library, table)) {
        const char* reason = dlerror();
        const std::string text = message(fileName, reason != nullptr ? reason : "");
        dlclose(library);
        return Result<Table>::failure(text);
    }
    return Result<Table>::success(table);
}

}  // namespace kestrova
