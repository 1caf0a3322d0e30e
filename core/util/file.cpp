// The one place in the core that talks to the operating system's file calls (POSIX here);
// a port to another system replaces this file only.
#include "util/file.hpp"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/uuid.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Leaves room in the temporary file's name for its decorations: a target name near the
// file system's 255-byte limit (80 Chinese characters take 240 bytes) must still work.
constexpr std::size_t kMaxNameBytesInTemporary = 100;

std::string describe(std::string_view action, const fs::path& path, int errorNumber) {
    return std::string(action) + " \"" + path.string() +
           "\": " + std::generic_category().message(errorNumber);
}

// The target's name cut to a byte limit without splitting a UTF-8 sequence.
std::string shortenedName(const std::string& name) {
    std::size_t length = std::min(name.size(), kMaxNameBytesInTemporary);
    while (length > 0 && length < name.size() &&
           (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
        --length;
    }
    return name.substr(0, length);
}

// A dot name with a random part: hidden, and never the name of a file the user made.
fs::path temporaryPathFor(const fs::path& target) {
    const fs::path name =
        "." + shortenedName(target.filename().string()) + "." + randomUuid() + ".tmp";
    return target.has_parent_path() ? target.parent_path() / name : name;
}

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno != EINTR) {
            return false;
        }
        if (written > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    return true;
}

bool copyPermissionsOf(const fs::path& target, int descriptor) {
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode)) {
        return true;  // a new file keeps the default permissions it was created with
    }
    return ::fchmod(descriptor, existing.st_mode & 07777) == 0;
}

// Fills the open temporary file, flushes it to disk, closes it and renames it over the
// target. Returns 0 or the error number of the first step that failed.
int fillAndReplace(int descriptor, const fs::path& temporary, const fs::path& target,
                   std::string_view bytes) {
    int error = 0;
    if (!writeAll(descriptor, bytes) || !copyPermissionsOf(target, descriptor) ||
        ::fsync(descriptor) != 0) {
        error = errno;
    }
    if (::close(descriptor) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    return error;
}

// Makes the rename itself durable. Best effort: the new content is already in place, and
// some file systems refuse to sync a folder.
void syncFolderOf(const fs::path& target) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

}  // namespace

Result<void> writeFileAtomic(const fs::path& path, std::string_view bytes) {
    const fs::path temporary = temporaryPathFor(path);
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return Result<void>::failure(describe("cannot write", path, errno));
    }
    const int error = fillAndReplace(descriptor, temporary, path, bytes);
    if (error != 0) {
        ::unlink(temporary.c_str());
        return Result<void>::failure(describe("cannot write", path, error));
    }
    syncFolderOf(path);
    return Result<void>::success();
}

Result<std::string> readFileBytes(const fs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return Result<std::string>::failure(describe("cannot read", path, errno));
    }
    std::string bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(descriptor);
            return Result<std::string>::failure(describe("cannot read", path, error));
        }
    }
    ::close(descriptor);
    return Result<std::string>::success(std::move(bytes));
}

bool isAtomicWriteLeftover(std::string_view fileName) {
    constexpr std::string_view kEnding = ".tmp";
    constexpr std::size_t kUuidLength = 36;
    if (fileName.size() < 1 + 1 + kUuidLength + kEnding.size() || fileName.front() != '.' ||
        !fileName.ends_with(kEnding)) {
        return false;
    }
    const std::string_view uuid =
        fileName.substr(fileName.size() - kEnding.size() - kUuidLength, kUuidLength);
    if (fileName[fileName.size() - kEnding.size() - kUuidLength - 1] != '.') {
        return false;
    }
    for (std::size_t at = 0; at < uuid.size(); ++at) {
        const char c = uuid[at];
        const bool dash = at == 8 || at == 13 || at == 18 || at == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (dash ? c != '-' : !hex) {
            return false;
        }
    }
    return true;
}

int removeAtomicWriteLeftovers(const fs::path& folder) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (isAtomicWriteLeftover(entry->path().filename().string()) &&
            entry->is_regular_file(ignored) && fs::remove(entry->path(), ignored)) {
            ++removed;
        }
    }
    return removed;
}

Result<void> makeFolders(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
        return Result<void>::failure("cannot create folder \"" + folder.string() +
                                     "\": " + (error ? error.message() : "not a folder"));
    }
    return Result<void>::success();
}

}  // namespace kestrova
