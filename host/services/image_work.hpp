#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "util/result.hpp"

// Pixel work on the pictures of a resume: the avatar's square cut and its two-tone look.
// Pictures travel as data URLs; everything here is safe on any thread.
namespace kestrova::host {

/// The side of the stored avatar picture, in pixels.
inline constexpr int kAvatarSide = 256;

/// The colour of a "#rrggbb" or "#rgb" text (one leading "#" optional, surrounding white
/// space as JavaScript's trim() sees it ignored); black for anything else. The page's
/// parseHexColor (ui/src/resume/color.ts) reads the same: both run the cases of
/// tests/data/render-rules.json.
QColor parseHexColor(const QString& text);

/// The picture with every pixel whose alpha is not 0 re-coloured along the line from
/// `shadow` (brightness 0) to `highlight` (brightness 1), the brightness being
/// (0.2126 R + 0.7152 G + 0.0722 B) / 255 of the stored sRGB values; alpha is kept and
/// fully transparent pixels stay as they are. The result is 32-bit ARGB.
QImage toneDuotone(const QImage& picture, const QColor& highlight, const QColor& shadow);

/// toneDuotone of the picture in `dataUrl`, as a JPEG data URL of quality 0.92 (laid over
/// black, as JPEG keeps no transparency). Fails with "image load failed" when the data is
/// no decodable picture (a picture without size is none).
Result<QString> applyDuotone(const QString& dataUrl, const QColor& highlight, const QColor& shadow);

/// The square of side `side` at (x, y), in the pixels of the picture as shown (turned
/// upright by its EXIF orientation, as the page's <img> shows it), scaled to 256 × 256
/// and encoded as a JPEG data URL of quality 0.9. Fails with "image load failed" when the
/// data is no decodable picture, and with "裁剪区域无效" for a square of no size.
Result<QString> cropAvatar(const QString& dataUrl, double x, double y, double side);

}  // namespace kestrova::host
