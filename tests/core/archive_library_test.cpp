/*
 * Tests the archive operations of ArchiveLibrary: name sanitising, writing, listing, reading,
 * deleting, renaming, creating, and seeding the sample archive. The sanitizeArchiveName table
 * fixes the order of its steps: trimming, removing forbidden and control characters, dropping one
 * .resumex ending in any case, and cutting to 80 UTF-16 units without splitting a surrogate pair.
 * Writes, creates and renames store an archive as a .resumex file under the sanitised name.
 * Listing sorts the files by modification time, newest first. Most tests lay out files with the
 * fixture helpers, then check both the returned Result and what is on disk.
 */
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "archive/library.hpp"
#include "archive/sample_archive.hpp"
#include "archive_library_fixture.hpp"
#include "support/assertions.hpp"
#include "support/case_name.hpp"

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using test::ArchiveLibraryTest;
using test::contentOf;
using test::kLibraryNow;
using test::setModified;
using test::writeFile;

// Keeps only the names, so order checks ignore timestamps.
std::vector<std::string> namesOf(const std::vector<ArchiveSummary>& archives) {
    std::vector<std::string> names;
    for (const ArchiveSummary& archive : archives) {
        names.push_back(archive.name);
    }
    return names;
}

// ---- sanitizeArchiveName ----

struct NameCase {
    // Label for the test, produced through test::caseName; typed is the input and stored the
    // expected sanitised result.
    std::string name;
    std::string typed;
    std::string stored;
};

