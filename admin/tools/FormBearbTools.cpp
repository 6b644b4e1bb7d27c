/*
 * Builds a tool window with four pages of settings for editing a list of appointments, sweeps or
 * sort numbers, and turns those settings into an action code plus a positional value list.
 * Everything goes out through m_callback(code, values, whole list): run sends the action of the
 * visible page, toggleSwitch sends the state of the per-click switches, and cancel, pool deletion
 * and SaveChanges send bare codes. Answers come back through ApplyListState and ShowTerminResult,
 * which move the next number or time forward so that the next click continues from there.
 * SetListKind, SetMonat and SetRouteKind adapt pages and labels to the current list. Code and
 * value order are a contract with the receiver, so both sides must change together.
 */
#include "admin/tools/FormBearbTools.h"

#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/TextHelpers.h"
#include "shell/wizards/FrameDatumMitUhrzeit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

// Shown when the callback returns false and left no message of its own; toggleSwitch knows only
// this text.
const QString TFOBearbTools::kAktionFehler = QStringLiteral(
    "Aktion kann nicht ausgeführt werden.\r\nEventuell passt die Aktion nicht zur ausgewählten "
    "Liste! \r\n(Kein Termin!?)");

namespace {

// The two formats tell the receiver apart a plain day from a day with a fixed start: the text
// either ends with the year or carries hh:mm behind it.
const char kDatumText[] = "dd.MM.yyyy";
const char kDatumZeitText[] = "dd.MM.yyyy hh:mm";

// Hours × 100 + minutes; 00:00 (or none) as Null.
QVariant bearbZeit(const TZPTimeComboBox* Box)
{
    // 08:30 arrives as 830 and 14:05 as 1405. Midnight and an empty box both give 0, so neither
    // can be sent as a time.
    const int hhmm = Box->GetTimeHHMM();
    return hhmm > 0 ? QVariant(hhmm) : QVariant();
}

// The first character of the chosen employee line; empty when none is chosen or its box is off.
QString bearbKuerzel(const QComboBox* Box, bool On)
{
    // loadLists leaves the boxes at index -1, so an untouched box counts as no employee.
    if (!On || Box->currentIndex() < 0) return {};
    return Box->currentText().left(1);
}

// An invalid date becomes an empty text, so the receiver gets no made-up day when the field is
// empty.
QString bearbDatum(const QDate& Tag)
{
    return Tag.isValid() ? Tag.toString(QString::fromLatin1(kDatumText)) : QString();
}

// A QDateTime is valid only if both its date and its time are, so a missing part empties the whole
// text.
QString bearbDatumZeit(const QDateTime& Zeitpunkt)
{
    return Zeitpunkt.isValid() ? Zeitpunkt.toString(QString::fromLatin1(kDatumZeitText)) : QString();
}

// Moves a time on after an appointment was placed. An empty box must stay empty, or the next
// appointment would suddenly get a time.
void bearbVerschiebe(TZPTimeComboBox* Box, int Minuten)
{
    // GetTimeHHMM gives 0 for midnight as well as for no entry, so the text decides: a typed 00:00
    // is moved, a blank box is not.
    if (Box->GetTimeHHMM() == 0 && Box->Text().trimmed().isEmpty()) return;
    // QTime wraps at midnight: 23:45 plus 30 minutes becomes 00:15, and the date field beside it
    // is not moved along.
    Box->SetTime(Box->GetTime().addSecs(qint64(Minuten) * 60));
}

// The range must be set before the value: a fresh QSpinBox allows only 0 to 99 and would clip a
// larger start value.
QSpinBox* bearbSpin(QWidget* Parent, const char* Name, int Von, int Bis, int Start)
{
    auto* box = new QSpinBox(Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->setRange(Von, Bis);
    box->setValue(Start);
    return box;
}

// Makes a button that stays pressed. Being checkable, it emits toggled both for a click and for
// setChecked from code, and toggleSwitch is built on that.
QPushButton* bearbSchalter(QWidget* Parent, const char* Name, const char* Text)
{
    auto* b = new QPushButton(QString::fromUtf8(Text), Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setCheckable(true);
    return b;
}

} // namespace

// Creates the widgets page by page, then connects them, then registers the stored properties, and
// fills lists and labels last, because loadLists and monatLabel write into widgets that must exist
// by then.
TFOBearbTools::TFOBearbTools(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOBearbTools"))
{
    setWindowTitle(QStringLiteral("Bearbeitungswerkzeug"));
    // A Qt::Tool window stays on top of its parent window, so the list can be clicked while the
    // settings remain in view.
    setWindowFlag(Qt::Tool);
    auto* root = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    root->addWidget(PageControl, 1);

    // "Termine verschieben"
    TSVerschieben = new QWidget(PageControl);
    {
        auto* g = new QVBoxLayout(TSVerschieben);
        PCModus = new QTabWidget(TSVerschieben);
        PCModus->setObjectName(QStringLiteral("PCModus"));
        auto* relativ = new QWidget(PCModus);
        auto* r = new QHBoxLayout(relativ);
        r->addWidget(new QLabel(QStringLiteral("Tage:"), relativ));
        EDTage = bearbSpin(relativ, "EDTage", -100, 9999, 0);
        r->addWidget(EDTage);
        r->addStretch(1);
        auto* absolut = new QWidget(PCModus);
        auto* a = new QHBoxLayout(absolut);
        a->addWidget(new QLabel(QStringLiteral("Datum:"), absolut));
        EDDatum = new TZPDateEdit(absolut);
        EDDatum->setObjectName(QStringLiteral("EDDatum"));
        a->addWidget(EDDatum);
        a->addStretch(1);
        // The order of these tabs counts: GetActionParams takes index 1 as the absolute date and
        // anything else as the relative shift by days.
        PCModus->addTab(relativ, QStringLiteral("relativ"));
        PCModus->addTab(absolut, QStringLiteral("absolut"));
        g->addWidget(PCModus);
        auto* m = new QHBoxLayout;
        CBMitarbeiter = new QCheckBox(QStringLiteral("Mitarbeiter ändern auf:"), TSVerschieben);
        CBMitarbeiter->setObjectName(QStringLiteral("CBMitarbeiter"));
        EDMitarbeiter = new QComboBox(TSVerschieben);
        EDMitarbeiter->setObjectName(QStringLiteral("EDMitarbeiter"));
        m->addWidget(CBMitarbeiter);
        m->addWidget(EDMitarbeiter, 1);
        g->addLayout(m);
        CBChangeTermin = new QCheckBox(QStringLiteral("Termin ändern:"), TSVerschieben);
        CBChangeTermin->setObjectName(QStringLiteral("CBChangeTermin"));
        // Set before the connect below, so no signal fires; PNZeit starts visible, which fits the
        // checked state. Starting unchecked would also need PNZeit hidden by hand.
        CBChangeTermin->setChecked(true);
        g->addWidget(CBChangeTermin);
        PNZeit = new QWidget(TSVerschieben);
        PNZeit->setObjectName(QStringLiteral("PNZeit"));
        auto* z = new QHBoxLayout(PNZeit);
        z->setContentsMargins(0, 0, 0, 0);
        CBUhrzeit = new QCheckBox(QStringLiteral("Uhrzeit ändern auf:"), PNZeit);
        CBUhrzeit->setObjectName(QStringLiteral("CBUhrzeit"));
        EDVonZeit = new TZPTimeComboBox(PNZeit);
        EDVonZeit->setObjectName(QStringLiteral("EDVonZeit"));
        EDBisZeit = new TZPTimeComboBox(PNZeit);
        EDBisZeit->setObjectName(QStringLiteral("EDBisZeit"));
        CBFix = new QCheckBox(QStringLiteral("Fix"), PNZeit);
        CBFix->setObjectName(QStringLiteral("CBFix"));
        z->addWidget(CBUhrzeit);
        z->addWidget(EDVonZeit);
        z->addWidget(new QLabel(QStringLiteral("-"), PNZeit));
        z->addWidget(EDBisZeit);
        z->addWidget(CBFix);
        z->addStretch(1);
        g->addWidget(PNZeit);
        g->addStretch(1);
        // Shows the two times and the Fix box only while a new time is wanted. Hiding does not
        // clear them, so GetActionParams has to test the check boxes itself.
        const auto zeitFelder = [this] {
            for (QWidget* w : {static_cast<QWidget*>(EDVonZeit), static_cast<QWidget*>(EDBisZeit),
                               static_cast<QWidget*>(CBFix)})
                w->setVisible(CBUhrzeit->isChecked());
        };
        connect(CBUhrzeit, &QCheckBox::toggled, this, zeitFelder);
        // Without a change of appointment the whole time row disappears; GetActionParams reads
        // this hidden state again.
        connect(CBChangeTermin, &QCheckBox::toggled, PNZeit, &QWidget::setVisible);
        // toggled fires only on a change, so the first state has to be applied by hand.
        zeitFelder();
    }
    PageControl->addTab(TSVerschieben, QStringLiteral("Termine verschieben"));

    // "Kehrtermin eintragen"
    TSKehrtermin = new QWidget(PageControl);
    {
        auto* g = new QGridLayout(TSKehrtermin);
        CBMitarbeiterFix = new QCheckBox(QStringLiteral("Mitarbeiter fix zuteilen:"), TSKehrtermin);
        CBMitarbeiterFix->setObjectName(QStringLiteral("CBMitarbeiterFix"));
        EDMitarbeiter1 = new QComboBox(TSKehrtermin);
        EDMitarbeiter1->setObjectName(QStringLiteral("EDMitarbeiter1"));
        // Matches the unchecked box above; from then on the toggled signal keeps both in step.
        EDMitarbeiter1->setVisible(false);
        connect(CBMitarbeiterFix, &QCheckBox::toggled, EDMitarbeiter1, &QWidget::setVisible);
        g->addWidget(CBMitarbeiterFix, 0, 0);
        g->addWidget(EDMitarbeiter1, 0, 1, 1, 2);
        FRDatumTermin1 = new TFRDatumMitUhrzeit(TSKehrtermin);
        FRDatumTermin1->setObjectName(QStringLiteral("FRDatumTermin1"));
        // The sweep date always starts at its time.
        FRDatumTermin1->CBFix->setChecked(true);
        FRDatumTermin1->CBFix->setVisible(false);
        g->addWidget(FRDatumTermin1, 1, 0, 1, 2);
        BtnChangedatum = bearbSchalter(TSKehrtermin, "BtnChangedatum", "Datum per Klick");
        BtnChangedatum->setToolTip(QStringLiteral("Trägt den Kehrtermin beim Klick in die Spalte Datum ein"));
        g->addWidget(BtnChangedatum, 1, 2);
        // Radio buttons with the same parent exclude each other, so these three get a container of
        // their own.
        auto* box = new QWidget(TSKehrtermin);
        auto* b = new QHBoxLayout(box);
        b->setContentsMargins(0, 0, 0, 0);
        b->addWidget(new QLabel(QStringLiteral("Nächste Uhrzeit "), box));
        RBGleich = new QRadioButton(QStringLiteral("Gleich"), box);
        RBGleich->setObjectName(QStringLiteral("RBGleich"));
        RBBerechnen = new QRadioButton(QStringLiteral("Berechnen"), box);
        RBBerechnen->setObjectName(QStringLiteral("RBBerechnen"));
        RBErhoehen = new QRadioButton(QStringLiteral("Erhöhen um.."), box);
        RBErhoehen->setObjectName(QStringLiteral("RBErhoehen"));
        // The default; GetActionParams sends it as 1.
        RBBerechnen->setChecked(true);
        EDMin = bearbSpin(box, "EDMin", 0, 999, 30);
        EDMin->setVisible(false);
        // The minutes matter only for the third choice, yet their value is always sent; the
        // receiver has to look at the choice first.
        connect(RBErhoehen, &QRadioButton::toggled, EDMin, &QWidget::setVisible);
        for (QWidget* w : {static_cast<QWidget*>(RBGleich), static_cast<QWidget*>(RBBerechnen),
                           static_cast<QWidget*>(RBErhoehen), static_cast<QWidget*>(EDMin)})
            b->addWidget(w);
        b->addStretch(1);
        g->addWidget(box, 2, 0, 1, 3);
        CBPlanleistung = new QCheckBox(QStringLiteral("Planleistung mitändern"), TSKehrtermin);
        CBPlanleistung->setObjectName(QStringLiteral("CBPlanleistung"));
        CBPlanleistung->setChecked(true);
        g->addWidget(CBPlanleistung, 3, 0);
        g->addWidget(new QLabel(QStringLiteral("Nur offene Kehrungen bis Monat:"), TSKehrtermin), 4, 0);
        // Starts with the month of ProgramNow, read once here; a window left open into the next
        // month keeps the old value.
        EDBisMonat = bearbSpin(TSKehrtermin, "EDBisMonat", 0, 12, ProgramNow().date().month());
        g->addWidget(EDBisMonat, 4, 1);
        LblMonat = new QLabel(TSKehrtermin);
        LblMonat->setObjectName(QStringLiteral("LblMonat"));
        g->addWidget(LblMonat, 5, 0, 1, 3);
        LblTerminErr = new QLabel(TSKehrtermin);
        LblTerminErr->setObjectName(QStringLiteral("LblTerminErr"));
        g->addWidget(LblTerminErr, 6, 0, 1, 3);
        g->setRowStretch(7, 1);
        g->setColumnStretch(2, 1);
    }
    PageControl->addTab(TSKehrtermin, QStringLiteral("Kehrtermin eintragen"));

    // "Sondertermine"
    TSSondertermin = new QWidget(PageControl);
    {
        auto* g = new QGridLayout(TSSondertermin);
        g->addWidget(new QLabel(QStringLiteral("Mitarbeiter:"), TSSondertermin), 0, 0);
        EDMitarbeiter2 = new QComboBox(TSSondertermin);
        EDMitarbeiter2->setObjectName(QStringLiteral("EDMitarbeiter2"));
        g->addWidget(EDMitarbeiter2, 0, 1, 1, 2);
        auto* d = new QHBoxLayout;
        d->addWidget(new QLabel(QStringLiteral("Uhrzeit automatisch erhöhen um"), TSSondertermin));
        // With the start value 0, ShowTerminResult leaves the times of this page where they are.
        EDDauer = bearbSpin(TSSondertermin, "EDDauer", 0, 999, 0);
        d->addWidget(EDDauer);
        d->addWidget(new QLabel(QStringLiteral("Minuten"), TSSondertermin));
        d->addStretch(1);
        g->addLayout(d, 1, 0, 1, 3);
        LblTermintyp = new QLabel(QStringLiteral("Termintyp:"), TSSondertermin);
        LblTermintyp->setObjectName(QStringLiteral("LblTermintyp"));
        EDTermintyp = new QComboBox(TSSondertermin);
        EDTermintyp->setObjectName(QStringLiteral("EDTermintyp"));
        g->addWidget(LblTermintyp, 2, 0);
        g->addWidget(EDTermintyp, 2, 1, 1, 2);
        FRDatumSonder = new TFRDatumMitUhrzeit(TSSondertermin);
        FRDatumSonder->setObjectName(QStringLiteral("FRDatumSonder"));
        g->addWidget(FRDatumSonder, 3, 0, 1, 2);
        BtnChangeSonderTermin = bearbSchalter(TSSondertermin, "BtnChangeSonderTermin", "Termin per Klick");
        BtnChangeSonderTermin->setToolTip(QStringLiteral("Setzt den Termin beim Klick in die Spalte Termin"));
        g->addWidget(BtnChangeSonderTermin, 3, 2);
        g->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), TSSondertermin), 4, 0);
        EDBezeichnung = new QComboBox(TSSondertermin);
        EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
        // Editable, so a free text can be entered besides the loaded values; the parameter lists
        // read currentText, not an index.
        EDBezeichnung->setEditable(true);
        g->addWidget(EDBezeichnung, 4, 1, 1, 2);
        g->addWidget(new QLabel(QStringLiteral("Periode:"), TSSondertermin), 5, 0);
        EDPeriode = new QLineEdit(TSSondertermin);
        EDPeriode->setObjectName(QStringLiteral("EDPeriode"));
        g->addWidget(EDPeriode, 5, 1);
        CBBezUebernehmen = new QCheckBox(QStringLiteral("Vorhandene übernehmen"), TSSondertermin);
        CBBezUebernehmen->setObjectName(QStringLiteral("CBBezUebernehmen"));
        CBBezUebernehmen->setChecked(true);
        g->addWidget(CBBezUebernehmen, 5, 2);
        LbLSonderErr = new QLabel(TSSondertermin);
        LbLSonderErr->setObjectName(QStringLiteral("LbLSonderErr"));
        g->addWidget(LbLSonderErr, 6, 0, 1, 3);
        g->setRowStretch(7, 1);
    }
    PageControl->addTab(TSSondertermin, QStringLiteral("Sondertermine"));

