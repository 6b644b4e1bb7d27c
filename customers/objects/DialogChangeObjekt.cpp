/*
 * Lets the user pick another property by number and shows its name and address below the edit as
 * confirmation. The lookup edit and the labels work on the same list, TAMaster of the dialog's own
 * module: the edit is connected through SRObjekt, while zeigeObjekt reads the row directly.
 * SetObjekt opens the list and selects the starting property; from then on each change in the edit
 * refreshes the labels.
 */
#include "customers/objects/DialogChangeObjekt.h"

#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenChangeObjekt.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/data/Field.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel* objektLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

TDlgChangeObjekt::TDlgChangeObjekt(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("DlgChangeObjekt"));
    setWindowTitle(QStringLiteral("Anderes Objekt zuweisen"));
    DM = CreateDataModule<TDMChangeObjekt>(this);
    SRObjekt = new TZPDataSource(this);
    SRObjekt->setObjectName(QStringLiteral("SRObjekt"));
    SRObjekt->SetDataSet(DM->TAMaster);

    auto* grid = new QGridLayout;
    CBObjekt = new TZPLookupEdit(this);
    CBObjekt->setObjectName(QStringLiteral("CBObjekt"));
    CBObjekt->SetLookupField(QStringLiteral("NUMMER"));
    CBObjekt->SetColumnStrings({QStringLiteral("NUMMER;70"), QStringLiteral("SUCHNAME;180"),
                                QStringLiteral("ADRESSE;180"), QStringLiteral("PLZ;50"), QStringLiteral("ORT;120")});
    CBObjekt->SetTrackLookup(true);
    CBObjekt->SetLookupSource(SRObjekt);
    grid->addWidget(new QLabel(QStringLiteral("Objekt:"), this), 0, 0);
    grid->addWidget(CBObjekt, 0, 1);
    LAName = objektLabel(this, "LAName");
    LAAdresse = objektLabel(this, "LAAdresse");
    LAPlz = objektLabel(this, "LAPlz");
    LAOrt = objektLabel(this, "LAOrt");
    grid->addWidget(LAName, 1, 1);
    grid->addWidget(LAAdresse, 2, 1);
    auto* ort = new QHBoxLayout;
    ort->addWidget(LAPlz);
    ort->addWidget(LAOrt, 1);
    grid->addLayout(ort, 3, 1);
    grid->setColumnStretch(1, 1);
    ContentLayout()->addLayout(grid);
    // Connected last, because zeigeObjekt writes to all four labels and they must exist by then.
    CBObjekt->OnChange = [this](QObject*) { zeigeObjekt(); };
    resize(420, 180);
}

TDlgChangeObjekt::~TDlgChangeObjekt() = default;

// The order matters: the list must be open for Locate, and the edit must have its text before
// zeigeObjekt runs, since that compares the text with the current row.
void TDlgChangeObjekt::SetObjekt(const QString& Nummer)
{
    DM->TAMaster->Open();
    DM->TAMaster->Locate(QStringLiteral("NUMMER"), Nummer);
    CBObjekt->RefreshText();
    zeigeObjekt();
}

void TDlgChangeObjekt::zeigeObjekt()
{
    // The labels follow the list's row, which the lookup moves while the user types or picks.
    data::DataSet* liste = DM->TAMaster;
    // The row counts as chosen only if its number equals the trimmed text exactly. With "12" typed
    // and the list standing on "123", the labels stay empty instead of showing a property the user
    // has not entered. The checks for an open, filled list come first so that no field is read
    // without a row.
    const bool gewaehlt = liste->Active() && !liste->IsEmpty() &&
                          liste->FieldByName(QStringLiteral("NUMMER"))->AsString() == CBObjekt->Text().trimmed();
    const auto text = [&](const char* name) {
        return gewaehlt ? liste->FieldByName(QString::fromLatin1(name))->AsString() : QString();
    };
    LAName->setText(text("SUCHNAME"));
    LAAdresse->setText(text("ADRESSE"));
    LAPlz->setText(text("PLZ"));
    LAOrt->setText(text("ORT"));
}
