/*
 * Lays out one caption and three edits in a row, all bound to the same data source. The frame
 * makes that source but gives it no data set, so whoever uses the frame has to attach one to
 * SRPartei.
 */
#include "customers/persons/FrameWohnung.h"

#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSource.h"

#include <QHBoxLayout>
#include <QLabel>

TFRWohnung::TFRWohnung(QWidget* owner) : TFRBasis(owner, QStringLiteral("FRWohnung"))
{
    // Must exist before the edits are made, since the lambda below hands it to each of them.
    SRPartei = new TZPDataSource(this);
    SRPartei->setObjectName(QStringLiteral("SRPartei"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Stiege/Geschoss/Tür"), this));
    auto edit = [&](const char* name, const char* field) {
        auto* e = new TZPDBEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSource(SRPartei);
        e->SetDataField(QString::fromLatin1(field));
        layout->addWidget(e);
        return e;
    };
    EDStiege = edit("EDStiege", "STIEGE");
    EDGeschoss = edit("EDGeschoss", "GESCHOSS");
    EDWgsNr = edit("EDWgsNr", "WGSNR");
}

TFRWohnung::~TFRWohnung() = default;
