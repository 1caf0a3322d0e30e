#include "archive/archive_files.hpp"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "archive_library_fixture.hpp"

namespace kestrova {
namespace {

using test::ArchiveLibraryTest;
using test::writeFile;

// A file opened from the desktop is one of the library's archives only when it lies directly
// in the archives folder under a stored name.
TEST_F(ArchiveLibraryTest, ArchiveNameOfTellsTheLibrarysOwnFilesFromOthers) {
    writeFile(archiveFile("简历 A"), "{}");
    const std::filesystem::path elsewhere = host.root() / "elsewhere";
    const struct {
        std::filesystem::path file;
        std::optional<std::string> name;
    } cases[] = {
        {archiveFile("简历 A"), "简历 A"},
        {archives / ".." / "archives" / "简历 A.resumex", "简历 A"},
        {archiveFile("还没有"), "还没有"},            // not there (yet): opening it reports that
        {archives / "简历 A.RESUMEX", std::nullopt},  // the library would read another file
        {archives / "a:b.resumex", std::nullopt},     // not a stored name
        {archives / "简历 A.json", std::nullopt},
        {archives / "sub" / "简历 A.resumex", std::nullopt},
        {elsewhere / "简历 A.resumex", std::nullopt},
    };
    for (const auto& [file, name] : cases) {
        EXPECT_EQ(archiveNameOf(library, file), name) << file;
    }
}

TEST_F(ArchiveLibraryTest, ArchiveFilePathIsWhereTheNameIsStored) {
    EXPECT_EQ(archiveFilePath(library, " 我的?档案.resumex"), archiveFile("我的档案"));
    EXPECT_EQ(archiveFilePath(library, "???"), std::nullopt);
}

}  // namespace
}  // namespace kestrova