    // "Sortierung ändern"
    TSSortierung = new QWidget(PageControl);
    {
        auto* g = new QGridLayout(TSSortierung);
        RBKehrblattNr = new QRadioButton(QStringLiteral("Kehrblattnr"), TSSortierung);
        RBKehrblattNr->setObjectName(QStringLiteral("RBKehrblattNr"));
        RBKehrblattNr->setChecked(true);
        RBTourfolge = new QRadioButton(QStringLiteral("Tourfolge"), TSSortierung);
        RBTourfolge->setObjectName(QStringLiteral("RBTourfolge"));
        g->addWidget(RBKehrblattNr, 0, 0);
        g->addWidget(RBTourfolge, 0, 1);
        auto* n = new QHBoxLayout;
        n->addWidget(new QLabel(QStringLiteral("Neue "), TSSortierung));
        // The new number has two parts: a free text here and a counting number in EDKB2.
        // ApplyListState only moves the number on.
        EDKB1 = new QLineEdit(TSSortierung);
        EDKB1->setObjectName(QStringLiteral("EDKB1"));
        n->addWidget(EDKB1);
        n->addWidget(new QLabel(QStringLiteral("-"), TSSortierung));
        EDKB2 = bearbSpin(TSSortierung, "EDKB2", 0, 999999, 0);
        n->addWidget(EDKB2);
        g->addLayout(n, 1, 0, 1, 3);
        g->addWidget(new QLabel(QStringLiteral("Anzahl führende Nullen:"), TSSortierung), 2, 0);
        EDAnzNullen = new QComboBox(TSSortierung);
        EDAnzNullen->setObjectName(QStringLiteral("EDAnzNullen"));
        // nummerParams reads these entries back with toInt, so they must stay plain numbers. The
        // saved setting is the index, so reordering the entries would change the meaning of a
        // stored choice.
        EDAnzNullen->addItems(
            {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
        // Index 1 is the entry "3".
        EDAnzNullen->setCurrentIndex(1);
        g->addWidget(EDAnzNullen, 2, 1);
        g->addWidget(new QLabel(QStringLiteral("Aktion "), TSSortierung), 3, 0);
        RBAktion = new QComboBox(TSSortierung);
        RBAktion->setObjectName(QStringLiteral("RBAktion"));
        // The index itself is sent as the action, and ApplyListState relies on 0 meaning steps of
        // 1 and 1 meaning steps of 10. New entries belong at the end, and must keep clear of 5,
        // which schalterParams uses for the date switch.
        RBAktion->addItems({QStringLiteral("Neu Nummerieren (+1)"), QStringLiteral("Neu Nummerieren (+10)"),
                            QStringLiteral("Nummerierung löschen"), QStringLiteral("Kehrblattnr löschen")});
        RBAktion->setCurrentIndex(1);
        g->addWidget(RBAktion, 3, 1, 1, 2);
        // Only the wording of entry 3 follows the chosen kind; the index sent stays the same, and
        // the kind travels as the last value of nummerParams.
        connect(RBTourfolge, &QRadioButton::toggled, this, [this](bool tour) {
            RBAktion->setItemText(3, tour ? QStringLiteral("Tourfolge löschen")
                                          : QStringLiteral("Kehrblattnr löschen"));
        });
        BtnSetKehrblatt = bearbSchalter(TSSortierung, "BtnSetKehrblatt", "Nummerieren per Klick");
        BtnSetKehrblatt->setToolTip(
            QStringLiteral("Nummeriert eine Zeile, wenn sie angeklickt oder markiert wird"));
        g->addWidget(BtnSetKehrblatt, 4, 0, 1, 2);
        g->setRowStretch(5, 1);
        g->setColumnStretch(2, 1);
    }
    PageControl->addTab(TSSortierung, QStringLiteral("Sortierung ändern"));

    auto* unten = new QHBoxLayout;
    BtnSingle = new QPushButton(QStringLiteral("Markierte"), this);
    BtnSingle->setObjectName(QStringLiteral("BtnSingle"));
    BtnAll = new QPushButton(QStringLiteral("Ganze Liste"), this);
    BtnAll->setObjectName(QStringLiteral("BtnAll"));
    BtnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Visible only while run is waiting for the callback.
    BtnCancel->setVisible(false);
    BtnDeletePool = new QPushButton(QStringLiteral("Pool vorher löschen"), this);
    BtnDeletePool->setObjectName(QStringLiteral("BtnDeletePool"));
    for (QPushButton* b : {BtnSingle, BtnAll, BtnCancel, BtnDeletePool})
        unten->addWidget(b);
    root->addLayout(unten);

    connect(BtnSingle, &QPushButton::clicked, this, [this] { run(false); });
    connect(BtnAll, &QPushButton::clicked, this, [this] { run(true); });
    // Can only be clicked during a run, so this call arrives nested inside the running m_callback,
    // provided that one lets events through. Code 0 asks it to stop; the result is not used.
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback(0, {}, false);
    });
    // Code 22 needs no values. The button is hidden during a run, so the pool cannot be deleted
    // from here in the middle of one.
    connect(BtnDeletePool, &QPushButton::clicked, this, [this] {
        if (m_callback) m_callback(22, {}, false);
    });
    // Uses toggled instead of clicked, so that switching off from code, as in FormClose or on a
    // page change, is reported to the list as well.
    for (QPushButton* s : {BtnChangedatum, BtnChangeSonderTermin, BtnSetKehrblatt})
        connect(s, &QPushButton::toggled, this, [this, s] { toggleSwitch(s); });
    // Numbering per click ends when the page changes, so later clicks in the list do not go on
    // numbering unseen. Connected only after all pages are added: the first addTab already changes
    // the current tab, at a time when BtnSetKehrblatt does not exist yet.
    connect(PageControl, &QTabWidget::currentChanged, this, [this] { BtnSetKehrblatt->setChecked(false); });

