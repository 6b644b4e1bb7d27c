/*
 * Adds a price page to the appliance-filtering object wizard and turns its choices into filter
 * conditions, price-print parameters and report header texts. The constructor builds the controls,
 * wires them up and then runs the click handlers once so that the page starts in a consistent
 * state. While the user works, the handlers only enable, hide or synchronise controls. The choices
 * leave the page in BuildFilter, which writes to FLTMaster and to the shared objects behind
 * ParaPreisDruck() and ReportSelection(), then announces the new values by message as its last
 * step.
 */
#include "appliances/wizards/WizardObjekteAuswahlKesselPreise.h"

#include "components/controls/ZPCustomBox.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/TextHelpers.h"
#include "shell/core/TMM.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Works for types that can be constructed from a parent alone, and the parent then owns the
// control. The checkboxes take their caption first, so they are created and named separately.
template <class T> T* preisControl(const QString& name, QWidget* parent)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    return control;
}

// A month edit with its up-down, kept in step both ways.
QSpinBox* preisMonatUpDown(const QString& name, TZPEdit* edit, int value, QWidget* parent)
{
    auto* upDown = preisControl<QSpinBox>(name, parent);
    upDown->setRange(1, 12);
    upDown->setValue(value);
    upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    upDown->setMaximumWidth(24);
    // Set before the connections exist, so the two controls start out equal without triggering
    // each other.
    edit->setText(QString::number(value));
    // The comparison ends the round trip: typing "07" sets the spin box to 7, which rewrites the
    // text as "7", and the resulting textChanged finds the value already equal. Using the edit as
    // context object drops the connection when the edit is destroyed, so the captured pointer is
    // not used afterwards.
    QObject::connect(upDown, &QSpinBox::valueChanged, edit, [edit](int v) {
        if (edit->text() != QString::number(v)) edit->setText(QString::number(v));
    });
    // Text that is empty, not a number or outside 1 to 12 is ignored, so the spin box keeps the
    // last valid month while the user is still typing. Code that needs a usable month should
    // therefore read the spin box, not the text.
    QObject::connect(edit, &QLineEdit::textChanged, upDown, [upDown](const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok && v >= 1 && v <= 12 && upDown->value() != v) upDown->setValue(v);
    });
    return upDown;
}

} // namespace

