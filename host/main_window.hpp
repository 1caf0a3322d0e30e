#pragma once

#include <QWidget>

class QWebEngineView;

namespace kestrova::host {

class WebPage;

/// The one window, "main": the web view filling a system-framed window of
/// 1280 × 860 that cannot shrink below 960 × 640. The web engine has no
/// keyboard zoom of its own, so none is added.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(WebPage* page, QWidget* parent = nullptr);

    QWebEngineView* view() const { return m_view; }

    /// Shows the window in front and gives it the keyboard, as when a later start of the
    /// program hands over to this one. `activationToken` is the desktop's permission to
    /// take the focus (Wayland's xdg-activation token), when the later start was given one.
    void bringToFront(const QString& activationToken);

private:
    void showEditMenu(const QPoint& position);

    QWebEngineView* m_view;
};

}  // namespace kestrova::host