    SetFormStorageActive(true);
    FormStorage()->SetAppStoragePath(QStringLiteral("FOBearbTool\\"));
    // Each entry is an object name and a property, so the object names given above must not be
    // changed on their own. Two combo boxes are stored by index and depend on the order of their
    // entries.
    FormStorage()->SetStoredProps(
        {QStringLiteral("EDBezeichnung.currentText"), QStringLiteral("CBFix.checked"),
         QStringLiteral("RBAktion.currentIndex"), QStringLiteral("EDAnzNullen.currentIndex"),
         QStringLiteral("CBMitarbeiterFix.checked"), QStringLiteral("EDMitarbeiter1.visible")});
    loadLists();
    monatLabel();
    resize(560, 380);
}

// Nothing to delete here: the widgets belong to their Qt parents.
TFOBearbTools::~TFOBearbTools() = default;

// Proposes the day after ProgramNow for the sweep; addDays rolls over the end of a month or year
// by itself.
void TFOBearbTools::AfterConstruction()
{
    TFOBasis::AfterConstruction();
    FRDatumTermin1->EDDatum->SetDate(ProgramNow().addDays(1).date());
}

// Fills the combo boxes from the shared default data, or leaves them empty if there is none.
// addItems appends, so a second call would double the entries. The lists load one after another,
// and a failure keeps those already filled.
void TFOBearbTools::loadLists()
{
    TDMLoadDefault* defaults = TDMLoadDefault::Global();
    if (!defaults) return;
    try {
        const QStringList mitarbeiter = defaults->GetMitarbeiterListe();
        for (QComboBox* box : {EDMitarbeiter, EDMitarbeiter1, EDMitarbeiter2}) {
            box->addItems(mitarbeiter);
            // addItems selects the first entry of an empty box; without this reset the first
            // employee would be sent although nobody chose one.
            box->setCurrentIndex(-1);
        }
        EDBezeichnung->addItems(defaults->GetEingabeWerte(46));
        EDTermintyp->addItems(defaults->GetTermintypNamen());
        EDTermintyp->setCurrentIndex(-1);
    } catch (const std::exception&) {
        // Without the lists the fields stay empty; every action still works without employee or type.
    }
}

