/*
 * Builds a zip archive in memory. It gets libzip through zipLibrary, creates an empty buffer
 * source, opens an archive on it and adds each part as a buffer source. Closing the archive writes
 * it into the buffer, and bytesOf reads it back. Any failure along the way discards the archive
 * and returns kZipFailed.
 */
#include "util/zip_writer.hpp"

#include "util/zip_library.hpp"

namespace kestrova {
namespace {

constexpr const char* kZipFailed = "无法生成压缩包";

// The bytes of a buffer source that an archive was written into.
std::string bytesOf(const ZipLibrary& zip, zip_source_t* buffer) {
    std::string bytes;
    if (zip.sourceOpen(buffer) != 0) {
        return bytes;
    }
    zip.sourceSeek(buffer, 0, SEEK_END);
    // The size comes from seeking to the end and asking for the position.
    bytes.resize(static_cast<std::size_t>(zip.sourceTell(buffer)));
    zip.sourceSeek(buffer, 0, SEEK_SET);
    const zip_int64_t read = zip.sourceRead(buffer, bytes.data(), bytes.size());
    // A failed read leaves the bytes empty, which zipInMemory treats as a failure.
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    zip.sourceClose(buffer);
    return bytes;
}

}  // namespace

Result<std::string> zipInMemory(const std::vector<std::pair<std::string, std::string>>& parts) {
    const Result<ZipLibrary>& library = zipLibrary();
    if (!library.ok()) {
        return Result<std::string>::failure(library.error());
    }
    const ZipLibrary& zip = library.value();
    zip_error_t error;
    zip.errorInit(&error);
    zip_source_t* buffer = zip.sourceBufferCreate(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        return Result<std::string>::failure(kZipFailed);
    }
    // The archive frees its source when closed; the bytes are read after that.
    zip.sourceKeep(buffer);
    zip_t* archive = zip.openFromSource(buffer, ZIP_TRUNCATE, &error);
    bool written = archive != nullptr;
    for (const auto& [name, content] : parts) {
        if (!written) {
            break;
        }
        // The last argument 0 tells libzip not to free the data, so the content is only referenced
        // and parts must outlive the close.
        zip_source_t* part = zip.sourceBuffer(archive, content.data(), content.size(), 0);
        if (part == nullptr || zip.fileAdd(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) < 0) {
            zip.sourceFree(part);
            written = false;
        }
    }
    // Discarding writes nothing, while close is the step that actually writes the archive into the
    // buffer, so it can fail too.
    if (archive != nullptr && !written) {
        zip.discard(archive);
    } else if (archive != nullptr && zip.close(archive) != 0) {
        written = false;
    }
    std::string bytes = written ? bytesOf(zip, buffer) : std::string();
    zip.sourceFree(buffer);
    zip.errorFini(&error);
    if (!written || bytes.empty()) {
        return Result<std::string>::failure(kZipFailed);
    }
    return Result<std::string>::success(std::move(bytes));
}

}  // namespace kestrova
