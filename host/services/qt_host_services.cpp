/*
 * Finds the application's folders through QStandardPaths and the program's own directory. It also
 * owns the keychain store and clock that are handed to the core.
 */
#include "services/qt_host_services.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include "identity.hpp"

namespace kestrova::host {

namespace {

std::filesystem::path toPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

}  // namespace

// The folder name is the same as the cache folder's, but it sits under the generic data location.
std::filesystem::path applicationDataFolder() {
    return toPath(QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                      .filePath(QString::fromLatin1(AppIdentity::identifier)));
}

QString applicationCacheFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QString::fromLatin1(AppIdentity::identifier));
}

// Only the credential store uses `context`, and its jobs run on that object's thread.
QtHostServices::QtHostServices(QObject* context) : m_credentials(context) {}

std::filesystem::path QtHostServices::appDataFolder() const {
    return applicationDataFolder();
}

// Installed: <prefix>/bin/kestrova with its resources in <prefix>/share/kestrova; the
// build tree has the same shape under build/.
QString resourceFolderBeside(const QString& programFolder) {
    // cleanPath folds the "..", so a program in /usr/bin gets its resources under /usr/share.
    return QDir::cleanPath(programFolder + QStringLiteral("/../share/kestrova"));
}

std::filesystem::path QtHostServices::resourceFolder() const {
    return toPath(resourceFolderBeside(QCoreApplication::applicationDirPath()));
}

}  // namespace kestrova::host
