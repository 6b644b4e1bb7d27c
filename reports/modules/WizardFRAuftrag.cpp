/*
 * Adds a page for work orders to the property selection wizard and bills the orders it lists. The
 * constructor builds the page, and AfterConstruction presets dates and billing month from Heute.
 * BuildFilter runs the base filter and then BuildAuftragFilter, which turns the page into
 * conditions on FLTMaster; their SQL relies on the aliases AU and TE in the query.
 * BtnErstellenClick runs the base action, asks for confirmation and hands invoice circle, invoice
 * date and due date to the order module.
 */
#include "reports/modules/WizardFRAuftrag.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "reports/modules/DatenFRAuftrag.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WizardParts.h"
#include "tariffs/documents/DatenAuftrag.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The number of an option, not a count of days: EDRech1Exit passes it to GetOptionInt and adds the
// result as days.
constexpr int kAuftragZahlungsfrist = 92;

QCheckBox* auftragCheck(const char* name, const char* caption, QWidget* parent)
{
    // Captions contain umlauts and are read as UTF-8, so this source file has to stay in that
    // encoding.
    auto* box = new TZPCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

template <class T> T* auftragControl(const char* name, QWidget* parent)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QString auftragDatumText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Returns a reference to the one stored function, so assigning to it changes the day for all later
// calls. Reading the date takes a second pair of parentheses, Heute()(). A wizard reads it in
// AfterConstruction, so a later change does not move presets already made.
std::function<QDate()>& TWIZAuftrag::Heute()
{
    static std::function<QDate()> heute = [] { return QDate::currentDate(); };
    return heute;
}

int TWIZAuftrag::QuartalsEnde(int Monat)
{
    // Months 7 to 9 fall through to the last line; May (5) gives 6 and October (10) gives 12.
    if (Monat <= 3) return 3;
    if (Monat <= 6) return 6;
    if (Monat > 9) return 12;
    return 9;
}

void TWIZAuftrag::Koppeln(TZPEdit* Edit, QSpinBox* UpDown)
{
    // the up-down shows only its arrows beside the edit, which shows the number
    UpDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    UpDown->setFixedWidth(18);
    UpDown->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent; "
                                         "selection-background-color: transparent; border: none; }"));
    Edit->setMaximumWidth(80);
    // Each direction writes only when the other side differs, which ends the mutual signalling:
    // typing 7 sets the up-down to 7, its signal finds the text already "7" and stops. The
    // receiver is passed as context, so Qt drops the connection when that widget is destroyed.
    QObject::connect(UpDown, &QSpinBox::valueChanged, Edit, [Edit](int v) {
        if (Edit->text() != QString::number(v)) Edit->setText(QString::number(v));
    });
    QObject::connect(Edit, &QLineEdit::textChanged, UpDown, [UpDown](const QString& text) {
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        // Text that is no number leaves the up-down at its last value, so the two may differ for a
        // while; the filter and the billing read the edit.
        if (ok && v != UpDown->value()) UpDown->setValue(v);
    });
    // The edit takes its first text from the up-down, so range and value have to be set before
    // Koppeln is called.
    Edit->setText(QString::number(UpDown->value()));
}

int TWIZAuftrag::Zahl(const TZPEdit* Edit)
{
    // Empty or non-numeric text gives 0, which is also the starting value of the invoice circle.
    return Edit->text().trimmed().toInt();
}

