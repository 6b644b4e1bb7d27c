#pragma once

#include "shell/search/FrameAuswahlGrid.h"

// The selection grid with an action button for the marked rows, hidden until a window shows it and
// gives it its caption and meaning.
class TFRButtonGrid : public TFRAuswahlGrid
{
    Q_OBJECT

public:
    explicit TFRButtonGrid(QWidget* parent = nullptr);
    ~TFRButtonGrid() override;

    TZPBitBtn* BtnDoAktion() const { return m_btnDoAktion; }

private:
    TZPBitBtn* m_btnDoAktion = nullptr;
};