TWIZObjekteAuswahlKesselPreise::TWIZObjekteAuswahlKesselPreise(QWidget* owner, const QString& name)
    : TWIZObjekteAuswahlKessel(owner, name)
{
    TSPreise = AddPage(QStringLiteral("TSPreise"));
    auto* page = new QVBoxLayout(TSPreise);
    auto* title = new QLabel(QStringLiteral("Preisberechnung"), TSPreise);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    page->addWidget(title);
    for (const char* hint :
         {"Hier können Sie nun die Abrechnungsparameter für die Liste einstellen.",
          "Über die Auswahlpunkt 2) und 3) können Sie Objekte auflisten, für zumindest eine Abrechnung gestartet "
          "wurde. Der Punkt 4) listet alle Objekte, die tatsächlich keine Rechnung bis zum abgegebenen Monat "
          "erhalten haben.",
          "Bei der Verrechnung eines Objektes, wird das jeweilige Abrechnungsmonat zum Objekt gespeichert, egal ob "
          "tatsächlich eine Rechnung erstellt wurde.",
          "Ohne Proberechnung wird nur der am Objekt noch offene Preis berechnet."}) {
        auto* label = new QLabel(QString::fromUtf8(hint), TSPreise);
        label->setWordWrap(true);
        page->addWidget(label);
    }
    CBPreis = new TZPCheckBox(QStringLiteral("Kehrgebührenberechnung durchführen"), TSPreise);
    CBPreis->setObjectName(QStringLiteral("CBPreis"));
    page->addWidget(CBPreis);

    auto* row = new QHBoxLayout;
    RGAbrAuswahl = preisControl<TZPRadioBox>(QStringLiteral("RGAbrAuswahl"), TSPreise);
    RGAbrAuswahl->SetItems({QStringLiteral("1) Alle Objekte"), QStringLiteral("2) Bereits abgerechnete Objekte bis Monat"),
                            QStringLiteral("3) Noch nicht abgerechnete Objekte bis Monat"),
                            QStringLiteral("4) Objekte ohne Rechnung bis Monat"),
                            QStringLiteral("5) Nur Objekte mit Preis>0"), QStringLiteral("6) Nur Objekte mit Preis=0"),
                            QStringLiteral("7) Nur Objekte mit Differenz"), QStringLiteral("8) Vergleich mit Wegzeit"),
                            QStringLiteral("9) Vergleich mit Pauschale")});
    // The index is set before OnClick is assigned, because RGAbrAuswahlClick uses the month edit
    // and the tolerance panel, which are still null at this point.
    RGAbrAuswahl->SetItemIndex(0);
    RGAbrAuswahl->OnClick = [this](QObject*) { RGAbrAuswahlClick(); };
    row->addWidget(RGAbrAuswahl);
    auto* side = new QVBoxLayout;
    auto* abrRow = new QHBoxLayout;
    EDAbrMonat = preisControl<TZPEdit>(QStringLiteral("EDAbrMonat"), TSPreise);
    UDAbrMonat = preisMonatUpDown(QStringLiteral("UDAbrMonat"), EDAbrMonat, 12, TSPreise);
    abrRow->addWidget(EDAbrMonat);
    abrRow->addWidget(UDAbrMonat);
    side->addLayout(abrRow);
    // The frame holds the label and the edit together, so that hiding it removes both.
    PAToleranz = preisControl<QFrame>(QStringLiteral("PAToleranz"), TSPreise);
    auto* tol = new QHBoxLayout(PAToleranz);
    tol->setContentsMargins(0, 0, 0, 0);
    tol->addWidget(new QLabel(QStringLiteral(" Toleranz:"), PAToleranz));
    EDToleranz = preisControl<TZPFloatEdit>(QStringLiteral("EDToleranz"), PAToleranz);
    EDToleranz->SetScale(2);
    EDToleranz->SetDisplayMode(TDisplayMode::dmCurrency);
    tol->addWidget(EDToleranz);
    side->addWidget(PAToleranz);
    side->addStretch(1);
    row->addLayout(side);
    page->addLayout(row);

    GBPreisberechnung = preisControl<QGroupBox>(QStringLiteral("GBPreisberechnung"), TSPreise);
    GBPreisberechnung->setTitle(QStringLiteral("Preisberechnung "));
    auto* grid = new QGridLayout(GBPreisberechnung);
    CBAbrModus = new TZPCheckBox(QStringLiteral("Proberechnung"), GBPreisberechnung);
    CBAbrModus->setObjectName(QStringLiteral("CBAbrModus"));
    CBAbrModus->setChecked(true);
    CBPauschal = new TZPCheckBox(QStringLiteral("Pauschalbeträge ignorieren"), GBPreisberechnung);
    CBPauschal->setObjectName(QStringLiteral("CBPauschal"));
    LblVonMonat = new QLabel(QStringLiteral("Von Monat: "), GBPreisberechnung);
    EDVonMonat = preisControl<TZPEdit>(QStringLiteral("EDVonMonat"), GBPreisberechnung);
    UpDownVon = preisMonatUpDown(QStringLiteral("UpDownVon"), EDVonMonat, 1, GBPreisberechnung);
    LblBisMonat = new QLabel(QStringLiteral("Bis Monat: "), GBPreisberechnung);
    EDBisMonat = preisControl<TZPEdit>(QStringLiteral("EDBisMonat"), GBPreisberechnung);
    UpDownBis = preisMonatUpDown(QStringLiteral("UpDownBis"), EDBisMonat, 12, GBPreisberechnung);
    grid->addWidget(CBAbrModus, 0, 0);
    grid->addWidget(CBPauschal, 0, 1, 1, 2);
    grid->addWidget(LblVonMonat, 1, 0);
    grid->addWidget(EDVonMonat, 1, 1);
    grid->addWidget(UpDownVon, 1, 2);
    grid->addWidget(LblBisMonat, 2, 0);
    grid->addWidget(EDBisMonat, 2, 1);
    grid->addWidget(UpDownBis, 2, 2);
    page->addWidget(GBPreisberechnung);
    page->addStretch(1);

    // The clicked signal comes from user action and not from setChecked, so code that changes
    // these boxes itself must call the handler as well.
    connect(CBPreis, &QCheckBox::clicked, this, [this] { CBPreisClick(); });
    connect(CBAbrModus, &QCheckBox::clicked, this, [this] { CBAbrModusClick(); });
    // Connected after both month edits have received their initial 12, so they already agree
    // without this handler having run.
    connect(EDBisMonat, &QLineEdit::textChanged, this, [this] { EDBisMonatChange(); });

    // The list page stays last.
    PageControl->removeTab(PageControl->indexOf(TSListe));
    // AddPage has put the price page behind the list page. removeTab takes a page out without
    // deleting it, so the same widget can be appended again at the end.
    PageControl->addTab(TSListe, QStringLiteral("TSListe"));
    PageControl->setCurrentWidget(TSBereich);

    EDToleranz->SetValue(1.00);
    EDAbrMonat->setHidden(true);
    UDAbrMonat->setHidden(true);
    PAToleranz->setHidden(true);
    // Brings the enabled and hidden states in line with the initial check marks, which no click
    // has announced. All controls must exist by now.
    CBPreisClick();
    CBAbrModusClick();
}

