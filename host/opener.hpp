#pragma once

#include <QUrl>

namespace kestrova::host {

/// True for the schemes the system opener may receive: http, https, mailto, tel.
bool isExternallyOpenable(const QUrl& url);

/// Hands an address to the system's default handler (the web browser for
/// http and https). Any other scheme is refused: returns false.
bool openExternally(const QUrl& url);

}  // namespace kestrova::host