// Maps the visible page to its action: 20 shift, 21 sweep date, 23 special appointments, 25
// numbering for the remaining page. The codes -1, 0, 22 and 24 also reach the callback, but from
// SaveChanges, the buttons and the switches, never from here.
int TFOBearbTools::GetActionCode() const
{
    const QWidget* page = PageControl->currentWidget();
    if (page == TSVerschieben) return 20;
    if (page == TSKehrtermin) return 21;
    if (page == TSSondertermin) return 23;
    return 25;
}

// Values for numbering, by position: on or off, action index, text part, number, count of leading
// zeros, and whether the tour order is meant instead of the sheet number. schalterParams
// overwrites position 1, so the order must hold there too.
QVariantList TFOBearbTools::nummerParams(bool On) const
{
    return {On,
            RBAktion->currentIndex(),
            EDKB1->text(),
            EDKB2->value(),
            EDAnzNullen->currentText().toInt(),
            RBTourfolge->isChecked()};
}

// Reads the visible page into a list whose length and meaning depend on the action code. It
// changes no widget, and the result is a snapshot: edits made during a run do not affect it.
QVariantList TFOBearbTools::GetActionParams()
{
    switch (GetActionCode()) {
    case 20: {
        const bool absolut = PCModus->currentIndex() == 1;
        const bool zeit = CBUhrzeit->isChecked() && CBChangeTermin->isChecked();
        // An absolute date with a fixed time is sent as one text. With 08:30 to 10:00 and Fix set,
        // the date text ends in 08:30 and both time values are Null; without Fix the text holds
        // only the day and the times go separately as 830 and 1000.
        const bool absolutFix = absolut && zeit && CBFix->isChecked();
        QString datum = bearbDatum(EDDatum->Date());
        if (absolutFix) datum = bearbDatumZeit(QDateTime(EDDatum->Date(), EDVonZeit->GetTime()));
        const bool mitZeit = zeit && !absolutFix;
        // The second value says whether the day count or the date counts, as both are sent.
        // isHidden is used for PNZeit because it reports only the panel's own state, while
        // isVisible would also be false whenever the window or page is not shown.
        return {CBChangeTermin->isChecked(),
                absolut ? 1 : 0,
                EDTage->value(),
                datum,
                mitZeit ? bearbZeit(EDVonZeit) : QVariant(),
                mitZeit ? bearbZeit(EDBisZeit) : QVariant(),
                bearbKuerzel(EDMitarbeiter, CBMitarbeiter->isChecked()),
                CBUhrzeit->isChecked() && !PNZeit->isHidden(),
                CBFix->isChecked()};
    }
    case 21: {
        // Gleich is 0, Erhöhen is 2, and Berechnen is what remains, 1.
        const int art = RBGleich->isChecked() ? 0 : RBErhoehen->isChecked() ? 2 : 1;
        return {bearbDatumZeit(FRDatumTermin1->GetDatumZeit()),
                bearbKuerzel(EDMitarbeiter1, CBMitarbeiterFix->isChecked()),
                art,
                EDMin->value(),
                CBPlanleistung->isChecked(),
                EDBisMonat->value()};
    }
    case 23: {
        // The time goes into the text only when the frame's Fix box is set; the from and to times
        // follow as separate values in either case.
        const QString datum = FRDatumSonder->CBFix->isChecked()
                                  ? bearbDatumZeit(FRDatumSonder->GetDatumZeit())
                                  : bearbDatum(FRDatumSonder->EDDatum->Date());
        // Stays Null without a chosen type or default data, and also when the box is hidden:
        // SetListKind hides it for tasks but leaves the old choice in it, which must not be sent.
        QVariant typ;
        if (!EDTermintyp->isHidden() && EDTermintyp->currentIndex() >= 0)
            if (TDMLoadDefault* defaults = TDMLoadDefault::Global())
                typ = defaults->GetTermintypID(EDTermintyp->currentText());
        bool zahl = false;
        // toInt gives 0 for an unreadable text as well, so the flag decides: " 12 " is sent as 12,
        // "0" as 0, but an empty field or "abc" as Null.
        const int periode = EDPeriode->text().trimmed().toInt(&zahl);
        return {datum,
                bearbKuerzel(EDMitarbeiter2, true),
                FRDatumSonder->GetVonZeit(),
                FRDatumSonder->GetBisZeit(),
                EDBezeichnung->currentText(),
                typ,
                zahl ? QVariant(periode) : QVariant(),
                CBBezUebernehmen->isChecked()};
    }
    default:
        // Here the first value is the state of the numbering switch, although the action was
        // started by a button.
        return nummerParams(BtnSetKehrblatt->isChecked());
    }
}

