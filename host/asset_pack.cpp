/*
 * Indexes a brotli-packed file table held in memory, and maps file names to content types. The
 * constructor walks the blob once with Reader and records, per path, the compressed bytes as a
 * view into the blob plus the recorded original size. Nothing is decompressed until read() is
 * called; read() sizes its buffer from that recorded size. Any framing failure empties the table
 * and leaves an error text, so callers should check isValid() first.
 */
#include "asset_pack.hpp"

#include <QFileInfo>
#include <cstdint>
#include <cstring>

#include <brotli/decode.h>

namespace kestrova::host {

namespace {

constexpr std::string_view kMagic{"KPAK0001", 8};

// Reads little-endian integers and byte runs, refusing to step past the end.
class Reader {
public:
    explicit Reader(std::string_view data) : m_data(data) {}

    bool take(std::size_t size, std::string_view& out) {
        // Compares against the bytes left, not m_offset + size, so a huge size read from the blob
        // cannot overflow; m_offset never passes the end, so the subtraction cannot wrap.
        if (m_data.size() - m_offset < size) {
            return false;
        }
        out = m_data.substr(m_offset, size);
        m_offset += size;
        return true;
    }

    bool takeU32(quint32& out) {
        std::string_view bytes;
        if (!take(4, bytes)) {
            return false;
        }
        out = 0;
        // Builds the value from the last byte down, so the bytes 01 00 00 00 give 1 and 00 01 00
        // 00 give 256.
        for (int i = 3; i >= 0; --i) {
            out = (out << 8) | static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(i)]);
        }
        return true;
    }

    bool atEnd() const { return m_offset == m_data.size(); }

private:
    std::string_view m_data;
    std::size_t m_offset = 0;
};

}  // namespace

AssetPack::AssetPack(std::string_view blob) {
    Reader reader(blob);
    std::string_view magic;
    quint32 count = 0;
    // A wrong header, or a blob shorter than 8 + 4 bytes, fails before any entry is read.
    if (!reader.take(kMagic.size(), magic) || magic != kMagic || !reader.takeU32(count)) {
        m_error = QStringLiteral("the embedded interface files are missing or damaged");
        return;
    }
    for (quint32 i = 0; i < count; ++i) {
        quint32 pathSize = 0;
        quint32 packedSize = 0;
        std::string_view path;
        Entry entry;
        if (!reader.takeU32(pathSize) || !reader.take(pathSize, path) ||
            !reader.takeU32(entry.originalSize) || !reader.takeU32(packedSize) ||
            !reader.take(packedSize, entry.packed)) {
            // Discards entries already read, so a truncated pack never serves a partial table.
            m_entries.clear();
            m_error = QStringLiteral("the embedded interface files are truncated");
            return;
        }
        // A repeated path replaces the earlier entry, so the last occurrence wins.
        m_entries.insert(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())),
                         entry);
    }
    // Unlike the framing errors, a missing index.html keeps the entries but still makes isValid()
    // false.
    if (!m_entries.contains(QStringLiteral("/index.html"))) {
        m_error = QStringLiteral("the embedded interface files lack index.html");
    }
}

std::optional<qint64> AssetPack::sizeOf(const QString& path) const {
    const auto entry = m_entries.constFind(path);
    if (entry == m_entries.constEnd()) {
        return std::nullopt;
    }
    return entry->originalSize;
}

std::optional<QByteArray> AssetPack::read(const QString& path) const {
    const auto found = m_entries.constFind(path);
    if (found == m_entries.constEnd()) {
        return std::nullopt;
    }
    // A recorded size of zero gives an empty buffer, which the decoder must then fill with exactly
    // zero bytes.
    QByteArray data(static_cast<qsizetype>(found->originalSize), Qt::Uninitialized);
    std::size_t size = data.size();
    const auto result = BrotliDecoderDecompress(
        found->packed.size(), reinterpret_cast<const std::uint8_t*>(found->packed.data()), &size,
        reinterpret_cast<std::uint8_t*>(data.data()));
    // The decoder writes into a buffer of exactly the recorded size; failure, or output of a
    // different length, counts as damaged data.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || size != found->originalSize) {
        return std::nullopt;
    }
    return data;
}

QByteArray contentTypeFor(const QString& path) {
    static const QHash<QString, QByteArray> types{
        {QStringLiteral("html"), "text/html;charset=utf-8"},
        {QStringLiteral("js"), "text/javascript;charset=utf-8"},
        {QStringLiteral("mjs"), "text/javascript;charset=utf-8"},
        {QStringLiteral("css"), "text/css;charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("ico"), "image/x-icon"},
        {QStringLiteral("ttf"), "font/ttf"},
        {QStringLiteral("otf"), "font/otf"},
        {QStringLiteral("woff"), "font/woff"},
        {QStringLiteral("woff2"), "font/woff2"},
        {QStringLiteral("txt"), "text/plain;charset=utf-8"},
    };
    // Only the text after the last dot is used, lower-cased: "LOGO.PNG" gives image/png, and
    // "a.tar.gz" looks up "gz" and gets application/octet-stream.
    return types.value(QFileInfo(path).suffix().toLower(), "application/octet-stream");
}

}  // namespace kestrova::host
