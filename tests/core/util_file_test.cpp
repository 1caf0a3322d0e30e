/*
 * Exercises the file helpers on a real file system, inside a fresh temporary folder for each test.
 * writeFileAtomic must create or replace a file whole, leave the old content and no temporary
 * behind on failure, and keep an existing file's permissions. It must report errors with the path
 * and the system's error text. removeAtomicWriteLeftovers deletes the hidden temporaries such
 * writes can leave, and readFileBytes must read any size. After each test, namesIn lists the
 * folder to show that no stray file remains.
 */
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.hpp"
#include "util/file.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const fs::path& folder) {
    // A set gives a sorted, duplicate-free listing, so comparisons do not depend on directory
    // order.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

std::string contentOf(const fs::path& path) {
    const Result<std::string> bytes = readFileBytes(path);
    // A read failure becomes visible text in the compared value, so a failed expectation shows the
    // cause.
    return bytes.ok() ? bytes.value() : "<unreadable: " + bytes.error() + ">";
}

fs::perms permissionsOf(const fs::path& path) {
    return fs::status(path).permissions();
}

class WriteFileAtomicTest : public ::testing::Test {
protected:
    // Members initialise in declaration order, so dir exists before target is built from its path.
    test::TempDir dir;
    fs::path target = dir.path() / "archive.resumex";
};

TEST_F(WriteFileAtomicTest, CreatesAndReplacesContent) {
    // The old content is longer, so the second write shows that the file is replaced whole, with
    // no old tail left.
    ASSERT_TRUE(writeFileAtomic(target, "old content, longer than the new one").ok());
    EXPECT_EQ(contentOf(target), "old content, longer than the new one");
    ASSERT_TRUE(writeFileAtomic(target, "new").ok());
    EXPECT_EQ(contentOf(target), "new");
    // Only the target remains, so no temporary file was left beside it.
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"archive.resumex"});
}

TEST_F(WriteFileAtomicTest, WritesEmptyAndBinaryContentExactly) {
    ASSERT_TRUE(writeFileAtomic(target, "").ok());
    EXPECT_EQ(contentOf(target), "");
    // The length is given explicitly so the embedded NULs are kept: 10 bytes.
    const std::string binary("\0\xFF\r\n\x1A\0tail", 10);
    ASSERT_TRUE(writeFileAtomic(target, binary).ok());
    EXPECT_EQ(contentOf(target), binary);
}

TEST_F(WriteFileAtomicTest, MissingFolderFailsAndLeavesNothing) {
    const fs::path missing = dir.path() / "missing" / "archive.resumex";
    const Result<void> written = writeFileAtomic(missing, "content");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(missing.string()), std::string::npos) << written.error();
    // The system's text for ENOENT must appear along with the path.
    EXPECT_NE(written.error().find("No such file or directory"), std::string::npos)
        << written.error();
    EXPECT_TRUE(namesIn(dir.path()).empty());
}

// Stands in for a full disk: the file size limit makes writes fail part way, as root too.
class FileSizeLimit {
public:
    // Lowers only the soft limit. The destructor restores the saved limit and handler, so the cap
    // lasts just for the object's scope.
    explicit FileSizeLimit(rlim_t maxBytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);  // fail with EFBIG instead of dying
        rlimit limited = m_saved;
        limited.rlim_cur = maxBytes;
        // Set after SIGXFSZ is ignored, so a write past the cap returns EFBIG instead of ending
        // the process.
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        // Undoes the constructor in reverse order: the limit first, then the handler.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved{};
    sighandler_t m_savedHandler;
};

TEST_F(WriteFileAtomicTest, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(writeFileAtomic(target, "old").ok());
    Result<void> written = Result<void>::success();
    {
        FileSizeLimit limit(16);
        // 4096 bytes against a 16-byte cap fails part way through the write.
        written = writeFileAtomic(target, std::string(4096, 'x'));
    }
    // The inner block has ended, so the cap is lifted before the file is read back and any output
    // is written.
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(target.string()), std::string::npos) << written.error();
    // The system's text for EFBIG.
    EXPECT_NE(written.error().find("File too large"), std::string::npos) << written.error();
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"archive.resumex"});
}

TEST_F(WriteFileAtomicTest, ReadOnlyFolderFailsAndKeepsTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root ignores folder permissions";
    }
    ASSERT_TRUE(writeFileAtomic(target, "old").ok());
    // Read and search only: the old file stays readable, but no entry can be created in the
    // folder.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    const Result<void> written = writeFileAtomic(target, "new");
    // Restored before the assertions, so the folder is writable again whatever the outcome.
    fs::permissions(dir.path(), fs::perms::owner_all);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("Permission denied"), std::string::npos) << written.error();
    EXPECT_EQ(contentOf(target), "old");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"archive.resumex"});
}

