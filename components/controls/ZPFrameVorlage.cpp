/*
 * The palette colour shows because auto-fill is on; without it the parent's background would show
 * through.
 */
#include "components/controls/ZPFrameVorlage.h"

TZPFrame::TZPFrame(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ZPFrame"));
    QPalette p = palette();
    p.setColor(QPalette::Window, FrameColor());
    setPalette(p);
    setAutoFillBackground(true);
    resize(320, 240);
}

TZPFrame::~TZPFrame() = default;
