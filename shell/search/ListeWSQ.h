#pragma once

#include "shell/windows/ListeBasisSQL.h"

class QMdiArea;

// The list window of a dataset definition when the application's main window is a multi-document
// frame: a child window of that frame, shown when made, that minimises instead of closing (only its
// reader frees it).
class TLIWSQ : public TLIBasisSQL
{
    Q_OBJECT

public:
    explicit TLIWSQ(QWidget* owner = nullptr, const QString& name = QStringLiteral("LIWSQ"));

    // The frame of the application's main window when that is a multi-document frame (a top-level
    // main window whose centre is a QMdiArea), else null.
    static QMdiArea* MultiDocumentFrame();
    // Makes the window a child of the frame and shows it; the frame's child goes with the window.
    void ShowIn(QMdiArea* Frame);

protected:
    void closeEvent(QCloseEvent* event) override;
};
