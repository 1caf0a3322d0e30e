#include "outline_fonts.hpp"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "asset_pack.hpp"
#include "services/qt_host_services.hpp"

namespace kestrova::host {

namespace {

const QString kOutlineFace = QStringLiteral("/fonts/uming.ttf");

// The system's configuration first (the file fontconfig would read by itself, found by its
// own rules); then the folder with the outline-only copy, the system's UMing collection set
// aside (its faces carry the strikes), and the rule that turns embedded bitmaps off for the
// fonts the toolkit itself draws.
QByteArray configurationIncluding(const QString& systemFile, const QString& fontFolder) {
    const QString include = systemFile.isEmpty() ? QStringLiteral("fonts.conf") : systemFile;
    const QString outlineCopy = fontFolder.isEmpty()
                                    ? QString()
                                    : QStringLiteral(
                                          "  <dir>%1</dir>\n"
                                          "  <selectfont>\n"
                                          "    <rejectfont><glob>*/uming.ttc</glob></rejectfont>\n"
                                          "  </selectfont>\n")
                                          .arg(fontFolder.toHtmlEscaped());
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n"
               "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<!-- Written by Kestrova at every start. -->\n"
               "<fontconfig>\n"
               "  <include ignore_missing=\"yes\">%1</include>\n"
               "%2"
               "  <match target=\"font\">\n"
               "    <edit name=\"embeddedbitmap\" mode=\"assign\"><bool>false</bool></edit>\n"
               "  </match>\n"
               "</fontconfig>\n")
        .arg(include.toHtmlEscaped(), outlineCopy)
        .toUtf8();
}

// The folder of the running program, known before QApplication exists.
QString programFolder() {
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        return false;
    }
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Rewritten only when its text changes, so a start costs a read, not a write.
bool writeIfChanged(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly) && file.readAll() == text) {
        return true;
    }
    file.close();
    return writeWhole(path, text);
}

// The folder holding the outline-only copy of the interface face written from the program's
// own pack the first time (and again should the copy be damaged); empty when it cannot be
// written, in which case the system's copy stays in use.
QString cachedOutlineFontFolder(const QString& cacheFolder) {
    const AssetPack& pack = AssetPack::embedded();
    const std::optional<qint64> size = pack.sizeOf(kOutlineFace);
    if (!size) {
        return {};
    }
    const QString folder = QDir(cacheFolder).filePath(QStringLiteral("fonts"));
    const QString path = QDir(folder).filePath(QStringLiteral("uming.ttf"));
    if (QFileInfo(path).size() == *size) {
        return folder;
    }
    const std::optional<QByteArray> bytes = pack.read(kOutlineFace);
    return bytes && writeWhole(path, *bytes) ? folder : QString();
}

// The folder with the outline-only face: the one installed beside the program (the build
// tree has it too), else a copy in the cache folder. Read from where it lies, the face costs
// a start nothing; a copy costs the first start its writing and the memory it took.
QString outlineFontFolder(const QString& cacheFolder) {
    const QString beside =
        QDir(resourceFolderBeside(programFolder())).filePath(QStringLiteral("fonts"));
    if (QFileInfo(QDir(beside).filePath(QStringLiteral("uming.ttf"))).isReadable()) {
        return beside;
    }
    return cachedOutlineFontFolder(cacheFolder);
}

}  // namespace

void preferOutlineGlyphs() {
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    const QString cacheFolder = applicationCacheFolder();
    const QString path = QDir(cacheFolder).filePath(QStringLiteral("fonts.conf"));
    const QString systemFile = qEnvironmentVariable("FONTCONFIG_FILE");
    if (systemFile == path) {
        return;  // already in force: never include the file in itself
    }
    const QByteArray configuration =
        configurationIncluding(systemFile, outlineFontFolder(cacheFolder));
    if (writeIfChanged(path, configuration)) {
        qputenv("FONTCONFIG_FILE", QFile::encodeName(path));
    }
#endif
}

}  // namespace kestrova::host
