/*
 * Save dialogs with a remembered start folder: askSavePath proposes a name in dialogFolder(),
 * appends the required suffix and records the chosen folder for the next dialog. The folder lives
 * only in memory for this run.
 */
#include "save_dialog.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace kestrova::host {

namespace {

// The folder of the last file chosen in a dialog; dialogs run on the GUI thread only.
QString& lastDialogFolder() {
    static QString folder;
    return folder;
}

QString proposedPath(const QString& stem, const QString& suffix) {
    // The trimmed stem is used, so " cv " with suffix ".pdf" proposes "cv.pdf".
    const QString name = stem.trimmed().isEmpty() ? QStringLiteral("简历") : stem.trimmed();
    return QDir(dialogFolder()).filePath(name + suffix);
}

}  // namespace

QString dialogFolder() {
    for (const QString& folder : {lastDialogFolder(), QStandardPaths::writableLocation(
                                                          QStandardPaths::DocumentsLocation)}) {
        // A remembered folder that has since been deleted, or a missing documents folder, falls
        // through to the next choice.
        if (!folder.isEmpty() && QDir(folder).exists()) {
            return folder;
        }
    }
    return QDir::homePath();
}

void rememberDialogFolder(const QString& chosenFile) {
    if (!chosenFile.isEmpty()) {
        lastDialogFolder() = QFileInfo(chosenFile).absolutePath();
    }
}

QString askSavePath(const SaveRequest& request, const QString& stem) {
    QString chosen =
        QFileDialog::getSaveFileName(QApplication::activeWindow(), request.title,
                                     proposedPath(stem, request.suffix), request.filter);
    // Compared case-insensitively: "cv.PDF" is kept as it is, while "cv" becomes "cv.pdf".
    if (!chosen.isEmpty() && !chosen.endsWith(request.suffix, Qt::CaseInsensitive)) {
        chosen += request.suffix;
    }
    rememberDialogFolder(chosen);
    return chosen;
}

}  // namespace kestrova::host
