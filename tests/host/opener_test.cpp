/*
 * Checks that isExternallyOpenable accepts http, https, mailto and tel addresses, whatever the
 * case of the scheme. It must reject file, javascript, ftp, data, the program's own kestrova
 * scheme and an empty URL.
 */
#include "opener.hpp"

#include <gtest/gtest.h>

namespace kestrova::host {
namespace {

TEST(Opener, HandsOverOnlyWebMailAndPhoneAddresses) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.com/cv", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:me@example.com", true},
        {"tel:+861012345678", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"kestrova://app/index.html", false},
        {"data:text/html,hi", false},
        {"", false},
    };
    for (const auto& c : cases) {
        // Each URL is built from Latin-1 text, so every case stays ASCII.
        EXPECT_EQ(isExternallyOpenable(QUrl(QString::fromLatin1(c.url))), c.openable) << c.url;
    }
}

}  // namespace
}  // namespace kestrova::host