TWIZObjekteAuswahlKesselPreise::~TWIZObjekteAuswahlKesselPreise() = default;

// The text goes into the header lines as typed, while BuildFilter converts it with toInt, which
// gives 0 for an empty or non-numeric year.
QString TWIZObjekteAuswahlKesselPreise::JahrText() const
{
    return EDBearbeitungsJahr->text().trimmed();
}

void TWIZObjekteAuswahlKesselPreise::CBPreisClick()
{
    const bool on = CBPreis->isChecked();
    // RGAbrAuswahl lies outside the group box and needs its own entry. The listed controls inside
    // the box carry their own enabled flag, so enabling the box alone would not bring them back.
    for (QWidget* control : std::initializer_list<QWidget*>{GBPreisberechnung, RGAbrAuswahl, CBAbrModus, CBPauschal,
                                                            LblVonMonat, LblBisMonat, EDVonMonat, UpDownVon,
                                                            EDBisMonat, UpDownBis})
        control->setEnabled(on);
}

// The start month and the flat-rate option are shown for a trial calculation only. Hiding them
// does not reset them: BuildFilter still passes their values on.
void TWIZObjekteAuswahlKesselPreise::CBAbrModusClick()
{
    const bool probe = CBAbrModus->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{CBPauschal, LblVonMonat, EDVonMonat, UpDownVon})
        control->setHidden(!probe);
}

void TWIZObjekteAuswahlKesselPreise::RGAbrAuswahlClick()
{
    // The index counts from 0 while the captions count from 1: indexes 1 to 3 are captions 2) to
    // 4) and show the month, indexes 6 to 8 are captions 7) to 9) and show the tolerance.
    const int item = RGAbrAuswahl->ItemIndex();
    const bool monat = item >= 1 && item <= 3;
    EDAbrMonat->setHidden(!monat);
    UDAbrMonat->setHidden(!monat);
    PAToleranz->setHidden(item < 6 || item > 8);
    if (item == 8) {
        EDToleranz->SetDisplayMode(TDisplayMode::dmPercent);
        // Choosing this entry replaces whatever tolerance was entered before.
        EDToleranz->SetValue(-10);
    } else {
        // Back to currency; the value stays as it was.
        EDToleranz->SetDisplayMode(TDisplayMode::dmCurrency);
        EDToleranz->SetValue(EDToleranz->Value());
    }
}

// Runs one way only: a new end month overwrites the selection month, even while that is hidden,
// but editing the selection month leaves the end month alone. The spin box UDAbrMonat follows
// through the edit's textChanged.
void TWIZObjekteAuswahlKesselPreise::EDBisMonatChange()
{
    EDAbrMonat->setText(EDBisMonat->text());
}

