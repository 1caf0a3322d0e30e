#pragma once

#include <curl/curl.h>

#include "util/result.hpp"

// libcurl is opened on the first model call rather than linked: linked, it and the twenty
// libraries it needs (TLS, LDAP, SSH …) would load and initialise at every start of the
// program, for a feature used later if at all.
namespace kestrova {

/// The entry points of libcurl that the model client calls.
struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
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
