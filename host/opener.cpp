/*
 * Sends an address to the desktop's default handler only when it is valid and its scheme is http,
 * https, mailto or tel.
 */
#include "opener.hpp"

#include <QDesktopServices>

namespace kestrova::host {

bool isExternallyOpenable(const QUrl& url) {
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"),
                                     QStringLiteral("mailto"), QStringLiteral("tel")};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

bool openExternally(const QUrl& url) {
    return isExternallyOpenable(url) && QDesktopServices::openUrl(url);
}

}  // namespace kestrova::host
