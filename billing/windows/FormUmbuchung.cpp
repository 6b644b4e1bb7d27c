/*
 * Lets the user change bookings of the ledger shown above: the ticked and filled inputs become
 * variants that go to the bound module in one call, for one row or for all. Binding a module hands
 * it to the ledger frame and points the account, firm and supplier inputs at its tables, so this
 * must come before a booking. An input left out stays an invalid variant. The period chosen in the
 * ledger frame decides whether another date can be given, and errors raised while collecting or
 * booking are shown by the button handler.
 */
#include "billing/windows/FormUmbuchung.h"

#include "billing/windows/DatenBuchkontoChange.h"
#include "billing/windows/FrameBelegBasis.h"
#include "billing/windows/FrameBuchBeleg.h"
#include "billing/windows/FrameKontoname.h"
#include "components/controls/ZPDBComponent.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFOUmbuchung::TFOUmbuchung(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Umbuchungen durchführen"));
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));
    SRLieferant = new TZPDataSource(this);
    SRLieferant->setObjectName(QStringLiteral("SRLieferant"));

    FRBuchBeleg = new TFRBuchBeleg(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PAUmbuchung"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(panel);
    int row = 0;
    // Puts the check box into the current grid row without moving on; the row++ of its input does
    // that. The text box has two inputs, so it stands in row 3, its edits in rows 3 and 4, and the
    // voucher box in row 5. The clicked signal comes from the user's click, not from setChecked,
    // so code that changes a tick has to call CBClick itself.
    auto box = [&](const char* name, const char* caption) {
        auto* cb = new QCheckBox(QString::fromUtf8(caption), panel);
        cb->setObjectName(QString::fromLatin1(name));
        connect(cb, &QCheckBox::clicked, this, [this] { CBClick(); });
        grid->addWidget(cb, row, 0, Qt::AlignTop);
        return cb;
    };

    CBKonto = box("CBKonto", "Auf anderes Konto umbuchen");
    FRKonto = new TFRKontoname(panel, QStringLiteral("FRKonto"));
    FRKonto->SetCaption(QStringLiteral("Buchhaltungskonto:"));
    grid->addWidget(FRKonto, row++, 1, 1, 2);

    CBDatum = box("CBDatum", "Anderes Buchungsdatum");
    EDDatum = new TZPDateEdit(panel);
    EDDatum->setObjectName(QStringLiteral("EDDatum"));
    EDDatum->SetDate(QDate::currentDate());
    grid->addWidget(EDDatum, row++, 1, Qt::AlignLeft);

    CBFirma = box("CBFirma", "Auf andere Firma umbuchen");
    EDFirma = new TZPLookupEdit(panel);
    EDFirma->setObjectName(QStringLiteral("EDFirma"));
    EDFirma->SetLookupSource(SRFirma);
    EDFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDFirma->setMaximumWidth(120);
    grid->addWidget(EDFirma, row++, 1, Qt::AlignLeft);

    CBText = box("CBText", "Buchungstext ändern");
    EDText = new QLineEdit(panel);
    EDText->setObjectName(QStringLiteral("EDText"));
    EDText->setMaxLength(40);
    EDBuchtext = new QPlainTextEdit(panel);
    EDBuchtext->setObjectName(QStringLiteral("EDBuchtext"));
    // Room for three lines of the current font plus 12 pixels for the border: a line spacing of 16
    // gives 60.
    EDBuchtext->setMaximumHeight(EDBuchtext->fontMetrics().lineSpacing() * 3 + 12);
    grid->addWidget(EDText, row++, 1, 1, 2);
    grid->addWidget(EDBuchtext, row++, 1, 1, 2);

    CBBeleg = box("CBBeleg", "Belegnummer ändern");
    EDBelegNr = new QLineEdit(panel);
    EDBelegNr->setObjectName(QStringLiteral("EDBelegNr"));
    EDBelegNr->setMaxLength(15);
    EDBelegNr->setMaximumWidth(160);
    grid->addWidget(EDBelegNr, row++, 1, Qt::AlignLeft);

    CBLieferant = box("CBLieferant", "Lieferanten ändern");
    EDLieferant = new TZPLookupEdit(panel);
    EDLieferant->setObjectName(QStringLiteral("EDLieferant"));
    EDLieferant->SetLookupSource(SRLieferant);
    EDLieferant->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    grid->addWidget(EDLieferant, row++, 1, 1, 2);

    auto* knoepfe = new QHBoxLayout;
    BtnUmbuchen = new QPushButton(QStringLiteral("Selektierte Zeile umbuchen"), panel);
    BtnUmbuchen->setObjectName(QStringLiteral("BtnUmbuchen"));
    BtnUmbuchen->setToolTip(QStringLiteral("Buchung durchführen"));
    BtnAlleUmbuchen = new QPushButton(QStringLiteral("Alle umbuchen"), panel);
    BtnAlleUmbuchen->setObjectName(QStringLiteral("BtnAlleUmbuchen"));
    BtnAlleUmbuchen->setToolTip(QStringLiteral("Buchung durchführen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnUmbuchen);
    knoepfe->addWidget(BtnAlleUmbuchen);
    grid->addLayout(knoepfe, row, 0, 1, 3);
    // Column 2 takes the spare width, so inputs spanning columns 1 and 2 grow with the window
    // while those in column 1 alone do not.
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(FRBuchBeleg, 1);
    layout->addWidget(panel);

    connect(BtnUmbuchen, &QPushButton::clicked, this, [this] { BtnUmbuchenClick(false); });
    connect(BtnAlleUmbuchen, &QPushButton::clicked, this, [this] { BtnUmbuchenClick(true); });
    // The ledger frame handles the period; the window follows what it chose.
    for (TZPRadioButton* rb : {FRBuchBeleg->FRBeleg->RBDatum, FRBuchBeleg->FRBeleg->RBMonat,
                               FRBuchBeleg->FRBeleg->RBJahr, FRBuchBeleg->FRBeleg->RBAlle})
        connect(rb, &QAbstractButton::toggled, this, [this] { ZeitraumGeaendert(); });
    // No signal has fired yet, so both handlers run once by hand: the boxes start unticked, which
    // hides their inputs, and the date box takes its state from the current period.
    CBClick();
    ZeitraumGeaendert();
    resize(1180, 760);
}

// This body runs before the base classes and the child objects are destroyed, so the data sources
// still exist and can be detached here.
TFOUmbuchung::~TFOUmbuchung()
{
    // The inputs must not follow data sets that go with the module.
    FRKonto->SRKontoname->SetDataSet(nullptr);
    SRFirma->SetDataSet(nullptr);
    SRLieferant->SetDataSet(nullptr);
}

// Null without a module and also for a module of another class; the callers test for it before
// they use a table.
TDMBuchkontoChange* TFOUmbuchung::Module() const
{
    return qobject_cast<TDMBuchkontoChange*>(GetDataModule());
}

void TFOUmbuchung::InitControls()
{
    TFOBasisMain::InitControls();
    // A module that is already bound is kept; only a window without one makes its own.
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMBuchkontoChange>(this));
}

// Runs for a new module as well as for none. Without a fitting one the three sources are set to
// null and the method ends there, so nothing below needs to test dm again.
void TFOUmbuchung::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    FRBuchBeleg->SetDataModule(GetDataModule());
    TDMBuchkontoChange* dm = Module();
    SRLieferant->SetDataSet(dm ? dm->TALieferant : nullptr);
    SRFirma->SetDataSet(dm ? dm->TAFirma : nullptr);
    FRKonto->SRKontoname->SetDataSet(dm ? dm->TAKontoNeu : nullptr);
    if (!dm) return;
    FRBuchBeleg->ActivateDataSources();
    FRBuchBeleg->FRKonto->RefreshKonto();
    dm->TAKontoNeu->Open();
    dm->TALieferant->Open();
    // The source is activated once its table is open. The account input then starts cleared, and
    // sammle passes on no account while the number is blank, even with the box ticked.
    FRKonto->SRKontoname->SetActive(true);
    FRKonto->ClearKonto();
}