// Values for code 24, which all three switches share. The first is always the new on or off state;
// the second tells the receiver which switch it is and how to read the rest.
QVariantList TFOBearbTools::schalterParams(QPushButton* Switch) const
{
    const bool on = Switch->isChecked();
    if (Switch == BtnChangedatum) {
        QVariantList p = nummerParams(on);
        // 5 lies outside the indexes 0 to 3 of RBAktion, so the date switch cannot be mistaken for
        // a numbering action.
        p[1] = 5;
        return p;
    }
    if (Switch == BtnChangeSonderTermin) {
        QVariant typ;
        if (!EDTermintyp->isHidden() && EDTermintyp->currentIndex() >= 0)
            if (TDMLoadDefault* defaults = TDMLoadDefault::Global())
                typ = defaults->GetTermintypID(EDTermintyp->currentText());
        // The second value is the code of the visible page, 23 while the special appointments are
        // shown. The day goes without a time here, whatever the Fix box says, and the times follow
        // on their own.
        return {on,
                GetActionCode(),
                EDBezeichnung->currentText(),
                typ,
                bearbKuerzel(EDMitarbeiter2, true),
                bearbDatum(FRDatumSonder->EDDatum->Date()),
                FRDatumSonder->GetVonZeit(),
                FRDatumSonder->GetBisZeit()};
    }
    return nummerParams(on);
}

