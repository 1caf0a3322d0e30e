/*
 * Turns a page's window.print() into a PDF export. enablePdfPrinting hooks the print request and
 * the engine's finish signal, askAndPrint asks for a path and starts the print, and every outcome
 * goes to the one handler set by setPdfPrintedHandler. PrintPage ties its own deletion to that
 * flow: a close requested while printing waits until setPrinting(false).
 */
#include "print_to_pdf.hpp"

#include <QApplication>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QTimer>
#include <QWebEngineSettings>

#include "save_dialog.hpp"

namespace kestrova::host {

namespace {

PdfPrintedHandler& printedHandler() {
    // One handler serves all pages in the process; setPdfPrintedHandler replaces it, and until one
    // is set, outcomes are dropped.
    static PdfPrintedHandler handler;
    return handler;
}

void reportPrinted(const QString& path, bool success) {
    if (printedHandler()) {
        printedHandler()(path, success);
    }
}

void markPrinting(QWebEnginePage* page, bool printing) {
    // Only a PrintPage tracks printing; for other pages this does nothing.
    if (auto* printPage = qobject_cast<PrintPage*>(page)) {
        printPage->setPrinting(printing);
    }
}

// Runs after window.print() has returned to the page, so the page's script goes on (and
// may ask to close its window) while the dialog is open.
void askAndPrint(QPointer<QWebEnginePage> page) {
    if (page.isNull()) {
        return;
    }
    // Marked before the dialog, so a close asked for while the dialog is open defers deletion
    // instead of destroying the page under it.
    markPrinting(page, true);
    const QString chosen = askSavePath(
        {QStringLiteral("导出 PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf")},
        page->title());
    // The dialog runs its own event loop, so the page may have been deleted by now.
    if (page.isNull()) {
        return;
    }
    if (chosen.isEmpty()) {
        // Cleared before the report, which may schedule deletion of a page whose close is pending;
        // the empty path tells the handler the dialog was cancelled.
        markPrinting(page, false);
        reportPrinted(QString(), false);
        return;
    }
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    page->printToPdf(chosen, a4);
}

}  // namespace

void enablePdfPrinting(QWebEnginePage* page) {
    page->settings()->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    QObject::connect(page, &QWebEnginePage::printRequested, page, [page] {
        // Deferred by a zero timer so window.print() returns to the script first; the QPointer
        // drops the call if the page is deleted meanwhile.
        QTimer::singleShot(0, page,
                           [target = QPointer<QWebEnginePage>(page)] { askAndPrint(target); });
    });
    QObject::connect(page, &QWebEnginePage::pdfPrintingFinished, page,
                     [page](const QString& path, bool success) {
                         markPrinting(page, false);
                         reportPrinted(path, success);
                         if (!success) {
                             QMessageBox::warning(QApplication::activeWindow(),
                                                  QStringLiteral("导出 PDF"),
                                                  QStringLiteral("PDF 写入失败：%1").arg(path));
                         }
                     });
}

void setPdfPrintedHandler(PdfPrintedHandler handler) {
    printedHandler() = std::move(handler);
}

PrintPage::PrintPage(QWebEnginePage* opener) : QWebEnginePage(opener->profile(), opener) {
    enablePdfPrinting(this);
    connect(this, &QWebEnginePage::windowCloseRequested, this, [this] {
        m_closeRequested = true;
        if (!m_printing) {
            deleteLater();
        }
    });
}

void PrintPage::setPrinting(bool printing) {
    m_printing = printing;
    if (!m_printing && m_closeRequested) {
        deleteLater();
    }
}

bool PrintPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool) {
    // Only the blank document that the interface writes the print document into.
    return url.scheme() == QLatin1String("about");
}

}  // namespace kestrova::host
