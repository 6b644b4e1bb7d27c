#include "reports/engine/TFastPreview.h"

#include "components/controls/ZPFormStorage.h"
#include "platform/reportkit/ReportPreview.h"

#include <QKeyEvent>

TCustomFastPreview::TCustomFastPreview(QWidget* owner, const QString& name)
    : TPreviewWindowBasis(owner, name, QStringLiteral("frPreview"), false)
{
    setWindowTitle(QStringLiteral("Voransicht"));
}

void TCustomFastPreview::keyPressEvent(QKeyEvent* event)
{
    // Keys reach the window after the preview control, which lies between the focused control and the
    // window, had them: its own keys (pages, Ctrl+Home/End) have already run.
    if (event->key() == Qt::Key_F4) {
        Preview()->next();
        event->accept();
        return;
    }
    TPreviewWindowBasis::keyPressEvent(event);
}

TFastPreview::TFastPreview(QWidget* owner) : TCustomFastPreview(owner, QStringLiteral("FastPreview"))
{
    setWindowTitle(QStringLiteral("FastPreview"));
    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FastPreview\\"));
}
