#include "save_dialog.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace kestrova::host {

namespace {

QString proposedPath(const QString& stem, const QString& suffix) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        folder = QDir::homePath();
    }
    const QString name = stem.trimmed().isEmpty() ? QStringLiteral("简历") : stem.trimmed();
    return QDir(folder).filePath(name + suffix);
}

}  // namespace

QString askSavePath(const SaveRequest& request, const QString& stem) {
    QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                     proposedPath(stem, request.suffix), request.filter);
    if (!chosen.isEmpty() && !chosen.endsWith(request.suffix, Qt::CaseInsensitive)) {
        chosen += request.suffix;
    }
    return chosen;
}

}  // namespace kestrova::host