TWIZAuftrag::TWIZAuftrag(QWidget* owner, const QString& name) : TWIZObjekteAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Aufträge"));
    BtnErstellen->setToolTip(
        QStringLiteral("Erstellt aus den Aufträgen die Rechnung.  (Bareingänge werden sofort verbucht)"));
    SRErtragsgruppe = new TZPDataSource(this);
    SRErtragsgruppe->setObjectName(QStringLiteral("SRErtragsgruppe"));

    TSAuftraege = AddPage(QStringLiteral("TSAuftraege"));
    auto* seite = new QVBoxLayout(TSAuftraege);
    auto* titel = new QLabel(QStringLiteral("Aufträge"), TSAuftraege);
    QFont fett = titel->font();
    fett.setBold(true);
    titel->setFont(fett);
    seite->addWidget(titel);

    GBAFilter = new QGroupBox(QStringLiteral("Filter "), TSAuftraege);
    GBAFilter->setObjectName(QStringLiteral("GBAFilter"));
    auto* g = new QGridLayout(GBAFilter);
    int row = 0;
    CBAVerrechnet = auftragCheck("CBAVerrechnet", "Auch bereits verrechnete Aufträge", GBAFilter);
    CBAErledigt = auftragCheck("CBAErledigt", "Ausschließlich erledigte Aufträge", GBAFilter);
    // The page starts with finished orders only; the other boxes start unticked.
    CBAErledigt->setChecked(true);
    CBABar = auftragCheck("CBABar", "Nur Bar bezahlte Aufträge", GBAFilter);
    CBAStorniert = auftragCheck("CBAStorniert", "Auch stornierte Aufträge", GBAFilter);
    CBAExtra = auftragCheck("CBAExtra", "Nur Aufträge mit zusätzlichen Positionen", GBAFilter);
    for (QCheckBox* box : {CBAVerrechnet, CBAErledigt, CBABar, CBAStorniert, CBAExtra})
        g->addWidget(box, row++, 0, 1, 4);

    CBAArt = auftragControl<TZPComboBox>("CBAArt", GBAFilter);
    // BuildAuftragFilter tests the position: 0 keeps Termintyp 1, 1 keeps the other types, and 2,
    // the starting choice, adds no condition.
    CBAArt->SetItems(
        {QStringLiteral("Kehrarbeiten"), QStringLiteral("Sonderarbeiten"), QStringLiteral("Beide    ")});
    CBAArt->SetItemIndex(2);
    g->addWidget(new QLabel(QStringLiteral("Auftragsart "), GBAFilter), row, 0);
    g->addWidget(CBAArt, row++, 1);

    CBAXErtragsgruppe = auftragCheck("CBAXErtragsgruppe", "Filterung nach Ertragsgruppe:", GBAFilter);
    CBAErtragsgruppe = auftragControl<TZPLookupEdit>("CBAErtragsgruppe", GBAFilter);
    CBAErtragsgruppe->SetLookupSource(SRErtragsgruppe);
    CBAErtragsgruppe->SetLookupField(QStringLiteral("NAME"));
    CBAErtragNicht = auftragCheck("CBAErtragNicht", "Nicht", GBAFilter);
    g->addWidget(CBAXErtragsgruppe, row, 0);
    g->addWidget(CBAErtragsgruppe, row, 1);
    g->addWidget(CBAErtragNicht, row++, 2);

    EDAMitarbeiter = auftragControl<TZPLookupEdit>("EDAMitarbeiter", GBAFilter);
    EDAMitarbeiter->SetLookupSource(SRMitarbeiter);
    EDAMitarbeiter->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    CBAMitarbeiterNicht = auftragCheck("CBAMitarbeiterNicht", "Nicht", GBAFilter);
    g->addWidget(new QLabel(QStringLiteral("Durchgeführt von:"), GBAFilter), row, 0);
    g->addWidget(EDAMitarbeiter, row, 1);
    g->addWidget(CBAMitarbeiterNicht, row++, 2);

    CBAVonDatum = auftragCheck("CBAVonDatum", "Von Datum:", GBAFilter);
    EDAVonDatum = auftragControl<TZPDateEdit>("EDAVonDatum", GBAFilter);
    CBABisDatum = auftragCheck("CBABisDatum", "Bis Datum:", GBAFilter);
    EDABisDatum = auftragControl<TZPDateEdit>("EDABisDatum", GBAFilter);
    g->addWidget(CBAVonDatum, row, 0);
    g->addWidget(EDAVonDatum, row++, 1);
    g->addWidget(CBABisDatum, row, 0);
    g->addWidget(EDABisDatum, row++, 1);
    // One handler serves both boxes. It runs on user clicks, so AfterConstruction calls it once to
    // bring the date fields in line with the unticked boxes.
    for (QCheckBox* box : {CBAVonDatum, CBABisDatum})
        connect(box, &QCheckBox::clicked, this, [this] { CBAVonDatumClick(); });
    EDAVonDatum->OnExit = [this](QObject*) { EDAVonDatumExit(); };

    EDBisMon = auftragControl<TZPEdit>("EDBisMon", GBAFilter);
    UpDownBisMon = auftragControl<QSpinBox>("UpDownBisMon", GBAFilter);
    UpDownBisMon->setRange(1, 12);
    // Provisional value; AfterConstruction replaces it with the last month of the current quarter.
    UpDownBisMon->setValue(12);
    const QString bisMonHint =
        QStringLiteral("Es werden keine Rechnungen mit höherem Abrechnungsmonat erstellt.");
    EDBisMon->setToolTip(bisMonHint);
    UpDownBisMon->setToolTip(bisMonHint);
    Koppeln(EDBisMon, UpDownBisMon);
    auto* bisMon = new QHBoxLayout;
    bisMon->setSpacing(0);
    bisMon->addWidget(EDBisMon);
    bisMon->addWidget(UpDownBisMon);
    bisMon->addStretch(1);
    g->addWidget(new QLabel(QStringLiteral("Bis-Abrechnungsmonat: "), GBAFilter), row, 0);
    g->addLayout(bisMon, row++, 1);
    g->setColumnStretch(1, 1);
    seite->addWidget(GBAFilter);

    PARechPara = auftragControl<QFrame>("PARechPara", TSAuftraege);
    auto* r = new QGridLayout(PARechPara);
    EDRech1 = auftragControl<TZPDateEdit>("EDRech1", PARechPara);
    EDFaellig1 = auftragControl<TZPDateEdit>("EDFaellig1", PARechPara);
    EDRK1 = auftragControl<TZPEdit>("EDRK1", PARechPara);
    UDRK1 = auftragControl<QSpinBox>("UDRK1", PARechPara);
    UDRK1->setRange(0, 99);
    UDRK1->setValue(0);
    Koppeln(EDRK1, UDRK1);
    r->addWidget(new QLabel(QStringLiteral("Rechnungsdatum: "), PARechPara), 0, 0);
    r->addWidget(EDRech1, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Fälligkeitsdatum:"), PARechPara), 1, 0);
    r->addWidget(EDFaellig1, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("Rechnungskreis:"), PARechPara), 2, 0);
    auto* kreis = new QHBoxLayout;
    kreis->setSpacing(0);
    kreis->addWidget(EDRK1);
    kreis->addWidget(UDRK1);
    kreis->addStretch(1);
    r->addLayout(kreis, 2, 1);
    r->setColumnStretch(1, 1);
    // The due date follows when the user leaves the invoice date, not with each keystroke.
    EDRech1->OnExit = [this](QObject*) { EDRech1Exit(); };
    seite->addWidget(PARechPara);
    seite->addStretch(1);

    // The list page stays last.
    PageControl->removeTab(PageControl->indexOf(TSListe));
    // Removing a tab does not delete its page, so TSListe can be appended again behind the new
    // order page.
    PageControl->addTab(TSListe, QStringLiteral("TSListe"));
    // Taking out and adding tabs may change the current page, so the start page is set explicitly.
    PageControl->setCurrentWidget(TSBereich);
    for (QWidget* c : std::initializer_list<QWidget*>{CBAVerrechnet, CBAErledigt, CBABar, CBAStorniert,
                                                      CBAExtra, CBAArt, CBAErtragsgruppe, EDAMitarbeiter})
        BindStrgMouseMove(c);
}

