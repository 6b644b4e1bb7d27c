#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

class QIODevice;

// A picture control that knows which record it shows (Key) and how many bytes the stream had that the
// picture was last loaded from, so that a window can show the stored size next to it. It shows the
// picture centred, stretched to its area and proportional unless told otherwise.
class TZPImage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPImage)

public:
    explicit TZPImage(QWidget* parent = nullptr);
    ~TZPImage() override;

    int Key = 0;
    bool Center = true;
    bool Proportional = true;
    bool Stretch = true;

    // After every paint of the control.
    std::function<void(TZPImage& Sender)> AfterPaint;
    // The picture was changed by the user (rotated, reduced, pasted).
    std::function<void(TZPImage& Sender)> OnChange;

    const QImage& Picture() const { return m_picture; }
    void SetPicture(const QImage& Picture);
    qint64 LoadedSize() const { return m_loadedSize; }
    void SetLoadedSize(qint64 Size) { m_loadedSize = Size; }

    // Picture gone, size 0.
    void Clear();
    bool IsEmpty() const { return m_picture.isNull(); }
    // Picture, key and size of the other image.
    void AssignImage(const TZPImage& Other);
    // Decodes the stream from its current position and remembers its byte count; false (and an empty
    // picture) when the bytes are no picture.
    bool LoadFromStream(QIODevice* Stream);
    bool LoadFromBytes(const QByteArray& Bytes);
    // Resamples to Percent of width and height (Lanczos, transparency on white) and reloads the
    // result as JPEG of quality 80, so that the size shown is the size that would be stored.
    void Resize(int Percent);
    // A quarter turn, counter-clockwise when Left; the size value stays.
    void Rotate(bool Left);
    // The picture as JPEG of quality 80; the stream is rewound afterwards.
    void SaveToStream(QIODevice* Stream) const;
    QByteArray ToJpeg() const;
    void DoOnChange();

    // The area the picture is painted into.
    QRect PictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    qint64 m_loadedSize = 0;
};

// Resamples with a Lanczos-3 kernel; transparent parts become white.
QImage LanczosResample(const QImage& Source, int Width, int Height);