void TWIZObjekteAuswahlKesselPreise::BuildFilter()
{
    TWIZObjekteAuswahlKessel::BuildFilter();

    TParaPreisDruck& para = ParaPreisDruck();
    TReportSelection& auswahl = ReportSelection();
    // The parameter object outlives this call, so flags switched off by an earlier selection must
    // be switched on again before the switch below clears the ones it needs.
    para.ZeigeBetrag = true;
    para.ZeigeKleinbetrag = true;
    para.ZeigeAbgerechnet = true;
    const int item = RGAbrAuswahl->ItemIndex();
    para.Auswahl = item;
    // Passed as an integer with four implied decimals: 1.00 becomes 10000 and -10 becomes -100000.
    // Rounding keeps a value stored slightly below its decimal form from losing a unit.
    para.Toleranz = qint64(std::llround(EDToleranz->Value() * 10000.0));

    const int m = UDAbrMonat->value();
    const QString monat = GetMonthName(m, true);
    const QString jahr = JahrText();
    // Cases 1 and 2 restrict the object list itself through FLTMaster, whereas cases 3 to 6 leave
    // the filter alone and set flags for the price print. The remaining entries are passed on only
    // through Auswahl and Toleranz.
    switch (item) {
    case 1:
        FLTMaster->SetRangeCondition(QStringLiteral("O.AbrMonat"), EDAbrMonat->text().trimmed(), QStringLiteral("12"));
        auswahl.Preistext1 = QStringLiteral("Bis ") + monat + u' ' + jahr + QStringLiteral(" abgerechnete Objekte");
        break;
    case 2:
        // The chosen month itself counts as not yet settled: month 6 gives the range 0 to 5, and
        // month 1 leaves only 0.
        FLTMaster->SetRangeCondition(QStringLiteral("O.AbrMonat"), QStringLiteral("0"), QString::number(m - 1));
        auswahl.Preistext1 =
            QStringLiteral("Bis ") + monat + u' ' + jahr + QStringLiteral(" NOCH NICHT abgerechnete Objekte");
        break;
    case 3:
        para.ZeigeAbgerechnet = false;
        para.Abrechnungsmonat = m;
        auswahl.Preistext1 = QStringLiteral("Objekte OHNE RECHNUNG bis ") + monat + u' ' + jahr;
        break;
    case 4:
        para.ZeigeKleinbetrag = false;
        auswahl.Preistext1 = QStringLiteral("Objekte mit kalkuliertem Preis>0 für Jahr ") + jahr;
        break;
    case 5:
        para.ZeigeBetrag = false;
        auswahl.Preistext1 = QStringLiteral("Objekte mit kalkuliertem Preis=0 für Jahr ") + jahr;
        break;
    case 6:
        para.ZeigeBetrag = false;
        auswahl.Preistext1 = QStringLiteral("Objekte mit Differenz zu Verrechnetem Betrag");
        break;
    default:
        break;
    }

    QString text;
    // Only a trial names its start month. With flat rates ignored and months 3 to 9, the line
    // reads "Proberechnung ohne Pauschalen von", month 3, "bis", month 9; a definitive calculation
    // names just the end month.
    if (CBAbrModus->isChecked())
        text = (CBPauschal->isChecked() ? QStringLiteral("Proberechnung ohne Pauschalen ")
                                        : QStringLiteral("Proberechnung ")) +
               QStringLiteral("von ") + GetMonthName(UpDownVon->value(), true) + u' ';
    else
        text = QStringLiteral("Definitivrechnung ");
    auswahl.Preistext2 = text + QStringLiteral("bis ") + GetMonthName(UpDownBis->value(), true);

    para.Preisberechnung = CBPreis->isChecked() ? 1 : 0;
    auswahl.Jahr = qint16(jahr.toInt());
    auswahl.VonMonat = qint16(UpDownVon->value());
    auswahl.BisMonat = qint16(UpDownBis->value());
    // The two flags are always opposites, both derived from the one checkbox.
    auswahl.AuswProbe = CBAbrModus->isChecked();
    auswahl.AuswDefinitiv = !CBAbrModus->isChecked();
    auswahl.AuswPauschalIgnorieren = CBPauschal->isChecked();
    auswahl.FesterZeitraum = true;

    // Must stay last, since the price print takes the values over on this message and would
    // otherwise pick up those of the previous selection. Without a TMM instance the values are
    // still stored, but nothing is sent.
    if (TMM* mm = TMM::instance()) mm->Send(MSG_PREISDRUCK_REFRESH, 1, this);
}