// The test name says which case failed; its raw bytes would say nothing more.
void PrintTo(const NameCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class SanitizeArchiveNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(SanitizeArchiveNameTest, GivesTheStoredName) {
    EXPECT_EQ(sanitizeArchiveName(GetParam().typed), GetParam().stored);
}

// Repeats whole strings, because std::string(n, c) can repeat only one byte and these characters
// take several.
std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

// 79 one-unit letters leave one unit below the 80-unit limit, so a two-unit character after them
// would straddle the cut.
const std::string k79Letters(79, 'a');

// In "? a ?", trimming finds nothing to remove, then dropping the question marks leaves " a ",
// which is not trimmed again; so trimming runs before removal, and ending removal runs after both.
INSTANTIATE_TEST_SUITE_P(
    Table, SanitizeArchiveNameTest,
    ::testing::Values(
        NameCase{"TrimsSurroundingSpaces", "  我的档案  ", "我的档案"},
        NameCase{"TrimsUnicodeSpaces", "\u3000\u00A0档案\t\n", "档案"},
        NameCase{"RemovesForbiddenCharactersAnywhere", "a<b>c", "abc"},
        NameCase{"RemovesEveryForbiddenCharacter", "x<>:\"/\\|?*y", "xy"},
        NameCase{"RemovesControlCharacters", std::string("a\x01\x1F") + '\0' + "b", "ab"},
        NameCase{"OnlyQuestionMarksIsEmpty", "???", ""}, NameCase{"BlankIsEmpty", " \u3000 ", ""},
        NameCase{"RemovesLowerCaseEnding", "档案.resumex", "档案"},
        NameCase{"RemovesEndingInAnyCase", "档案.ReSuMeX", "档案"},
        NameCase{"RemovesOnlyOneEnding", "a.resumex.RESUMEX", "a.resumex"},
        NameCase{"EndingAloneIsEmpty", ".resumex", ""},
        NameCase{"EndingAfterTrimming", "  a.resumex  ", "a"},
        NameCase{"EndingExposedByRemoval", "a.resu?mex", "a"},
        NameCase{"ExposedSpaceStays", "? a ?", " a "},
        NameCase{"SpaceBeforeEndingStays", "a .resumex", "a "},
        NameCase{"KeepsInnerSpacesDotsAndCase", "My CV. v2.json", "My CV. v2.json"},
        NameCase{"OtherEndingStays", "a.resumex2", "a.resumex2"},
        NameCase{"HundredLettersKeepEighty", std::string(100, 'n'), std::string(80, 'n')},
        NameCase{"HundredChineseKeepEighty", repeated("档", 100), repeated("档", 80)},
        // U+1F600 takes two UTF-16 units: at units 80 and 81 it would be split, so it goes.
        NameCase{"SupplementaryCharacterAtTheCutIsDropped", k79Letters + "\U0001F600b", k79Letters},
        NameCase{"SupplementaryCharacterBeforeTheCutStays", k79Letters.substr(1) + "\U0001F600b",
                 k79Letters.substr(1) + "\U0001F600"},
        // 75 + 8 units: cutting first would keep "….resum" instead of removing the ending.
        NameCase{"CutComesAfterEndingRemoval", std::string(75, 'c') + ".resumex",
                 std::string(75, 'c')},
        NameCase{"LongNameLosesEndingThenIsCut", std::string(85, 'c') + ".resumex",
                 std::string(80, 'c')},
        // "\x62" is "b", written so because a letter after "\xFF" would join the escape.
        NameCase{"InvalidBytesBecomeReplacementCharacters", "a\xFF\x62", "a\uFFFDb"}),
    test::caseName);

// ---- archives ----

TEST_F(ArchiveLibraryTest, EnsureArchivesDirCreatesTheFolderWithItsParents) {
    stores.open(kSettingsFileName).set("archivesDir", (host.root() / "x" / "y" / "z").string());
    // Reads the path from the settings at call time, so the value set just above is used.
    const Result<std::string> folder = library.ensureArchivesDir();
    ASSERT_TRUE(folder.ok()) << folder.error();
    // The returned string is the configured path as stored, not a normalised form.
    EXPECT_EQ(folder.value(), (host.root() / "x" / "y" / "z").string());
    EXPECT_TRUE(fs::is_directory(folder.value()));
}

TEST_F(ArchiveLibraryTest, WritesTheTextAsGivenAndListsItWithItsModificationTime) {
    // The name is trimmed and loses its ending; the text is stored byte for byte, even though it
    // is not valid JSON.
    const Result<ArchiveSummary> written = library.writeArchiveText("  简历 A.resumex ", "{");
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(written.value(), (ArchiveSummary{"简历 A", "简历 A", kLibraryNow}));
    EXPECT_EQ(contentOf(archiveFile("简历 A")), "{");

    // Listing reads each file's modification time, so re-dating the file changes what list
    // reports.
    setModified(archiveFile("简历 A"), "2025-01-02T03:04:05.678Z");
    EXPECT_EQ(list(),
              (std::vector<ArchiveSummary>{{"简历 A", "简历 A", "2025-01-02T03:04:05.678Z"}}));
}

TEST_F(ArchiveLibraryTest, WritingReplacesAnArchiveOfTheSameName) {
    // The longer first text checks that the file is replaced whole, with no leftover tail.
    ASSERT_TRUE(library.writeArchiveText("a", "first, longer text").ok());
    ASSERT_TRUE(library.writeArchiveText("a", "second").ok());
    EXPECT_EQ(read("a"), "second");
}

TEST_F(ArchiveLibraryTest, WritingUnderAnInvalidNameFailsAndWritesNothing) {
    EXPECT_TRUE(test::failsWith(library.writeArchiveText("???", "{}"), "档案名无效"));
    EXPECT_TRUE(list().empty());
}

TEST_F(ArchiveLibraryTest, ListsEveryArchiveEndingNewestFirstAndUndatedLast) {
    fs::create_directories(archives);
    writeFile(archives / "old.resumex", "{}");
    // The ending matches in any letter case, and the listed name is the stem without it.
    writeFile(archives / "new.RESUMEX", "{}");
    writeFile(archives / "mid.ReSumex", "{}");
    writeFile(archives / "notes.txt", "{}");
    // Neither a different ending nor one followed by more text is listed.
    writeFile(archives / "copy.resumex.bak", "{}");
    setModified(archives / "old.resumex", "2020-05-01T00:00:00.000Z");
    setModified(archives / "new.RESUMEX", "2024-05-01T00:00:00.000Z");
    setModified(archives / "mid.ReSumex", "2022-05-01T00:00:00.000Z");
    // A dangling symbolic link: its modification time cannot be read.
    fs::create_symlink(archives / "gone", archives / "broken.resumex");

    const std::vector<ArchiveSummary> listed = list();
    EXPECT_EQ(namesOf(listed), (std::vector<std::string>{"new", "mid", "old", "broken"}));
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0], (ArchiveSummary{"new", "new", "2024-05-01T00:00:00.000Z"}));
    // An unreadable time is given as an empty string and sorts after every dated archive.
    EXPECT_EQ(listed[3].updatedAt, "");
}

TEST_F(ArchiveLibraryTest, AFileNameThatSanitisingChangesIsListedButNotFound) {
    // Listing shows the stem as it stands, while read sanitises " spaced " to "spaced", for which
    // no file exists.
    writeFile(archives / " spaced .resumex", "{}");
    EXPECT_EQ(namesOf(list()), std::vector<std::string>{" spaced "});
    EXPECT_EQ(read(" spaced "), std::nullopt);
    EXPECT_EQ(read("spaced"), std::nullopt);
}

TEST_F(ArchiveLibraryTest, ReadingFindsNothingForMissingOrInvalidNames) {
    EXPECT_EQ(read("missing"), std::nullopt);
    EXPECT_EQ(read("???"), std::nullopt);
    // An empty name sanitises to empty and reads as absent, not as an error.
    EXPECT_EQ(read(""), std::nullopt);
}

