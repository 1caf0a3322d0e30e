#pragma once

#include <QWebEnginePage>

namespace kestrova::host {

/// The page of the main window. It keeps the window on the application's own
/// origin: links and window.open calls to http, https, mailto and tel go to the
/// system opener, every other attempt to leave is refused.
class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    WebPage(QWebEngineProfile* profile, QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override;
};

}  // namespace kestrova::host