TEST_F(WriteFileAtomicTest, KeepsThePermissionsOfTheReplacedFile) {
    ASSERT_TRUE(writeFileAtomic(target, "old").ok());
    // Mode 0640 is set on the old file, so the new content must come out with that same mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(writeFileAtomic(target, "new").ok());
    EXPECT_EQ(permissionsOf(target),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(WriteFileAtomicTest, NewFileGetsTheUsualPermissions) {
    // Same as any file the process creates (0666 less the umask), not the private mode
    // a temporary file might be given.
    const fs::path reference = dir.path() / "reference";
    std::ofstream(reference) << "x";
    ASSERT_TRUE(writeFileAtomic(target, "new").ok());
    EXPECT_EQ(permissionsOf(target), permissionsOf(reference));
}

TEST_F(WriteFileAtomicTest, LongestArchiveNameStillWorks) {
    // 80 Chinese characters take 240 bytes; with the extension the name nears the 255-byte
    // limit, so the temporary file's name must not simply add to it.
    std::string name;
    for (int i = 0; i < 80; ++i) {
        name += "档";
    }
    // 80 × 3 bytes plus the 8-byte extension makes a 248-byte name.
    const fs::path longTarget = dir.path() / (name + ".resumex");
    ASSERT_TRUE(writeFileAtomic(longTarget, "content").ok());
    EXPECT_EQ(contentOf(longTarget), "content");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{name + ".resumex"});
}

TEST_F(WriteFileAtomicTest, RelativePathWritesIntoTheWorkingFolder) {
    const fs::path previous = fs::current_path();
    // The working folder is process-wide, so it is reset before asserting; a failure cannot leave
    // later tests inside the temporary folder.
    fs::current_path(dir.path());
    const Result<void> written = writeFileAtomic("settings.json", "{}");
    fs::current_path(previous);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(contentOf(dir.path() / "settings.json"), "{}");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"settings.json"});
}

TEST_F(WriteFileAtomicTest, ConcurrentWritersLeaveOneWholeContent) {
    // Each writer has its own temporary file, so the result is one writer's full content.
    const std::string contents[] = {std::string(100000, 'a'), std::string(70000, 'b')};
    std::vector<std::thread> writers;
    for (const std::string& content : contents) {
        // The array outlives the threads, which are joined below, so capturing content by
        // reference holds for their whole run.
        writers.emplace_back([this, &content] {
            for (int i = 0; i < 20; ++i) {
                EXPECT_TRUE(writeFileAtomic(target, content).ok());
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::string result = contentOf(target);
    // The letters and lengths differ, so any interleaving or truncation matches neither content.
    EXPECT_TRUE(result == contents[0] || result == contents[1]) << result.substr(0, 40);
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"archive.resumex"});
}

TEST_F(WriteFileAtomicTest, LeftoversOfCutShortWritesAreRemovedAndNothingElse) {
    // A leftover's name is a dot, the target name, a UUID and ".tmp"; each kept name breaks
    // exactly one part of that pattern.
    const std::string uuid = "0b6f3a52-6f0e-4d7c-9b1e-2f7d8c9a1b2c";
    const std::set<std::string> leftovers = {
        ".archive.resumex." + uuid + ".tmp",
        ".settings.json." + uuid + ".tmp",
        ".简历.json." + uuid + ".tmp",
    };
    const std::set<std::string> kept = {
        "archive.resumex",
        ".archive.resumex.tmp",                       // no random part
        "archive.resumex." + uuid + ".tmp",           // not hidden
        ".archive.resumex." + uuid + ".tmp.bak",      // another ending
        ".archive." + std::string(36, 'x') + ".tmp",  // not a UUID
    };
    for (const std::set<std::string>* names : {&leftovers, &kept}) {
        for (const std::string& name : *names) {
            // Created through writeFileAtomic itself, so each file gets exactly the listed name.
            ASSERT_TRUE(writeFileAtomic(dir.path() / name, "x").ok()) << name;
        }
    }
    fs::create_directory(dir.path() / ("." + std::string("folder.") + uuid + ".tmp"));

    // Only the three names matching the full pattern are removed, and the count returned is 3.
    EXPECT_EQ(removeAtomicWriteLeftovers(dir.path()), 3);
    std::set<std::string> expected = kept;
    expected.insert(".folder." + uuid + ".tmp");  // a folder is never a leftover file
    EXPECT_EQ(namesIn(dir.path()), expected);
    // A folder that does not exist gives zero removals rather than a failure.
    EXPECT_EQ(removeAtomicWriteLeftovers(dir.path() / "missing"), 0);
}

TEST(ReadFileBytesTest, FailuresNameThePathAndTheCause) {
    test::TempDir dir;
    const Result<std::string> missing = readFileBytes(dir.path() / "absent.json");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find((dir.path() / "absent.json").string()), std::string::npos);
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos);

    // Reading a folder fails with the system's text for EISDIR.
    const Result<std::string> folder = readFileBytes(dir.path());
    ASSERT_FALSE(folder.ok());
    EXPECT_NE(folder.error().find("Is a directory"), std::string::npos) << folder.error();
}

TEST(ReadFileBytesTest, ReadsContentLargerThanOneBuffer) {
    test::TempDir dir;
    std::string content;
    // 200000 bytes cycling through values 0 to 250, NUL included. A period of 251 does not line up
    // with power-of-two buffer sizes, so a byte lost or repeated at a buffer boundary would show.
    for (int i = 0; i < 200000; ++i) {
        content += static_cast<char>(i % 251);
    }
    std::ofstream(dir.path() / "big.bin", std::ios::binary) << content;
    EXPECT_EQ(contentOf(dir.path() / "big.bin"), content);
}

}  // namespace
}  // namespace kestrova
