/*
 * Decodes pictures from bytes, paints them fitted into a widget and lets them be resized or
 * turned. Loading ends in LoadFromBytes, which sets the picture and its byte count together;
 * Resize resamples, encodes with ToJpeg and sends the bytes back through it. Resampling runs one
 * axis at a time, with the weights worked out beforehand for each target column and row. Resize
 * and Rotate report through OnChange, while loading, assigning and clearing just repaint.
 */
#include "components/controls/ZPImage.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <QPainter>
#include <QTransform>
#include <QtMath>
#include <cmath>
#include <vector>

namespace {

constexpr int kJpegQuality = 80;
constexpr double kLanczosA = 3.0;

double lanczos(double x)
{
    // Handled apart because the formula below would divide 0 by 0 here.
    if (x == 0.0) return 1.0;
    if (x <= -kLanczosA || x >= kLanczosA) return 0.0;
    const double px = M_PI * x;
    return kLanczosA * std::sin(px) * std::sin(px / kLanczosA) / (px * px);
}

// For every target position the source indices and weights of one axis.
struct Taps
{
    std::vector<int> first;
    std::vector<int> count;
    std::vector<double> weights; // count per target, laid out one after the other
    // Stride of weights: target i starts at i * width, even where count[i] is smaller.
    int width = 0;
};

// Maps each target position to its source pixels. Halving 100 pixels to 50 gives scale 2, support
// 6 and width 13; target 0 has its centre at 0.5, so its range is cut at the edge to source 0 to
// 7, which makes 8 weights.
Taps taps(int sourceSize, int targetSize)
{
    Taps t;
    const double scale = double(sourceSize) / targetSize;
    // when reducing, the kernel widens so that every source pixel contributes
    const double support = kLanczosA * std::max(1.0, scale);
    const double factor = std::max(1.0, scale);
    t.width = int(std::ceil(support)) * 2 + 1;
    t.first.resize(targetSize);
    t.count.resize(targetSize);
    t.weights.assign(size_t(targetSize) * t.width, 0.0);
    for (int i = 0; i < targetSize; ++i) {
        const double center = (i + 0.5) * scale - 0.5;
        const int lo = std::max(0, int(std::floor(center - support)));
        const int hi = std::min(sourceSize - 1, int(std::ceil(center + support)));
        double sum = 0.0;
        int n = 0;
        // The cap keeps n inside this target's stretch of weights; an index it drops lies beyond
        // the support and would weigh 0.
        for (int s = lo; s <= hi && n < t.width; ++s, ++n) {
            const double w = lanczos((s - center) / factor);
            t.weights[size_t(i) * t.width + n] = w;
            sum += w;
        }
        // Scaled to sum 1, so that an even area keeps its brightness, also at the edges where part
        // of the kernel is cut off.
        if (sum != 0.0)
            for (int k = 0; k < n; ++k)
                t.weights[size_t(i) * t.width + k] /= sum;
        t.first[i] = lo;
        t.count[i] = n;
    }
    return t;
}

// The kernel has negative weights, so sums next to sharp edges can leave 0 to 255; in between,
// values are rounded: 99.6 becomes 100.
int clampByte(double v)
{
    return v <= 0.0 ? 0 : v >= 255.0 ? 255 : int(v + 0.5);
}

} // namespace

QImage LanczosResample(const QImage& Source, int Width, int Height)
{
    if (Source.isNull() || Width <= 0 || Height <= 0) return {};
    // transparency on white first, so that the kernel does not mix in black
    QImage flat(Source.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, Source);
    }
    const int sw = flat.width();
    const int sh = flat.height();
    const Taps tx = taps(sw, Width);
    const Taps ty = taps(sh, Height);

    // horizontal pass into a floating buffer, then vertical into the target
    std::vector<double> mid(size_t(Width) * sh * 3);
    for (int y = 0; y < sh; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(flat.constScanLine(y));
        for (int x = 0; x < Width; ++x) {
            double r = 0, g = 0, b = 0;
            const double* w = &tx.weights[size_t(x) * tx.width];
            for (int k = 0; k < tx.count[x]; ++k) {
                const QRgb px = row[tx.first[x] + k];
                r += w[k] * qRed(px);
                g += w[k] * qGreen(px);
                b += w[k] * qBlue(px);
            }
            // Kept unclamped and unrounded for the second pass. With Width 50, pixel (3, 2) starts
            // at (2 * 50 + 3) * 3 = 309.
            double* m = &mid[(size_t(y) * Width + x) * 3];
            m[0] = r;
            m[1] = g;
            m[2] = b;
        }
    }
    QImage out(Width, Height, QImage::Format_RGB32);
    for (int y = 0; y < Height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double* w = &ty.weights[size_t(y) * ty.width];
        for (int x = 0; x < Width; ++x) {
            double r = 0, g = 0, b = 0;
            for (int k = 0; k < ty.count[y]; ++k) {
                const double* m = &mid[(size_t(ty.first[y] + k) * Width + x) * 3];
                r += w[k] * m[0];
                g += w[k] * m[1];
                b += w[k] * m[2];
            }
            row[x] = qRgb(clampByte(r), clampByte(g), clampByte(b));
        }
    }
    return out;
}

