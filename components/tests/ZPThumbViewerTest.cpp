// The picture control and the thumbnail box: loading remembers the stored size, reducing resamples
// and reloads as JPEG, rotating keeps the size, the thumbnails are found and replaced by key, hidden by
// key list and report clicks.
#include "components/controls/ZPThumbViewer.h"
#include "components/controls/ZPImage.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray jpeg(int w, int h, QColor color = Qt::darkGreen)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QPainter(&img).fillRect(0, 0, w / 2, h / 2, Qt::red);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPEG", 90);
    return bytes;
}

} // namespace

TEST(ZPImageTest, LoadingRemembersTheStreamsSizeAndClearForgetsIt)
{
    TZPImage image;
    const QByteArray bytes = jpeg(40, 30);
    QBuffer stream;
    stream.setData(bytes);
    stream.open(QIODevice::ReadOnly);
    ASSERT_TRUE(image.LoadFromStream(&stream));
    EXPECT_EQ(image.LoadedSize(), bytes.size());
    EXPECT_EQ(image.Picture().size(), QSize(40, 30));
    image.Clear();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.LoadedSize(), 0);
    EXPECT_FALSE(image.LoadFromBytes("kein Bild"));
    EXPECT_TRUE(image.IsEmpty());
}

TEST(ZPImageTest, ReducingGivesThreeQuartersAsJpegAndFiresTheChange)
{
    TZPImage image;
    image.LoadFromBytes(jpeg(1000, 800));
    const qint64 before = image.LoadedSize();
    int changes = 0;
    image.OnChange = [&](TZPImage&) { ++changes; };
    image.Resize(75);
    EXPECT_EQ(image.Picture().size(), QSize(750, 600));
    EXPECT_EQ(changes, 1);
    // the size shown is that of the JPEG of quality 80 the picture was reloaded from (encoding the
    // decoded picture again gives nearly the same byte count)
    EXPECT_NE(image.LoadedSize(), before);
    EXPECT_NEAR(double(image.LoadedSize()), double(image.ToJpeg().size()), image.LoadedSize() / 20.0);
    // the colours survive the kernel: the red corner stays red, the rest green
    const QRgb red = image.Picture().pixel(100, 100);
    const QRgb green = image.Picture().pixel(600, 500);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 60);
    EXPECT_GT(qGreen(green), 80);
    EXPECT_LT(qRed(green), 60);
}

TEST(ZPImageTest, TransparentPartsBecomeWhiteWhenResampled)
{
    QImage clear(20, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const QImage out = LanczosResample(clear, 10, 10);
    EXPECT_EQ(out.pixel(5, 5), qRgb(255, 255, 255));
}

TEST(ZPImageTest, RotatingTurnsAQuarterAndKeepsTheSizeValue)
{
    TZPImage image;
    image.LoadFromBytes(jpeg(40, 30));
    const qint64 size = image.LoadedSize();
    const QRgb corner = image.Picture().pixel(2, 2); // red, top left
    image.Rotate(true);
    EXPECT_EQ(image.Picture().size(), QSize(30, 40));
    EXPECT_EQ(image.LoadedSize(), size);
    // counter-clockwise: the top left corner goes to the bottom left
    EXPECT_EQ(qRed(image.Picture().pixel(2, 37)), qRed(corner));
    image.Rotate(false);
    image.Rotate(false);
    EXPECT_EQ(qRed(image.Picture().pixel(27, 2)), qRed(corner));
}

TEST(ZPImageTest, SavingWritesAJpegAndRewinds)
{
    TZPImage image;
    image.LoadFromBytes(jpeg(40, 30));
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    image.SaveToStream(&stream);
    EXPECT_EQ(stream.pos(), 0);
    EXPECT_TRUE(stream.data().startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(stream.data()).size(), QSize(40, 30));
}

TEST(ZPThumbViewerTest, ThumbnailsAreFoundReplacedAndFilteredByKey)
{
    TZPThumbViewer viewer;
    viewer.resize(330, 200);
    for (int key : {11, 12, 13}) {
        TZPImage* thumb = viewer.AddImage(jpeg(40 + key, 30));
        ASSERT_NE(thumb, nullptr);
        thumb->Key = key;
        EXPECT_EQ(thumb->width(), 100);
    }
    viewer.show();
    ASSERT_EQ(viewer.Images().size(), 3);
    EXPECT_EQ(viewer.FindByKey(12)->Picture().width(), 52);
    EXPECT_EQ(viewer.FindByKey(99), nullptr);
    // 4 pixels apart
    EXPECT_EQ(viewer.FindByKey(12)->x() - viewer.FindByKey(11)->x(), 104);

    TZPImage other;
    other.LoadFromBytes(jpeg(70, 30));
    other.Key = 12;
    viewer.UpdateImage(other);
    EXPECT_EQ(viewer.FindByKey(12)->Picture().width(), 70);
    EXPECT_EQ(viewer.FindByKey(12)->LoadedSize(), other.LoadedSize());
    other.Key = 77; // no thumbnail: nothing changes
    viewer.UpdateImage(other);
    EXPECT_EQ(viewer.Images().size(), 3);

    viewer.ShowOnly({13});
    ASSERT_EQ(viewer.VisibleImages().size(), 1);
    EXPECT_EQ(viewer.VisibleImages().first()->Key, 13);
    // the one left moves to the front
    EXPECT_EQ(viewer.FindByKey(13)->x(), 4);

    int clicked = 0;
    viewer.OnImageClick = [&](TZPImage& thumb) { clicked = thumb.Key; };
    QTest::mouseClick(viewer.FindByKey(13), Qt::LeftButton);
    EXPECT_EQ(clicked, 13);

    viewer.Clear();
    EXPECT_TRUE(viewer.Images().isEmpty());
}