TWIZAuftrag::~TWIZAuftrag() = default;

void TWIZAuftrag::AfterConstruction()
{
    TWIZObjekteAuswahl::AfterConstruction();
    // With 14 May 2024 as today, the range runs from 1 May to 14 May, the billing month is 6 and
    // the invoice date is 14 May.
    const QDate heute = Heute()();
    EDAVonDatum->SetDate(QDate(heute.year(), heute.month(), 1));
    EDABisDatum->SetDate(heute);
    // Setting the up-down is enough: through Koppeln the new number also reaches EDBisMon, which
    // the filter reads.
    UpDownBisMon->setValue(QuartalsEnde(heute.month()));
    EDRech1->SetDate(heute);
    // Setting dates in code is not leaving a field, so the dependent due date is worked out by a
    // direct call.
    EDRech1Exit();
    CBAVonDatumClick();
}

TDMFRAuftrag* TWIZAuftrag::AuftragModul() const
{
    // Null when the wizard holds no module or one of another type; BtnErstellenClick then stops
    // after the base action.
    return dynamic_cast<TDMFRAuftrag*>(GetDataModule());
}

void TWIZAuftrag::BuildFilter()
{
    TWIZObjekteAuswahl::BuildFilter();
    BuildAuftragFilter();
}

void TWIZAuftrag::MapFilterText(const QString& Text, QString& Result)
{
    // Without the frame the filter counts as 0, and the order is joined through its TerminID. For
    // filter 4 the result starts with "AU.ErledigtID=TX.ID AND ". Text has to be a complete
    // condition on TX, because the AND is put before it in either case.
    const int filter = FRTermintypBereich ? FRTermintypBereich->GetTerminFilter() : 0;
    const bool erledigt = filter == 1 || filter == 4 || filter == 5 || filter == 6;
    Result =
        (erledigt ? QStringLiteral("AU.ErledigtID=TX.ID AND ") : QStringLiteral("AU.TerminID=TX.ID AND ")) +
        Text;
}