TEST_F(ArchiveLibraryTest, ReadingInvalidUtf8GivesReplacementCharacters) {
    // \xC3 before the quote starts a two-byte sequence that never ends; each bad sequence becomes
    // one U+FFFD.
    writeFile(archiveFile("bytes"), "{\"a\":\"x\xFFy\xC3\"}");
    EXPECT_EQ(read("bytes"), "{\"a\":\"x\uFFFDy\uFFFD\"}");
}

TEST_F(ArchiveLibraryTest, FileSystemFailuresCarryADescription) {
    blockArchivesFolder();
    const Result<ArchiveSummary> written = library.writeArchiveText("a", "{}");
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find("plain-file"), std::string::npos) << written.error();
    // Listing, reading and ensuring the folder all fail on the blocked path.
    EXPECT_FALSE(library.listArchives().ok());
    EXPECT_FALSE(library.readArchiveText("a").ok());
    EXPECT_FALSE(library.ensureArchivesDir().ok());
}

TEST_F(ArchiveLibraryTest, DeletingRemovesTheArchiveAndIgnoresMissingOrInvalidNames) {
    ASSERT_TRUE(library.writeArchiveText("a", "{}").ok());
    ASSERT_TRUE(library.writeArchiveText("b", "{}").ok());
    // The ending is removed before lookup, so this deletes "a".
    EXPECT_TRUE(library.deleteArchive("a.resumex").ok());
    // "a" is already gone here, so a repeated delete also succeeds.
    EXPECT_TRUE(library.deleteArchive("a").ok());
    EXPECT_TRUE(library.deleteArchive("never existed").ok());
    // An invalid name is ignored rather than refused, unlike in writes.
    EXPECT_TRUE(library.deleteArchive("???").ok());
    EXPECT_EQ(namesOf(list()), std::vector<std::string>{"b"});
}

// ---- rename ----

TEST_F(ArchiveLibraryTest, RenamingCopiesTheBytesExactlyAndMovesTheArchiveToTheTop) {
    // A byte order mark, CR LF line ends and a byte that is not UTF-8: all must survive.
    const std::string bytes =
        "\xEF\xBB\xBF{\r\n  \"meta\": {\"updatedAt\": \"2020\"},\r\n  \"x\": \"\xFF\"\r\n}";
    writeFile(archiveFile("old"), bytes);
    writeFile(archiveFile("other"), "{}");
    setModified(archiveFile("old"), "2020-01-01T00:00:00.000Z");
    setModified(archiveFile("other"), "2021-01-01T00:00:00.000Z");

    // The target is trimmed, and the summary carries the clock time, not the old file's.
    const Result<ArchiveSummary> renamed = library.renameArchive("old", " 新名字 ");
    ASSERT_TRUE(renamed.ok()) << renamed.error();
    EXPECT_EQ(renamed.value(), (ArchiveSummary{"新名字", "新名字", kLibraryNow}));
    // The bytes are copied exactly, not decoded and re-encoded, so the BOM, CR LF and the stray
    // byte remain.
    EXPECT_EQ(contentOf(archiveFile("新名字")), bytes);
    EXPECT_FALSE(fs::exists(archiveFile("old")));
    // The new file's modification time is newer than other's, so it sorts first although old was
    // dated earlier.
    EXPECT_EQ(namesOf(list()), (std::vector<std::string>{"新名字", "other"}));
}

TEST_F(ArchiveLibraryTest, RenamingToTheSameNameTouchesNothing) {
    writeFile(archiveFile("same"), "{}");
    setModified(archiveFile("same"), "2020-01-01T00:00:00.000Z");
    // "same.resumex" sanitises to "same", so the source and target match and no file is touched.
    const Result<ArchiveSummary> renamed = library.renameArchive("same", "same.resumex");
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(renamed.value(), (ArchiveSummary{"same", "same", kLibraryNow}));
    // The file keeps its old time, while the returned summary still reports the clock time.
    EXPECT_EQ(list(), (std::vector<ArchiveSummary>{{"same", "same", "2020-01-01T00:00:00.000Z"}}));
}

TEST_F(ArchiveLibraryTest, RenameRefusals) {
    writeFile(archiveFile("a"), "text of a");
    writeFile(archiveFile("b"), "text of b");

    // An existing target is refused rather than overwritten.
    EXPECT_TRUE(test::failsWith(library.renameArchive("a", "b"), "目标档案名已存在"));
    EXPECT_TRUE(test::failsWith(library.renameArchive("missing", "c"), "原档案不存在"));
    EXPECT_TRUE(test::failsWith(library.renameArchive("???", "c"), "档案名无效"));
    // The target " ** " sanitises to empty and gets the same message as an invalid source.
    EXPECT_TRUE(test::failsWith(library.renameArchive("a", " ** "), "档案名无效"));

    // No refusal changes either file.
    EXPECT_EQ(contentOf(archiveFile("a")), "text of a");
    EXPECT_EQ(contentOf(archiveFile("b")), "text of b");
    EXPECT_EQ(list().size(), 2u);
}

