/*
 * Passes the reference day and the firm from two input boxes to the bound ledger module, and leads
 * from the current booking to its customer. The inputs join the row that the base frame built.
 * Their handlers ask DataModule() anew on each call, so they follow a changed module and do
 * nothing while no ledger module is bound. The search for a booking line fills the boxes, then the
 * module, and chooses the account last.
 */
#include "billing/windows/FrameBuchBeleg.h"

#include "billing/core/DatenBuchkonto.h"
#include "billing/windows/FormSucheBuchung.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "shell/windows/FormBasis.h"

#include <QHBoxLayout>
#include <QLabel>
#include <memory>

TFRBuchBeleg::TFRBuchBeleg(QWidget* owner, const QString& name) : TFRBuchKonto(owner, name)
{
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));
    FRKonto->SetCaption(QStringLiteral("Buchhaltungskonto:"));

    LblDatum = new QLabel(QStringLiteral("Datum:"), PATop);
    LblDatum->setObjectName(QStringLiteral("LblDatum"));
    EDDatum = new TZPDateEdit(PATop);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    LblFirma = new QLabel(QStringLiteral("Firma:"), PATop);
    LblFirma->setObjectName(QStringLiteral("LblFirma"));
    EDFirma = new TZPLookupEdit(PATop);
    EDFirma->setObjectName(QStringLiteral("EDFirma"));
    EDFirma->SetLookupSource(SRFirma);
    EDFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDFirma->setMinimumWidth(70);
    EDFirma->setMaximumWidth(90);
    BtnLocate = ThemeGlyphButton("BtnLocate", "Sucht das Objekt", "go-jump", PATop);
    TBSuche = ThemeGlyphButton("TBSuche", "Sucht nach einer bestimmten Buchungszeile", "edit-find", PATop);
    for (QWidget* w :
         std::initializer_list<QWidget*>{LblDatum, EDDatum, LblFirma, EDFirma, BtnLocate, TBSuche})
        TopLayout->addWidget(w);

    // Leaving the box runs the same method as a change, so the day is passed on again even when it
    // was not altered.
    EDDatum->OnChangeDate = [this](QObject*) { EDDatumChange(); };
    EDDatum->OnExit = [this](QObject*) { EDDatumChange(); };
    EDFirma->OnChange = [this](QObject*) { EDFirmaChange(); };
    connect(BtnLocate, &QAbstractButton::clicked, this, [this] { BtnLocateClick(); });
    connect(TBSuche, &QAbstractButton::clicked, this, [this] { TBSucheClick(); });
    FRBeleg->Grid->OnDblClick = [this] { BtnLocateClick(); };
}

TFRBuchBeleg::~TFRBuchBeleg()
{
    // The edits are children that the base class destroys after this destructor, and their
    // callbacks capture this frame. Cleared here, they can no longer call into a partly destroyed
    // object.
    EDDatum->OnChangeDate = nullptr;
    EDDatum->OnExit = nullptr;
    EDFirma->OnChange = nullptr;
}

void TFRBuchBeleg::BindDataSources()
{
    TFRBuchKonto::BindDataSources();
    // The firm list exists only in the voucher ledger. With another ledger module the lookup has
    // no data set, while the handlers below still accept typed numbers for it.
    auto* beleg = qobject_cast<TDMBuchkontoBeleg*>(DataModule());
    SRFirma->SetDataSet(beleg ? beleg->TAFirma : nullptr);
}

void TFRBuchBeleg::EDDatumChange()
{
    auto* dm = qobject_cast<TDMBuchkonto*>(DataModule());
    const QDate tag = EDDatum->Date();
    // An invalid date is not passed on, so the module keeps its last reference day.
    if (dm && tag.isValid()) dm->SetDatum(tag);
}

void TFRBuchBeleg::EDFirmaChange()
{
    auto* dm = qobject_cast<TDMBuchkonto*>(DataModule());
    if (!dm) return;
    const QString text = EDFirma->Text().trimmed();
    if (text.isEmpty()) {
        // An invalid QVariant stands for no firm; a typed 0 is passed as the number 0 instead.
        dm->SetFirma(QVariant());
        return;
    }
    bool zahl = false;
    // The whole text must be an integer that fits an int: "12" gives 12, while "12a" and
    // "3000000000" both end in the message.
    const int firma = text.toInt(&zahl);
    if (!zahl) {
        MessageDlg(QStringLiteral("\"%1\" ist keine Firmennummer. Bitte geben Sie die Nummer der Firma ein.")
                       .arg(text),
                   TMsgDlgType::Error, mbOK);
        return;
    }
    dm->SetFirma(firma);
}

void TFRBuchBeleg::BtnLocateClick()
{
    auto* dm = qobject_cast<TDMBuchkonto*>(DataModule());
    // The grid's own data set is read, so the customer comes from the booking that is current in
    // the grid.
    data::DataSet* ds = dm ? FRBeleg->Grid->DataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty()) return;
    const QString kunde = NamedText(ds, "KUNDE");
    if (kunde.trimmed().isEmpty()) return;
    QObject* sender = GetOwnerForm();
    SendProgramMessage(MSG_LOCATE, QVariantList{QStringLiteral("KUNDE"), kunde}, sender ? sender : this);
}

void TFRBuchBeleg::TBSucheClick()
{
    auto* dm = qobject_cast<TDMBuchkonto*>(DataModule());
    if (!dm) return;
    // The dialog lives until the end of this method, because its fields are read after it has
    // closed.
    std::unique_ptr<TFOSucheBuchung> suche(TFOVater::CreateForm<TFOSucheBuchung>(window()));
    if (suche->ShowModal() != mrOk || !suche->Result.isValid() || suche->Result.isNull()) return;
    const QVariant firma = suche->Wert(QStringLiteral("FIRMA"));
    const QVariant tag = suche->Wert(QStringLiteral("DATUM"));
    const QVariant sollKonto = suche->Wert(QStringLiteral("SOLLKTO"));
    EDFirma->SetText(firma.isNull() ? QString() : firma.toString());
    const QDate datum = tag.toDateTime().date();
    if (datum.isValid()) EDDatum->SetDate(datum);
    // The module is set directly and does not depend on the boxes reporting a change made by code.
    // A found line without a valid day leaves both the day box and the module's day alone.
    dm->SetFirma(firma);
    if (datum.isValid()) dm->SetDatum(datum);
    // The account comes last, so that the ledger it loads already uses the new firm and day. A
    // null account leaves the chosen one in place.
    FRKonto->SetKontoID(sollKonto);
}
