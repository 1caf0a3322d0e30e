#include "web_page.hpp"

#include <QWebEngineNewWindowRequest>
#include <cstdio>

#include "opener.hpp"
#include "print_to_pdf.hpp"
#include "scheme_handler.hpp"

namespace kestrova::host {

namespace {

bool isAppUrl(const QUrl& url) {
    return url.scheme() == QLatin1String(kAppScheme) && url.host() == QLatin1String(kAppHost);
}

// The print window: the interface's window.open() without an address but with a size, which
// the engine asks for as a dialog. Links never ask for one (target=_blank asks for a tab, a
// Shift-click for a window), so a link to an address that does not parse, or to javascript:
// or data:, can never open a page here.
bool isPrintWindowRequest(const QWebEngineNewWindowRequest& request) {
    if (request.destination() != QWebEngineNewWindowRequest::InNewDialog) {
        return false;
    }
    const QUrl url = request.requestedUrl();
    // The engine names the blank address "about:blank#blocked" for this scheme.
    return url.isEmpty() ||
           (url.scheme() == QLatin1String("about") && url.path() == QLatin1String("blank"));
}

}  // namespace

WebPage::WebPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {
    enablePdfPrinting(this);
    // The print window gets a page of its own but never a view. Any other new window is an
    // address for the system opener, or nothing: a request left unanswered makes no page.
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) {
                if (isPrintWindowRequest(request)) {
                    request.openIn(new PrintPage(this));
                    return;
                }
                openExternally(request.requestedUrl());
            });
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (isAppUrl(url)) {
        return true;
    }
    // Frames the interface builds itself (such as the print document).
    if (!isMainFrame &&
        (url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("blob"))) {
        return true;
    }
    // A plain link that would navigate the whole interface away goes to the
    // browser instead, so the user's unsaved work stays on screen.
    if (isMainFrame && type == NavigationTypeLinkClicked) {
        openExternally(url);
    }
    return false;
}

void WebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                       int line, const QString& source) {
    if (level == ErrorMessageLevel) {
        std::fprintf(stderr, "kestrova: page error: %s (%s:%d)\n", qPrintable(message),
                     qPrintable(source), line);
    }
}

}  // namespace kestrova::host