// On a file system that ignores letter case, "a" and "A" name one file. A symbolic link
// gives the same situation here: the rename must be refused and the file must survive.
TEST_F(ArchiveLibraryTest, RenameToAnotherNameOfTheSameFileKeepsTheFile) {
    writeFile(archiveFile("cv"), "the only copy");
    // "CV" is a link to "cv": two names, one file.
    fs::create_symlink(archiveFile("cv"), archiveFile("CV"));
    EXPECT_TRUE(test::failsWith(library.renameArchive("cv", "CV"), "目标档案名已存在"));
    // Renaming here would remove the only copy, so the content is checked.
    EXPECT_EQ(contentOf(archiveFile("cv")), "the only copy");
}

// ---- create ----

TEST_F(ArchiveLibraryTest, CreateStoresANewArchiveUnderItsSanitisedName) {
    // The ending is removed, and the text is stored as given.
    const Result<ArchiveSummary> created = library.createArchive("新档案.resumex", "{\n}");
    ASSERT_TRUE(created.ok()) << created.error();
    EXPECT_EQ(created.value(), (ArchiveSummary{"新档案", "新档案", kLibraryNow}));
    EXPECT_EQ(read("新档案"), "{\n}");
}

TEST_F(ArchiveLibraryTest, CreateRefusals) {
    writeFile(archiveFile("taken"), "mine");
    // Each of these sanitises to empty, and all get the same prompt.
    for (const char* invalid : {"", "   ", "???", ".resumex"}) {
        EXPECT_TRUE(test::failsWith(library.createArchive(invalid, "{}"), "请输入档案名"))
            << invalid;
    }
    // " taken " trims to an existing name; create refuses, whereas writeArchiveText would replace
    // the file.
    EXPECT_TRUE(test::failsWith(library.createArchive(" taken ", "{}"), "同名档案已存在"));
    EXPECT_EQ(contentOf(archiveFile("taken")), "mine");
    EXPECT_EQ(list().size(), 1u);
}

// ---- sample archive ----

TEST_F(ArchiveLibraryTest, SampleIsStoredWhenMissingAndAgainAfterItWasDeleted) {
    // ensureSampleArchive returns nothing, so only the file shows what it did.
    library.ensureSampleArchive();
    EXPECT_EQ(contentOf(archiveFile("示例档案")), SAMPLE_ARCHIVE_TEXT);

    ASSERT_TRUE(library.writeArchiveText("示例档案", "edited by the user").ok());
    // An existing sample is kept, even when edited.
    library.ensureSampleArchive();
    EXPECT_EQ(read("示例档案"), "edited by the user");

    ASSERT_TRUE(library.deleteArchive("示例档案").ok());
    // No record of earlier seeding is kept: a deleted sample is written again.
    library.ensureSampleArchive();
    EXPECT_EQ(contentOf(archiveFile("示例档案")), SAMPLE_ARCHIVE_TEXT);
}

TEST_F(ArchiveLibraryTest, SampleFromTheResourcesSubfolderComesFirst) {
    // The resources subfolder is checked before the resource folder itself.
    writeFile(host.resourceFolder() / "resources" / "sample-archive.resumex", "from resources/");
    writeFile(host.resourceFolder() / "sample-archive.resumex", "from the folder itself");
    library.ensureSampleArchive();
    EXPECT_EQ(read("示例档案"), "from resources/");
}

TEST_F(ArchiveLibraryTest, SampleDirectlyInTheResourceFolderIsUsed) {
    writeFile(host.resourceFolder() / "sample-archive.resumex", "from the folder itself");
    library.ensureSampleArchive();
    EXPECT_EQ(read("示例档案"), "from the folder itself");
}

TEST_F(ArchiveLibraryTest, SampleSeedingSwallowsFailures) {
    blockArchivesFolder();
    // Failures are not reported by exception; the call returns normally.
    EXPECT_NO_THROW(library.ensureSampleArchive());
}

// The first sample found is the one to use; when it cannot be read, the built-in text
// follows, not the second file.
TEST_F(ArchiveLibraryTest, UnreadableResourceSampleFallsBackToTheBuiltInText) {
    // A folder at the first candidate path makes it unreadable, and the second file is then not
    // tried.
    fs::create_directories(host.resourceFolder() / "resources" / "sample-archive.resumex");
    writeFile(host.resourceFolder() / "sample-archive.resumex", "from the folder itself");
    library.ensureSampleArchive();
    EXPECT_EQ(contentOf(archiveFile("示例档案")), SAMPLE_ARCHIVE_TEXT);
}

}  // namespace
}  // namespace kestrova