void TWIZAuftrag::BuildAuftragFilter()
{
    // 1. the done date; the last day counts up to its evening
    if (CBAVonDatum->isChecked() || CBABisDatum->isChecked()) {
        // If just one box is ticked, a far-off date stands in for the open end, since the range is
        // built from two bounds.
        const QString von =
            CBAVonDatum->isChecked() ? auftragDatumText(EDAVonDatum->Date()) : QStringLiteral("1.1.2000");
        // 0.99 of a day is 85,536,000 ms, so 14.05.2024 becomes "14.05.2024 23:45:36". With
        // midnight as the bound, work recorded during the last day would drop out.
        const QString bis = CBABisDatum->isChecked() ? EDABisDatum->Date()
                                                           .startOfDay()
                                                           .addMSecs(qint64(0.99 * 86400000.0))
                                                           .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                                                     : QStringLiteral("1.1.2100");
        FLTMaster->SetRangeCondition(QStringLiteral("TE.DATUM"), von, bis);
    }
    // 2. the employee who did it
    const QString mitarbeiter = EDAMitarbeiter->Text().trimmed();
    // The "Nicht" box is passed as the third argument and reverses the comparison; it has no
    // effect while no employee is chosen.
    if (!mitarbeiter.isEmpty())
        FLTMaster->SetEqualCondition(QStringLiteral("TE.MITARBEITER"), mitarbeiter,
                                     CBAMitarbeiterNicht->isChecked());
    // 3. to 7. the order's state
    if (CBAErledigt->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("ERLEDIGTID"),
                                     QStringLiteral("(AU.ErledigtID>0 AND AU.Status>0)"));
    if (CBABar->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("BAR"), QStringLiteral("(AU.Bezahlt>0)"));
    // EXISTS tests for an extra position without joining Arbeit, so an order with several of them
    // is not listed several times.
    if (CBAExtra->isChecked())
        FLTMaster->AddNamedCondition(
            QStringLiteral("EXTRAPOS"),
            QStringLiteral("(EXISTS (SELECT * FROM Arbeit AX WHERE AX.AuftragID=AU.ID AND AX.Extra='J'))"));
    // Here the unticked box adds the condition: status 5 is left out, while 7 stays in along with
    // everything below 4.
    if (!CBAVerrechnet->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("STATUS"),
                                     QStringLiteral("(AU.STATUS<4 OR AU.STATUS=7)"));
    // Reversed in the same way: ticking the box lifts the restriction and lets status 1 through.
    if (!CBAStorniert->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("STORNIERT"), QStringLiteral("(AU.STATUS<>1)"));
    // 8. the revenue group, found by its name
    const QString gruppe = CBAErtragsgruppe->Text().trimmed();
    if (CBAXErtragsgruppe->isChecked() && !gruppe.isEmpty()) {
        // The page shows names while the orders hold a number, so the name is translated to its
        // TYPWERT first.
        const QVariant key = LookupValue(QStringLiteral("TAErtragsgruppe"), QStringLiteral("NAME"), gruppe,
                                         QStringLiteral("TYPWERT"));
        // The value is joined into SQL text below, so it must pass as an integer. If the name is
        // not found or the check fails, no group condition is added.
        if (!key.isNull() && CheckFilterInteger(key.toString().trimmed())) {
            const QString wert = key.toString().trimmed();
            // The negated form is written out because in SQL a comparison with NULL is not true;
            // <> alone would drop orders without a revenue group.
            if (CBAErtragNicht->isChecked())
                FLTMaster->AddNamedCondition(
                    QStringLiteral("AU.ERTRAGSGRUPPE"),
                    QStringLiteral("(AU.ERTRAGSGRUPPE IS NULL OR AU.ERTRAGSGRUPPE<>") + wert + u')');
            else
                FLTMaster->SetEqualCondition(QStringLiteral("AU.ERTRAGSGRUPPE"), wert);
        }
    }
    // 9. sweeps or special work
    if (CBAArt->GetItemIndex() == 0)
        FLTMaster->SetEqualCondition(QStringLiteral("AU.Termintyp"), QStringLiteral("1"));
    else if (CBAArt->GetItemIndex() == 1)
        FLTMaster->SetEqualCondition(QStringLiteral("AU.Termintyp"), QStringLiteral("1"), true);
    // 10. the processing year, 11. no invoice beyond the billing month
    FLTMaster->SetEqualCondition(QStringLiteral("AU.JAHR"), BearbeitungsJahr());
    // Read from the edit and checked, because it goes into the SQL as text. With 6 the condition
    // admits months up to 6 and orders that have no billing month; if the check fails, no limit is
    // set.
    const QString bisMonat = EDBisMon->text().trimmed();
    if (CheckFilterInteger(bisMonat))
        FLTMaster->AddNamedCondition(QStringLiteral("AU.BISMONAT"),
                                     QStringLiteral("(AU.BisMonat<=") + bisMonat +
                                         QStringLiteral(" OR AU.BisMonat IS NULL)"));
}