void TFOBearbTools::fehler(const QString& Text)
{
    ShowMessageDlg(Text, TMsgDlgType::Error, mbOK);
}

// Runs the page's action on the marked rows or the whole list. The buttons remain enabled, so
// m_running stops a second click from starting another run if the callback processes events
// meanwhile.
void TFOBearbTools::run(bool All)
{
    if (m_running || !m_callback) return;
    m_running = true;
    // An old message must not explain a new failure. During the callback ShowTerminResult may set
    // a new one, which is then shown below instead of the general text.
    m_lastMessage.clear();
    BtnCancel->setVisible(true);
    BtnDeletePool->setVisible(false);
    bool ok = false;
    try {
        // The values are collected inside the try as well, so an exception while looking up the
        // appointment type also ends with the buttons restored and ok still false.
        ok = m_callback(GetActionCode(), GetActionParams(), All);
    } catch (const std::exception& e) {
        // The work list reports its own failures; here only the buttons come back.
        m_lastMessage = QString::fromUtf8(e.what());
    }
    BtnCancel->setVisible(false);
    BtnDeletePool->setVisible(true);
    m_running = false;
    // The whole list's result the work list reports itself.
    if (!ok && !All) fehler(m_lastMessage.isEmpty() ? kAktionFehler : m_lastMessage);
}