// Only the visibility changes. What was typed stays in a hidden input and is back when the box is
// ticked again; sammle goes by the tick, not by the content.
void TFOUmbuchung::CBClick()
{
    FRKonto->setVisible(CBKonto->isChecked());
    EDDatum->setVisible(CBDatum->isChecked());
    EDFirma->setVisible(CBFirma->isChecked());
    EDText->setVisible(CBText->isChecked());
    EDBuchtext->setVisible(CBText->isChecked());
    EDBelegNr->setVisible(CBBeleg->isChecked());
    EDLieferant->setVisible(CBLieferant->isChecked());
}

// Reads the button's state instead of relying on the signal, because toggled fires for the button
// going off as well as for the one going on. Running it twice gives the same result.
void TFOUmbuchung::ZeitraumGeaendert()
{
    // Many rows at once may not all get one date.
    const bool datum = FRBuchBeleg->FRBeleg->RBDatum->isChecked();
    CBDatum->setEnabled(datum);
    // A disabled box must not stay ticked. setChecked emits no clicked, so without the call of
    // CBClick the date edit would remain visible. Going back to "Datum" enables the box but does
    // not tick it again.
    if (!datum && CBDatum->isChecked()) {
        CBDatum->setChecked(false);
        CBClick();
    }
}

// Fills only the variants whose box is ticked and whose input holds something; the others keep the
// invalid state they came in with. An emptied text therefore means "no value given", not "clear
// the text". The module must not be null.
void TFOUmbuchung::sammle(QVariant& Konto, QVariant& Datum, QVariant& Lieferant, QVariant& Beleg,
                          QVariant& Buchtext, QVariant& Text, QVariant& Firma)
{
    TDMBuchkontoChange* dm = Module();
    // The tests run from left to right: the search starts only with a number typed in, and the ID
    // is read only after it succeeded, as it comes from the current row of TAKontoNeu.
    if (CBKonto->isChecked() && !FRKonto->DBKontoNr->Text().trimmed().isEmpty() && FRKonto->LocateByNumber())
        Konto = NamedValue(dm->TAKontoNeu, "ID");
    if (CBDatum->isChecked() && CBDatum->isEnabled() && EDDatum->Date().isValid()) Datum = EDDatum->Date();
    if (CBFirma->isChecked() && !EDFirma->Text().trimmed().isEmpty()) Firma = EDFirma->Text().trimmed();
    if (CBText->isChecked()) {
        // The two texts count separately: with only the short one filled, Buchtext stays unset.
        if (!EDText->text().isEmpty()) Text = EDText->text();
        if (!EDBuchtext->toPlainText().isEmpty()) Buchtext = EDBuchtext->toPlainText();
    }
    if (CBBeleg->isChecked() && !EDBelegNr->text().isEmpty()) Beleg = EDBelegNr->text();
    const QString lieferant = EDLieferant->Text().trimmed();
    if (CBLieferant->isChecked() && !lieferant.isEmpty()) {
        // A supplier that is not in the list yet is made when the booking names it.
        if (!dm->TALieferant->Active()) dm->TALieferant->Open();
        // A supplier prepared by an earlier attempt that did not go through is prepared afresh.
        if (dm->TALieferant->State() == data::DataSetState::Insert) dm->TALieferant->Cancel();
        // The name is searched without outer blanks. On a miss the new row is left in the Insert
        // state; nothing in this window posts it.
        if (!dm->TALieferant->Locate(QStringLiteral("BEZEICHNUNG"), lieferant)) {
            dm->TALieferant->Insert();
            SetNamed(dm->TALieferant, "BEZEICHNUNG", lieferant.left(40));
        }
        Lieferant = lieferant;
    }
}

void TFOUmbuchung::BtnUmbuchenClick(bool Alle)
{
    TDMBuchkontoChange* dm = Module();
    if (!dm) return;
    QVariant konto, datum, lieferant, beleg, buchtext, text, firma;
    // Collecting stands inside the try as well, because it opens, searches and inserts in data
    // sets, which can fail just like the booking.
    try {
        sammle(konto, datum, lieferant, beleg, buchtext, text, firma);
        if (Alle)
            dm->UmbuchenAlle(konto, datum, lieferant, beleg, buchtext, text, firma);
        else
            dm->UmbuchenZeile(konto, datum, lieferant, beleg, buchtext, text, firma);
    } catch (const std::exception& e) {
        // The inputs and ticks are left as they were, so the user can correct a value and press
        // the button again.
        ShowError(e);
    }
}

// Nothing is built here: the lambda creates the form when the factory calls it, with the owner
// given then. This has to run before a window of that name is requested.
void RegisterUmbuchungWindow()
{
    RegisterWindowClass(QStringLiteral("TFOUmbuchung"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOUmbuchung>(owner); });
}
