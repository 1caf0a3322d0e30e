#include "pdf_exports.hpp"

#include <QDesktopServices>
#include <QFileInfo>
#include <QThreadPool>
#include <QUrl>

#include "app/export_registry.hpp"

namespace kestrova::host {

int PdfExports::expect(PrintedDocument document, std::vector<std::string> previewPages) {
    m_pending = PendingPrint{++m_lastId, document, std::move(previewPages)};
    return m_lastId;
}

void PdfExports::finish(const QString& path, bool success) {
    if (!m_pending) {
        return;  // a print that no export of the page started
    }
    auto [id, document, previewPages] = std::move(*m_pending);
    m_pending.reset();
    if (path.isEmpty() || !success) {
        // A failed write is also shown in the host's own message box.
        Json result = {{"id", id}};
        result[path.isEmpty() ? "cancelled" : "error"] =
            path.isEmpty() ? Json(true) : Json("PDF 写入失败：" + path.toStdString());
        m_sendEvent({{"type", "exportFinished"}, {"result", result}});
        return;
    }
    m_files[id] = path;
    const QByteArray file = path.toUtf8();
    std::function<Json()> finishing = pdfExportFinisher(
        m_core.state(), document, std::u8string(file.begin(), file.end()), std::move(previewPages));
    // Reading a PDF back takes a moment per page: not on the window's thread.
    QThreadPool::globalInstance()->start([this, id, finishing = std::move(finishing)] {
        Json result = finishing();
        result["id"] = id;
        m_sendEvent({{"type", "exportFinished"}, {"result", std::move(result)}});
    });
}

bool PdfExports::openFolder(int id) const {
    const auto file = m_files.find(id);
    return file != m_files.end() &&
           QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file->second).absolutePath()));
}

}  // namespace kestrova::host
