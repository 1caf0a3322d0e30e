#pragma once

#include <QWebEnginePage>
#include <functional>

namespace kestrova::host {

/// Makes window.print() in `page` write a PDF: a save dialog "导出 PDF" proposes
/// "{document title}.pdf", and the page is printed as vector PDF on A4 without margins,
/// backgrounds included. A cancelled dialog writes nothing.
void enablePdfPrinting(QWebEnginePage* page);

/// Hears how every PDF print ends, on the GUI thread: the written file and whether writing
/// succeeded, or an empty path when the save dialog was cancelled.
using PdfPrintedHandler = std::function<void(const QString& path, bool success)>;
void setPdfPrintedHandler(PdfPrintedHandler handler);

/// The page behind a window.open() of the interface: it holds the print document that the
/// interface writes into it, prints it to PDF, and goes away when its script closes it
/// (only once the PDF is written). It has no view: nothing of it shows on screen.
class PrintPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit PrintPage(QWebEnginePage* opener);

    /// True while the save dialog is open or the PDF is being written.
    bool isPrinting() const { return m_printing; }
    void setPrinting(bool printing);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    bool m_printing = false;
    bool m_closeRequested = false;
};

}  // namespace kestrova::host
