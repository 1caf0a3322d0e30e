#pragma once

#include <QWidget>
#include <functional>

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
    /// Asked when the user closes the window (its ×, Alt+F4): the window closes only when it
    /// answers true.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showEditMenu(const QPoint& position);

    QWebEngineView* m_view;
    std::function<bool()> m_closeGuard;
};

}  // namespace kestrova::host
