/*
 * Replaces the party choice of the inspection dialog with a mandatory property lookup. The caller
 * binds the list to SRObjekt; Objekt looks the entered number up in it, and saving checks the
 * property first and then whatever the base dialog checks.
 */
#include "inspections/windows/DialogFeuerbeschauObjekt.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

#include <QGridLayout>
#include <QLabel>

TDLGFeuerbeschauObjekt::TDLGFeuerbeschauObjekt(QWidget* owner)
    : TDLGFeuerbeschau(owner, QStringLiteral("DLGFeuerbeschauObjekt"))
{
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    EDObjekt = new TZPLookupEdit(PAOben());
    EDObjekt->setObjectName(QStringLiteral("EDObjekt"));
    EDObjekt->SetLookupField(QStringLiteral("NUMMER"));
    EDObjekt->SetColumnStrings({QStringLiteral("NUMMER;40"), QStringLiteral("TITELNAME;150"),
                                QStringLiteral("ADRESSE;150"), QStringLiteral("PLZ;46"),
                                QStringLiteral("ORT;150")});
    // SRObjekt has no data set yet, so Objekt gives Null until the caller binds and opens one.
    EDObjekt->SetLookupSource(SRObjekt);
    EDObjekt->SetRequired(true);
    EDObjekt->SetMustFind(true);
    auto* label = new QLabel(QStringLiteral("Objekt:"), PAOben());
    label->setObjectName(QStringLiteral("LBObjekt"));
    // In the party's row, which this dialog never shows.
    Raster()->addWidget(label, 7, 0);
    Raster()->addWidget(EDObjekt, 7, 1);
    // The base constructor could not reach this override, so the party widgets are hidden here,
    // clearing row 7 for the property.
    ParteiChanged();
}

// The base destructor releases only its own four sources.
TDLGFeuerbeschauObjekt::~TDLGFeuerbeschauObjekt()
{
    SRObjekt->SetDataSet(nullptr);
}

// Ignores the party list, so no signal from SRPartei can bring the widgets back.
void TDLGFeuerbeschauObjekt::ParteiChanged()
{
    LBPartei->setVisible(false);
    EDPartei->setVisible(false);
}

// Needs the whole number, and moves the list's current row to it.
QVariant TDLGFeuerbeschauObjekt::Objekt() const
{
    const QString text = EDObjekt->Text().trimmed();
    data::DataSet* ds = SRObjekt->DataSet();
    if (text.isEmpty() || !ds || !ds->Active() || !ds->Locate(QStringLiteral("NUMMER"), text)) return {};
    return NamedValue(*ds, "NUMMER");
}

// Without a property the base class is not called, so its date messages appear only after one is
// chosen.
void TDLGFeuerbeschauObjekt::BtnSpeichernClick()
{
    if (Objekt().isNull()) {
        MessageDlg(QStringLiteral("Bitte ein Objekt auswählen."), TMsgDlgType::Error, mbOK);
        EDObjekt->setFocus();
        return;
    }
    TDLGFeuerbeschau::BtnSpeichernClick();
}

void RegisterTDLGFeuerbeschauObjekt()
{
    RegisterWindowClass(QStringLiteral("TDLGFeuerbeschauObjekt"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGFeuerbeschauObjekt>(owner);
    });
}
