/*
 * Writes a small web interface folder, packs it with the real pack tool and reads it back through
 * AssetPack. The fixture builds a fresh blob in SetUp for each test. The tests check that every
 * file comes back by its absolute path, and that truncated or foreign data is refused. Damaged
 * content must read as missing, and a pack without index.html is invalid. A separate table checks
 * which content type contentTypeFor picks for each extension.
 */
#include "asset_pack.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"
#include "util/file.hpp"

namespace kestrova::host {
namespace {

namespace fs = std::filesystem;

// Makes any missing parent folders first, so nested paths such as assets/ and fonts/ can be
// written directly. Binary mode keeps NUL bytes as they are.
void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Packs `root` (served at "/") with the real pack tool and returns the blob.
std::string pack(const test::TempDir& dir, const fs::path& root) {
    const fs::path output = dir.path() / "out.pak";
    // Both paths are single-quoted for the shell that std::system runs, and the root is passed as
    // "root=/".
    const std::string command =
        std::string(KESTROVA_PACK_TOOL) + " '" + output.string() + "' '" + root.string() + "=/'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = readFileBytes(output);
    EXPECT_TRUE(bytes.ok());
    // A failed read yields an empty blob, which the tests then expect AssetPack to refuse.
    return bytes.ok() ? bytes.value() : std::string();
}

class PackedInterface : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path root = dir.path() / "dist";
        writeFile(root / "index.html", "<!doctype html><div id=\"root\"></div>");
        // 200000 filler bytes plus the 10 bytes of "export {};" give the 200010 checked below.
        writeFile(root / "assets" / "index-abc.js", std::string(200000, 'x') + "export {};");
        // A non-ASCII file name and binary content with a NUL byte test both path encoding and
        // byte-exact reads.
        writeFile(root / "fonts" / "中文.ttf", std::string("\0\1\2\3", 4));
        blob = pack(dir, root);
    }

    test::TempDir dir;
    std::string blob;
};

TEST_F(PackedInterface, RoundTripsEveryFileByItsPath) {
    const AssetPack assets(blob);
    ASSERT_TRUE(assets.isValid()) << assets.error().toStdString();
    EXPECT_EQ(assets.paths().size(), 3);
    EXPECT_EQ(assets.read("/index.html")->toStdString(), "<!doctype html><div id=\"root\"></div>");
    EXPECT_EQ(assets.read("/assets/index-abc.js")->size(), 200010);
    EXPECT_EQ(assets.read(QString::fromUtf8("/fonts/中文.ttf"))->toStdString(),
              std::string("\0\1\2\3", 4));
    EXPECT_FALSE(assets.read("/missing.js").has_value());
    // Lookups need the leading slash, so "index.html" without it reads as missing.
    EXPECT_FALSE(assets.read("index.html").has_value());
}

TEST_F(PackedInterface, TruncatedOrForeignDataIsRefused) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{7}, std::size_t{12}, blob.size() - 1}) {
        const AssetPack assets(std::string_view(blob).substr(0, size));
        EXPECT_FALSE(assets.isValid()) << "size " << size;
        EXPECT_FALSE(assets.read("/index.html").has_value()) << "size " << size;
    }
    EXPECT_FALSE(AssetPack("not a pack at all").isValid());
}

TEST_F(PackedInterface, DamagedContentReadsAsMissing) {
    std::string damaged = blob;
    // Flip bytes in the middle of the large compressed script.
    const std::size_t at = damaged.find("/assets/index-abc.js") + 40;
    for (std::size_t i = at; i < at + 16 && i < damaged.size(); ++i) {
        damaged[i] = static_cast<char>(~damaged[i]);
    }
    const AssetPack assets(damaged);
    // The pack as a whole still opens; only the read of the damaged file fails.
    ASSERT_TRUE(assets.isValid());
    EXPECT_FALSE(assets.read("/assets/index-abc.js").has_value());
}

TEST(AssetPack, PackWithoutStartPageIsInvalid) {
    test::TempDir dir;
    writeFile(dir.path() / "dist" / "app.js", "1");
    const std::string blob = pack(dir, dir.path() / "dist");
    // A pack with no index.html is refused as a whole, even though app.js is present.
    EXPECT_FALSE(AssetPack(blob).isValid());
}

TEST(AssetPack, ContentTypesLetModulesAndFontsLoad) {
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"/index.html", "text/html;charset=utf-8"},
        {"/assets/index-1a2b.js",
         "text/javascript;charset=utf-8"},  // module scripts need a JS type
        {"/assets/index-1a2b.css", "text/css;charset=utf-8"},
        {"/brand.svg", "image/svg+xml"},
        {"/brand.PNG", "image/png"},
        {"/fonts/uming.ttf", "font/ttf"},
        {"/README", "application/octet-stream"},
    };
    for (const auto& c : cases) {
        // "/brand.PNG" shows that an upper-case extension maps like a lower-case one. "/README"
        // has no extension and falls back to application/octet-stream.
        EXPECT_EQ(contentTypeFor(QString::fromLatin1(c.path)), QByteArray(c.type)) << c.path;
    }
}

}  // namespace
}  // namespace kestrova::host
