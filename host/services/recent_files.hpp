#pragma once

#include <QMutex>
#include <QString>
#include <filesystem>

namespace kestrova::host {

/// The desktop's list of recently used files: the XBEL file of the freedesktop.org
/// bookmark rules ($XDG_DATA_HOME/recently-used.xbel) that GTK and KDE file dialogs and
/// "recent" views read. Qt has no interface for it, so entries are written here: the file
/// is read whole, the one bookmark updated or added, and written back atomically (a
/// temporary file renamed over it). A file that cannot be parsed is left untouched rather
/// than replaced, since other programs' entries live in it too.
class RecentFiles {
public:
    /// `xbelFile`: the list to keep; by default the user's.
    explicit RecentFiles(QString xbelFile = defaultFile());

    /// Records that this program used `file` (an absolute path) now. False when the list
    /// could not be read or written.
    bool add(const QString& file, const QString& mimeType);

    static QString defaultFile();

    /// The user's list, shared by every caller of the program.
    static RecentFiles& user();

    /// Records that the user opened or saved the archive `file`.
    static void noteArchive(const std::filesystem::path& file);

private:
    QString m_xbelFile;
    QMutex m_mutex;
};

}  // namespace kestrova::host
