/*
 * Shows the given WebPage in a QWebEngineView that fills the window with no margins. The engine's
 * context menu is replaced by an edit-only menu built from the page's own actions. An optional
 * close guard can veto close events. bringToFront restores a minimized window and asks for focus.
 */
#include "main_window.hpp"

#include <QCloseEvent>
#include <QMenu>
#include <QVBoxLayout>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineView>

#include "web_page.hpp"

namespace kestrova::host {

MainWindow::MainWindow(WebPage* page, QWidget* parent)
    : QWidget(parent), m_view(new QWebEngineView(this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Kestrova"));
    setMinimumSize(960, 640);
    resize(1280, 860);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setPage(page);
    // Only the editing actions: the engine's own menu offers reload and
    // view-source, which would throw away the user's unsaved work.
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &MainWindow::showEditMenu);
}

void MainWindow::bringToFront(const QString& activationToken) {
    // An empty token leaves the environment as it is.
    if (!activationToken.isEmpty()) {
        // Qt's Wayland window takes the token from here when it asks to be activated.
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    // Clears only the minimized bit, so a maximized or full-screen window stays that way.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // With no guard set, the window always closes.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void MainWindow::showEditMenu(const QPoint& position) {
    const QWebEngineContextMenuRequest* request = m_view->lastContextMenuRequest();
    // Outside editable content and without a selection, a right-click shows no menu at all.
    if (request == nullptr ||
        (!request->isContentEditable() && request->selectedText().isEmpty())) {
        return;
    }
    QWebEnginePage* page = m_view->page();
    const struct {
        QWebEnginePage::WebAction action;
        const char* label;
    } items[] = {
        {QWebEnginePage::Undo, "撤销"},  {QWebEnginePage::Redo, "重做"},
        {QWebEnginePage::Cut, "剪切"},   {QWebEnginePage::Copy, "复制"},
        {QWebEnginePage::Paste, "粘贴"}, {QWebEnginePage::SelectAll, "全选"},
    };
    // Each right-click makes a fresh menu; deletion on close keeps these menus from piling up as
    // children of the window.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto& item : items) {
        QAction* action = page->action(item.action);
        // Over a read-only selection only Copy is offered; in editable content all six actions
        // are. Relabelling changes the page's shared action, so the new text also shows wherever
        // that action is used.
        if (request->isContentEditable() || item.action == QWebEnginePage::Copy) {
            action->setText(QString::fromUtf8(item.label));
            menu->addAction(action);
        }
    }
    // popup does not block, and the click position comes in view coordinates, so it is mapped to
    // the screen first.
    menu->popup(m_view->mapToGlobal(position));
}

}  // namespace kestrova::host
