/*
 * Keeps a list of picture controls on one inner box and places them by hand in rows. Changes to
 * the list, the visibility or the width end in relayout(), which passes over hidden thumbnails so
 * that the rest close up. Clicks reach the owner through an event filter installed on each
 * thumbnail. The thumbnails belong to the viewer, so a pointer from AddImage() or FindByKey() is
 * dead after Clear().
 */
#include "components/controls/ZPThumbViewer.h"

#include "components/controls/ZPImage.h"

#include <QEvent>
#include <QIODevice>
#include <QMouseEvent>
#include <QScrollBar>

TZPThumbViewer::TZPThumbViewer(QWidget* parent) : QScrollArea(parent), m_box(new QWidget)
{
    m_box->setObjectName(QStringLiteral("ThumbBox"));
    setWidget(m_box);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::StyledPanel);
}

TZPThumbViewer::~TZPThumbViewer() = default;

TZPImage* TZPThumbViewer::AddImage(QIODevice* Stream)
{
    return AddImage(Stream ? Stream->readAll() : QByteArray());
}

TZPImage* TZPThumbViewer::AddImage(const QByteArray& Bytes)
{
    auto* image = new TZPImage(m_box);
    image->setObjectName(QStringLiteral("Thumb%1").arg(m_images.size() + 1));
    image->LoadFromBytes(Bytes);
    image->setFixedSize(ImageWidth, imageHeight());
    image->setCursor(Qt::PointingHandCursor);
    image->installEventFilter(this);
    m_images << image;
    image->show();
    relayout();
    return image;
}

void TZPThumbViewer::Clear()
{
    qDeleteAll(m_images);
    m_images.clear();
    relayout();
}

TZPImage* TZPThumbViewer::FindByKey(int Key) const
{
    for (TZPImage* image : m_images)
        if (image->Key == Key) return image;
    return nullptr;
}

void TZPThumbViewer::UpdateImage(const TZPImage& Image)
{
    TZPImage* thumb = FindByKey(Image.Key);
    if (!thumb || thumb == &Image) return;
    thumb->AssignImage(Image);
}

void TZPThumbViewer::ShowOnly(const QList<int>& Keys)
{
    for (TZPImage* image : m_images)
        image->setVisible(Keys.contains(image->Key));
    relayout();
}

void TZPThumbViewer::ShowAll()
{
    for (TZPImage* image : m_images)
        image->setVisible(true);
    relayout();
}

// Asks isHidden(), the thumbnail's own flag, because isVisible() would be false for each of them
// while the viewer itself is not on screen.
QList<TZPImage*> TZPThumbViewer::VisibleImages() const
{
    QList<TZPImage*> out;
    for (TZPImage* image : m_images)
        if (!image->isHidden()) out << image;
    return out;
}

void TZPThumbViewer::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    relayout();
}

bool TZPThumbViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* image = qobject_cast<TZPImage*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (image && mouse->button() == Qt::LeftButton && OnImageClick) {
            OnImageClick(*image);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void TZPThumbViewer::relayout()
{
    const int step = ImageWidth + ImageSpace;
    const int usable = std::max(step, viewport()->width() - ImageSpace);
    // With the default sizes a step is 104, so a viewport 430 wide gives 426 / 104 = 4 per row. A
    // very narrow viewport still gets one.
    const int perRow = std::max(1, usable / step);
    int n = 0;
    for (TZPImage* image : m_images) {
        if (image->isHidden()) continue;
        image->move(ImageSpace + (n % perRow) * step,
                    ImageSpace + (n / perRow) * (imageHeight() + ImageSpace));
        ++n;
    }
    // Rounds up: 9 thumbnails at 4 per row give 12 / 4 = 3 rows and a box height of 4 + 3 * 79 =
    // 241. Without thumbnails just the top gap remains.
    const int rows = (n + perRow - 1) / perRow;
    m_box->resize(std::max(viewport()->width(), step + ImageSpace),
                  ImageSpace + rows * (imageHeight() + ImageSpace));
}
