#pragma once

#include <zip.h>

#include "util/result.hpp"
#include "util/shared_library.hpp"

// libzip is opened when a Word document is first read or written rather than linked
// (util/shared_library.hpp): it brings OpenSSL, whose relocation alone costs each start more
// than a megabyte.
namespace kestrova {

/// The entry points of libzip that the Word reader and writer call.
#define KESTROVA_ZIP_ENTRIES(ENTRY)                     \
    ENTRY(errorInit, zip_error_init)                    \
    ENTRY(errorFini, zip_error_fini)                    \
    ENTRY(sourceBufferCreate, zip_source_buffer_create) \
    ENTRY(sourceBuffer, zip_source_buffer)              \
    ENTRY(sourceKeep, zip_source_keep)                  \
    ENTRY(sourceFree, zip_source_free)                  \
    ENTRY(sourceOpen, zip_source_open)                  \
    ENTRY(sourceSeek, zip_source_seek)                  \
    ENTRY(sourceTell, zip_source_tell)                  \
    ENTRY(sourceRead, zip_source_read)                  \
    ENTRY(sourceClose, zip_source_close)                \
    ENTRY(openFromSource, zip_open_from_source)         \
    ENTRY(fileAdd, zip_file_add)                        \
    ENTRY(close, zip_close)                             \
    ENTRY(discard, zip_discard)                         \
    ENTRY(nameLocate, zip_name_locate)                  \
    ENTRY(statInit, zip_stat_init)                      \
    ENTRY(statIndex, zip_stat_index)                    \
    ENTRY(fopenIndex, zip_fopen_index)                  \
    ENTRY(fread, zip_fread)                             \
    ENTRY(fclose, zip_fclose)

struct ZipLibrary {
    KESTROVA_ZIP_ENTRIES(KESTROVA_LIBRARY_MEMBER)
};

/// The file name the system's libzip goes by (its soname).
inline constexpr const char* ZIP_LIBRARY_NAME = "libzip.so.4";

/// Opens the library `fileName` and reads every entry point; fails with the user's text when
/// the library is missing or lacks one of them.
Result<ZipLibrary> openZipLibrary(const char* fileName);

/// The system's libzip, opened once, on first use, by whichever thread gets here first.
const Result<ZipLibrary>& zipLibrary();

}  // namespace kestrova
