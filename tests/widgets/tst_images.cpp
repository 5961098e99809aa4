// The built-in images: every name that the windows and tools use loads from
// the resource at its size, and the marker pins of the data directory are
// named by their colour.

#include "widgets/extended.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QResource>
#include <QSet>
#include <QtTest>

namespace {

// Name and size are stored apart because the name does not always give the size:
// "FileTransform3D-48.png" is listed as 32 by 32. A replaced image must match these numbers, not
// the number in its name.
struct Expected {
    const char* name;
    int w;
    int h;
};

// Every image name used as ":name.png", with its size, as the windows,
// buttons, tiles, splash screen and drags use them.
const Expected IMAGES[] = {
    // tile icons
    {"utm3d-48.png", 48, 48}, {"utm3d-64.png", 64, 64}, {"utm3d-96.png", 96, 96},
    {"Globe3D-48.png", 48, 48}, {"Globe3D-64.png", 64, 64}, {"Globe3D-96.png", 96, 96},
    {"FileTransform3D-48.png", 32, 32}, {"FileTransform3D-64.png", 64, 64}, {"FileTransform3D-96.png", 96, 96},
    {"geoids3d-model3-48.png", 48, 48}, {"geoids3d-model3-64.png", 64, 64}, {"geoids3d-model3-96.png", 96, 96},
    {"Geodesic3D-48.png", 48, 48}, {"Geodesic3D-64.png", 64, 64}, {"Geodesic3D-96.png", 96, 96},
    {"World3D-48.png", 48, 48}, {"World3D-64.png", 64, 64}, {"World3D-96.png", 96, 96},
    {"PinPoint3D-48.png", 48, 48}, {"PinPoint3D-64.png", 64, 64}, {"PinPoint3D-96.png", 96, 96},
    {"Line3D-48.png", 48, 48}, {"Line3D-64.png", 64, 64}, {"Line3D-96.png", 96, 96},
    {"maps-area3D-48.png", 48, 48}, {"maps-area3D-64.png", 64, 64}, {"maps-area3D-96.png", 96, 96},
    {"DesignLDP3D-48.png", 48, 48}, {"DesignLDP3D-64.png", 64, 64}, {"DesignLDP3D-96.png", 96, 96},
    {"CreateLDP3D-48.png", 48, 48}, {"CreateLDP3D-64.png", 64, 64}, {"CreateLDP3D-96.png", 96, 96},
    {"Gear-48.png", 48, 48}, {"Gear-64.png", 64, 64}, {"Gear-96.png", 96, 96},
    {"GeoDatabase-48.png", 48, 48}, {"GeoDatabase-64.png", 64, 64}, {"GeoDatabase-96.png", 96, 96},
    {"DatabaseLDP-48.png", 48, 48}, {"DatabaseLDP-64.png", 64, 64}, {"DatabaseLDP-96.png", 96, 96},
    {"Information-48.png", 48, 48}, {"Information-64.png", 64, 64}, {"Information-96.png", 96, 96},
    {"Folder3D-48.png", 48, 48}, {"Folder3D-64.png", 64, 64}, {"Folder3D-96.png", 96, 96},
    // window icons and the About-box picture
    {"128x128.png", 128, 128}, {"64x64.png", 64, 64},
    {"icons8-map-marker-32.png", 32, 32}, {"icons8-map-marker-64.png", 64, 64}, {"icons8-map-marker-128.png", 128, 128},
    {"icons8-Settings-48.png", 48, 48}, {"icons8-Settings-64.png", 64, 64}, {"icons8-Settings-96.png", 96, 96},
    {"DatabasePos-48.png", 48, 48}, {"DatabasePos-64.png", 64, 64}, {"DatabasePos-96.png", 96, 96},
    {"utmgeo-64.png", 64, 64}, {"transformcoors-64.png", 64, 64}, {"transcoors-64.png", 64, 64},
    {"geoid-64.png", 64, 64}, {"GeodesicDist-64.png", 64, 64}, {"GreatCircleDist-64.png", 64, 64},
    {"Entering Geo Fence-32.png", 32, 32}, {"Entering Geo Fence-48.png", 48, 48}, {"Entering Geo Fence-64.png", 64, 64},
    {"Line-32.png", 32, 32}, {"Line-48.png", 48, 48}, {"Line-64.png", 64, 64},
    {"Radar Plot-64.png", 64, 64},
    {"ldpdesign-48.png", 48, 48}, {"ldpdesign-64.png", 64, 64}, {"ldpdesign-96.png", 96, 96},
    {"ldpchk-48.png", 48, 48}, {"ldpchk-64.png", 64, 64}, {"ldpchk-96.png", 96, 96},
    {"ldpdbase-48.png", 48, 48}, {"ldpdbase-64.png", 64, 64}, {"ldpdbase-96.png", 96, 96},
    // button icons
    {"gmaps-32.png", 32, 32}, {"gmaps-48.png", 48, 48}, {"gmaps-64.png", 64, 64},
    {"googleearth-32.png", 32, 32}, {"googleearth-48.png", 48, 48}, {"googleearth-64.png", 64, 64},
    {"store-32.png", 32, 32}, {"store-48.png", 48, 48}, {"store-64.png", 64, 64},
    {"restore-32.png", 32, 32}, {"restore-48.png", 48, 48}, {"restore-64.png", 64, 64},
    {"circled down-32.png", 32, 32}, {"circled down-48.png", 48, 48}, {"circled down-64.png", 64, 64},
    {"circled right-32.png", 32, 32}, {"circled right-48.png", 48, 48}, {"circled right-64.png", 64, 64},
    {"circled left-32.png", 32, 32}, {"circled left-48.png", 48, 48}, {"circled left-64.png", 64, 64},
    {"open_folder_yellow-32.png", 32, 32}, {"open_folder_yellow-48.png", 48, 48}, {"open_folder_yellow-64.png", 64, 64},
    {"Calculator-32.png", 32, 32}, {"Calculator-48.png", 48, 48}, {"Calculator-64.png", 64, 64},
    {"Microsoft Excel-32.png", 32, 32}, {"Microsoft Excel-48.png", 48, 48}, {"Microsoft Excel-64.png", 64, 64},
    {"ldpadd-32.png", 32, 32}, {"ldpadd-48.png", 48, 48}, {"ldpadd-96.png", 96, 96},
    {"ldprestore-48.png", 48, 48}, {"ldprestore-64.png", 64, 64}, {"ldprestore-96.png", 96, 96},
    {"First-32.png", 32, 32}, {"First-48.png", 48, 48}, {"First-64.png", 64, 64},
    {"Previous-32.png", 32, 32}, {"Previous-48.png", 48, 48}, {"Previous-64.png", 64, 64},
    {"Next-32.png", 32, 32}, {"Next-48.png", 48, 48}, {"Next-64.png", 64, 64},
    {"Last-32.png", 32, 32}, {"Last-48.png", 48, 48}, {"Last-64.png", 64, 64},
    {"Delete-32.png", 32, 32}, {"Delete-48.png", 48, 48}, {"Delete-64.png", 64, 64},
    {"Refresh-32.png", 32, 32}, {"Refresh-48.png", 48, 48}, {"Refresh-64.png", 64, 64},
    // splash logos: the names do not follow the sizes
    {"logo-verysmall.png", 400, 151}, {"logo-medium.png", 600, 226}, {"logo-small.png", 823, 310},
    // drag images
    {"Marker3-16.png", 16, 16}, {"Marker3-24.png", 24, 24}, {"Marker3-32.png", 32, 32},
    {"Marker-64.png", 64, 64},
};

// The colour that covers most opaque pixels of an image.
QRgb dominantColour(const QImage& image)
{
    // Keys are plain 0xRRGGBB values: the mask drops the alpha byte, which is 255 for every
    // counted pixel. Half-transparent edge pixels are left out, so the smoothing around a pin's
    // outline does not add mixed colours.
    QHash<QRgb, int> counts;
    // ARGB32 holds the colour channels without premultiplied alpha, so the values counted are the
    // colours themselves, whatever format the file was loaded in.
    const QImage im = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x) {
            const QRgb px = im.pixel(x, y);
            if (qAlpha(px) == 255)
                ++counts[px & 0xffffff];
        }
    QRgb best = 0;
    // Starting below zero lets the first counted colour win. If no pixel is opaque, or the image
    // is null, the map is empty and the result stays 0, which reads as black. Between colours with
    // equal counts the hash order decides.
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}

} // namespace