TZPImage::TZPImage(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

TZPImage::~TZPImage() = default;

// Leaves the loaded size and Key as they were; a caller that shows the size sets it with
// SetLoadedSize.
void TZPImage::SetPicture(const QImage& Picture)
{
    m_picture = Picture;
    update();
}

void TZPImage::Clear()
{
    m_picture = QImage();
    m_loadedSize = 0;
    update();
}

void TZPImage::AssignImage(const TZPImage& Other)
{
    m_picture = Other.m_picture;
    Key = Other.Key;
    m_loadedSize = Other.m_loadedSize;
    update();
}

bool TZPImage::LoadFromStream(QIODevice* Stream)
{
    if (!Stream) return false;
    return LoadFromBytes(Stream->readAll());
}

bool TZPImage::LoadFromBytes(const QByteArray& Bytes)
{
    // Counted before decoding, so bytes that are no picture still leave their size here, beside an
    // empty picture.
    m_loadedSize = Bytes.size();
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    m_picture = reader.read();
    update();
    return !m_picture.isNull();
}

void TZPImage::Resize(int Percent)
{
    if (IsEmpty() || Percent <= 0) return;
    // Whole-number division rounds down, so 50 percent of 333 gives 166, and the lower limit of 1
    // keeps tiny pictures from vanishing.
    const int w = std::max(1, m_picture.width() * Percent / 100);
    const int h = std::max(1, m_picture.height() * Percent / 100);
    const QImage small = LanczosResample(m_picture, w, h);
    if (small.isNull()) return;
    m_picture = small;
    LoadFromBytes(ToJpeg());
    DoOnChange();
}

void TZPImage::Rotate(bool Left)
{
    if (IsEmpty()) return;
    const qint64 size = m_loadedSize;
    // With y pointing down a positive angle turns clockwise, so left is -90.
    m_picture = m_picture.transformed(QTransform().rotate(Left ? -90 : 90));
    m_loadedSize = size;
    update();
    DoOnChange();
}

QByteArray TZPImage::ToJpeg() const
{
    QByteArray bytes;
    if (IsEmpty()) return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency: what is transparent is stored white
    QImage flat(m_picture.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, m_picture);
    }
    flat.save(&buffer, "JPEG", kJpegQuality);
    return bytes;
}

void TZPImage::SaveToStream(QIODevice* Stream) const
{
    if (!Stream) return;
    Stream->write(ToJpeg());
    Stream->seek(0);
}

void TZPImage::DoOnChange()
{
    if (OnChange) OnChange(*this);
}

// A 400 x 200 picture in a 100 x 100 area becomes 100 x 50 at offset (0, 25); without Stretch it
// keeps its size, and the offset (-150, -50) shows its middle.
QRect TZPImage::PictureRect() const
{
    if (IsEmpty()) return {};
    QSize size = m_picture.size();
    const QSize area = contentsRect().size();
    if (Stretch) {
        if (Proportional)
            size.scale(area, Qt::KeepAspectRatio);
        else
            size = area;
    }
    QPoint origin = contentsRect().topLeft();
    if (Center) origin += QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2);
    return QRect(origin, size);
}

void TZPImage::paintEvent(QPaintEvent*)
{
    {
        // The inner block ends this painter before AfterPaint runs, so the handler can open its
        // own on the widget.
        QPainter p(this);
        if (!IsEmpty()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(PictureRect(), m_picture);
        }
    }
    if (AfterPaint) AfterPaint(*this);
}
