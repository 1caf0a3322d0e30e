#include "util/zip_writer.hpp"

#include <zip.h>

namespace kestrova {
namespace {

constexpr const char* kZipFailed = "无法生成压缩包";

// The bytes of a buffer source that an archive was written into.
std::string bytesOf(zip_source_t* buffer) {
    std::string bytes;
    if (zip_source_open(buffer) != 0) {
        return bytes;
    }
    zip_source_seek(buffer, 0, SEEK_END);
    bytes.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), bytes.size());
    bytes.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
    zip_source_close(buffer);
    return bytes;
}

}  // namespace

Result<std::string> zipInMemory(const std::vector<std::pair<std::string, std::string>>& parts) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (buffer == nullptr) {
        return Result<std::string>::failure(kZipFailed);
    }
    // The archive frees its source when closed; the bytes are read after that.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    bool written = archive != nullptr;
    for (const auto& [name, content] : parts) {
        if (!written) {
            break;
        }
        zip_source_t* part = zip_source_buffer(archive, content.data(), content.size(), 0);
        if (part == nullptr || zip_file_add(archive, name.c_str(), part, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(part);
            written = false;
        }
    }
    if (archive != nullptr && !written) {
        zip_discard(archive);
    } else if (archive != nullptr && zip_close(archive) != 0) {
        written = false;
    }
    std::string bytes = written ? bytesOf(buffer) : std::string();
    zip_source_free(buffer);
    zip_error_fini(&error);
    if (!written || bytes.empty()) {
        return Result<std::string>::failure(kZipFailed);
    }
    return Result<std::string>::success(std::move(bytes));
}

}  // namespace kestrova
