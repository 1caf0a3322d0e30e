/*
 * Decodes data-URL pictures, recolours or crops them, and encodes the result back as a JPEG data
 * URL. applyDuotone and cropAvatar both run decodeDataUrl, then their pixel work, then
 * jpegDataUrl, which flattens onto black. A picture that does not decode fails either call with
 * the same message.
 */
#include "services/image_work.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <cmath>

#include "util/text.hpp"

namespace kestrova::host {

namespace {

constexpr const char* kLoadFailed = "image load failed";

QImage decodeDataUrl(const QString& dataUrl) {
    const qsizetype comma = dataUrl.indexOf(QLatin1Char(','));
    // Anything not starting with "data:", or with no comma, decodes to a null image.
    if (!dataUrl.startsWith(QLatin1String("data:")) || comma < 0) {
        return {};
    }
    const QString header = dataUrl.left(comma);
    const QByteArray payload = dataUrl.mid(comma + 1).toLatin1();
    QByteArray bytes = header.endsWith(QLatin1String(";base64"))
                           ? QByteArray::fromBase64(payload)
                           : QByteArray::fromPercentEncoding(payload);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // Upright as the page's <img> shows it: a camera's photo is stored sideways with an
    // EXIF orientation, and the crop square is measured on the picture as shown.
    reader.setAutoTransform(true);
    // Any read error gives a null image, which callers treat as a failed load.
    return reader.read();
}

QString jpegDataUrl(const QImage& picture, int quality) {
    // JPEG keeps no transparency: what is transparent shows the black beneath, as on a canvas.
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    opaque.save(&buffer, "JPEG", quality);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(bytes.toBase64());
}

int blend(int shadow, int highlight, double brightness) {
    // Per-channel linear interpolation, rounded: shadow 0, highlight 255 and brightness 0.5 give
    // lround(127.5) = 128.
    return static_cast<int>(std::lround(shadow + (highlight - shadow) * brightness));
}

}  // namespace

QColor parseHexColor(const QString& text) {
    // The page's parseHexColor trims as JavaScript does; so does the core's trim, whereas
    // QString::trimmed takes U+0085 for white space and keeps U+FEFF.
    QString digits = QString::fromStdString(trim(text.toStdString()));
    if (digits.startsWith(QLatin1Char('#'))) {
        digits.remove(0, 1);
    }
    // The short form doubles each digit: "abc" becomes "aabbcc", that is (170, 187, 204).
    if (digits.size() == 3) {
        digits = QString(digits[0]).repeated(2) + QString(digits[1]).repeated(2) +
                 QString(digits[2]).repeated(2);
    }
    static const QRegularExpression sixHexDigits(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!sixHexDigits.match(digits).hasMatch()) {
        // Any other length, or any character that is not a hex digit, gives black.
        return QColor(0, 0, 0);
    }
    return QColor(digits.mid(0, 2).toInt(nullptr, 16), digits.mid(2, 2).toInt(nullptr, 16),
                  digits.mid(4, 2).toInt(nullptr, 16));
}

QImage toneDuotone(const QImage& picture, const QColor& highlight, const QColor& shadow) {
    // Converted to ARGB32 so each scanline can be read as QRgb words, whatever the input format.
    QImage toned = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < toned.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(toned.scanLine(y));
        for (int x = 0; x < toned.width(); ++x) {
            const QRgb pixel = row[x];
            if (qAlpha(pixel) == 0) {
                continue;
            }
            // The weights sum to 1, so white gives 1 and black gives 0; pure red gives 0.2126,
            // about a fifth of the way toward the highlight.
            const double brightness =
                (0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel)) / 255;
            row[x] = qRgba(blend(shadow.red(), highlight.red(), brightness),
                           blend(shadow.green(), highlight.green(), brightness),
                           blend(shadow.blue(), highlight.blue(), brightness), qAlpha(pixel));
        }
    }
    return toned;
}

Result<QString> applyDuotone(const QString& dataUrl, const QColor& highlight,
                             const QColor& shadow) {
    const QImage picture = decodeDataUrl(dataUrl);
    if (picture.isNull()) {
        return Result<QString>::failure(kLoadFailed);
    }
    return Result<QString>::success(jpegDataUrl(toneDuotone(picture, highlight, shadow), 92));
}

Result<QString> cropAvatar(const QString& dataUrl, double x, double y, double side) {
    const QImage picture = decodeDataUrl(dataUrl);
    if (picture.isNull()) {
        return Result<QString>::failure(kLoadFailed);
    }
    // A NaN or zero side fails !(side > 0), and infinite values are rejected. A square reaching
    // outside the picture is still drawn: its uncovered part stays transparent and turns black in
    // the JPEG.
    if (!(side > 0) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(side)) {
        return Result<QString>::failure("裁剪区域无效");
    }
    QImage square(kAvatarSide, kAvatarSide, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The source square is scaled with smoothing onto the 256-pixel target, whatever its side.
    painter.drawImage(QRectF(0, 0, kAvatarSide, kAvatarSide), picture, QRectF(x, y, side, side));
    painter.end();
    return Result<QString>::success(jpegDataUrl(square, 90));
}

}  // namespace kestrova::host
