#include "outline_fonts.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include "services/qt_host_services.hpp"

namespace kestrova::host {

namespace {

// The system's configuration first (the file fontconfig would read by itself, found by its
// own rules), then the rule that turns embedded bitmaps off for every font.
QByteArray configurationIncluding(const QString& systemFile) {
    const QString include = systemFile.isEmpty() ? QStringLiteral("fonts.conf") : systemFile;
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<!-- Written by Kestrova at every start. -->\n"
               "<fontconfig>\n"
               "  <include ignore_missing=\"yes\">%1</include>\n"
               "  <match target=\"font\">\n"
               "    <edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>\n"
               "  </match>\n"
               "</fontconfig>\n")
        .arg(include.toHtmlEscaped())
        .toUtf8();
}

// Rewritten only when its text changes, so a start costs a read, not a write.
bool writeIfChanged(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == text) {
        return true;
    }
    file.close();
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == text.size() && file.flush();
}

}  // namespace

void preferOutlineGlyphs() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const QString path = QDir(applicationCacheFolder()).filePath(QStringLiteral("fonts.conf"));
    const QString systemFile = qEnvironmentVariable("FONTCONFIG_FILE");
    if (systemFile == path) {
        return;  // already in force: never include the file in itself
    }
    if (writeIfChanged(path, configurationIncluding(systemFile))) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    }
#endif
}

}  // namespace kestrova::host