void TWIZAuftrag::BtnErstellenClick()
{
    // The base action runs before the question, so cancelling below stops the billing but does not
    // undo that action.
    TWIZObjekteAuswahl::BtnErstellenClick();
    TDMFRAuftrag* modul = AuftragModul();
    if (!modul) return;
    if (MessageDlg(QStringLiteral("Alle angezeigten Aufträge verrechnen?"), TMsgDlgType::Confirmation,
                   mbOK | mbCancel) != mrOk)
        return;
    // Errors derived from std::exception are shown here and do not leave the click handler.
    try {
        TDMAuftrag* auftrag = modul->GetAuftrag();
        // The orders are opened and the master source is enabled before Verrechnen is called on
        // the module.
        auftrag->OpenAuftraege();
        auftrag->MSMaster->SetEnabled(true);
        modul->Verrechnen(Zahl(EDRK1), false, EDRech1->Date(), EDFaellig1->Date());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TWIZAuftrag::CBAVonDatumClick()
{
    // A disabled field keeps its date; BuildAuftragFilter looks at the box, not at the field.
    EDAVonDatum->setEnabled(CBAVonDatum->isChecked());
    EDABisDatum->setEnabled(CBABisDatum->isChecked());
}

void TWIZAuftrag::EDAVonDatumExit()
{
    // Replaces the end date each time the start field is left, even one entered before, so the end
    // has to be chosen after the start.
    EDABisDatum->SetDate(EDAVonDatum->Date());
}

void TWIZAuftrag::EDRech1Exit()
{
    // With 14 days in the option, 20.05.2024 gives 03.06.2024. A due date typed by hand is
    // overwritten when the invoice date field is left again.
    EDFaellig1->SetDate(EDRech1->Date().addDays(GetOptionInt(kAuftragZahlungsfrist)));
}
