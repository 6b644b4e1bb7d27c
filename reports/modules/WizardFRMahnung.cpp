/*
 * Provides the dunning wizards: the proposal list, the printing of dunning letters and their
 * cancellation, which reuses the print selection. The proposal and print wizards each insert a
 * page of their own before the list page, and their BuildFilter turns its inputs into conditions
 * on FLTMaster. Buttons on the list page then act on one record or on the whole list through the
 * bound data module. The proposal wizard looks its module up at each use, while the cancelling
 * wizard creates its own and asks about pending changes on closing. The two functions at the end
 * enter the classes in the registries by name and take them out again.
 */
#include "reports/modules/WizardFRMahnung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "reports/engine/ReportClassRegistry.h"
#include "reports/modules/DatenExecFRStoreListe.h"
#include "reports/modules/DatenFRMahnung.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Only labels that are shown, hidden or rewritten later are given an object name; the others pass
// none.
QLabel* wm_label(const QString& text, QWidget* parent, const char* name = nullptr)
{
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Also used for the minimum balance, which is an amount and not a number of days. The range is set
// before the value because QSpinBox limits a value to its current range, 0 to 99 at first.
QSpinBox* wm_tage(QWidget* parent, const char* name, int preset, int maximum = 15000)
{
    auto* e = new QSpinBox(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setRange(0, maximum);
    e->setValue(preset);
    return e;
}

TZPBitBtn* wm_knopf(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new TZPBitBtn(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    return b;
}

QCheckBox* wm_check(const QString& text, QWidget* parent, const char* name)
{
    auto* c = new TZPCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// A page of its own before the list page.
TTabSheet* wm_seite(TWIZVater* wizard, TTabSheet* liste, const char* name)
{
    auto* page = new TTabSheet(wizard->PageControl);
    page->setObjectName(QString::fromLatin1(name));
    // The new page takes the index of the list page and pushes that one to the right: with the
    // list at 3, the new page becomes 3 and the list 4. The tab text is simply the object name.
    wizard->PageControl->insertTab(wizard->PageControl->indexOf(liste), page, QString::fromLatin1(name));
    return page;
}

// Counts back from the program's date, and forward for a negative argument: on 15 March, 14 gives
// 1 March and -1 gives 16 March.
QString wm_datum(int TageZurueck)
{
    return ProgramNow().date().addDays(-TageZurueck).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// TWIZFROP

TWIZFROP::TWIZFROP(QWidget* owner, const QString& name) : TWIZRechAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Mahnvorschlagsliste "));
    TSMahnung = wm_seite(this, TSListe, "TSMahnung");
    auto* seite = new QVBoxLayout(TSMahnung);
    auto* kopf = wm_label(QStringLiteral("Mahnung"), TSMahnung);
    QFont f = kopf->font();
    f.setBold(true);
    kopf->setFont(f);
    seite->addWidget(kopf);

    RGMahnstufe = new TZPRadioBox(TSMahnung);
    RGMahnstufe->setObjectName(QStringLiteral("RGMahnstufe"));
    RGMahnstufe->setTitle(QStringLiteral("Auswahl nach "));
    RGMahnstufe->SetItems(
        {QStringLiteral("Alle Mahnstufen"), QStringLiteral("Nur eine ausgewählte Mahnstufe"),
         QStringLiteral("Bis zur ausgwählten Mahnstufe"), QStringLiteral("Alle höheren Mahnstufen")});
    RGMahnstufe->SetItemIndex(0);
    RGMahnstufe->OnClick = [this](QObject*) { RGMahnstufeClick(); };
    // The count has to match the four items above. The toggled signal also reports changes made by
    // code, and one change of choice raises it twice, for the button going off and the one coming
    // on; that does no harm because the handler only sets visibility.
    for (int i = 0; i < 4; ++i)
        connect(RGMahnstufe->Button(i), &QRadioButton::toggled, this, [this](bool) { RGMahnstufeClick(); });
    seite->addWidget(RGMahnstufe);

    auto* grid = new QGridLayout;
    LblMahnstufe = wm_label(QStringLiteral("Mahnstufe:"), TSMahnung, "LblMahnstufe");
    EDMahnstufe = new TZPComboBox(TSMahnung);
    EDMahnstufe->setObjectName(QStringLiteral("EDMahnstufe"));
    // The item index selects the row in the three tables of MahnstufeBedingung, so the order here
    // and there must stay the same.
    EDMahnstufe->SetItems({QStringLiteral("Rechnung"), QStringLiteral("1. Mahnung"),
                           QStringLiteral("2. Mahnung"), QStringLiteral("3. Mahnung"),
                           QStringLiteral("Inkasso"), QStringLiteral("Nicht Mahnen")});
    EDMahnstufe->SetItemIndex(0);
    grid->addWidget(LblMahnstufe, 0, 0);
    grid->addWidget(EDMahnstufe, 0, 1, 1, 2);

    // This amount does not go into the filter; SetReportParams passes it to the module as a
    // parameter.
    EDMindestsaldo = wm_tage(TSMahnung, "EDMindestsaldo", 5, 999999);
    grid->addWidget(wm_label(QStringLiteral("Mindestsaldo:"), TSMahnung), 1, 0);
    grid->addWidget(EDMindestsaldo, 1, 1);
    grid->addWidget(wm_label(QStringLiteral("€   (pro Kunde)"), TSMahnung), 1, 2);

    EDFaellig = wm_tage(TSMahnung, "EDFaellig", 14);
    LblFaelligTage = wm_label(QStringLiteral("Tage überschritten"), TSMahnung, "LblFaelligTage");
    grid->addWidget(wm_label(QStringLiteral("Fälligkeit"), TSMahnung), 2, 0);
    grid->addWidget(EDFaellig, 2, 1);
    grid->addWidget(LblFaelligTage, 2, 2);

    EDLetzteMahnung = wm_tage(TSMahnung, "EDLetzteMahnung", 14);
    grid->addWidget(wm_label(QStringLiteral("Letzte Mahnung"), TSMahnung), 3, 0);
    grid->addWidget(EDLetzteMahnung, 3, 1);
    grid->addWidget(wm_label(QStringLiteral("her."), TSMahnung), 3, 2);

    CBLetzteRechnung =
        wm_check(QStringLiteral("Letzte Rechnung berücksichtigen"), TSMahnung, "CBLetzteRechnung");
    EDLetzteRechnung = wm_tage(TSMahnung, "EDLetzteRechnung", 14);
    LblLetzteRechnungHer = wm_label(QStringLiteral("her."), TSMahnung, "LblLetzteRechnungHer");
    grid->addWidget(CBLetzteRechnung, 4, 0);
    grid->addWidget(EDLetzteRechnung, 4, 1);
    grid->addWidget(LblLetzteRechnungHer, 4, 2);
    connect(CBLetzteRechnung, &QCheckBox::toggled, this, [this](bool) { CBLetzteRechnungClick(); });

    CBKeineMahnung = wm_check(QStringLiteral("Nur Kunden mit \"Mahnsperre\""), TSMahnung, "CBKeineMahnung");
    grid->addWidget(CBKeineMahnung, 5, 0, 1, 3);
    grid->setColumnStretch(3, 1);
    seite->addLayout(grid);
    seite->addStretch(1);

    // the list page: the actions on the proposal instead of "Erstellen"
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();
    // Relies on the list page having a vertical box layout; the button rows are added below what
    // it already holds.
    auto* liste = static_cast<QVBoxLayout*>(TSListe->layout());
    auto* knoepfe = new QHBoxLayout;
    BtnMahnen = wm_knopf(QStringLiteral("Mahnen"), TSListe, "BtnMahnen");
    BtnAlleMahnen = wm_knopf(QStringLiteral("Alle mahnen"), TSListe, "BtnAlleMahnen");
    BtnUebergehen = wm_knopf(QStringLiteral("Übergehen"), TSListe, "BtnUebergehen");
    for (auto* b : {BtnMahnen, BtnAlleMahnen, BtnUebergehen})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    liste->addLayout(knoepfe);
    // A second row of buttons for blocked customers. It stays hidden until BuildFilter runs with
    // CBKeineMahnung checked.
    PNLMahnsperre = new QFrame(TSListe);
    PNLMahnsperre->setObjectName(QStringLiteral("PNLMahnsperre"));
    auto* sperre = new QHBoxLayout(PNLMahnsperre);
    sperre->setContentsMargins(0, 0, 0, 0);
    sperre->addWidget(wm_label(QStringLiteral("Mahnsperre:"), PNLMahnsperre));
    BtnAlleSperren = wm_knopf(QStringLiteral("Alle"), PNLMahnsperre, "BtnAlleSperren");
    BtnMahnsperreAufheben =
        wm_knopf(QStringLiteral("Mahnsperre aufheben"), PNLMahnsperre, "BtnMahnsperreAufheben");
    BtnUebergehen2 = wm_knopf(QStringLiteral("Übergehen"), PNLMahnsperre, "BtnUebergehen2");
    for (auto* b : {BtnAlleSperren, BtnMahnsperreAufheben, BtnUebergehen2})
        sperre->addWidget(b);
    sperre->addStretch(1);
    liste->addWidget(PNLMahnsperre);
    PNLMahnsperre->hide();

    connect(BtnMahnen, &QPushButton::clicked, this, [this] { BtnMahnenClick(); });
    connect(BtnAlleMahnen, &QPushButton::clicked, this, [this] { BtnAlleMahnenClick(); });
    connect(BtnUebergehen, &QPushButton::clicked, this, [this] { BtnUebergehenClick(); });
    // Both skip buttons do the same; there are two because the second sits in the panel for
    // blocked customers.
    connect(BtnUebergehen2, &QPushButton::clicked, this, [this] { BtnUebergehenClick(); });
    connect(BtnAlleSperren, &QPushButton::clicked, this, [this] { BtnAlleSperrenClick(); });
    connect(BtnMahnsperreAufheben, &QPushButton::clicked, this, [this] { BtnMahnsperreAufhebenClick(); });
    // Brings the dependent fields in line with the initial choices, since no signal has done so
    // yet.
    RGMahnstufeClick();
    CBLetzteRechnungClick();
}

TWIZFROP::~TWIZFROP() = default;

// Gives null if no module is bound or the bound one is of another type, so every caller tests the
// result before using it.
TDMFRErstelleMahnung* TWIZFROP::vorschlag() const
{
    return dynamic_cast<TDMFRErstelleMahnung*>(GetDataModule());
}

void TWIZFROP::RGMahnstufeClick()
{
    // Index 0 means all levels and needs no level to be picked; the same goes for -1, no choice at
    // all.
    const bool stufe = RGMahnstufe->ItemIndex() >= 1;
    LblMahnstufe->setVisible(stufe);
    EDMahnstufe->setVisible(stufe);
}

void TWIZFROP::CBLetzteRechnungClick()
{
    const bool an = CBLetzteRechnung->isChecked();
    EDLetzteRechnung->setVisible(an);
    LblLetzteRechnungHer->setVisible(an);
}

void TWIZFROP::FormStorageAfterRestorePlacement()
{
    TWIZRechAuswahl::FormStorageAfterRestorePlacement();
    // The restored values may equal the current ones, in which case no toggled signal comes, so
    // both handlers are called directly.
    CBLetzteRechnungClick();
    RGMahnstufeClick();
}

void TWIZFROP::showEvent(QShowEvent* event)
{
    TWIZRechAuswahl::showEvent(event);
    // a restored placement shows every child again; the days follow their check box
    CBLetzteRechnungClick();
    RGMahnstufeClick();
}

// Builds the SQL condition for a level, an index from 0 to 5, and a way of selecting: 0 or less
// for all levels, 1 for just this one, 2 for up to this one, anything else for those above. The
// levels are compared as text, in the order "1", "2", "3", "I", "X", while a plain invoice has
// NULL. Level 2 with selection 2, for example, gives ((Rechnungart<="2" OR Rechnungart IS NULL)).
QString TWIZFROP::MahnstufeBedingung(int Mahnstufe, int Auswahl)
{
    // "X" (not to be dunned) sorts above every level: all higher levels and all levels would include it
    static const char* const nurDiese[] = {"Rechnungart IS NULL", "Rechnungart=\"1\"", "Rechnungart=\"2\"",
                                           "Rechnungart=\"3\"",   "Rechnungart=\"I\"", "Rechnungart=\"X\""};
    // A comparison with NULL is never true in SQL, so plain invoices have to be let in by the
    // separate IS NULL test.
    static const char* const bisZu[] = {"Rechnungart IS NULL",
                                        "(Rechnungart=\"1\" OR Rechnungart IS NULL)",
                                        "(Rechnungart<=\"2\" OR Rechnungart IS NULL)",
                                        "(Rechnungart<=\"3\" OR Rechnungart IS NULL)",
                                        "(Rechnungart<=\"I\" OR Rechnungart IS NULL)",
                                        "(Rechnungart<=\"X\" OR Rechnungart IS NULL)"};
    static const char* const hoeher[] = {"NOT (Rechnungart IS NULL) AND Rechnungart<>\"X\"",
                                         "Rechnungart>\"1\" AND Rechnungart<>\"I\" AND Rechnungart<>\"X\"",
                                         "Rechnungart>\"2\" AND Rechnungart<>\"I\" AND Rechnungart<>\"X\"",
                                         "Rechnungart>\"3\" AND Rechnungart<>\"X\"",
                                         nullptr,
                                         "Rechnungart>\"X\""};
    // Tested before the level is checked, because the level box is hidden for this choice and its
    // index does not matter.
    if (Auswahl <= 0) return QStringLiteral("(Rechnungart IS NULL OR Rechnungart<>\"X\")");
    // The empty text tells BuildFilter to add no condition, and the test keeps the table access
    // below within its six rows.
    if (Mahnstufe < 0 || Mahnstufe > 5) return {};
    const char* text = Auswahl == 1   ? nurDiese[Mahnstufe]
                       : Auswahl == 2 ? bisZu[Mahnstufe]
                                      : hoeher[Mahnstufe];
    // nothing above debt collection but the invoices not to be dunned, which stay out
    if (!text) return MahnstufeBedingung(Mahnstufe, 0);
    // The outer brackets hold entries with AND or OR together whatever condition is placed next to
    // them.
    return u'(' + QString::fromLatin1(text) + u')';
}

void TWIZFROP::BuildFilter()
{
    // The base class sets up its conditions first; those of this page are added afterwards.
    TWIZRechAuswahl::BuildFilter();
    const QString stufe = MahnstufeBedingung(EDMahnstufe->GetItemIndex(), RGMahnstufe->ItemIndex());
    if (!stufe.isEmpty()) FLTMaster->AddNamedCondition(QStringLiteral("Mahnstufe"), stufe);

    const bool sperre = CBKeineMahnung->isChecked();
    // The check box switches between two separate ranges, 0 to 1 and 2 to 3, so blocked customers
    // and the others do not appear in one list.
    FLTMaster->SetRangeCondition(QStringLiteral("K.Mahntyp"),
                                 sperre ? QStringLiteral("2") : QStringLiteral("0"),
                                 sperre ? QStringLiteral("3") : QStringLiteral("1"));
    // The buttons for lifting blocks follow the filter just built, not the check box as such: they
    // change only when the filter is built again.
    PNLMahnsperre->setVisible(sperre);

    // An open amount of 0.2 or less is left out and so does not lead to a dunning.
    FLTMaster->AddNamedCondition(QStringLiteral("R.Offen"), QStringLiteral("R.Offen>0.2"));
    // Only what is due is dunned: with no days overdue asked for, whatever falls due by today (as the
    // invoice window duns an invoice from its due day on), never one falling due later.
    const int tage = EDFaellig->value();
    // The comparison is strict. On 15 March, 14 days give "before 1 March", so an invoice due on 1
    // March itself is not yet listed. With 0 days, -1 is passed and gives "before 16 March", which
    // takes in what falls due today.
    FLTMaster->AddNamedCondition(QStringLiteral("FAELLIGKEIT"),
                                 QStringLiteral("R.Faellig<\"") + wm_datum(tage > 0 ? tage : -1) + u'"');
    // Customers without a dunning date pass through the IS NULL test. A value of 0 turns the
    // condition off.
    if (EDLetzteMahnung->value() > 0)
        FLTMaster->AddNamedCondition(QStringLiteral("K.Mahnung"),
                                     QStringLiteral("(K.Mahnung IS NULL OR K.Mahnung<\"") +
                                         wm_datum(EDLetzteMahnung->value()) + QStringLiteral("\")"));
    // Leaves out customers who have an invoice dated within the given number of days. The upper
    // bound stops invoices dated 10 or more days ahead from counting. Both bounds come from the
    // database clock, whereas the dates above come from the program's date.
    if (CBLetzteRechnung->isChecked() && EDLetzteRechnung->value() > 0)
        FLTMaster->AddNamedCondition(
            QStringLiteral("K.Rechnung"),
            QStringLiteral(
                "NOT EXISTS (Select * FROM Rechnung X WHERE X.Kunde=K.Nummer AND X.Datum>DateAdd(-") +
                QString::number(EDLetzteRechnung->value()) +
                QStringLiteral(
                    " day to Current_Timestamp) AND X.Datum<DateAdd(10 day to Current_Timestamp))"));
}

// The minimum balance applies per customer, as its label says, and goes to the module as a master
// parameter instead of a condition on FLTMaster.
void TWIZFROP::SetReportParams()
{
    TWIZRechAuswahl::SetReportParams();
    if (TDMFRErstelleMahnung* m = vorschlag())
        m->SetMasterParam(QStringLiteral("Mindestsaldo"), EDMindestsaldo->value());
}

void TWIZFROP::BtnMahnenClick()
{
    TDMFRErstelleMahnung* m = vorschlag();
    if (!m) return;
    // The cursor moves on only if Mahnen reports success; otherwise it stays on the record.
    if (m->Mahnen()) m->TAMaster->Next();
}

void TWIZFROP::BtnAlleMahnenClick()
{
    if (TDMFRErstelleMahnung* m = vorschlag()) m->AlleMahnen();
}

void TWIZFROP::BtnUebergehenClick()
{
    TDMFRErstelleMahnung* m = vorschlag();
    // Skipping needs a current record, so a closed or empty list is left alone.
    if (!m || !m->TAMaster->Active() || m->TAMaster->IsEmpty()) return;
    // Has to come before the removal, while the skipped record is still the current one in the
    // list.
    m->Uebergehen();
    RemoveFromList(m->TAMaster);
}

void TWIZFROP::BtnAlleSperrenClick()
{
    // Despite the button's name, the module is asked to lift the blocks of all, not to set them.
    if (TDMFRErstelleMahnung* m = vorschlag()) m->AlleMahnsperrenAufheben();
}

void TWIZFROP::BtnMahnsperreAufhebenClick()
{
    if (TDMFRErstelleMahnung* m = vorschlag()) m->MahnsperreAufheben();
}

// ---------------------------------------------------------------------------------------------------------
// TWIZFRMahnliste

TWIZFRMahnliste::TWIZFRMahnliste(QWidget* owner, const QString& name) : TWIZFROP(owner, name)
{
    setWindowTitle(QStringLiteral("Mahnungen erstellen"));
    // Besides the title, this label is all that differs from the base class; page, filter and
    // buttons are inherited as they are.
    LblFaelligTage->setText(QStringLiteral("Tage her."));
}

TWIZFRMahnliste::~TWIZFRMahnliste() = default;

// ---------------------------------------------------------------------------------------------------------
// TWIZFRMahnungDrucken

TWIZFRMahnungDrucken::TWIZFRMahnungDrucken(QWidget* owner, const QString& name)
    : TWIZKundenAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Mahnung drucken"));
    TSMahnung = wm_seite(this, TSListe, "TSMahnung");
    auto* seite = new QVBoxLayout(TSMahnung);
    auto* zeile = new QHBoxLayout;
    zeile->addWidget(wm_label(QStringLiteral("Mahnstufe:"), TSMahnung));
    EDMahnstufe = new TZPComboBox(TSMahnung);
    EDMahnstufe->setObjectName(QStringLiteral("EDMahnstufe"));
    // The index is looked up in the level table of BuildFilter, so the four entries must keep the
    // same order as there.
    EDMahnstufe->SetItems({QStringLiteral("1. Mahnung"), QStringLiteral("2. Mahnung"),
                           QStringLiteral("3. Mahnung"), QStringLiteral("Inkasso")});
    zeile->addWidget(EDMahnstufe);
    zeile->addStretch(1);
    seite->addLayout(zeile);
    CBGedruckt = wm_check(QStringLiteral("Bereits gedruckte Mahnungen"), TSMahnung, "CBGedruckt");
    CBMahndatum = wm_check(QStringLiteral("Nach Mahndatum"), TSMahnung, "CBMahndatum");
    seite->addWidget(CBGedruckt);
    seite->addWidget(CBMahndatum);
    PNLDatum = new QFrame(TSMahnung);
    PNLDatum->setObjectName(QStringLiteral("PNLDatum"));
    auto* datum = new QHBoxLayout(PNLDatum);
    datum->addWidget(wm_label(QStringLiteral("Von"), PNLDatum));
    EDVonDatum = new TZPDateEdit(PNLDatum);
    EDVonDatum->setObjectName(QStringLiteral("EDVonDatum"));
    EDVonDatum->SetDefaultToday(false);
    datum->addWidget(EDVonDatum);
    datum->addWidget(wm_label(QStringLiteral("Bis"), PNLDatum));
    EDBisDatum = new TZPDateEdit(PNLDatum);
    EDBisDatum->setObjectName(QStringLiteral("EDBisDatum"));
    EDBisDatum->SetDefaultToday(false);
    datum->addWidget(EDBisDatum);
    datum->addStretch(1);
    seite->addWidget(PNLDatum);
    seite->addStretch(1);
    connect(CBGedruckt, &QCheckBox::toggled, this, [this](bool) { CBGedrucktClick(); });
    connect(CBMahndatum, &QCheckBox::toggled, this, [this](bool) { CBMahndatumClick(); });
    // The box starts unchecked and raises no signal for that, so the date fields are hidden by
    // this call.
    CBMahndatumClick();
}

TWIZFRMahnungDrucken::~TWIZFRMahnungDrucken() = default;

void TWIZFRMahnungDrucken::AfterConstruction()
{
    TWIZKundenAuswahl::AfterConstruction();
    const QDate heute = ProgramNow().date();
    // The proposed range reaches from 14 days ago up to and including today, by the program's
    // date.
    EDVonDatum->SetDate(heute.addDays(-14));
    EDBisDatum->SetDate(heute);
}

void TWIZFRMahnungDrucken::CBGedrucktClick()
{
    // Printed letters are searched together with a date range, which keeps the list short. Setting
    // the box raises toggled and so shows the date fields. It works in one direction only: the
    // user may clear the date box again, and clearing this box leaves the dates on.
    if (CBGedruckt->isChecked()) CBMahndatum->setChecked(true);
}

void TWIZFRMahnungDrucken::CBMahndatumClick()
{
    PNLDatum->setVisible(CBMahndatum->isChecked());
}

void TWIZFRMahnungDrucken::BuildFilter()
{
    TWIZKundenAuswahl::BuildFilter();
    // With the box checked there is no condition at all, so printed and unprinted letters are both
    // listed, not just the printed ones.
    if (!CBGedruckt->isChecked())
        FLTMaster->SetEqualCondition(QStringLiteral("M.Gedruckt"), QStringLiteral("N"));
    if (CBMahndatum->isChecked())
        FLTMaster->SetRangeCondition(QStringLiteral("M.Datum"),
                                     EDVonDatum->Date().toString(QStringLiteral("dd.MM.yyyy")),
                                     EDBisDatum->Date().toString(QStringLiteral("dd.MM.yyyy")));
    static const char* const stufen[] = {"1", "2", "3", "I"};
    const int stufe = EDMahnstufe->GetItemIndex();
    // Without a valid choice no level condition is added and letters of every level are listed.
    if (stufe >= 0 && stufe < 4)
        FLTMaster->SetEqualCondition(QStringLiteral("M.Mahnstufe"), QString::fromLatin1(stufen[stufe]));
}

// ---------------------------------------------------------------------------------------------------------
// TWIZFRMahnungStornieren

TWIZFRMahnungStornieren::TWIZFRMahnungStornieren(QWidget* owner, const QString& name)
    : TWIZFRMahnungDrucken(owner, name)
{
    setWindowTitle(QStringLiteral("Mahnungen stornieren"));
    // The button for creating a report gives way to the cancelling buttons added to the list page
    // below.
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();
    auto* liste = static_cast<QVBoxLayout*>(TSListe->layout());
    auto* knoepfe = new QHBoxLayout;
    BtnStornieren = wm_knopf(QStringLiteral("Stornieren"), TSListe, "BtnStornieren");
    BtnAlleStornieren = wm_knopf(QStringLiteral("Alle stornieren"), TSListe, "BtnAlleStornieren");
    BtnUebergehen = wm_knopf(QStringLiteral("Übergehen"), TSListe, "BtnUebergehen");
    for (auto* b : {BtnStornieren, BtnAlleStornieren, BtnUebergehen})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    liste->addLayout(knoepfe);
    connect(BtnStornieren, &QPushButton::clicked, this, [this] { BtnStornierenClick(); });
    connect(BtnAlleStornieren, &QPushButton::clicked, this, [this] { BtnAlleStornierenClick(); });
    connect(BtnUebergehen, &QPushButton::clicked, this, [this] { BtnUebergehenClick(); });
}

TWIZFRMahnungStornieren::~TWIZFRMahnungStornieren() = default;

void TWIZFRMahnungStornieren::AfterConstruction()
{
    TWIZFRMahnungDrucken::AfterConstruction();
    // the wizard frees its bound module with itself
    m_modul = ::CreateDataModule<TDMFRMahnungStornieren>(nullptr);
    // The same object is held twice: as the wizard's bound module and in m_modul with its own
    // type, which spares the handlers a cast. Until this point m_modul is null, hence their tests.
    SetDataModule(m_modul);
}

void TWIZFRMahnungStornieren::BtnStornierenClick()
{
    // If the module has updates pending when the window closes, FormCloseQuery asks whether to
    // keep them.
    if (m_modul) m_modul->Storno();
}

void TWIZFRMahnungStornieren::BtnAlleStornierenClick()
{
    if (m_modul) m_modul->StornoAlle();
}

void TWIZFRMahnungStornieren::BtnUebergehenClick()
{
    // Unlike skipping in the proposal wizard, this only takes the record out of the list; the
    // module is not told.
    if (m_modul && m_modul->TAMaster->Active() && !m_modul->TAMaster->IsEmpty())
        RemoveFromList(m_modul->TAMaster);
}

void TWIZFRMahnungStornieren::FormCloseQuery(bool& CanClose)
{
    TWIZFRMahnungDrucken::FormCloseQuery(CanClose);
    // No question is asked if the base class has already refused to close, or if nothing is
    // pending.
    if (!CanClose || !m_modul || !m_modul->UpdatesPending()) return;
    switch (MessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel)) {
    case mrYes:
        // The transaction is tested first because only an active one can be committed; the same
        // holds for the rollback below.
        if (m_modul->Transaction() && m_modul->Transaction()->Active()) m_modul->Transaction()->Commit();
        break;
    case mrNo:
        if (m_modul->Transaction() && m_modul->Transaction()->Active()) m_modul->Transaction()->Rollback();
        break;
    default:
        // Cancel, or any answer other than yes and no, keeps the window open and leaves the
        // changes pending.
        CanClose = false;
        break;
    }
}

// ---------------------------------------------------------------------------------------------------------

void RegisterMahnungWizards()
{
    // Each factory creates a new wizard when it is called; nothing is built at registration.
    RegisterReportWizardClass(QStringLiteral("TWIZFROP"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZFROP>(); });
    RegisterReportWizardClass(QStringLiteral("TWIZFRMahnliste"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZFRMahnliste>(); });
    RegisterReportWizardClass(QStringLiteral("TWIZFRMahnungDrucken"),
                              []() -> TWIZVater* { return TFOVater::CreateForm<TWIZFRMahnungDrucken>(); });
    // This one goes into the window registry, not that of the report wizards, so it must also be
    // taken out there. The parent passed in is not used.
    RegisterWindowClass(QStringLiteral("TWIZFRMahnungStornieren"),
                        [](QWidget*) -> QWidget* { return TFOVater::CreateForm<TWIZFRMahnungStornieren>(); });
}

void UnregisterMahnungWizards()
{
    // The report wizards are withdrawn by registering an empty factory under the same name, so the
    // names here must match those used for registering.
    for (const char* name : {"TWIZFROP", "TWIZFRMahnliste", "TWIZFRMahnungDrucken"})
        RegisterReportWizardClass(QString::fromLatin1(name), {});
    UnregisterWindowClass(QStringLiteral("TWIZFRMahnungStornieren"));
}