// The table is checked in both directions: each listed name must load at its size, and the
// resource root must hold no other PNG. The marker pins are separate; they are files on disk, not
// resource entries.
class TestImages : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this slot once before the test slots, so the call comes before the first lookup
    // of a ":" path.
    void initTestCase() { qm::initWidgetResources(); }

    void imageLoadsAtItsSize_data();
    void imageLoadsAtItsSize();
    void resourceHoldsExactlyTheListedImages();
    void markerPinsAreNamedByColour();
};

// Qt Test calls this before imageLoadsAtItsSize and then runs that slot once for each row. The
// image name is also the row name, so a failure says which image it belongs to.
void TestImages::imageLoadsAtItsSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    for (const Expected& e : IMAGES)
        QTest::newRow(e.name) << QString::fromLatin1(e.name) << QSize(e.w, e.h);
}

void TestImages::imageLoadsAtItsSize()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    // The users write a colon followed directly by the name.
    const QImage image(QLatin1Char(':') + name);
    // Checked before the size because a null image has size 0 by 0; without this a missing file
    // would only show up as a size mismatch.
    QVERIFY2(!image.isNull(), qPrintable(name));
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    // Both checks are needed. An opaque RGB32 image has depth 32 but no alpha channel, while a
    // palette image with a transparent entry has alpha but depth 8.
    QCOMPARE(image.depth(), 32);

    // The same image with a slash after the colon.
    const QImage slashed(QStringLiteral(":/") + name);
    // QImage equality compares the pixels, so this shows that both spellings reach the same
    // picture, not merely that both load.
    QCOMPARE(slashed, image);
    // Loaded once more as a pixmap, which needs the GUI application object that QTEST_MAIN
    // creates.
    QVERIFY(!QPixmap(QLatin1Char(':') + name).isNull());

    // Stored as is, not compressed a second time.
    QResource res(QLatin1Char(':') + name);
    QVERIFY(res.isValid());
    // PNG data is already deflated, so packing it again in the resource would gain next to nothing
    // and cost an unpacking step at each load.
    QCOMPARE(res.compressionAlgorithm(), QResource::Compression::NoCompression);
}

