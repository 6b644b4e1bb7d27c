#pragma once

#include "reports/engine/PreviewWindowBasis.h"

// The preview window of the band report engine (generation 2): zoom, pages, search, editing, files,
// page setup, the report options and printing. F4 moves to the next page; the preview control's own
// keys work beside it.
class TCustomFastPreview : public TPreviewWindowBasis
{
    Q_OBJECT

public:
    explicit TCustomFastPreview(QWidget* owner = nullptr, const QString& name = QStringLiteral("CustomFastPreview"));

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The window the engine creates; its placement is kept under "FastPreview\".
class TFastPreview : public TCustomFastPreview
{
    Q_OBJECT

public:
    explicit TFastPreview(QWidget* owner = nullptr);
};
