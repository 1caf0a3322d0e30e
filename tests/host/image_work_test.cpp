// The avatar's pixel work: the colour texts it is given (over the table of cases the page's
// parseHexColor runs too), the two-tone formula on exact pixels, and the square cut.
#include "services/image_work.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "support/shared_data.hpp"

namespace kestrova::host {
namespace {

const QColor kHighlight = parseHexColor(QStringLiteral("#d9e6f4"));
const QColor kShadow = parseHexColor(QStringLiteral("#3a6ea5"));

QString pngDataUrl(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

QImage decode(const QString& dataUrl) {
    EXPECT_TRUE(dataUrl.startsWith(QLatin1String("data:image/jpeg;base64,")));
    return QImage::fromData(
        QByteArray::fromBase64(dataUrl.mid(dataUrl.indexOf(',') + 1).toLatin1()));
}

TEST(DuotoneTest, WhiteAndBlackBecomeTheHighlightAndTheShadow) {
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 255, 255, 255));
    picture.setPixel(1, 0, qRgba(0, 0, 0, 255));
    const QImage toned = toneDuotone(picture, kHighlight, kShadow);
    EXPECT_EQ(toned.pixel(0, 0), qRgba(217, 230, 244, 255));
    EXPECT_EQ(toned.pixel(1, 0), qRgba(58, 110, 165, 255));
}

TEST(DuotoneTest, TransparentPixelsStayAsTheyAreAndAlphaIsKept) {
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(200, 10, 10, 0));
    picture.setPixel(1, 0, qRgba(255, 255, 255, 128));
    const QImage toned = toneDuotone(picture, kHighlight, kShadow);
    EXPECT_EQ(toned.pixel(0, 0), qRgba(200, 10, 10, 0));
    EXPECT_EQ(toned.pixel(1, 0), qRgba(217, 230, 244, 128));
}

TEST(DuotoneTest, WhiteOverBlackGivesTheGreyOfTheBrightness) {
    QImage picture(1, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(255, 0, 0, 255));  // brightness 0.2126
    const QImage toned = toneDuotone(picture, QColor(255, 255, 255), QColor(0, 0, 0));
    EXPECT_EQ(toned.pixel(0, 0), qRgba(54, 54, 54, 255));
}

TEST(DuotoneTest, GivesAJpegAndRefusesWhatIsNoPicture) {
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const Result<QString> toned = applyDuotone(pngDataUrl(picture), kHighlight, kShadow);
    ASSERT_TRUE(toned.ok());
    const QColor centre = decode(toned.value()).pixelColor(4, 4);
    EXPECT_NEAR(centre.red(), 217, 3);
    EXPECT_NEAR(centre.blue(), 244, 3);

    const Result<QString> refused =
        applyDuotone(QStringLiteral("data:text/plain;base64,aGVsbG8="), kHighlight, kShadow);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "image load failed");
}

class HexColorRule : public ::testing::TestWithParam<test::SharedCase> {};

TEST_P(HexColorRule, ReadsTheTablesColour) {
    const Json& data = GetParam().data;
    const Json& rgb = data.at("expected");
    EXPECT_EQ(parseHexColor(QString::fromStdString(data.at("text").get<std::string>())),
              QColor(rgb.at("r").get<int>(), rgb.at("g").get<int>(), rgb.at("b").get<int>()));
}

INSTANTIATE_TEST_SUITE_P(Shared, HexColorRule,
                         ::testing::ValuesIn(test::renderRuleCases("parseHexColor")),
                         test::caseName);

// A picture whose left half is red and right half blue.
QImage redLeftBlueRight(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            picture.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    return picture;
}

TEST(CropAvatarTest, CutsTheGivenSquareTo256Pixels) {
    // The square over the right half comes out blue.
    const QImage picture = redLeftBlueRight(400, 200);
    const Result<QString> cropped = cropAvatar(pngDataUrl(picture), 200, 0, 200);
    ASSERT_TRUE(cropped.ok());
    const QImage square = decode(cropped.value());
    EXPECT_EQ(square.size(), QSize(256, 256));
    EXPECT_GT(square.pixelColor(128, 128).blue(), 200);
    EXPECT_LT(square.pixelColor(128, 128).red(), 40);

    EXPECT_FALSE(cropAvatar(QStringLiteral("data:image/png;base64,AAAA"), 0, 0, 10).ok());
    EXPECT_FALSE(cropAvatar(pngDataUrl(picture), 0, 0, 0).ok());
}

// A JPEG of `picture` carrying an EXIF orientation, as a camera writes a photo taken on its
// side: an APP1 segment ("Exif", a big-endian TIFF header and one IFD entry 0x0112) right
// after the start-of-image marker.
QString jpegWithOrientation(const QImage& picture, quint16 orientation) {
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 95);
    const char ifd[] = {'M',  'M',
                        0,    42,
                        0,    0,
                        0,    8,  // TIFF header, IFD at offset 8
                        0,    1,  // one entry
                        0x01, 0x12,
                        0,    3,
                        0,    0,
                        0,    1,  // Orientation, SHORT, count 1
                        0,    static_cast<char>(orientation),
                        0,    0,  // its value
                        0,    0,
                        0,    0};  // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + QByteArray(ifd, sizeof ifd);
    const quint16 length = static_cast<quint16>(payload.size() + 2);
    const QByteArray segment =
        QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
    jpeg.insert(2, segment);
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

TEST(CropAvatarTest, MeasuresTheSquareOnThePhotoTurnedUprightByItsExifOrientation) {
    // Stored 40 × 20, left half red and right half blue. Shown upright, orientation 6 (turn
    // clockwise) puts red on top of a 20 × 40 picture, 8 (counter-clockwise) blue on top,
    // and 3 (half a turn) blue on the left.
    const QImage stored = redLeftBlueRight(40, 20);
    const struct {
        quint16 orientation;
        double x, y;
        bool blue;
    } cases[] = {
        {1, 0, 0, false}, {1, 20, 0, true}, {3, 0, 0, true}, {3, 20, 0, false},
        {6, 0, 0, false}, {6, 0, 20, true}, {8, 0, 0, true}, {8, 0, 20, false},
    };
    for (const auto& c : cases) {
        const Result<QString> cropped =
            cropAvatar(jpegWithOrientation(stored, c.orientation), c.x, c.y, 20);
        ASSERT_TRUE(cropped.ok()) << c.orientation;
        const QColor centre = decode(cropped.value()).pixelColor(128, 128);
        EXPECT_EQ(centre.blue() > 200 && centre.red() < 60, c.blue)
            << "orientation " << c.orientation << " at " << c.x << "," << c.y;
        EXPECT_EQ(centre.red() > 200 && centre.blue() < 60, !c.blue)
            << "orientation " << c.orientation << " at " << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace kestrova::host
