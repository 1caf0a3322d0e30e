#pragma once

#include <curl/curl.h>

#include "util/result.hpp"
#include "util/shared_library.hpp"

// libcurl is opened on the first model call rather than linked (util/shared_library.hpp): it
// needs twenty libraries of its own (TLS, LDAP, SSH …).
namespace kestrova {

/// The entry points of libcurl that the model client calls, each once: the member and the
/// function it is read from.
#define KESTROVA_CURL_ENTRIES(ENTRY)                   \
    ENTRY(globalInit, curl_global_init)                \
    ENTRY(easyInit, curl_easy_init)                    \
    ENTRY(easyCleanup, curl_easy_cleanup)              \
    ENTRY(easySetopt, curl_easy_setopt)                \
    ENTRY(easyGetinfo, curl_easy_getinfo)              \
    ENTRY(easyStrerror, curl_easy_strerror)            \
    ENTRY(slistAppend, curl_slist_append)              \
    ENTRY(slistFreeAll, curl_slist_free_all)           \
    ENTRY(multiInit, curl_multi_init)                  \
    ENTRY(multiCleanup, curl_multi_cleanup)            \
    ENTRY(multiAddHandle, curl_multi_add_handle)       \
    ENTRY(multiRemoveHandle, curl_multi_remove_handle) \
    ENTRY(multiPerform, curl_multi_perform)            \
    ENTRY(multiInfoRead, curl_multi_info_read)         \
    ENTRY(multiPoll, curl_multi_poll)

struct CurlLibrary {
    KESTROVA_CURL_ENTRIES(KESTROVA_LIBRARY_MEMBER)
};

/// The file name the system's libcurl goes by (its soname).
inline constexpr const char* CURL_LIBRARY_NAME = "libcurl.so.4";

/// Opens the library `fileName` and reads every entry point; fails with the user's text when
/// the library is missing or lacks one of them. The library stays loaded.
Result<CurlLibrary> openCurlLibrary(const char* fileName);

/// The system's libcurl, opened and initialised (curl_global_init) once, on first use, by
/// whichever thread gets here first.
const Result<CurlLibrary>& curlLibrary();

}  // namespace kestrova
