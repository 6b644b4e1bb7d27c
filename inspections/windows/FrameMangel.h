#pragma once

#include "inspections/windows/FrameMangelDetail.h"

class QSplitter;
class TZPDBMemo;

// The defect detail with its texts below: the defect text, the suggested remedy and the law it is
// based on (read only), each with the text blocks of the category "Mangel".
class TFRMangel : public TFRMangelDetail
{
    Q_OBJECT

public:
    explicit TFRMangel(QWidget* owner = nullptr, const QString& name = QStringLiteral("FRMangel"));
    ~TFRMangel() override;

    QSplitter* Splitter = nullptr;
    TZPDBMemo* DBText = nullptr;
    // The remedy panel and the law memo below it.
    QSplitter* Panel2 = nullptr;
    TZPDBMemo* DBZusatz = nullptr;
    TZPDBMemo* DBGesetz = nullptr;

    // The detail panel: where the frame sits in a header, the texts get only what the host gives
    // beyond it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

void RegisterTFRMangel();