void TFOBearbTools::toggleSwitch(QPushButton* Switch)
{
    // Without a receiver a switch has no effect. A failure is reported only when switching on;
    // switching off also happens on closing or changing pages, where an error box would only
    // disturb.
    if (!m_callback) return;
    if (!m_callback(24, schalterParams(Switch), false) && Switch->isChecked()) fehler(kAktionFehler);
}

void TFOBearbTools::SaveChanges()
{
    // Code -1 carries no values and its result is ignored.
    if (m_callback) m_callback(-1, {}, false);
}

// Releases the switches before the base class closes the form, so the list learns that clicks no
// longer edit. A switch that is already off emits nothing.
void TFOBearbTools::FormClose(TCloseAction& Action)
{
    for (QPushButton* s : {BtnChangedatum, BtnChangeSonderTermin, BtnSetKehrblatt})
        s->setChecked(false);
    TFOBasis::FormClose(Action);
}

// Takes a state report from the list: the first value is its kind, the second its content. An
// empty list or an unknown kind reads as nothing to do.
void TFOBearbTools::ApplyListState(const QVariantList& State)
{
    const int art = State.value(0).toInt();
    if (art == 1) {
        // The number just given: after 41 the field shows 42 in steps of 1 and 51 in steps of 10.
        // The two deleting actions leave it alone, and the spin box stops at 999999.
        const int n = State.value(1).toInt();
        if (RBAktion->currentIndex() == 0)
            EDKB2->setValue(n + 1);
        else if (RBAktion->currentIndex() == 1)
            EDKB2->setValue(n + 10);
    } else if (art == 2) {
        // The list already knows this state. Without the blocker setChecked would fire toggled,
        // and toggleSwitch would send code 24 straight back to it.
        const QSignalBlocker stumm(BtnSetKehrblatt);
        BtnSetKehrblatt->setChecked(State.value(1).toBool());
    }
}

