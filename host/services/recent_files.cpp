/*
 * Records files this program used in the desktop's shared XBEL recent-files list. add holds the
 * object's mutex across one read-modify-write. readList loads the whole file, or starts an empty
 * list when there is none; childElement finds or creates the bookmark keyed by the file's URL;
 * noteUse stamps its times and raises this program's use count; and writeList saves the result
 * through QSaveFile. Every level goes through childElement, so adding the same file again updates
 * one bookmark rather than adding a second. The mutex covers this process's threads only, and
 * user() gives one shared instance on the default file.
 */
#include "services/recent_files.hpp"

#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include "identity.hpp"

namespace kestrova::host {

namespace {

// This is the owner of the metadata block this program edits. Metadata of other owners in the same
// bookmark is left as found.
const QString kOwner = QStringLiteral("http://freedesktop.org");

QDomDocument emptyList() {
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("xbel"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    root.setAttribute(QStringLiteral("xmlns:bookmark"),
                      QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks"));
    root.setAttribute(QStringLiteral("xmlns:mime"),
                      QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    document.appendChild(root);
    return document;
}

// The list as it is on disk, or an empty one when there is none yet; false when the file is
// there but unreadable or not XBEL.
bool readList(const QString& path, QDomDocument& document) {
    QFile file(path);
    // A missing list is not an error, and the first add creates it.
    if (!file.exists()) {
        document = emptyList();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file)) {
        return false;
    }
    // A file that parses but has another root element also counts as unreadable, so add returns
    // false and never overwrites it.
    return document.documentElement().tagName() == QLatin1String("xbel");
}

// The first child element of `parent` named `tag` whose attribute `key` is `value` (any when
// `key` is empty), created when there is none.
QDomElement childElement(QDomElement parent, const QString& tag, const QString& key = {},
                         const QString& value = {}) {
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag)) {
        // An empty key matches the first element with that tag.
        if (key.isEmpty() || child.attribute(key) == value) {
            return child;
        }
    }
    QDomElement child = parent.ownerDocument().createElement(tag);
    if (!key.isEmpty()) {
        child.setAttribute(key, value);
    }
    parent.appendChild(child);
    return child;
}

void noteUse(QDomElement bookmark, const QString& mimeType, const QString& now) {
    if (!bookmark.hasAttribute(QStringLiteral("added"))) {
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);
    QDomElement metadata =
        childElement(childElement(bookmark, QStringLiteral("info")), QStringLiteral("metadata"),
                     QStringLiteral("owner"), kOwner);
    childElement(metadata, QStringLiteral("mime:mime-type"))
        .setAttribute(QStringLiteral("type"), mimeType);
    QDomElement application =
        childElement(childElement(metadata, QStringLiteral("bookmark:applications")),
                     QStringLiteral("bookmark:application"), QStringLiteral("name"),
                     QString::fromLatin1(AppIdentity::name));
    application.setAttribute(QStringLiteral("exec"), QStringLiteral("'kestrova %u'"));
    application.setAttribute(QStringLiteral("modified"), now);
    // A missing or non-numeric count reads as 0, so the first use writes 1 and each later use adds
    // 1.
    application.setAttribute(QStringLiteral("count"),
                             application.attribute(QStringLiteral("count")).toInt() + 1);
}

bool writeList(const QString& path, const QDomDocument& document) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // The list tells what the user worked on: for their eyes only, as GLib keeps it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(document.toByteArray(2));
    // commit replaces the file only when every write succeeded. Otherwise the old list stays as it
    // was.
    return file.commit();
}

}  // namespace

RecentFiles::RecentFiles(QString xbelFile) : m_xbelFile(std::move(xbelFile)) {}

QString RecentFiles::defaultFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("recently-used.xbel"));
}

RecentFiles& RecentFiles::user() {
    static RecentFiles list;
    return list;
}

// A failed update is ignored here. The path's narrow string is read as UTF-8 by fromStdString.
void RecentFiles::noteArchive(const std::filesystem::path& file) {
    user().add(QString::fromStdString(file.string()),
               QStringLiteral("application/x-kestrova-archive"));
}

bool RecentFiles::add(const QString& file, const QString& mimeType) {
    const QMutexLocker locker(&m_mutex);
    QDomDocument document;
    if (!readList(m_xbelFile, document)) {
        return false;
    }
    const QString href = QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded());
    QDomElement bookmark = childElement(document.documentElement(), QStringLiteral("bookmark"),
                                        QStringLiteral("href"), href);
    noteUse(bookmark, mimeType, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return writeList(m_xbelFile, document);
}

}  // namespace kestrova::host
