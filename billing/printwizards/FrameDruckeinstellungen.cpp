/*
 * Builds the page of print settings, keeps its controls in step with the boxes and passes the
 * choices on to the print run. The constructor creates the groups, sets the defaults, runs the
 * click handlers once and then connects them. A wizard calls PruefeBank before the page is left
 * and UebernehmeParameter to write text, detail mode and bank account into the shared
 * ParaRechDruck parameters. Arrears and credit are read separately as "J"/"N" values.
 */
#include "billing/printwizards/FrameDruckeinstellungen.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/FormVater.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Captions are read as UTF-8 because some hold umlauts. The parent given here owns the box.
QCheckBox* dr_box(const char* name, const char* text, QWidget* parent)
{
    auto* box = new TZPCheckBox(QString::fromUtf8(text), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

TFRDruckeinstellungen::TFRDruckeinstellungen(TZPDataSource* Bankkonten, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FRDruckeinstellungen"));
    auto* page = new QGridLayout(this);
    page->setContentsMargins(0, 0, 0, 0);

    GBDatum = new QGroupBox(this);
    GBDatum->setObjectName(QStringLiteral("GBDatum"));
    auto* datum = new QGridLayout(GBDatum);
    CBDatumNeu = dr_box("CBDatumNeu", "Rechnungsdatum korrigieren", GBDatum);
    EDRechDat = new TZPDateEdit(GBDatum);
    EDRechDat->setObjectName(QStringLiteral("EDRechDat"));
    LblRechDat = new QLabel(QStringLiteral("Rechnungsdatum:"), GBDatum);
    LblFaelligDat = new QLabel(QStringLiteral("Neues Fälligkeitsdatum:"), GBDatum);
    LblFaelligDat->setObjectName(QStringLiteral("LblFaelligDat"));
    EDFaelligDat = new TZPDateEdit(GBDatum);
    EDFaelligDat->setObjectName(QStringLiteral("EDFaelligDat"));
    datum->addWidget(CBDatumNeu, 0, 0, 1, 2);
    datum->addWidget(LblRechDat, 1, 0);
    datum->addWidget(EDRechDat, 1, 1);
    datum->addWidget(LblFaelligDat, 2, 0);
    datum->addWidget(EDFaelligDat, 2, 1);
    CBSortKunde = dr_box("CBSortKunde", "Sortieren nach Kundennummer", GBDatum);
    datum->addWidget(CBSortKunde, 3, 0, 1, 2);
    datum->setColumnStretch(2, 1);
    page->addWidget(GBDatum, 0, 0);

    GBBank = new QGroupBox(this);
    GBBank->setObjectName(QStringLiteral("GBBank"));
    auto* bank = new QVBoxLayout(GBBank);
    CBBankFirma = dr_box("CBBankFirma", "Für alle Rechnungen gleiches Bankkonto verwenden", GBBank);
    CBBankFirma->setToolTip(
        QStringLiteral("Nicht angeklickt --> Es wird die Bankverbindung der jeweiligen Firma, bzw. die beim "
                       "Kunden eingestellte Bank verwendet."));
    LblBank = new QLabel(GBBank);
    LblBank->setObjectName(QStringLiteral("LblBank"));
    LblBank->hide();
    EDBank = new TZPLookupEdit(GBBank);
    EDBank->setObjectName(QStringLiteral("EDBank"));
    EDBank->SetLookupSource(Bankkonten);
    EDBank->SetLookupField(QStringLiteral("StrBankkonto"));
    EDBank->SetColumnStrings({QStringLiteral("StrBankkonto;330")});
    bank->addWidget(CBBankFirma);
    bank->addWidget(LblBank);
    bank->addWidget(EDBank);
    page->addWidget(GBBank, 0, 1);

    GBRueckstand = new QGroupBox(this);
    GBRueckstand->setObjectName(QStringLiteral("GBRueckstand"));
    auto* rueck = new QGridLayout(GBRueckstand);
    CBRestschuld = dr_box("CBRestschuld", "Rückstände drucken", GBRueckstand);
    LblMonat = new QLabel(QStringLiteral("bis Abrech.monat"), GBRueckstand);
    LblMonat->setObjectName(QStringLiteral("LblMonat"));
    EDMonat = new QSpinBox(GBRueckstand);
    EDMonat->setObjectName(QStringLiteral("EDMonat"));
    // The spin box holds its value within these limits, so no month above 12 can be entered.
    EDMonat->setRange(0, 12);
    CBGuthaben = dr_box("CBGuthaben", "Guthaben drucken", GBRueckstand);
    rueck->addWidget(CBRestschuld, 0, 0);
    rueck->addWidget(LblMonat, 0, 1);
    rueck->addWidget(EDMonat, 0, 2);
    rueck->addWidget(CBGuthaben, 1, 0);
    rueck->setColumnStretch(3, 1);
    page->addWidget(GBRueckstand, 1, 0);

    GBDetail = new QGroupBox(QStringLiteral("Rechnungen detailliert drucken"), this);
    GBDetail->setObjectName(QStringLiteral("GBDetail"));
    auto* detail = new QHBoxLayout(GBDetail);
    CBAlle = dr_box("CBAlle", "Alle", GBDetail);
    CBKeine = dr_box("CBKeine", "Keine", GBDetail);
    for (QCheckBox* box : {CBAlle, CBKeine}) {
        box->setToolTip(QStringLiteral("Druckt auch Rechnungen, die in der Objektverwaltung ein anderes "
                                       "Druckformular angegeben haben."));
        detail->addWidget(box);
        // Listens to clicked, not toggled: when the handler unticks the other box by setChecked,
        // no second call follows. The loop variable is captured by value because the lambda
        // outlives the loop.
        connect(box, &QCheckBox::clicked, this, [this, box] { CBAlleDetailliertClick(box); });
    }
    detail->addStretch(1);
    page->addWidget(GBDetail, 1, 1);

    LblRechText = new QLabel(QStringLiteral("Zusätzlicher Rechnungstext:"), this);
    LblRechText->setObjectName(QStringLiteral("LblRechText"));
    MERechText = new TZPMemo(this);
    MERechText->setObjectName(QStringLiteral("MERechText"));
    MERechText->SetKategorie(QStringLiteral("Rechnungstext"));
    page->addWidget(LblRechText, 2, 0, 1, 2);
    page->addWidget(MERechText, 3, 0, 1, 2);
    page->setRowStretch(3, 1);
    page->setColumnStretch(0, 1);
    page->setColumnStretch(1, 1);

    // the defaults
    EDRechDat->SetDate(ProgramNow().date());
    EDFaelligDat->SetDate(ProgramNow().date());
    CBRestschuld->setChecked(true);
    EDMonat->setValue(12);
    CBGuthaben->setChecked(true);
    // setChecked does not emit clicked, so the handlers are called by hand to match the visible
    // controls to the defaults. With arrears ticked, this hides the credit box and leaves the
    // month showing.
    CBDatumNeuClick();
    CBBankFirmaClick();
    CBRestschuldClick();

    // These also react to clicks alone. Code that sets one of the boxes has to call the handler
    // itself, or the dependent fields keep their old visibility.
    connect(CBDatumNeu, &QCheckBox::clicked, this, [this] { CBDatumNeuClick(); });
    connect(CBRestschuld, &QCheckBox::clicked, this, [this] { CBRestschuldClick(); });
    connect(CBGuthaben, &QCheckBox::clicked, this, [this] { CBRestschuldClick(); });
    connect(CBBankFirma, &QCheckBox::clicked, this, [this] { CBBankFirmaClick(); });
    EDFaelligDat->OnExit = [this](QObject*) { EDFaelligDatExit(); };
}

TFRDruckeinstellungen::~TFRDruckeinstellungen() = default;

// Hides the fields without clearing them, so dates typed earlier are back when the box is ticked
// again, except that the due date is then recalculated.
void TFRDruckeinstellungen::CBDatumNeuClick()
{
    const bool on = CBDatumNeu->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{LblRechDat, EDRechDat, LblFaelligDat, EDFaelligDat})
        w->setVisible(on);
    // With an invoice date of 10.03.2025 and an option value of 14, the due date becomes
    // 24.03.2025. This happens at the tick only: changing the invoice date afterwards does not
    // move it, and an invalid invoice date leaves it alone.
    if (on && EDRechDat->Date().isValid()) EDFaelligDat->SetDate(EDRechDat->Date().addDays(GetOptionInt(92)));
}

void TFRDruckeinstellungen::EDFaelligDatExit()
{
    const QDate faellig = EDFaelligDat->Date();
    // The date is compared as midnight at its start, so today's date already lies before now and
    // brings the message; tomorrow is the first that passes. An empty or invalid date is not
    // reported.
    if (faellig.isValid() && QDateTime(faellig, QTime(0, 0)) < ProgramNow())
        MessageDlg(QStringLiteral("Fälligkeit falsch !"), TMsgDlgType::Error, mbOK);
}

void TFRDruckeinstellungen::CBRestschuldClick()
{
    const bool rueckstand = CBRestschuld->isChecked();
    // The credit box keeps its tick while hidden, which is why Guthaben has to look at both.
    CBGuthaben->setVisible(!rueckstand);
    // With arrears ticked the month shows in any case; without them it depends on the credit box,
    // and with neither ticked it disappears.
    const bool monat = rueckstand || CBGuthaben->isChecked();
    LblMonat->setVisible(monat);
    EDMonat->setVisible(monat);
}

void TFRDruckeinstellungen::CBBankFirmaClick()
{
    // Text in the bank field survives hiding, but has no effect then, since BankFehlt and
    // UebernehmeParameter look at the box first.
    EDBank->setVisible(CBBankFirma->isChecked());
}

void TFRDruckeinstellungen::CBAlleDetailliertClick(QCheckBox* Sender)
{
    // Unticking a box does not tick the other, so both can be off; Detailliert then returns 0.
    if (!Sender->isChecked()) return;
    (Sender == CBAlle ? CBKeine : CBAlle)->setChecked(false);
}

int TFRDruckeinstellungen::Detailliert() const
{
    if (CBAlle->isChecked()) return 1;
    if (CBKeine->isChecked()) return 2;
    return 0;
}

QString TFRDruckeinstellungen::Rueckstand() const
{
    return CBRestschuld->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
}

QString TFRDruckeinstellungen::Guthaben() const
{
    // isHidden reports whether the box itself was hidden. isVisible would be false as soon as
    // another wizard page is in front, and a wanted credit would be lost. With the defaults the
    // box is ticked but hidden, which gives "N".
    return !CBGuthaben->isHidden() && CBGuthaben->isChecked() ? QStringLiteral("J") : QStringLiteral("N");
}

bool TFRDruckeinstellungen::BankFehlt() const
{
    // A field holding nothing but blanks counts as empty.
    return CBBankFirma->isChecked() && EDBank->Text().trimmed().isEmpty();
}

bool TFRDruckeinstellungen::PruefeBank() const
{
    if (!BankFehlt()) return true;
    WarneBank();
    return false;
}

bool TFRDruckeinstellungen::UebernehmeParameter(TFOVater* Fenster, int BankID) const
{
    // A reference to the shared parameters, so each assignment takes effect at once. Text and
    // detail mode are therefore written even when the bank check below returns false.
    TParaRechDruck& para = ParaRechDruck();
    para.RechText = MERechText->toPlainText();
    para.Detailliert = Detailliert();
    Fenster->StoreText(TextKategorie(), TextTitel(), para.RechText);
    if (!CBBankFirma->isChecked()) {
        // Zero stands for no common account and also clears one left by an earlier call.
        para.Bankkonto = 0;
        return true;
    }
    // The second test catches a text that is filled in but belongs to no known account: the
    // caller's lookup then passes 0.
    if (BankFehlt() || BankID <= 0) {
        WarneBank();
        return false;
    }
    para.Bankkonto = BankID;
    return true;
}

void TFRDruckeinstellungen::WarneBank()
{
    MessageDlg(QStringLiteral("Bankverbindung nicht vollständig angegeben"), TMsgDlgType::Warning, mbOK);
}