// Adapts the window to the list shown, found by its page name regardless of case. Tasks have no
// appointment type, and shifting is offered only for tasks and appointments.
void TFOBearbTools::SetListKind(const QString& PageName)
{
    const bool aufgaben = PageName.compare(QStringLiteral("NavPanAufgaben"), Qt::CaseInsensitive) == 0;
    const bool termin = PageName.compare(QStringLiteral("NavPanTermin"), Qt::CaseInsensitive) == 0;
    LblTermintyp->setVisible(!aufgaben);
    EDTermintyp->setVisible(!aufgaben);
    PageControl->setTabVisible(PageControl->indexOf(TSVerschieben), aufgaben || termin);
    // Moves off the hidden page if it is still current, so that GetActionCode does not go on
    // returning 20 for a list that cannot be shifted.
    if (!(aufgaben || termin) && PageControl->currentWidget() == TSVerschieben)
        PageControl->setCurrentWidget(TSKehrtermin);
}

// The route kind goes before the month: a month set while the kind is 1 or 2 is kept, but shows
// only once the kind changes.
void TFOBearbTools::monatLabel()
{
    if (m_routenArt == 1)
        LblMonat->setText(QStringLiteral("Terminplanung für Nebenroute"));
    else if (m_routenArt == 2)
        LblMonat->setText(QStringLiteral("Terminplanung für Sonderroute"));
    else if (m_monat >= 1 && m_monat <= 12)
        LblMonat->setText(QStringLiteral("Terminplanung für ") + GetMonthName(m_monat, true));
    else
        LblMonat->setText(QStringLiteral("Nächste offene Kehrung wird eingeteilt"));
}

// 13 or -1 are stored as 0, the one value for "no month" that ShowTerminResult tests for.
void TFOBearbTools::SetMonat(int Monat)
{
    // Outside 0..12 the work list means no particular month.
    m_monat = Monat >= 1 && Monat <= 12 ? Monat : 0;
    monatLabel();
}

// Any kind other than 1 or 2 brings the label back to the month.
void TFOBearbTools::SetRouteKind(int Kind)
{
    m_routenArt = Kind;
    monatLabel();
}

// Shows the outcome of one placed appointment on both pages and, on success, prepares the next one
// by moving the times on. After a failure the times stay, so the same slot can be tried again.
void TFOBearbTools::ShowTerminResult(bool Ok, const QString& Message, int Minutes)
{
    // Kept for run, which shows it if the callback then returns false.
    m_lastMessage = Message;
    if (Ok) {
        for (QLabel* l : {LblTerminErr, LbLSonderErr}) {
            l->setStyleSheet(QStringLiteral("color: green"));
            l->setText(QStringLiteral("Termin eingeteilt"));
        }
        // Special appointments move by the minutes entered on their page: 08:00 to 08:45 with 45
        // becomes 08:45 to 09:30. The sweep page moves by Minutes, which the caller supplies.
        bearbVerschiebe(FRDatumSonder->EDVonZeit, EDDauer->value());
        // An open end stays open; only a valid end time moves along, by the same amount, so the
        // length is kept.
        if (FRDatumSonder->GetBisZeit().isValid())
            bearbVerschiebe(FRDatumSonder->EDBisZeit, EDDauer->value());
        bearbVerschiebe(FRDatumTermin1->EDVonZeit, Minutes);
        if (FRDatumTermin1->GetBisZeit().isValid()) bearbVerschiebe(FRDatumTermin1->EDBisZeit, Minutes);
        return;
    }
    LblTerminErr->setStyleSheet(QStringLiteral("color: red"));
    // The sweep page builds its text from the month set, while the special page shows the caller's
    // message.
    LblTerminErr->setText(m_monat == 0 ? QStringLiteral("Keine Kehrung vorgesehen")
                                       : QStringLiteral("Keine Kehrung im ") + GetMonthName(m_monat, true));
    LbLSonderErr->setStyleSheet(QStringLiteral("color: red"));
    LbLSonderErr->setText(Message);
}

// Null empties the field, which GetActionParams sends as Null again, while 0 appears as "0" and
// stays a number.
void TFOBearbTools::SetPeriode(const QVariant& Monate)
{
    EDPeriode->setText(Monate.isNull() ? QString() : QString::number(Monate.toInt()));
}
