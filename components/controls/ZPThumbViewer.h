#pragma once

#include <QList>
#include <QScrollArea>
#include <functional>

class QIODevice;
class TZPImage;

// A scroll box of thumbnails, each a picture control carrying an integer key (the record it shows).
// The thumbnails are laid out in rows that fill the box's width.
class TZPThumbViewer : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPThumbViewer)

public:
    explicit TZPThumbViewer(QWidget* parent = nullptr);
    ~TZPThumbViewer() override;

    int ImageWidth = 100;
    int ImageSpace = 4;

    std::function<void(TZPImage& Sender)> OnImageClick;

    // A new thumbnail decoded from the stream (it keeps the whole picture and the stream's byte size);
    // the caller sets its key.
    TZPImage* AddImage(QIODevice* Stream);
    TZPImage* AddImage(const QByteArray& Bytes);
    void Clear();
    TZPImage* FindByKey(int Key) const;
    // Replaces the picture of the thumbnail with the same key; nothing without one.
    void UpdateImage(const TZPImage& Image);
    // Only the thumbnails of these keys stay visible.
    void ShowOnly(const QList<int>& Keys);
    void ShowAll();
    const QList<TZPImage*>& Images() const { return m_images; }
    QList<TZPImage*> VisibleImages() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    int imageHeight() const { return ImageWidth * 3 / 4; }

    QWidget* m_box;
    QList<TZPImage*> m_images;
};
