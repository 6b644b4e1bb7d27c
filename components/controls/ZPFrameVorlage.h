#pragma once

#include <QFrame>

// The template frame: 320 x 240 in the light colour of the library's buttons ($FFFBF0), not the
// parent's colour.
class TZPFrame : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPFrame)

public:
    explicit TZPFrame(QWidget* parent = nullptr);
    ~TZPFrame() override;

    // The light colour of the frame and the library's buttons.
    static QColor FrameColor() { return {240, 251, 255}; }
};