void TestImages::resourceHoldsExactlyTheListedImages()
{
    // A set, so a name listed twice in the table counts once.
    QSet<QString> listed;
    for (const Expected& e : IMAGES)
        listed.insert(QString::fromLatin1(e.name));

    // Only the images' own root entries: Qt adds folders of its own.
    QSet<QString> inResource;
    // The listing does not go into folders, so an image placed below the root would not be found
    // here. The suffix test is case-sensitive: "X.PNG" would be passed over.
    for (const QFileInfo& fi : QDir(QStringLiteral(":/")).entryInfoList(QDir::Files))
        if (fi.fileName().endsWith(QLatin1String(".png")))
            inResource.insert(fi.fileName());
    // Two differences instead of one equality: this one holds images that nobody listed, the next
    // one holds listed names that the resource lacks. Adding an image to the resource therefore
    // means adding a table row too.
    QCOMPARE(inResource - listed, QSet<QString>());
    QCOMPARE(listed - inResource, QSet<QString>());
}

// Each pin's file name must be the hex code of its main colour, and the position in the sorted
// list must keep the default style red.
void TestImages::markerPinsAreNamedByColour()
{
    QDir dir(qmtest::resourcesDir() + QStringLiteral("/markers"));
    // The order matters: the check at the end picks a pin by its position. Sorting by name without
    // regard to case keeps "aa..." and "AA..." in the same place.
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    // An empty list would let the loop below pass without checking anything, and at(10) needs at
    // least eleven files.
    QVERIFY2(files.size() >= 16, qPrintable(QString::number(files.size())));

    // Exactly six hex digits in either case, then ".png". The captured digits are compared with
    // the colour below.
    static const QRegularExpression hex(QStringLiteral("^([0-9A-Fa-f]{6})\\.png$"));
    for (const QFileInfo& fi : files) {
        const auto m = hex.match(fi.fileName());
        QVERIFY2(m.hasMatch(), qPrintable(fi.fileName()));
        const QImage image(fi.filePath());
        QVERIFY2(!image.isNull(), qPrintable(fi.fileName()));
        QVERIFY(image.hasAlphaChannel());
        // A number drops its leading zeros, so they are put back. A blue pin gives 0x0000ff,
        // printed as "ff", padded to "0000ff" and raised to "0000FF", which must match the file
        // 0000FF.png.
        QCOMPARE(QString::number(dominantColour(image), 16).rightJustified(6, QLatin1Char('0')).toUpper(),
                 m.captured(1).toUpper());
    }

    // The default pin style, 10, is a clear red.
    const QColor red(dominantColour(QImage(files.at(10).filePath())));
    // Index 10 is the eleventh file in the sorted order, so adding or removing a pin whose name
    // sorts before it moves the default style to another colour. The limits leave room for
    // different reds. QColor ignores the alpha byte that dominantColour left at zero.
    QVERIFY2(red.red() >= 200 && red.green() <= 60 && red.blue() <= 60, qPrintable(red.name()));
}

// Supplies the main function and the application object. The moc file is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestImages)
#include "tst_images.moc"
