#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "llm/curl_library.hpp"
#include "pdf/pdf_library.hpp"
#include "util/zip_library.hpp"

namespace kestrova {
namespace {

using ::testing::HasSubstr;

// Libraries opened on first use: one that is missing, or is not the library asked for, is
// reported in the program's words with what to do; the one the program uses opens.
template <typename Table>
void expectRefusedWithWhatToInstall(Result<Table> (*open)(const char*), const std::string& what,
                                    const std::string& remedy) {
    for (const char* fileName : {"libkestrova-no-such-library.so.0", "libm.so.6"}) {
        const Result<Table> opened = open(fileName);
        ASSERT_FALSE(opened.ok()) << fileName;
        EXPECT_THAT(opened.error(), HasSubstr(what + " " + fileName)) << fileName;
        EXPECT_THAT(opened.error(), HasSubstr(remedy)) << fileName;
    }
}

TEST(SharedLibrary, Curl) {
    expectRefusedWithWhatToInstall(openCurlLibrary, "无法载入网络库", "请安装 libcurl4");
    EXPECT_TRUE(curlLibrary().ok());
}

TEST(SharedLibrary, Zip) {
    expectRefusedWithWhatToInstall(openZipLibrary, "无法载入压缩库", "请安装 libzip4");
    EXPECT_TRUE(zipLibrary().ok());
}

TEST(SharedLibrary, PdfModule) {
    expectRefusedWithWhatToInstall(openPdfLibrary, "无法载入 PDF 模块", "请重新安装 Kestrova");
    ASSERT_TRUE(pdfLibrary().ok()) << pdfLibrary().error();
    EXPECT_FALSE(pdfLibrary().value()->readBack("not a PDF").ok());
}

}  // namespace
}  // namespace kestrova
