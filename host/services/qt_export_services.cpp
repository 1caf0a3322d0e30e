/*
 * Carries the core's export calls into Qt. The save request is converted from std::string to
 * QString and the answer back to a path, text goes to the system clipboard, and PDF printing is
 * forwarded to the PdfExports given at construction, which must outlive this object.
 */
#include "services/qt_export_services.hpp"

#include <QClipboard>
#include <QGuiApplication>

#include "save_dialog.hpp"

namespace kestrova::host {

std::optional<std::filesystem::path> QtExportServices::askSavePath(const SaveDialogRequest& request,
                                                                   const std::string& stem) {
    const QString chosen = kestrova::host::askSavePath(
        {QString::fromStdString(request.title), QString::fromStdString(request.filter),
         QString::fromStdString(request.suffix)},
        QString::fromStdString(stem));
    // Empty means the dialog was cancelled.
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    const QByteArray path = chosen.toUtf8();
    return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::size_t QtExportServices::copyText(const std::string& text) {
    const QString copied = QString::fromStdString(text);
    QGuiApplication::clipboard()->setText(copied);
    // The length is in UTF-16 code units, as QString counts it.
    return static_cast<std::size_t>(copied.size());
}

int QtExportServices::expectPdfPrint(PrintedDocument document,
                                     std::vector<std::string> previewPages) {
    return m_pdfExports.expect(document, std::move(previewPages));
}

}  // namespace kestrova::host
