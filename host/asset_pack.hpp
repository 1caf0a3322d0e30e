#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <string_view>

namespace kestrova::host {

/// The interface files carried inside the program: a table of paths
/// ("/index.html", "/assets/…", "/fonts/uming.ttf") to brotli-compressed
/// contents, laid out by kestrova_pack_assets as
///   "KPAK0001", u32 count, then per file: u32 path length, path,
///   u32 original size, u32 packed size, packed bytes (all little endian).
class AssetPack {
public:
    /// Indexes a pack held in memory that outlives this object. A malformed
    /// pack gives an empty table and an error text.
    explicit AssetPack(std::string_view blob);

    /// The pack linked into this program.
    static const AssetPack& embedded();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    bool contains(const QString& path) const { return m_entries.contains(path); }
    QStringList paths() const { return m_entries.keys(); }

    /// The decompressed file at `path`, or nothing when the path is not in
    /// the pack or its data is damaged.
    std::optional<QByteArray> read(const QString& path) const;

    /// The size of the file at `path` once decompressed, or nothing when it is not in the
    /// pack: enough to tell whether a copy written earlier is still whole.
    std::optional<qint64> sizeOf(const QString& path) const;

private:
    struct Entry {
        std::string_view packed;
        quint32 originalSize = 0;
    };
    QHash<QString, Entry> m_entries;
    QString m_error;
};

/// The content type the web view needs for a served file, from its extension.
QByteArray contentTypeFor(const QString& path);

}  // namespace kestrova::host
