/*
 * Selects objects by range, object data, services, tasks and findings and writes the choice as SQL
 * conditions for a report module. BuildFilter, called by the base's ApplySelection, fills
 * FLTMaster and then the sub-filters FLTLeistung, FLTSonder and FLTBefund, which narrow the
 * module's detail data sets and are also folded into EXISTS conditions of the master. The SQL
 * relies on table aliases such as O, OB, AO, K and PK, which the master select has to provide.
 * Period, route and employee for the report travel beside the filter in ReportSelection() and
 * ParaKehrliste(), where later steps of BuildFilter may overwrite earlier ones.
 */
#include "shell/wizards/WizzardObjekteAuswahl.h"

#include "shell/wizards/SelectionParams.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/TDMWZBasis.h"
#include "foundation/prices/PriceWrappers.h"
#include "foundation/texts/DateArithmetic.h"
#include "foundation/texts/TextHelpers.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/interfaces/TWindowModule.h"
#include "shell/interfaces/WizardParts.h"
#include "shell/windows/FormColor.h"
#include "shell/wizards/ReportSelection.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int OPT_JAHR = 1;
// First of six options in a row: AfterConstruction reads numbers 3 to 8 into the six colour fields
// of the service page.
constexpr int OPT_COL_SOLL = 3;
constexpr int OPT_DB_VERSION = 75;
constexpr int OPT_JAHRESWECHSEL_BIS = 104;
constexpr int OPT_UHRZEITSORT = 258;

// The position in this list is the value compared with K.FORMULARART: "Spezial" stands for 2. New
// entries therefore belong at the end, since one put in between would shift the values behind it.
const QStringList& objektFormularItems()
{
    static const QStringList items{QStringLiteral("Erlagschein"),       QStringLiteral("Sammelrech"),
                                   QStringLiteral("Spezial"),           QStringLiteral("Vorschreibung"),
                                   QStringLiteral("Lastschriften"),     QStringLiteral("Einmalrechnung"),
                                   QStringLiteral("Emailrechnung"),     QStringLiteral("eRechnung"),
                                   QStringLiteral("Parteienabrechnung")};
    return items;
}

// Here too the position is the database value, compared with Kunde.Zahlungsart: "Bankeinzug" is 1.
// The order must not change.
const QStringList& objektZahlungsarten()
{
    static const QStringList items{QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"),
                                   QStringLiteral("Bar")};
    return items;
}

QStringList objektMonatItems()
{
    // The program's own month names, whatever the desktop's language.
    QStringList items;
    for (int m = 1; m <= 12; ++m)
        items << GetMonthName(m, true);
    // "Egal" gets index 12, right behind December with 11. BuildServiceFilter and
    // AddSweepConditions both recognise it by that position.
    items << QStringLiteral("Egal");
    return items;
}

QCheckBox* objektCheck(const QString& name, const QString& caption, QWidget* parent)
{
    auto* box = new TZPCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

QCheckBox* objektNicht(const QString& name, QWidget* parent)
{
    return objektCheck(name, QStringLiteral("Nicht"), parent);
}

// The object name is more than a label: data sources are bound to the lookup module by it, and the
// Ctrl mouse message carries it.
template <class T> T* objektControl(const QString& name, QWidget* parent)
{
    auto* control = new T(parent);
    control->setObjectName(name);
    return control;
}

QString objektDateText(const QDate& date)
{
    // Firebird reads a date with dots as day, month, year, so the text can stand in a literal
    // whatever the desktop's language. An invalid date gives an empty text.
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

// A whole number typed by the user, trimmed; the filter message and false for anything else.
bool objektInteger(const QString& text)
{
    return CheckFilterInteger(text);
}

// The text with every occurrence of what replaced, whatever its case.
QString replaceAnyCase(QString text, const QString& what, const QString& with)
{
    return text.replace(what, with, Qt::CaseInsensitive);
}

} // namespace

TWIZObjekteAuswahl::TWIZObjekteAuswahl(QWidget* owner, const QString& name) : TWIZAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Auswahl der Objekte"));
    // Held as a function, so the version is asked for when the filter is built and can be supplied
    // from elsewhere.
    UdfVersion = [] { return GetUdfVersion(); };

    // Range page.
    RGAuswahl->setTitle(QStringLiteral("Objekte  "));
    // The index of the entry is the kind of range used throughout: in the tables of
    // RGAuswahlClick, in PrepareMaster, in the switch of BuildFilter and in
    // ReportSelection().Bereich. 5 is the appointment range and 10 the object pool.
    RGAuswahl->SetItems({QStringLiteral("Alle Objekte"), QStringLiteral("Auswahl nach Objektnummer"),
                         QStringLiteral("Auswahl nach Kundennummer"), QStringLiteral("Auswahl nach Route"),
                         QStringLiteral("Auswahl nach Kehrblattnummer"),
                         QStringLiteral("Auswahl nach Termin"), QStringLiteral("Auswahl nach Strasse"),
                         QStringLiteral("Auswahl nach Gebiet"), QStringLiteral("Auswahl nach Ort"),
                         QStringLiteral("Auswahl nach Gemeinde"), QStringLiteral("Auswahl nach Objektpool")});
    RGAuswahl->SetItemIndex(0);
    RGAuswahl->OnClick = [this](QObject*) { RGAuswahlClick(); };

    // The cast relies on the grid layout the base gives the box. Its columns 0 to 2 are taken, so
    // the date fields go into column 3 of the same rows; RGAuswahlClick shows either the lookups
    // or the dates.
    auto* range = static_cast<QGridLayout*>(GBAuswahl->layout());
    EDTerminVon = objektControl<TZPDateEdit>(QStringLiteral("EDTerminVon"), GBAuswahl);
    EDTerminBis = objektControl<TZPDateEdit>(QStringLiteral("EDTerminBis"), GBAuswahl);
    range->addWidget(EDTerminVon, 0, 3);
    range->addWidget(EDTerminBis, 1, 3);
    PATerminart = new QFrame(GBAuswahl);
    PATerminart->setObjectName(QStringLiteral("PATerminart"));
    auto* art = new QHBoxLayout(PATerminart);
    art->setContentsMargins(0, 0, 0, 0);
    RBNachKT = objektControl<QRadioButton>(QStringLiteral("RBNachKT"), PATerminart);
    RBNachKT->setText(QStringLiteral("Nach Kehrterminen"));
    RBNachKT->setChecked(true);
    RBNachRT = objektControl<QRadioButton>(QStringLiteral("RBNachRT"), PATerminart);
    RBNachRT->setText(QStringLiteral("Nach Routenterminen"));
    art->addWidget(RBNachKT);
    art->addWidget(RBNachRT);
    range->addWidget(PATerminart, 2, 1, 1, 3);
    // The frame is optional. When it is not registered the pointer stays null, and the methods
    // that use it test for that.
    if (TTermintypFrameCreator create =
            ClassRegistry<TTermintypFrameCreator>::Find(QStringLiteral("TFRTermintyp"))) {
        FRTermintypBereich = create(GBAuswahl);
        FRTermintypBereich->FrameWidget()->setObjectName(QStringLiteral("FRTermintypBereich"));
        range->addWidget(FRTermintypBereich->FrameWidget(), 3, 1, 1, 3);
    }
    // One connection is enough: the two radio buttons exclude each other, so RBNachKT toggles
    // whichever of them is clicked.
    connect(RBNachKT, &QRadioButton::toggled, this, [this] { RBNachKTClick(); });

    auto* bereich = static_cast<QVBoxLayout*>(TSBereich->layout());
    auto* jahrRow = new QHBoxLayout;
    jahrRow->addWidget(new QLabel(QStringLiteral("Bearbeitungsjahr:"), TSBereich));
    EDBearbeitungsJahr = objektControl<TZPEdit>(QStringLiteral("EDBearbeitungsJahr"), TSBereich);
    UDBearbeitungsJahr = objektControl<QSpinBox>(QStringLiteral("UDBearbeitungsJahr"), TSBereich);
    // The lower limit also decides when a typed year counts as complete, see
    // EDBearbeitungsJahrChange. AfterConstruction may lower the upper limit.
    UDBearbeitungsJahr->setRange(1900, 9999);
    UDBearbeitungsJahr->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The narrow width leaves little more than the arrows; the year itself is typed and read in
    // EDBearbeitungsJahr.
    UDBearbeitungsJahr->setMaximumWidth(24);
    jahrRow->addWidget(EDBearbeitungsJahr);
    jahrRow->addWidget(UDBearbeitungsJahr);
    jahrRow->addWidget(
        new QLabel(QStringLiteral("Das Bearbeitungsjahr muss immer angegeben werden."), TSBereich), 1);
    RGListentyp = objektControl<TZPRadioBox>(QStringLiteral("RGListentyp"), TSBereich);
    RGListentyp->setTitle(QStringLiteral("Listentyp "));
    RGListentyp->SetItems({QStringLiteral("Nur Objekte"), QStringLiteral("Nur Parteien"),
                           QStringLiteral("Objekte UND Parteien"), QStringLiteral("Partei, SONST Objekt"),
                           QStringLiteral("Alle mit KEHRKARTE")});
    RGListentyp->SetItemIndex(0);
    CBSortUhrzeit = objektCheck(QStringLiteral("CBSortUhrzeit"),
                                QStringLiteral("Nach Wunschuhrzeit vorsortieren"), TSBereich);
    // The new rows follow the range box directly, and the counter keeps them in the order of
    // insertion, ahead of the base's closing text.
    int at = bereich->indexOf(GBAuswahl) + 1;
    bereich->insertLayout(at++, jahrRow);
    bereich->insertWidget(at++, RGListentyp);
    bereich->insertWidget(at++, CBSortUhrzeit);
    // Spin box and text field update each other. The comparison ends the circle: typing 2024 sets
    // the spin box, whose signal then finds the same text and does nothing.
    connect(UDBearbeitungsJahr, &QSpinBox::valueChanged, this, [this](int year) {
        if (EDBearbeitungsJahr->text() != QString::number(year))
            EDBearbeitungsJahr->setText(QString::number(year));
    });
    connect(EDBearbeitungsJahr, &QLineEdit::textChanged, this, [this] { EDBearbeitungsJahrChange(); });

    // Object filter page.
    LblFilterTitle->setText(QStringLiteral("Objektfilter"));
    Panel3->setToolTip(QStringLiteral(
        "Wollen Sie im Feld \"Suchcode\" nach einzelnen Zeichen suchen, so schließen Sie die gesuchten "
        "Zeichen in Prozentzeichen ein.     (Beispiel: %öl%)"));
    SREingabe = objektControl<TZPDataSource>(QStringLiteral("SREingabe"), this);
    SRPreisklasse = objektControl<TZPDataSource>(QStringLiteral("SRPreisklasse"), this);
    SRMitarbeiter = objektControl<TZPDataSource>(QStringLiteral("SRMitarbeiter"), this);
    SRFirma = objektControl<TZPDataSource>(QStringLiteral("SRFirma"), this);
    SRRoute = objektControl<TZPDataSource>(QStringLiteral("SRRoute"), this);
    SRRoutentermine = objektControl<TZPDataSource>(QStringLiteral("SRRoutentermine"), this);
    SRBefundart = objektControl<TZPDataSource>(QStringLiteral("SRBefundart"), this);
    SRBefundName = objektControl<TZPDataSource>(QStringLiteral("SRBefundName"), this);

    auto lookup = [](const QString& name, TZPDataSource* source, const QString& field, QWidget* parent) {
        auto* edit = objektControl<TZPLookupEdit>(name, parent);
        edit->SetLookupSource(source);
        edit->SetLookupField(field);
        edit->SetLocateOptions(data::LocateOptions(data::loCaseInsensitive | data::loPartialKey));
        return edit;
    };

    auto* grid = new QGridLayout(Panel3);
    grid->setContentsMargins(0, 0, 0, 0);
    // the many filter rows keep the wizard's frame within a small screen's height
    grid->setVerticalSpacing(3);
    int row = 0;
    // Places one filter row: label, field, optional extra control and "Nicht" box in columns 0 to
    // 3. The shared row counter also serves the rows added by hand below, which must advance it
    // themselves.
    auto addRow = [&](const QString& label, QWidget* edit, QCheckBox* negate, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, Panel3), row, 0);
        grid->addWidget(edit, row, 1);
        if (extra) grid->addWidget(extra, row, 2);
        if (negate) grid->addWidget(negate, row, 3);
        ++row;
    };
    EDFirma = lookup(QStringLiteral("EDFirma"), SRFirma, QStringLiteral("BEZEICHNUNG"), Panel3);
    CBFirma = objektNicht(QStringLiteral("CBFirma"), Panel3);
    addRow(QStringLiteral("Firma: "), EDFirma, CBFirma);
    EDMitarbeiter =
        lookup(QStringLiteral("EDMitarbeiter"), SRMitarbeiter, QStringLiteral("BEZEICHNUNG"), Panel3);
    EDMitarbeiter->SetColumnStrings({QStringLiteral("BEZEICHNUNG;50"), QStringLiteral("TITELNAME;150")});
    CBMitarbeiter = objektNicht(QStringLiteral("CBMitarbeiter"), Panel3);
    addRow(QStringLiteral("Mitarbeiter: "), EDMitarbeiter, CBMitarbeiter);
    LblMitarbeiterGruppe = new QLabel(QStringLiteral("In folgenden Routen:"), Panel3);
    EDMitarbeiterGruppe = objektControl<TZPComboBox>(QStringLiteral("EDMitarbeiterGruppe"), Panel3);
    // The index selects the branch in BuildFilter: 0 looks at the three employee columns together,
    // 1 to 3 at one of them. PMPageEnter adds a fifth entry with index 4 for the appointment
    // range.
    EDMitarbeiterGruppe->SetItems({QStringLiteral("Alle"), QStringLiteral("Hauptroute"),
                                   QStringLiteral("Nebenroute"), QStringLiteral("Sonderroute")});
    EDMitarbeiterGruppe->SetItemIndex(0);
    grid->addWidget(LblMitarbeiterGruppe, row, 0);
    grid->addWidget(EDMitarbeiterGruppe, row++, 1);
    LblMitarbeiterGruppe->hide();
    EDMitarbeiterGruppe->hide();
    // The two route controls make sense only with an employee, so they start hidden and
    // EDMitarbeiterChange shows them once a name is entered.
    EDMitarbeiter->OnChange = [this](QObject*) { EDMitarbeiterChange(); };
    EDModus = objektControl<TZPComboBox>(QStringLiteral("EDModus"), Panel3);
    CBModus = objektNicht(QStringLiteral("CBModus"), Panel3);
    addRow(QStringLiteral("Abrechnungsmodus: "), EDModus, CBModus);
    EDPreisklasse = lookup(QStringLiteral("EDPreisklasse"), SRPreisklasse, QStringLiteral("NAME"), Panel3);
    CBPreisklasse = objektNicht(QStringLiteral("CBPreisklasse"), Panel3);
    addRow(QStringLiteral("Ortsklasse: "), EDPreisklasse, CBPreisklasse);
    EDTyp = lookup(QStringLiteral("EDTyp"), SREingabe, QStringLiteral("WERT"), Panel3);
    // The focus event arrives at the inner edit, not at the lookup control around it. eventFilter
    // uses it to refill the shared pick list.
    EDTyp->InnerEdit()->installEventFilter(this);
    CBObjekttyp = objektNicht(QStringLiteral("CBObjekttyp"), Panel3);
    addRow(QStringLiteral("Objekttyp: "), EDTyp, CBObjekttyp);
    EDSuchCode = objektControl<TZPEdit>(QStringLiteral("EDSuchCode"), Panel3);
    CBSuchcode = objektNicht(QStringLiteral("CBSuchcode"), Panel3);
    addRow(QStringLiteral("Suchcode: "), EDSuchCode, CBSuchcode);
    EDSammelnr = objektControl<TZPEdit>(QStringLiteral("EDSammelnr"), Panel3);
    CBSammelnr = objektNicht(QStringLiteral("CBSammelnr"), Panel3);
    addRow(QStringLiteral("Sammelnr:"), EDSammelnr, CBSammelnr);
    EDZahlungsart = objektControl<TZPComboBox>(QStringLiteral("EDZahlungsart"), Panel3);
    CBZahlungsart = objektNicht(QStringLiteral("CBZahlungsart"), Panel3);
    addRow(QStringLiteral("Zahlungsart:"), EDZahlungsart, CBZahlungsart);
    EDRechFormular = objektControl<TZPComboBox>(QStringLiteral("EDRechFormular"), Panel3);
    CBFormular = objektNicht(QStringLiteral("CBFormular"), Panel3);
    addRow(QStringLiteral("Formular:"), EDRechFormular, CBFormular);
    // Both month frames come from the same creator, so they exist together or not at all.
    // AddSweepConditions skips a frame that is null.
    if (TMonateFrameCreator create = ClassRegistry<TMonateFrameCreator>::Find(QStringLiteral("TFRMonate"))) {
        FRKehrmonate = create(Panel3);
        FRKehrmonate->FrameWidget()->setObjectName(QStringLiteral("FRKehrmonate"));
        addRow(QStringLiteral("Geplante Kehrg.:"), FRKehrmonate->FrameWidget(), nullptr);
        FRKehrMonateErledigt = create(Panel3);
        FRKehrMonateErledigt->FrameWidget()->setObjectName(QStringLiteral("FRKehrMonateErledigt"));
        addRow(QStringLiteral("Erledigte Kehrg.:"), FRKehrMonateErledigt->FrameWidget(), nullptr);
    }
    EDAnzahlKehrungen = objektControl<TZPEdit>(QStringLiteral("EDAnzahlKehrungen"), Panel3);
    EDAnzahlKehrungen->setToolTip(QStringLiteral("Anzahl Kehrungen im Jahr"));
    CBAnzahlKehrungen = objektNicht(QStringLiteral("CBAnzahlKehrungen"), Panel3);
    addRow(QStringLiteral("Anzahl Kehrungen:"), EDAnzahlKehrungen, CBAnzahlKehrungen);
    EDKehrtermin = objektControl<TZPComboBox>(QStringLiteral("EDKehrtermin"), Panel3);
    CBKehrtermin = objektNicht(QStringLiteral("CBKehrtermin"), Panel3);
    CBKehrtermin->setToolTip(
        QStringLiteral("Objekte, die SCHON einen Kehrtermin für das angegebene Monat haben"));
    addRow(QStringLiteral("Ohne Kehrtermin für:"), EDKehrtermin, CBKehrtermin);
    ShapeColor = new TColorShape(TFOColor::FormColor(), Panel3);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setMinimumSize(40, 18);
    connect(ShapeColor, &TColorShape::clicked, this, [this] { ShapeColorClick(); });
    CBFarbeNicht = objektNicht(QStringLiteral("CBFarbeNicht"), Panel3);
    addRow(QStringLiteral("Farbe:"), ShapeColor, CBFarbeNicht);

    auto* fb = new QGroupBox(QStringLiteral("Feuerbeschau "), Panel3);
    auto* fbLayout = new QGridLayout(fb);
    EDFeuerbeschau = objektControl<TZPEdit>(QStringLiteral("EDFeuerbeschau"), fb);
    CBFBJahrNicht = objektNicht(QStringLiteral("CBFBJahrNicht"), fb);
    EDFBArt = objektControl<TZPEdit>(QStringLiteral("EDFBArt"), fb);
    CBFBArtNicht = objektNicht(QStringLiteral("CBFBArtNicht"), fb);
    fbLayout->addWidget(new QLabel(QStringLiteral("Jahr:"), fb), 0, 0);
    fbLayout->addWidget(EDFeuerbeschau, 0, 1);
    fbLayout->addWidget(CBFBJahrNicht, 0, 2);
    fbLayout->addWidget(new QLabel(QStringLiteral("Art:"), fb), 1, 0);
    fbLayout->addWidget(EDFBArt, 1, 1);
    fbLayout->addWidget(CBFBArtNicht, 1, 2);
    // The box takes rows 0 to 2 of columns 4 to 6, to the right of the filter rows. The yes/no
    // pairs follow there from row 3, so a taller box would run into them.
    grid->addWidget(fb, 0, 4, 3, 3);

    auto* pairs = new QGridLayout;
    pairs->addWidget(new QLabel(QStringLiteral("Ja"), Panel3), 0, 1);
    pairs->addWidget(new QLabel(QStringLiteral("Nein"), Panel3), 0, 2);
    int pairRow = 1;
    // The member pointers are passed by reference because the boxes are created in here. The
    // connection uses clicked, which setChecked does not raise, so CBBoolClick can untick the
    // partner without being called again.
    auto addPair = [&](QCheckBox*& ja, QCheckBox*& nein, const QString& jaName, const QString& neinName,
                       const QString& caption) {
        ja = objektCheck(jaName, QString(), Panel3);
        nein = objektCheck(neinName, QString(), Panel3);
        pairs->addWidget(new QLabel(caption, Panel3), pairRow, 0);
        pairs->addWidget(ja, pairRow, 1);
        pairs->addWidget(nein, pairRow, 2);
        ++pairRow;
        for (QCheckBox* box : {ja, nein})
            connect(box, &QCheckBox::clicked, this, [this, box] { CBBoolClick(box); });
    };
    addPair(CBKehrkarteJa, CBKehrkarteNein, QStringLiteral("CBKehrkarteJa"),
            QStringLiteral("CBKehrkarteNein"), QStringLiteral("Kehrkarte"));
    addPair(CBQuittierungJa, CBQuittierungNein, QStringLiteral("CBQuittierungJa"),
            QStringLiteral("CBQuittierungNein"), QStringLiteral("Kehrbestätigung erforderlich"));
    addPair(CBPauschalbetragJa, CBPauschalbetragNein, QStringLiteral("CBPauschalbetragJa"),
            QStringLiteral("CBPauschalbetragNein"), QStringLiteral("Pauschale vorhanden"));
    addPair(CBAbrechnenJa, CBAbrechnenNein, QStringLiteral("CBAbrechnenJa"),
            QStringLiteral("CBAbrechnenNein"), QStringLiteral("Objekt abrechnen"));
    addPair(CBKehrkundeJA, CBKehrkundeNEIN, QStringLiteral("CBKehrkundeJA"),
            QStringLiteral("CBKehrkundeNEIN"), QStringLiteral("Kehrkunde"));
    addPair(CBJahresabschlussJa, CBJahresabschlussNein, QStringLiteral("CBJahresabschlussJa"),
            QStringLiteral("CBJahresabschlussNein"), QStringLiteral("Jahresabschluss"));
    addPair(CBDruckTermineJA, CBDruckTermineNEIN, QStringLiteral("CBDruckTermineJA"),
            QStringLiteral("CBDruckTermineNEIN"), QStringLiteral("Druck Termine"));
    CBEmail = objektCheck(QStringLiteral("CBEmail"), QStringLiteral("Emailrechnung"), Panel3);
    CBEmailTermin = objektCheck(QStringLiteral("CBEmailTermin"), QStringLiteral("Email (Termine)"), Panel3);
    for (QCheckBox* box : {CBEmail, CBEmailTermin}) {
        // Three states for three wishes: ticked asks for the permission, unticked for its absence,
        // and the middle state used at the start adds no condition.
        box->setTristate(true);
        box->setCheckState(Qt::PartiallyChecked);
        pairs->addWidget(box, pairRow++, 0, 1, 3);
    }
    grid->addLayout(pairs, 3, 4, 10, 3);
    if (TSelektionFrameCreator create =
            ClassRegistry<TSelektionFrameCreator>::Find(QStringLiteral("TFRSelektion"))) {
        FRSelektion = create(Panel3);
        FRSelektion->FrameWidget()->setObjectName(QStringLiteral("FRSelektion"));
        grid->addWidget(FRSelektion->FrameWidget(), row++, 0, 1, 7);
        if (QWidget* entry = FRSelektion->EntryWidget()) entry->installEventFilter(this);
    }
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);

    // Service page.
    TSDetail = AddPage(QStringLiteral("TSDetail"));
    auto* detail = new QVBoxLayout(TSDetail);
    auto* detailTitle = new QLabel(QStringLiteral("Leistungsfilter"), TSDetail);
    QFont bold = detailTitle->font();
    bold.setBold(true);
    detailTitle->setFont(bold);
    detail->addWidget(detailTitle);
    auto* detailText = new QLabel(
        QStringLiteral("Selektieren Sie hier, welche Leistungen bearbeitet werden sollen."), TSDetail);
    detail->addWidget(detailText);
    CBLeistung = objektCheck(QStringLiteral("CBLeistung"),
                             QStringLiteral("Leistungen in Filterung miteinbeziehen"), TSDetail);
    detail->addWidget(CBLeistung);
    PALeistung = new QWidget(TSDetail);
    PALeistung->setObjectName(QStringLiteral("PALeistung"));
    detail->addWidget(PALeistung, 1);
    auto* lg = new QGridLayout(PALeistung);
    lg->setContentsMargins(0, 0, 0, 0);
    EDMonat = objektControl<TZPComboBox>(QStringLiteral("EDMonat"), PALeistung);
    EDMonat->setToolTip(
        QStringLiteral("Monat der Kehrung (\"Egal\" = Monat unwichtig, jedoch Kehrung in diesem Jahr!)"));
    CBMonat1 = objektCheck(QStringLiteral("CBMonat1"), QStringLiteral("Kehrung im"), PALeistung);
    CBMonat1->setChecked(true);
    CBMonat2 = objektCheck(QStringLiteral("CBMonat2"), QStringLiteral("Erste Kehrung nach"), PALeistung);
    CBMonat3 = objektCheck(QStringLiteral("CBMonat3"), QStringLiteral("Letzte Kehrung vor"), PALeistung);
    lg->addWidget(CBMonat1, 0, 0);
    lg->addWidget(CBMonat2, 1, 0);
    lg->addWidget(CBMonat3, 2, 0);
    lg->addWidget(EDMonat, 0, 1);
    for (QCheckBox* box : {CBMonat1, CBMonat2, CBMonat3})
        connect(box, &QCheckBox::clicked, this, [this, box] { CBMonat1Click(box); });
    PAFarben = new QWidget(PALeistung);
    PAFarben->setObjectName(QStringLiteral("PAFarben"));
    auto* farben = new QGridLayout(PAFarben);
    farben->setContentsMargins(0, 0, 0, 0);
    // One table drives the creation of the six service boxes. The order matters, because the box
    // at position i gets the colour field i and with it the option OPT_COL_SOLL + i.
    const struct
    {
        QCheckBox** box;
        const char* name;
        const char* caption;
        bool ticked;
    } colours[] = {
        {&CBLT, "CBLT", "Noch nicht erledigt: ", true}, {&CBLS, "CBLS", "Erledigte Leistung: ", false},
        {&CBLO, "CBLO", "Objektgebühr: ", true},        {&CBLV, "CBLV", "Kehrverweigerung: ", true},
        {&CBL2, "CBL2", "Sonderpreis: ", true},         {&CBLG, "CBLG", "Gratisleistung: ", true}};
    for (int i = 0; i < 6; ++i) {
        *colours[i].box = objektCheck(QString::fromLatin1(colours[i].name),
                                      QString::fromUtf8(colours[i].caption), PAFarben);
        (*colours[i].box)->setChecked(colours[i].ticked);
        ShapeLeistung[i] = new TColorShape(TFOColor::FormColor(), PAFarben);
        ShapeLeistung[i]->setMinimumSize(24, 14);
        // Two pairs of box and colour stand in each row: number 3 goes to row 1, with the box in
        // column 2 and its colour in column 3.
        farben->addWidget(*colours[i].box, i / 2, (i % 2) * 2);
        farben->addWidget(ShapeLeistung[i], i / 2, (i % 2) * 2 + 1);
    }
    lg->addWidget(PAFarben, 1, 1, 2, 3);
    int lr = 3;
    // Works like addRow, for the service page, with its own counter. Rows 0 to 2 are taken by the
    // month boxes, so it starts at 3.
    auto addDetail = [&](const QString& label, QWidget* a, QWidget* b, QCheckBox* negate) {
        lg->addWidget(new QLabel(label, PALeistung), lr, 0);
        lg->addWidget(a, lr, 1);
        if (b) lg->addWidget(b, lr, 2);
        if (negate) lg->addWidget(negate, lr, 3);
        ++lr;
    };
    EDVonTarif = objektControl<TZPEdit>(QStringLiteral("EDVonTarif"), PALeistung);
    EDBisTarif = objektControl<TZPEdit>(QStringLiteral("EDBisTarif"), PALeistung);
    CBTarif = objektNicht(QStringLiteral("CBTarif"), PALeistung);
    addDetail(QStringLiteral("Von - Bis Tarifnummer: "), EDVonTarif, EDBisTarif, CBTarif);
    EDKategorie = lookup(QStringLiteral("EDKategorie"), SREingabe, QStringLiteral("WERT"), PALeistung);
    CBKategorie = objektNicht(QStringLiteral("CBKategorie"), PALeistung);
    addDetail(QStringLiteral("Tarifkategorie:"), EDKategorie, nullptr, CBKategorie);
    EDVonGM = objektControl<TZPEdit>(QStringLiteral("EDVonGM"), PALeistung);
    EDBisGM = objektControl<TZPEdit>(QStringLiteral("EDBisGM"), PALeistung);
    CBGM = objektNicht(QStringLiteral("CBGM"), PALeistung);
    addDetail(QStringLiteral("Von - Bis GM/kW "), EDVonGM, EDBisGM, CBGM);
    EDBrennstoff = objektControl<TZPEdit>(QStringLiteral("EDBrennstoff"), PALeistung);
    CBBrennstoff = objektNicht(QStringLiteral("CBBrennstoff"), PALeistung);
    addDetail(QStringLiteral("Brennstoff:"), EDBrennstoff, nullptr, CBBrennstoff);
    EDErschwernis = objektControl<TZPEdit>(QStringLiteral("EDErschwernis"), PALeistung);
    CBErschwernis = objektNicht(QStringLiteral("CBErschwernis"), PALeistung);
    addDetail(QStringLiteral("Erschw."), EDErschwernis, nullptr, CBErschwernis);
    EDKBBezeichnung = objektControl<TZPEdit>(QStringLiteral("EDKBBezeichnung"), PALeistung);
    CBBezeichnung = objektNicht(QStringLiteral("CBBezeichnung"), PALeistung);
    addDetail(QStringLiteral("Bezeichnung:"), EDKBBezeichnung, nullptr, CBBezeichnung);
    EDListenText = objektControl<TZPEdit>(QStringLiteral("EDListenText"), PALeistung);
    CBZusatz = objektNicht(QStringLiteral("CBZusatz"), PALeistung);
    addDetail(QStringLiteral("Kehrlistentext: "), EDListenText, nullptr, CBZusatz);
    EDKehrungDurch =
        lookup(QStringLiteral("EDKehrungDurch"), SRMitarbeiter, QStringLiteral("BEZEICHNUNG"), PALeistung);
    addDetail(QStringLiteral("Kehrung durch: "), EDKehrungDurch, nullptr, nullptr);
    EDSonderroute =
        lookup(QStringLiteral("EDSonderroute"), SRRoute, QStringLiteral("KURZBEZEICHNUNG"), PALeistung);
    addDetail(QStringLiteral("Sonderroute: "), EDSonderroute, nullptr, nullptr);
    EDRoutenart = objektControl<TZPComboBox>(QStringLiteral("EDRoutenart"), PALeistung);
    EDRoutenart->SetItems(
        {QStringLiteral("Hauptroute"), QStringLiteral("Nebenroute"), QStringLiteral("Sonderroute")});
    addDetail(QStringLiteral("Routenart:"), EDRoutenart, nullptr, nullptr);
    CBNurLeistung = objektCheck(QStringLiteral("CBNurLeistung"),
                                QStringLiteral("Nur Objekte MIT entspr. Leistung"), PALeistung);
    CBNurLeistung->setChecked(true);
    CBOhneLeistung = objektCheck(QStringLiteral("CBOhneLeistung"),
                                 QStringLiteral("Nur Objekte OHNE entspr. Leistung"), PALeistung);
    CBPlantermin = objektCheck(QStringLiteral("CBPlantermin"),
                               QStringLiteral("Nur Leistungen OHNE geplanten Kehrtermin"), PALeistung);
    lg->addWidget(CBNurLeistung, lr++, 0, 1, 4);
    lg->addWidget(CBOhneLeistung, lr++, 0, 1, 4);
    lg->addWidget(CBPlantermin, lr++, 0, 1, 4);
    lg->setRowStretch(lr, 1);
    for (QCheckBox* box : {CBNurLeistung, CBOhneLeistung})
        connect(box, &QCheckBox::clicked, this, [this, box] { CBOhneLeistungClick(box); });
    detail->addWidget(
        new QLabel(QStringLiteral("Es werden nur jene Objekte bearbeitet, die eine Leistung enthalten, "
                                  "die den hier eingestellten Filterkriterien entspricht. "),
                   TSDetail));
    connect(CBLeistung, &QCheckBox::clicked, this, [this] { CBLeistungClick(); });

    // Task page.
    TSEvidenz = AddPage(QStringLiteral("TSEvidenz"));
    auto* evidenz = new QVBoxLayout(TSEvidenz);
    auto* evidenzTitle = new QLabel(QStringLiteral("Aufgaben / Termine"), TSEvidenz);
    evidenzTitle->setFont(bold);
    evidenz->addWidget(evidenzTitle);
    CBSonder = objektCheck(QStringLiteral("CBSonder"), QStringLiteral("Aufgaben in Filterung miteinbeziehen"),
                           TSEvidenz);
    evidenz->addWidget(CBSonder);
    PASonder = new QWidget(TSEvidenz);
    PASonder->setObjectName(QStringLiteral("PASonder"));
    evidenz->addWidget(PASonder, 1);
    auto* sg = new QGridLayout(PASonder);
    sg->setContentsMargins(0, 0, 0, 0);
    RBAufgaben = objektControl<QRadioButton>(QStringLiteral("RBAufgaben"), PASonder);
    RBAufgaben->setText(QStringLiteral("Fällige Aufgaben"));
    RBAufgaben->setChecked(true);
    RBFixtermine = objektControl<QRadioButton>(QStringLiteral("RBFixtermine"), PASonder);
    RBFixtermine->setText(QStringLiteral("Fixtermine"));
    RBDurchgefuehrte = objektControl<QRadioButton>(QStringLiteral("RBDurchgefuehrte"), PASonder);
    RBDurchgefuehrte->setText(QStringLiteral("Durchgeführte"));
    sg->addWidget(RBAufgaben, 0, 0);
    sg->addWidget(RBFixtermine, 0, 1);
    sg->addWidget(RBDurchgefuehrte, 0, 2);
    for (QRadioButton* rb : {RBAufgaben, RBFixtermine, RBDurchgefuehrte})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on) RBAufgabenClick();
        });
    CBSonderAbDat = objektCheck(QStringLiteral("CBSonderAbDat"), QStringLiteral("Von Fälligkeit"), PASonder);
    EDSonderAbDatum = objektControl<TZPDateEdit>(QStringLiteral("EDSonderAbDatum"), PASonder);
    CBSonderBisDat =
        objektCheck(QStringLiteral("CBSonderBisDat"), QStringLiteral("Bis Fälligkeit"), PASonder);
    CBSonderBisDat->setChecked(true);
    EDSonderBisDatum = objektControl<TZPDateEdit>(QStringLiteral("EDSonderBisDatum"), PASonder);
    // Matches the ticked "Bis Fälligkeit" box: without further input the task filter reaches up to
    // today.
    EDSonderBisDatum->SetDate(QDate::currentDate());
    sg->addWidget(CBSonderAbDat, 1, 0);
    sg->addWidget(EDSonderAbDatum, 1, 1);
    sg->addWidget(CBSonderBisDat, 2, 0);
    sg->addWidget(EDSonderBisDatum, 2, 1);
    for (QCheckBox* box : {CBSonderAbDat, CBSonderBisDat})
        connect(box, &QCheckBox::clicked, this, [this] { CBSonderAbDatClick(); });
    EDSMitarbeiter =
        lookup(QStringLiteral("EDSMitarbeiter"), SRMitarbeiter, QStringLiteral("BEZEICHNUNG"), PASonder);
    sg->addWidget(new QLabel(QStringLiteral("Mitarbeiter: "), PASonder), 3, 0);
    sg->addWidget(EDSMitarbeiter, 3, 1);
    EDSBezeichnung = lookup(QStringLiteral("EDSBezeichnung"), SREingabe, QStringLiteral("WERT"), PASonder);
    sg->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), PASonder), 4, 0);
    sg->addWidget(EDSBezeichnung, 4, 1);
    EDSPeriode = objektControl<TZPEdit>(QStringLiteral("EDSPeriode"), PASonder);
    EDSPeriode->setToolTip(QStringLiteral("Periode in Monaten"));
    LblSPeriode = new QLabel(QStringLiteral("Periode:"), PASonder);
    sg->addWidget(LblSPeriode, 5, 0);
    sg->addWidget(EDSPeriode, 5, 1);
    if (TTermintypFrameCreator create =
            ClassRegistry<TTermintypFrameCreator>::Find(QStringLiteral("TFRTermintyp"))) {
        FRTermintypSonder = create(PASonder);
        FRTermintypSonder->FrameWidget()->setObjectName(QStringLiteral("FRTermintypSonder"));
        sg->addWidget(FRTermintypSonder->FrameWidget(), 6, 0, 1, 3);
    }
    CBNurSonder = objektCheck(QStringLiteral("CBNurSonder"),
                              QStringLiteral("Nur Objekte MIT entspr. Aufgabe"), PASonder);
    CBNurSonder->setChecked(true);
    CBOhneSonder = objektCheck(QStringLiteral("CBOhneSonder"),
                               QStringLiteral("Nur Objekte OHNE entspr. Aufgabe"), PASonder);
    sg->addWidget(CBNurSonder, 7, 0, 1, 3);
    sg->addWidget(CBOhneSonder, 8, 0, 1, 3);
    sg->setRowStretch(9, 1);
    for (QCheckBox* box : {CBNurSonder, CBOhneSonder})
        connect(box, &QCheckBox::clicked, this, [this, box] { CBOhneSonderClick(box); });
    connect(CBSonder, &QCheckBox::clicked, this, [this] { CBSonderClick(); });

    // Findings page.
    TSBefunde = AddPage(QStringLiteral("TSBefunde"));
    auto* befunde = new QVBoxLayout(TSBefunde);
    auto* befundTitle = new QLabel(QStringLiteral("Befunde"), TSBefunde);
    befundTitle->setFont(bold);
    befunde->addWidget(befundTitle);
    befunde->addWidget(
        new QLabel(QStringLiteral("Es werden nur Objekte geladen, die einen Befund enthalten, der "
                                  "den hier angegebenen Parametern entspricht."),
                   TSBefunde));
    CBBefund = objektCheck(QStringLiteral("CBBefund"), QStringLiteral("Befunde in Filterung miteinbeziehen"),
                           TSBefunde);
    befunde->addWidget(CBBefund);
    PABefund = new QWidget(TSBefunde);
    PABefund->setObjectName(QStringLiteral("PABefund"));
    befunde->addWidget(PABefund, 1);
    auto* bg = new QGridLayout(PABefund);
    bg->setContentsMargins(0, 0, 0, 0);
    CBBefundVon =
        objektCheck(QStringLiteral("CBBefundVon"), QStringLiteral("Befund erstellt nach:"), PABefund);
    CBBefundVon->setChecked(true);
    EDBefundVon = objektControl<TZPDateEdit>(QStringLiteral("EDBefundVon"), PABefund);
    CBBefundBis =
        objektCheck(QStringLiteral("CBBefundBis"), QStringLiteral("Befund erstellt vor:"), PABefund);
    EDBefundBis = objektControl<TZPDateEdit>(QStringLiteral("EDBefundBis"), PABefund);
    EDBefundArt = lookup(QStringLiteral("EDBefundArt"), SRBefundart, QStringLiteral("ART"), PABefund);
    EDBefundName = lookup(QStringLiteral("EDBefundName"), SRBefundName, QStringLiteral("NAME"), PABefund);
    CBBefundZwischen = objektCheck(QStringLiteral("CBBefundZwischen"),
                                   QStringLiteral("Befundnummer zwischen             und"), PABefund);
    EDBefundVonNr = objektControl<TZPEdit>(QStringLiteral("EDBefundVonNr"), PABefund);
    EDBefundBisNr = objektControl<TZPEdit>(QStringLiteral("EDBefundBisNr"), PABefund);
    CBNurBefund = objektCheck(QStringLiteral("CBNurBefund"),
                              QStringLiteral("Nur Objekte MIT entspr. Befunden"), PABefund);
    CBNurBefund->setChecked(true);
    bg->addWidget(CBBefundVon, 0, 0);
    bg->addWidget(EDBefundVon, 0, 1);
    bg->addWidget(CBBefundBis, 1, 0);
    bg->addWidget(EDBefundBis, 1, 1);
    bg->addWidget(new QLabel(QStringLiteral("Befundart:"), PABefund), 2, 0);
    bg->addWidget(EDBefundArt, 2, 1);
    bg->addWidget(new QLabel(QStringLiteral("Befundname:"), PABefund), 3, 0);
    bg->addWidget(EDBefundName, 3, 1);
    bg->addWidget(CBBefundZwischen, 4, 0);
    bg->addWidget(EDBefundVonNr, 4, 1);
    bg->addWidget(EDBefundBisNr, 4, 2);
    bg->addWidget(CBNurBefund, 5, 0, 1, 3);
    bg->setRowStretch(6, 1);
    connect(CBBefund, &QCheckBox::clicked, this, [this] { CBBefundClick(); });

    // The list page stays last.
    PageControl->removeTab(PageControl->indexOf(TSListe));
    PageControl->addTab(TSListe, QStringLiteral("TSListe"));
    PageControl->setCurrentWidget(TSBereich);

    // These collect the conditions on services, tasks and findings apart from the master's.
    // DataModuleChanged binds them to the module's detail data sets.
    FLTLeistung = objektControl<TZPFilter>(QStringLiteral("FLTLeistung"), this);
    FLTSonder = objektControl<TZPFilter>(QStringLiteral("FLTSonder"), this);
    FLTBefund = objektControl<TZPFilter>(QStringLiteral("FLTBefund"), this);

    // A null value means that no colour was chosen, which is different from a colour with the
    // value 0.
    ChosenKennfarbe = QVariant();
    PALeistung->setEnabled(false);
    PASonder->setEnabled(false);
    PABefund->setEnabled(false);
    // No click has happened yet, so the handlers are called once to bring visibility and captions
    // in line with the preset choices. There is no lookup module at this point, and RGAuswahlClick
    // stops before it would need one.
    RGAuswahlClick();
    RBAufgabenClick();
    CBSonderAbDatClick();

    for (QWidget* control :
         std::initializer_list<QWidget*>{EDFirma, EDMitarbeiter, EDModus, EDPreisklasse, EDTyp, EDSuchCode,
                                         EDSammelnr, EDZahlungsart, EDRechFormular, EDAnzahlKehrungen,
                                         EDKehrtermin, EDFeuerbeschau, EDFBArt, CBEmail, CBEmailTermin})
        BindStrgMouseMove(control);
}

TWIZObjekteAuswahl::~TWIZObjekteAuswahl() = default;

void TWIZObjekteAuswahl::AfterConstruction()
{
    TWIZAuswahl::AfterConstruction();
    const int jahr = GetOptionInt(OPT_JAHR);
    const int bis = GetOptionInt(OPT_JAHRESWECHSEL_BIS);
    // A smaller value is ignored, since a maximum below 1900 would also push down the spin box's
    // minimum.
    if (bis >= 1900) UDBearbeitungsJahr->setMaximum(bis);
    // The options may be missing in a fresh database; the wizard still opens.
    try {
        CBSortUhrzeit->setChecked(GetOptionBool(OPT_UHRZEITSORT));
        // The task period begins on 1 January of the work year, or of the current year when the
        // option holds no year.
        EDSonderAbDatum->SetDate(QDate(jahr > 0 ? jahr : QDate::currentDate().year(), 1, 1));
        if (jahr > 0) {
            UDBearbeitungsJahr->setValue(jahr);
            // The text is set as well, because the spin box sends no signal when it already holds
            // the year, and the field would then stay empty.
            EDBearbeitungsJahr->setText(QString::number(jahr));
        }
        for (int i = 0; i < 6; ++i)
            ShapeLeistung[i]->SetBrushColor(quint32(GetOptionInt(OPT_COL_SOLL + i)));
    } catch (const std::exception&) {
    }
}

// Reaches the additional lookup functions of the module. The result is nullptr without a module or
// with one of another kind, so callers test it before use.
IObjektLookup* TWIZObjekteAuswahl::ObjektLookup() const
{
    return dynamic_cast<IObjektLookup*>(LookupModule);
}

// Without a registered creator LookupModule stays null: the window still opens, but the pick lists
// have no data. The base's destructor frees the module.
void TWIZObjekteAuswahl::CreateLookupModule()
{
    if (TLookupModuleCreator create =
            ClassRegistry<TLookupModuleCreator>::Find(QStringLiteral("TDMWZObjekt")))
        LookupModule = create(this);
}

void TWIZObjekteAuswahl::InitControls()
{
    TWIZAuswahl::InitControls();
    // The leading number is the value of O.Modus. BuildFilter cuts the first two characters and
    // trims them, so "1 - Monatlich" gives 1 and "12 - Jährlich" gives 12. A new entry must start
    // with its number, of two digits at most.
    EDModus->SetItems({QStringLiteral("1 - Monatlich"), QStringLiteral("2 - Alle 2 Monate"),
                       QStringLiteral("3 - Vierteljährlich"), QStringLiteral("4 - Alle 4 Monate"),
                       QStringLiteral("6 - Halbjährlich"), QStringLiteral("8 - Alle 8 Monate"),
                       QStringLiteral("12 - Jährlich")});
    EDZahlungsart->SetItems(objektZahlungsarten());
    EDRechFormular->SetItems(objektFormularItems());
    EDMonat->SetItems(objektMonatItems());
    EDKehrtermin->SetItems(objektMonatItems());
}

void TWIZObjekteAuswahl::DataModuleChanged()
{
    TWIZAuswahl::DataModuleChanged();
    TWindowModule* module = GetDataModule();
    if (!module) return;
    const struct
    {
        // Pairs each sub-filter with a detail data set of the module, found by its object name. If
        // the module has no data set of that name, the binding of that filter is not touched.
        TZPFilter* filter;
        const char* name;
    } bindings[] = {{FLTLeistung, "TALeistung"}, {FLTSonder, "TAEvidenz"}, {FLTBefund, "TABefund"}};
    for (const auto& b : bindings)
        if (auto* ds = module->findChild<TZPDataSet*>(QString::fromLatin1(b.name))) b.filter->SetDataSet(ds);
}

void TWIZObjekteAuswahl::OptionChanged(int Number, const QVariant& Value)
{
    TWIZAuswahl::OptionChanged(Number, Value);
    // A change of the work year in the options is taken over at once; the spin box passes it on to
    // the text field. Values of 0 or less are ignored.
    if (Number == OPT_JAHR && Value.toInt() > 0) UDBearbeitungsJahr->setValue(Value.toInt());
}

QString TWIZObjekteAuswahl::BearbeitungsJahr() const
{
    return EDBearbeitungsJahr->text().trimmed();
}

// Runs on each keystroke and so meets half-typed years. "20" is below the minimum of 1900 and
// leaves the spin box alone; with "2024" it follows. A text that is no number also leaves it on
// its last year.
void TWIZObjekteAuswahl::EDBearbeitungsJahrChange()
{
    bool ok = false;
    const int year = BearbeitungsJahr().toInt(&ok);
    if (!ok) return;
    const int limit = GetOptionInt(OPT_JAHRESWECHSEL_BIS);
    // A limit of 0 means that none is set. With a limit of 2025, typing 2026 shows the message and
    // puts 2025 into the field; this calls the method again, now with a year that passes.
    if (limit > 0 && year > limit) {
        MessageDlg(
            QStringLiteral("Objekte sind derzeit nur bis zum Jahr ") + QString::number(limit) +
                QStringLiteral(" angelegt!") + QStringLiteral("\r\n") +
                QStringLiteral("Empfohlene Vorgangsweise: \"Extras/Leistungen fürs neue Jahr anlegen\""),
            TMsgDlgType::Error);
        EDBearbeitungsJahr->setText(QString::number(limit));
        return;
    }
    if (year >= UDBearbeitungsJahr->minimum() && year <= UDBearbeitungsJahr->maximum())
        UDBearbeitungsJahr->setValue(year);
}

void TWIZObjekteAuswahl::EDMitarbeiterChange()
{
    const bool shown = !EDMitarbeiter->Text().trimmed().isEmpty();
    LblMitarbeiterGruppe->setVisible(shown);
    EDMitarbeiterGruppe->setVisible(shown);
}

void TWIZObjekteAuswahl::EDTypEnter()
{
    // EDTyp, EDKategorie and EDSBezeichnung read the same source SREingabe, so it has to be opened
    // with the number of the field about to be used. It is 18 here, while PMPageEnter uses 40 for
    // the service page and 46 for the task page.
    if (IObjektLookup* lookup = ObjektLookup()) lookup->OpenEingabe(18);
}

void TWIZObjekteAuswahl::FRSelektionEDNeuEnter()
{
    // The keyword entry stands on the same page as EDTyp. Each asks for its own number when it
    // gets the focus, so the user can move back and forth between them.
    if (IObjektLookup* lookup = ObjektLookup()) lookup->OpenEingabe(70);
}

// Rebuilds the range box for the chosen kind: visible fields, captions, lookup field and at last
// the select of the pick list. The list itself is mostly opened later, when the focus enters the
// box and GBAuswahlEnter runs.
void TWIZObjekteAuswahl::RGAuswahlClick()
{
    const int kind = RGAuswahl->ItemIndex();
    // The pick list of the former kind is closed before the lookup fields change, as it may lack
    // the columns of the new kind.
    if (LookupModule && LookupModule->TAMaster) LookupModule->TAMaster->Close();
    GBAuswahl->setVisible(kind != 0);
    const bool termin = kind == 5;
    EDTerminVon->setVisible(termin);
    EDTerminBis->setVisible(termin);
    PATerminart->setVisible(termin);
    EDVon->setVisible(!termin);
    // Kinds 7 to 10 compare with a single value, so they show no upper end. The appointment range
    // uses the date fields instead of both lookups.
    EDBis->setVisible(!termin && kind < 7);
    LblBis->setVisible(kind < 7);
    if (FRTermintypBereich) FRTermintypBereich->FrameWidget()->setVisible(termin && RBNachKT->isChecked());
    // Both tables are indexed by kind and must grow together with the entries of RGAuswahl. Kinds
    // 0 and 5 have no lookup field.
    static const char* const fields[] = {"",        "NUMMER", "KUNDE", "KURZBEZEICHNUNG", "KEHRBUCH",   "",
                                         "STRASSE", "GEBIET", "ORT",   "GEMEINDENR",      "BEZEICHNUNG"};
    static const char* const labels[] = {
        "",        "Objektnummer", "Kundennummer", "Route",      "Kehrbuchnummer", "Kehrtermin",
        "Adresse", "Gebiet",       "Ort",          "GEMEINDENR", "Poolbezeichnung"};
    // Guards the table access below, for example when no entry is selected and the index is -1.
    if (kind < 0 || kind > 10) return;
    LblVon->setText(QString::fromLatin1(labels[kind]));
    if (kind < 7) LblBis->setText(LblVon->text());
    EDVon->SetLookupField(QString::fromLatin1(fields[kind]));
    EDBis->SetLookupField(EDVon->LookupField());
    EDVon->SetColumnStrings({});
    if (kind == 9) EDVon->SetColumnStrings({QStringLiteral("GemeindeNr;60"), QStringLiteral("Gemeinde;170")});
    if (kind != 10) EDVon->SetText(QString());
    EDBis->SetText(QString());
    // Kind 0 has no pick list, and during construction there is no module yet; the display part
    // above is done in both cases.
    if (kind == 0 || !LookupModule) return;
    try {
        LookupModule->PrepareMaster(kind);
        // The pool list is the one opened at once. EDVon has kept its text for this kind, and it
        // is assigned again now that the records are there.
        if (kind == 10) {
            LookupModule->OpenMaster();
            EDVon->SetText(EDVon->Text());
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TWIZObjekteAuswahl::GBAuswahlEnter()
{
    // The base clears the columns of both edits, so the two route columns can be set only after
    // its call.
    TWIZAuswahl::GBAuswahlEnter();
    if (RGAuswahl->ItemIndex() == 3) {
        EDVon->SetColumnStrings({QStringLiteral("KURZBEZEICHNUNG;60"), QStringLiteral("ROUTENNAME;170")});
        EDBis->SetColumnStrings(EDVon->ColumnStrings());
    }
}

void TWIZObjekteAuswahl::PMPageEnter(QWidget* Page)
{
    // The base goes first. On the list page its call already builds the filter and opens the
    // selection.
    TWIZAuswahl::PMPageEnter(Page);
    IObjektLookup* lookup = ObjektLookup();
    try {
        if (Page == TSFilter) {
            if (lookup) lookup->OpenEingabe(18);
            const QString ausgewaehlt = QStringLiteral("Ausgewählter Termin");
            QStringList groups = EDMitarbeiterGruppe->Items();
            // With the appointment range a fifth group is offered and preselected, which ties the
            // employee to the appointment instead of the object. Otherwise it is taken away again.
            // The size tests keep it from being added twice when the page is entered repeatedly.
            // The group is preset on each entry, so an earlier choice does not survive.
            if (RGAuswahl->ItemIndex() == 5) {
                if (groups.size() < 5) EDMitarbeiterGruppe->SetItems(groups << ausgewaehlt);
                EDMitarbeiterGruppe->SetItemIndex(4);
            } else {
                if (groups.size() > 4) EDMitarbeiterGruppe->SetItems(groups.mid(0, 4));
                EDMitarbeiterGruppe->SetItemIndex(0);
            }
        } else if (Page == TSDetail) {
            if (lookup) lookup->OpenEingabe(40);
        } else if (Page == TSEvidenz) {
            if (lookup) lookup->OpenEingabe(46);
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Stored on entering a page, so the reports get the year even if no option has changed. The
    // spin box ends at 9999, which fits into 16 bits.
    ReportSelection().Jahr = qint16(UDBearbeitungsJahr->value());
}

void TWIZObjekteAuswahl::CBBoolClick(QCheckBox* Sender)
{
    // Unticking needs no action: a pair may have both boxes empty, which means no condition.
    if (!Sender->isChecked()) return;
    // Kehrkunde and Jahresabschluss are not in this list, so their two boxes can be ticked
    // together; step 4 of BuildFilter says what happens then.
    const std::pair<QCheckBox*, QCheckBox*> exclusive[] = {{CBPauschalbetragJa, CBPauschalbetragNein},
                                                           {CBQuittierungJa, CBQuittierungNein},
                                                           {CBKehrkarteJa, CBKehrkarteNein},
                                                           {CBAbrechnenJa, CBAbrechnenNein},
                                                           {CBDruckTermineJA, CBDruckTermineNEIN}};
    for (const auto& [ja, nein] : exclusive) {
        if (Sender == ja) nein->setChecked(false);
        if (Sender == nein) ja->setChecked(false);
    }
}

void TWIZObjekteAuswahl::CBLeistungClick()
{
    PALeistung->setEnabled(CBLeistung->isChecked());
}

void TWIZObjekteAuswahl::CBMonat1Click(QCheckBox* Sender)
{
    // At most one month box stays ticked, but all three may be off; BuildServiceFilter then adds
    // no month condition. setChecked raises no clicked signal, so the handler does not call
    // itself.
    if (Sender->isChecked()) {
        for (QCheckBox* box : {CBMonat1, CBMonat2, CBMonat3})
            if (box != Sender) box->setChecked(false);
    }
    // The service boxes are offered together with "Kehrung im"; the other two month choices hide
    // them.
    PAFarben->setVisible(CBMonat1->isChecked());
}

void TWIZObjekteAuswahl::CBSonderAbDatClick()
{
    EDSonderAbDatum->setEnabled(CBSonderAbDat->isChecked());
    EDSonderBisDatum->setEnabled(CBSonderBisDat->isChecked());
}

void TWIZObjekteAuswahl::CBSonderClick()
{
    PASonder->setEnabled(CBSonder->isChecked());
}

void TWIZObjekteAuswahl::CBOhneLeistungClick(QCheckBox* Sender)
{
    // The two boxes behave like radio buttons that may both be off. In that case
    // AddServiceCondition leaves the master alone and the services restrict the detail list only.
    if (!Sender->isChecked()) return;
    (Sender == CBNurLeistung ? CBOhneLeistung : CBNurLeistung)->setChecked(false);
}

void TWIZObjekteAuswahl::CBOhneSonderClick(QCheckBox* Sender)
{
    // The same rule as for the services: both boxes may be off, and AddTaskCondition then adds
    // nothing to the master.
    if (!Sender->isChecked()) return;
    (Sender == CBNurSonder ? CBOhneSonder : CBNurSonder)->setChecked(false);
}

void TWIZObjekteAuswahl::CBBefundClick()
{
    PABefund->setEnabled(CBBefund->isChecked());
    if (!CBBefund->isChecked()) return;
    try {
        // The pick lists for kind and name are opened when the page is first needed, not with the
        // window. Lists already open are left as they are.
        for (const char* name : {"TABefundart", "TABefundName"})
            if (TZPDataSet* ds = LookupDataSet(QString::fromLatin1(name)); ds && !ds->Active()) ds->Open();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TWIZObjekteAuswahl::RBNachKTClick()
{
    // Uses the same rule as RGAuswahlClick: appointment types belong to the appointment range by
    // sweep dates. A change of the rule has to be made in both places.
    if (FRTermintypBereich)
        FRTermintypBereich->FrameWidget()->setVisible(RGAuswahl->ItemIndex() == 5 && RBNachKT->isChecked());
}

void TWIZObjekteAuswahl::RBAufgabenClick()
{
    QString von = QStringLiteral("Von Fälligkeit"), bis = QStringLiteral("Bis Fälligkeit");
    if (RBFixtermine->isChecked()) {
        von = QStringLiteral("Von Datum");
        bis = QStringLiteral("Bis Datum");
    } else if (RBDurchgefuehrte->isChecked()) {
        von = QStringLiteral("Von Durchführungsdatum");
        bis = QStringLiteral("Bis Durchführungsdatum");
    }
    CBSonderAbDat->setText(von);
    CBSonderBisDat->setText(bis);
    const bool done = RBDurchgefuehrte->isChecked();
    // Finished tasks are not filtered by description, so the field is emptied and disabled.
    // BuildTaskFilter checks the enabled state as well as the text.
    EDSBezeichnung->setEnabled(!done);
    if (done) EDSBezeichnung->SetText(QString());
    // The period belongs to due tasks. The field keeps its text while hidden, which is why
    // BuildTaskFilter tests the kind before it reads it.
    EDSPeriode->setVisible(RBAufgaben->isChecked());
    LblSPeriode->setVisible(RBAufgaben->isChecked());
    if (FRTermintypSonder) FRTermintypSonder->SetStatusVisible(done);
}

void TWIZObjekteAuswahl::ShapeColorClick()
{
    TFOColor dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    // Cancelling has kept the former colour. Accepting with a null value removes the colour
    // condition, and the field returns to the window colour.
    ChosenKennfarbe = dialog.GetColorValue();
    ShapeColor->SetBrushColor(ChosenKennfarbe.isNull() ? TFOColor::FormColor()
                                                       : quint32(ChosenKennfarbe.toLongLong()));
}

// Returns the text unchanged. BuildAppointmentRange sends the first part of its appointment
// condition through here before it is put into the select.
void TWIZObjekteAuswahl::MapFilterText(const QString& Text, QString& Result)
{
    Result = Text;
}

void TWIZObjekteAuswahl::SendObjektSelection(int Kind, int Value)
{
    TMM* mm = TMM::instance();
    if (!mm) return;
    // The pair of kind and value goes to the bound module alone. BuildFilter uses kind 5 for a new
    // selection, 6 for the number of sweeps, and 1, 2 and 4 for services, tasks and findings; the
    // value 0 reports that the criterion is not in use.
    if (TWindowModule* module = GetDataModule())
        mm->SendTo(MSG_OBJEKT_SELECTION, QVariantList{Kind, Value}, module, this);
}

void TWIZObjekteAuswahl::SetMonthPeriod(int Monat)
{
    const int year = BearbeitungsJahr().toInt();
    TParaKehrliste& para = ParaKehrliste();
    para.Datumsart = TParaKehrliste::daMonat;
    para.Monat = Monat;
    para.Von = QDate(year, Monat, 1);
    // The first day of the next month less one day gives the month's end without a table: for
    // February 2024 that is 01.03.2024 minus one, so 29.02.2024. A year field without a number
    // gives year 0, which is no valid date, and both ends stay invalid.
    para.Bis = para.Von.isValid() ? para.Von.addMonths(1).addDays(-1) : QDate();
    ReportSelection().Monat = Monat;
}

// Joins the active conditions for use inside a subselect. The brackets around each are needed
// because a condition may contain an OR, which would otherwise mix with the "and" between them.
// The result is empty when there is nothing to join, and the callers handle that case.
QString TWIZObjekteAuswahl::FilterText(const TZPFilter& Filter)
{
    QStringList parts;
    for (const TZPConditions::Condition& c : Filter.Conditions().items())
        if (c.enabled && !c.text.isEmpty()) parts << QStringLiteral("(") + c.text + QStringLiteral(")");
    return parts.join(QStringLiteral(" and "));
}

// Makes the version comparable as one number with three digits for each part. "2.2.3" becomes
// 2002003 and does not pass, "2.2.4" becomes 2002004 and does. Missing parts count as 0, so "2.3"
// is 2003000. The function version must be at least 4 as well.
bool TWIZObjekteAuswahl::UseKehrFarben(int UdfVersion, const QString& DbVersion)
{
    const QStringList parts = DbVersion.trimmed().split(QLatin1Char('.'));
    qint64 version = 0;
    for (int i = 0; i < 3; ++i) {
        version *= 1000;
        if (i < parts.size()) version += parts.at(i).toInt();
    }
    return UdfVersion > 3 && version > 2002003;
}

void TWIZObjekteAuswahl::BuildRouteRange()
{
    const QString von = EDVon->Text().trimmed();
    const QString bis = EDBis->Text().trimmed();
    // Two different ends are compared as short names. An empty or equal upper end means a single
    // route, which is resolved to its ID below, so that further route assignments can be checked
    // too.
    if (!bis.isEmpty() && bis != von) {
        FLTMaster->SetRangeCondition(QStringLiteral("R.Kurzbezeichnung"), von, bis);
        return;
    }
    const QVariant id =
        LookupValue(QStringLiteral("TAMaster"), QStringLiteral("KURZBEZEICHNUNG"), von, QStringLiteral("ID"));
    // Without a matching record there is no ID, and no route condition is added.
    if (id.isNull() || !objektInteger(id.toString())) return;
    const QString r = QString::number(id.toLongLong());
    // When the module reports tariff routes, an object also counts if one of its services of the
    // same year lies on the route. Otherwise its second and third route are compared.
    IObjektLookup* lookup = ObjektLookup();
    if (lookup && lookup->TarifRouten() != 0)
        FLTMaster->AddNamedCondition(
            QStringLiteral("BEREICH_ROUTE"),
            QStringLiteral("(O.Route=") + r +
                QStringLiteral(") OR (EXISTS (SELECT * FROM VW_Leistung PL WHERE PL.Objekt=O.Objekt AND "
                               "PL.Jahr=O.Jahr AND PL.Route=") +
                r + QStringLiteral("))"));
    else
        FLTMaster->AddNamedCondition(QStringLiteral("O.Route"),
                                     QStringLiteral("(O.Route=") + r + QStringLiteral(" or O.Route2=") + r +
                                         QStringLiteral(" or O.Route3=") + r + QStringLiteral(")"));
    // The full route name is for the report. It is known for a single route only; BuildFilter has
    // emptied it beforehand, so a range leaves it blank.
    ReportSelection().Route = LookupValue(QStringLiteral("TAMaster"), QStringLiteral("KURZBEZEICHNUNG"), von,
                                          QStringLiteral("ROUTENNAME"))
                                  .toString();
}

QString TWIZObjekteAuswahl::AppointmentCondition(int Filter, const QString& Prefix, const QDate& Von,
                                                 const QDate& Bis)
{
    // Start and end of the subselect are stored apart, so that the caller's prefix fits between
    // them. Entries with the same index belong together. The prefix must end with AND or be empty,
    // because the text behind it goes on with TX.Objekt.
    static const char* const heads[] = {
        "(EXISTS (SELECT * FROM Termin TX WHERE ",
        "(EXISTS (SELECT * FROM TerminErledigt TX WHERE ",
        "(EXISTS (SELECT * FROM Termin TX WHERE (TX.ErledigtID IS NULL) AND ",
        "(EXISTS (SELECT * FROM VW_Termin  TX WHERE (TX.ErledigtID IS NULL OR TX.StatusID=103) AND ",
        "(EXISTS (SELECT * FROM VW_TerminErledigt  TX WHERE ",
        "(EXISTS (SELECT * FROM VW_TerminErledigt  TX WHERE ",
        "(EXISTS (SELECT * FROM VW_TerminErledigt  TX WHERE "};
    static const char* const tails[] = {" TX.Objekt=O.Objekt AND TX.Datum>='",
                                        " TX.Objekt=O.Objekt AND TX.Datum>='",
                                        " TX.Objekt=O.Objekt AND TX.Datum>='",
                                        " TX.Objekt=O.Objekt AND TX.Datum>='",
                                        " TX.Objekt=O.Objekt AND TX.StatusID=101 AND TX.Datum>='",
                                        " TX.Objekt=O.Objekt AND TX.StatusID=103 AND TX.Datum>='",
                                        " TX.Objekt=O.Objekt AND TX.StatusID=102 AND TX.Datum>='"};
    // Keeps the index within the seven entries, whatever number the frame delivers.
    const int f = qBound(0, Filter, 6);
    // The upper bound is the start of the following day and is excluded, so appointments with a
    // time on the last day are found: an end of 15.03.2024 gives TX.Datum<'16.03.2024'.
    return QString::fromLatin1(heads[f]) + Prefix + QString::fromLatin1(tails[f]) + objektDateText(Von) +
           QStringLiteral("' AND TX.Datum<'") + objektDateText(Bis.addDays(1)) + QStringLiteral("'))");
}

void TWIZObjekteAuswahl::BuildAppointmentRange()
{
    const QDate von = EDTerminVon->Date();
    const QDate bis = EDTerminBis->Date();
    if (RBNachRT->isChecked()) {
        // Replaces the kind 5 that BuildFilter has entered. Route dates are reported as 50, sweep
        // dates as 501 to 507, according to the filter of the appointment frame.
        ReportSelection().Bereich = 50;
        int monat = 0;
        const QString list =
            ObjektLookup() ? ObjektLookup()->GetRoutenImZeitraum(bis, von, monat) : QString();
        // The list is placed directly behind IN and so has to bring its own brackets. monat is
        // filled by the same call and is used when it is greater than 0.
        if (!list.isEmpty()) {
            FLTMaster->AddNamedCondition(QStringLiteral("ROUTENTERMIN"),
                                         QStringLiteral("(OB.ROUTE IN ") + list + QStringLiteral(")"));
            if (monat > 0) SetMonthPeriod(monat);
        } else {
            // A period without routes must not lead to a missing condition, as the selection would
            // then contain the objects of all routes.
            FLTMaster->AddNamedCondition(QStringLiteral("ROUTENTERMIN"), QStringLiteral("(OB.ROUTE=0)"));
        }
        // Applies to the employee group "Ausgewählter Termin", for which step 9 of BuildFilter
        // adds nothing. With another group that step adds its own condition under the same name.
        FLTMaster->SetEqualCondition(QStringLiteral("O.Mitarbeiter"), EDMitarbeiter->Text().trimmed(),
                                     CBMitarbeiter->isChecked());
    } else {
        // Without the frame, filter 0 is used, which looks for appointments in the table Termin,
        // done or not.
        const int filter = FRTermintypBereich ? FRTermintypBereich->GetTerminFilter() : 0;
        ReportSelection().Bereich = 500 + filter + 1;
        QString prefix;
        if (FRTermintypBereich) {
            const QString types = FRTermintypBereich->GetTermintypenFilter();
            if (!types.isEmpty())
                prefix += QStringLiteral(" (TX.Termintyp IN ") + types + QStringLiteral(") AND ");
        }
        const QString employee = EDMitarbeiter->Text().trimmed();
        // Group 4 means the employee of the appointment. The condition therefore goes into the
        // subselect on TX, and BuildFilter leaves out the one on the object's employee columns.
        if (!employee.isEmpty() && EDMitarbeiterGruppe->GetItemIndex() == 4)
            prefix +=
                QStringLiteral("(TX.Mitarbeiter=") + queries::sqlQuoted(employee) + QStringLiteral(") AND ");
        if (FRTermintypBereich) {
            // The status may come in as text, so it passes the number check before it is written
            // into the SQL as a plain number.
            const QVariant status = FRTermintypBereich->GetStatus();
            if (!status.isNull() && objektInteger(status.toString()))
                prefix += (FRTermintypBereich->StatusNicht() ? QStringLiteral("(TX.STATUSID<>")
                                                             : QStringLiteral("(TX.STATUSID=")) +
                          QString::number(status.toLongLong()) + QStringLiteral(") AND ");
        }
        QString mapped;
        MapFilterText(prefix, mapped);
        FLTMaster->AddCondition(AppointmentCondition(filter, mapped, von, bis));
    }
    // Stands behind both branches, so the dates as entered replace the period that SetMonthPeriod
    // may just have stored. The month in ReportSelection() remains.
    TParaKehrliste& para = ParaKehrliste();
    para.Datumsart = TParaKehrliste::daBereich;
    para.Von = von;
    para.Bis = bis;
    // The report gets day numbers, and 0 stands for an end without a valid date.
    ReportSelection().Termin = von.isValid() ? DateTimeToDayNumber(von.startOfDay()) : 0;
    ReportSelection().TerminBis = bis.isValid() ? DateTimeToDayNumber(bis.startOfDay()) : 0;
}

// Adds steps 5 to 7 to the given filter. With Master off, the same conditions can be added to
// another filter without changing the report period or sending messages.
void TWIZObjekteAuswahl::AddSweepConditions(TZPFilter* Filter, const QString& WorkYear, bool Master)
{
    // 5. Planned and done sweep months.
    const struct
    {
        IMonateFrame* frame;
        const char* procedure;
    } months[] = {{FRKehrmonate, "((Select Kehrung FROM Get_Kehrung(O.Objekt, "},
                  {FRKehrMonateErledigt, "((Select Kehrung FROM Get_KehrungErledigt(O.Objekt, "}};
    for (const auto& m : months) {
        if (!m.frame) continue;
        const QString mask = m.frame->GetMonatsString();
        // The mask has one character for each month, and "_" matches any character in LIKE. Twelve
        // of them would exclude nothing but a missing or differently long text, so the condition
        // is left out.
        if (mask.isEmpty() || mask == QStringLiteral("____________")) continue;
        Filter->AddCondition(QString::fromLatin1(m.procedure) + WorkYear + QStringLiteral(")) LIKE ") +
                             queries::sqlQuoted(mask) + QStringLiteral(")"));
        // The first "T" in the mask sets the report's period: "__T_________" has it at position 2,
        // which makes March. If both frames contain one, the second frame decides, as it comes
        // later.
        if (const qsizetype first = mask.indexOf(QLatin1Char('T')); first >= 0 && first < 12)
            if (Master) SetMonthPeriod(int(first) + 1);
    }

    // 6. Number of sweeps.
    const QString anzahl = EDAnzahlKehrungen->text().trimmed();
    if (!anzahl.isEmpty() && objektInteger(anzahl)) {
        // For 3 sweeps in 2024 this gives ((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, 2024,
        // NULL)) = 3).
        Filter->AddCondition(QStringLiteral("((Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, ") +
                             WorkYear +
                             (CBAnzahlKehrungen->isChecked() ? QStringLiteral(", NULL)) <> ")
                                                             : QStringLiteral(", NULL)) = ")) +
                             QString::number(anzahl.toLongLong()) + QStringLiteral(")"));
        // The module learns the kind of comparison: 1 for equal, 2 for unequal, and 0 below when
        // the number is empty or invalid.
        if (Master) SendObjektSelection(6, CBAnzahlKehrungen->isChecked() ? 2 : 1);
    } else if (Master) {
        SendObjektSelection(6, 0);
    }

    // 7. Appointment month.
    if (const int idx = EDKehrtermin->GetItemIndex(); idx >= 0) {
        // Index 2 gives KTT.Monat=3. "Egal" has index 12 and so leaves the month open: the
        // appointment may then lie anywhere in the year.
        const QString m =
            idx + 1 == 13 ? QString() : QStringLiteral(" AND KTT.Monat=") + QString::number(idx + 1);
        // The field asks for objects without an appointment, so NOT EXISTS is the normal case, and
        // the "Nicht" box turns it into EXISTS.
        Filter->AddCondition(
            (CBKehrtermin->isChecked() ? QStringLiteral("(EXISTS (") : QStringLiteral("(NOT EXISTS (")) +
            QStringLiteral("SELECT * FROM Termin KTT WHERE KTT.Objekt=O.Objekt AND KTT.Jahr=") + WorkYear +
            m + QStringLiteral("))"));
    }
}

// Writes the pages into FLTMaster and the report's shared values. ApplySelection has emptied the
// master filter and opened its update bracket before the call. Conditions added by name exist
// once, while unnamed ones add up, so a second call without clearing would repeat them.
void TWIZObjekteAuswahl::BuildFilter()
{
    // 1. A new selection.
    SendObjektSelection(5, 0);
    const int kind = RGAuswahl->ItemIndex();
    // Only BuildRouteRange enters a route, so the name of an earlier selection has to be removed
    // here.
    ReportSelection().Route.clear();
    ReportSelection().Bereich = kind;
    // The sweep conditions go by the work year from the options. The year typed on the range page
    // goes to the module in step 20 and into the service filter.
    const QString workYear = QString::number(GetOptionInt(OPT_JAHR));
    TZPFilter* f = FLTMaster;

    // 2. The range.
    const QString von = EDVon->Text().trimmed();
    const QString bis = EDBis->Text().trimmed();
    switch (kind) {
    case 1:
        f->SetRangeCondition(QStringLiteral("O.Objekt"), von, bis);
        break;
    case 2:
        f->SetRangeCondition(QStringLiteral("O.Kunde"), von, bis);
        break;
    case 3:
        BuildRouteRange();
        break;
    case 4:
        f->SetRangeCondition(QStringLiteral("O.Kehrbuch"), von, bis);
        break;
    case 5:
        BuildAppointmentRange();
        break;
    case 6:
        f->SetRangeCondition(QStringLiteral("AO.Strasse"), von, bis);
        break;
    case 7:
        // Kinds 7 to 9 compare one value; RGAuswahlClick hides the second field for them.
        f->SetEqualCondition(QStringLiteral("AO.Gebiet"), von);
        break;
    case 8:
        f->SetEqualCondition(QStringLiteral("OO.Ort"), von);
        break;
    case 9:
        f->SetEqualCondition(QStringLiteral("O.Gemeindenr"), von);
        break;
    case 10: {
        // The pool is chosen by name but stored by ID. Membership is a separate table, so a
        // subselect is needed to find the pool's objects.
        const QVariant id =
            LookupValue(QStringLiteral("TAMaster"), QStringLiteral("BEZEICHNUNG"), von, QStringLiteral("ID"));
        if (!id.isNull() && objektInteger(id.toString()))
            f->AddNamedCondition(
                QStringLiteral("BEREICH_POOL"),
                QStringLiteral("EXISTS (SELECT * FROM PoolObjekt POBJ WHERE POBJ.Objekt=O.Objekt "
                               "AND POBJ.PoolID=") +
                    QString::number(id.toLongLong()) + QStringLiteral(")"));
        break;
    }
    default:
        // Kind 0 takes all objects and so adds no range condition.
        break;
    }

    // 3. Fire inspection.
    const QString fbJahr = EDFeuerbeschau->text().trimmed();
    // An empty field with "Nicht" ticked has a meaning of its own: not empty, so objects that have
    // some year entered. The kind of inspection below follows the same pattern.
    if (!fbJahr.isEmpty())
        f->SetEqualCondition(QStringLiteral("O.FBJAHR"), fbJahr, CBFBJahrNicht->isChecked());
    else if (CBFBJahrNicht->isChecked())
        f->AddCondition(QStringLiteral("O.FBJAHR IS NOT NULL"));
    const QString fbArt = EDFBArt->text().trimmed();
    if (!fbArt.isEmpty()) {
        // In SQL a comparison with NULL is not true, so "<>" alone would lose the objects without
        // an entry, although they do not have the excluded kind.
        if (CBFBArtNicht->isChecked())
            f->AddCondition(QStringLiteral("(O.FBART<>") + queries::sqlQuoted(fbArt) +
                            QStringLiteral(" OR O.FBART IS NULL)"));
        else
            f->SetEqualCondition(QStringLiteral("O.FBART"), fbArt);
    } else if (CBFBArtNicht->isChecked()) {
        f->AddCondition(QStringLiteral("O.FBART IS NOT NULL"));
    }

    // 4. Yes/no pairs; with both Kehrkunde or Jahresabschluss boxes ticked the "N" condition replaces
    // the "J" condition of the same name.
    const struct
    {
        QCheckBox* ja;
        QCheckBox* nein;
        const char* field;
    } pairs[] = {{CBKehrkarteJa, CBKehrkarteNein, "O.Kehrkarte"},
                 {CBKehrkundeJA, CBKehrkundeNEIN, "O.Kehrkunde"},
                 {CBDruckTermineJA, CBDruckTermineNEIN, "O.DruckTermine"},
                 {CBQuittierungJa, CBQuittierungNein, "O.Quittierung"},
                 {CBAbrechnenJa, CBAbrechnenNein, "O.Abrechnen"},
                 {CBJahresabschlussJa, CBJahresabschlussNein, "O.Jahresabschluss"}};
    for (const auto& p : pairs) {
        if (p.ja->isChecked()) f->SetEqualCondition(QString::fromLatin1(p.field), QStringLiteral("J"));
        if (p.nein->isChecked()) f->SetEqualCondition(QString::fromLatin1(p.field), QStringLiteral("N"));
    }
    // The flat rate is an amount, not a yes/no field: above 0 counts as present, 0 and NULL as
    // absent. CBBoolClick sees to it that the two boxes are not ticked together.
    if (CBPauschalbetragJa->isChecked()) f->AddCondition(QStringLiteral("(Pauschalbetrag>0)"));
    if (CBPauschalbetragNein->isChecked())
        f->AddCondition(QStringLiteral("(Pauschalbetrag=0 OR Pauschalbetrag IS NULL)"));

    // 5. to 7. Sweep months, number of sweeps, appointment month.
    AddSweepConditions(f, workYear, true);

    // 8. Firm.
    f->SetEqualCondition(QStringLiteral("O.Firma"), EDFirma->Text().trimmed(), CBFirma->isChecked());

    // 9. Employee.
    const QString employee = EDMitarbeiter->Text().trimmed();
    if (!employee.isEmpty()) {
        const int group = EDMitarbeiterGruppe->GetItemIndex();
        // In this combination BuildAppointmentRange has already applied the employee to the
        // appointments. A condition on the object's own columns would narrow the result further.
        if (!(kind == 5 && group == 4)) {
            const QString e = queries::sqlQuoted(employee);
            const bool nicht = CBMitarbeiter->isChecked();
            QString text;
            switch (group) {
            case 1:
                text = nicht ? QStringLiteral("(O.Mitarbeiter<>") + e + QStringLiteral(")")
                             : QStringLiteral("(O.Mitarbeiter=") + e + QStringLiteral(")");
                break;
            case 2:
                // The second and third employee may be missing. The NULL test keeps such objects
                // in the negated selection.
                text = nicht ? QStringLiteral("(O.Mitarbeiter2<>") + e +
                                   QStringLiteral(" OR O.Mitarbeiter2 IS NULL)")
                             : QStringLiteral("(O.Mitarbeiter2=") + e + QStringLiteral(")");
                break;
            case 3:
                text = nicht ? QStringLiteral("(O.Mitarbeiter3<>") + e +
                                   QStringLiteral(" OR O.Mitarbeiter3 IS NULL)")
                             : QStringLiteral("(O.Mitarbeiter3=") + e + QStringLiteral(")");
                break;
            default:
                // Without a certain route one match in three columns is enough, so the opposite
                // must exclude the employee from each of them: OR turns into AND.
                text = nicht ? QStringLiteral("(O.Mitarbeiter<>") + e +
                                   QStringLiteral(" and (O.Mitarbeiter2<>") + e +
                                   QStringLiteral(" OR O.Mitarbeiter2 IS NULL) and (O.Mitarbeiter3<>") + e +
                                   QStringLiteral(" OR O.Mitarbeiter3 IS NULL))")
                             : QStringLiteral("(O.Mitarbeiter=") + e + QStringLiteral(" or O.Mitarbeiter2=") +
                                   e + QStringLiteral(" or O.Mitarbeiter3=") + e + QStringLiteral(")");
                break;
            }
            f->AddNamedCondition(QStringLiteral("O.Mitarbeiter"), text);
        }
        // The report shows the full name found in the lookup data, while the sweep list below gets
        // the short name as typed. An unknown name leaves the report text empty.
        ReportSelection().Mitarbeiter =
            LookupValue(QStringLiteral("TAMitarbeiter"), QStringLiteral("BEZEICHNUNG"), employee,
                        QStringLiteral("TITELNAME"))
                .toString();
        ParaKehrliste().Mitarbeiter = employee;
    } else {
        // Both places keep their value between selections, so an empty field has to clear them.
        ReportSelection().Mitarbeiter.clear();
        ParaKehrliste().Mitarbeiter.clear();
    }

    // 10. Object type.
    if (const QString t = EDTyp->Text().trimmed(); !t.isEmpty())
        f->AddCondition(CBObjekttyp->isChecked()
                            ? QStringLiteral("(O.Objekttyp NOT LIKE ") + queries::sqlQuoted(t) +
                                  QStringLiteral(" OR O.Objekttyp IS NULL)")
                            : QStringLiteral("(O.Objekttyp LIKE ") + queries::sqlQuoted(t) +
                                  QStringLiteral(")"));

    // 11. Billing mode.
    if (const QString modus = EDModus->Text().trimmed().left(2).trimmed();
        !modus.isEmpty() && objektInteger(modus))
        f->SetEqualCondition(QStringLiteral("O.Modus"), modus, CBModus->isChecked());

    // 12. Price class; its "Nicht" box negates it.
    if (const QString klasse = EDPreisklasse->Text().trimmed(); !klasse.isEmpty()) {
        // The name is looked up because O.Preisklasse holds the ID. A name that is not found adds
        // no condition.
        const QVariant id = LookupValue(QStringLiteral("TAPreisklasse"), QStringLiteral("NAME"), klasse,
                                        QStringLiteral("ID"));
        if (!id.isNull())
            f->SetEqualCondition(QStringLiteral("O.Preisklasse"), id.toString(), CBPreisklasse->isChecked());
    }

    // 13. Search code.
    if (QString code = EDSuchCode->text(); !code.trimmed().isEmpty()) {
        // The first star, the first double blank and a leading blank each become "%". The text is
        // not trimmed beforehand, as blanks carry meaning here: " mai*" turns into " mai%" and
        // then into "%mai%", which finds "mai" in the middle too.
        if (const qsizetype star = code.indexOf(QLatin1Char('*')); star >= 0)
            code.replace(star, 1, QStringLiteral("%"));
        if (const qsizetype blanks = code.indexOf(QStringLiteral("  ")); blanks >= 0)
            code.replace(blanks, 2, QStringLiteral("%"));
        if (code.startsWith(QLatin1Char(' '))) code.replace(0, 1, QStringLiteral("%"));
        const QString q = queries::sqlQuoted(code);
        // Objects without a search code belong to the negated result and are added by the NULL
        // test, since NOT LIKE does not hold for them.
        f->AddNamedCondition(QStringLiteral("O.SUCHCODE"),
                             CBSuchcode->isChecked()
                                 ? QStringLiteral("(O.Suchcode IS NULL OR O.Suchcode NOT LIKE ") + q +
                                       QStringLiteral(")")
                                 : QStringLiteral("(O.Suchcode LIKE ") + q + QStringLiteral(")"));
    }

    // 14. Collective number.
    if (const QString s = EDSammelnr->text().trimmed(); !s.isEmpty())
        f->AddCondition(CBSammelnr->isChecked()
                            ? QStringLiteral("(O.Sammelnr NOT LIKE ") + queries::sqlQuoted(s) +
                                  QStringLiteral(" OR O.Sammelnr IS NULL)")
                            : QStringLiteral("(O.Sammelnr LIKE ") + queries::sqlQuoted(s) +
                                  QStringLiteral(")"));

    // 15. Payment type.
    if (const int art = objektZahlungsarten().indexOf(EDZahlungsart->Text().trimmed()); art >= 0)
        f->AddCondition(QStringLiteral("((SELECT Zahlungsart FROM Kunde WHERE Kunde.Nummer=O.Kunde)") +
                        (CBZahlungsart->isChecked() ? QStringLiteral("<>") : QStringLiteral("=")) +
                        QString::number(art) + QStringLiteral(")"));

    // 16. Invoice form.
    if (const int form = objektFormularItems().indexOf(EDRechFormular->Text().trimmed()); form >= 0) {
        // The position in the form list is compared as text, so "Spezial" gives '2'. Customers
        // without an entry count as not having the form.
        if (CBFormular->isChecked())
            f->AddNamedCondition(QStringLiteral("K.FORMULARART"),
                                 QStringLiteral("(K.FORMULARART IS NULL OR K.Formularart<>'") +
                                     QString::number(form) + QStringLiteral("')"));
        else
            f->SetEqualCondition(QStringLiteral("K.FORMULARART"), QString::number(form));
    }

    // 17. Mark colour.
    if (!ChosenKennfarbe.isNull()) {
        // The value goes through a number, so that only digits and a sign can reach the SQL text.
        const QString c = QString::number(ChosenKennfarbe.toLongLong());
        f->AddNamedCondition(QStringLiteral("KENNFARBE"),
                             CBFarbeNicht->isChecked()
                                 ? QStringLiteral("(Kennfarbe IS NULL OR Kennfarbe<>") + c +
                                       QStringLiteral(")")
                                 : QStringLiteral("(Kennfarbe=") + c + QStringLiteral(")"));
    }

    // 18. E-mail permissions.
    switch (CBEmail->checkState()) {
    case Qt::Checked:
        // 129 is 128 + 1, so the permission counts as given as soon as one of these two bits is
        // set.
        f->AddNamedCondition(QStringLiteral("EMAILPERMISSION"),
                             QStringLiteral("(bin_and(PK.EmailPermission, 129) > 0)"));
        break;
    case Qt::Unchecked:
        // The opposite needs both bits cleared, or no value at all: bin_and with NULL gives NULL,
        // which would not satisfy the comparison with 0.
        f->AddNamedCondition(
            QStringLiteral("EMAILPERMISSION"),
            QStringLiteral("(bin_and(PK.EmailPermission, 129)=0 OR PK.EmailPermission IS NULL)"));
        break;
    default:
        f->RemoveCondition(QStringLiteral("EMAILPERMISSION"));
        break;
    }
    switch (CBEmailTermin->checkState()) {
    case Qt::Checked:
        // The same test with 130, which is 128 + 2. The flag OB.kehrplanankunde decides whose
        // permission counts, the one in PK or the one in PO.
        f->AddNamedCondition(
            QStringLiteral("EMAILPERMISSIONTERMIN"),
            QStringLiteral(
                "(bin_and(IIF(OB.kehrplanankunde='J', PK.EmailPermission, PO.EmailPermission), 130) > 0)"));
        break;
    case Qt::Unchecked:
        // COALESCE turns a missing permission into 0 and so does the work of the separate NULL
        // test above.
        f->AddNamedCondition(
            QStringLiteral("EMAILPERMISSIONTERMIN"),
            QStringLiteral("(bin_and(COALESCE(IIF(OB.kehrplanankunde='J', PK.EmailPermission, "
                           "PO.EmailPermission), 0), 130) = 0)"));
        break;
    default:
        f->RemoveCondition(QStringLiteral("EMAILPERMISSIONTERMIN"));
        break;
    }

    // 19. Keywords.
    if (FRSelektion) f->AddCondition(FRSelektion->GetSelectionCondition());

    // 20. The module's own year condition.
    if (TMM* mm = TMM::instance())
        if (TWindowModule* module = GetDataModule())
            mm->SendTo(MSG_REPORT_SELECTION, QVariantList{QStringLiteral("JAHR"), EDBearbeitungsJahr->text()},
                       module, this);

    // 21. The sub-filters.
    BuildServiceFilter();
    // The sub-filters come last because they write shared values again: the month of the service
    // page replaces the one from the sweep masks, and the employee of a task replaces the one from
    // the object page.
    BuildTaskFilter();
    BuildFindingFilter();
}

// Builds the service conditions for two uses: on the module's detail data set and, through
// AddServiceCondition, as a condition of the master. The filter is inactive while it is being
// filled.
void TWIZObjekteAuswahl::BuildServiceFilter()
{
    TZPFilter* f = FLTLeistung;
    f->ClearConditions();
    f->SetActive(false);
    f->SetEqualCondition(QStringLiteral("JAHR"), BearbeitungsJahr());
    const int listentyp = RGListentyp->ItemIndex();
    // Type 1 lists parties and takes their own services. The higher types also take services
    // without a party, but only for master rows whose ParteiID is 0, the objects themselves. Type
    // 0 needs no such condition.
    if (listentyp == 1 || listentyp >= 2) {
        f->AddCondition(
            listentyp == 1
                ? QStringLiteral("(PL.ParteiId=:ParteiID)")
                : QStringLiteral(
                      "(PL.ParteiId=:ParteiID OR (PL.ParteiID IS NULL AND f_Absolut(:ParteiID)=0))"));
        // The party condition has to work even when the service page is not used, or the detail
        // rows would not fit the master row.
        if (!CBLeistung->isChecked()) f->SetActive(true);
    }
    // Without the service page the module is told so and the master gets no condition on services.
    if (!CBLeistung->isChecked()) {
        SendObjektSelection(1, 0);
        return;
    }
    SendObjektSelection(1, 1);
    f->SetEqualCondition(QStringLiteral("JAHR"), BearbeitungsJahr());

    int m = 0;
    // m stays 0 for "Egal" and for no choice at all; both mean the whole year below. "Egal" also
    // tells the sweep list to use no period.
    if (const int idx = EDMonat->GetItemIndex(); idx == 12) {
        ParaKehrliste().Datumsart = TParaKehrliste::daKeine;
    } else if (idx >= 0 && idx < 12) {
        m = idx + 1;
        SetMonthPeriod(m);
    }

    // A missing function counts as version -1, which leads to the older functions in the second
    // branch.
    const int udf = UdfVersion ? UdfVersion() : -1;
    // Newer databases count sweeps by letter within a span of months. With "Noch nicht erledigt"
    // and "Objektgebühr" ticked and March chosen under "Kehrung im", the condition is
    // (f_GetAnzahlKehrFarben(K.Kehrung, 'TO', 3, 3)>0). Without a month the span is 1 to 12.
    if (UseKehrFarben(udf, GetOptionStr(OPT_DB_VERSION))) {
        QString codes;
        const std::pair<QCheckBox*, char> letters[] = {{CBLT, 'T'}, {CBLV, 'V'}, {CBLS, 'S'},
                                                       {CBL2, '2'}, {CBLO, 'O'}, {CBLG, 'G'}};
        for (const auto& [box, letter] : letters)
            if (box->isChecked()) codes += QLatin1Char(letter);
        int from = 1, to = 12;
        if (m > 0) {
            if (CBMonat1->isChecked())
                from = to = m;
            else if (CBMonat2->isChecked())
                from = m, to = 12;
            else if (CBMonat3->isChecked())
                from = 1, to = m;
            else
                from = to = 0;
        }
        // With no month box ticked there is no condition, so the span 0 to 0 set above does not
        // reach the SQL.
        if (CBMonat1->isChecked() || CBMonat2->isChecked() || CBMonat3->isChecked())
            f->AddCondition(QStringLiteral("(f_GetAnzahlKehrFarben(K.Kehrung, ") + queries::sqlQuoted(codes) +
                            QStringLiteral(", ") + QString::number(from) + QStringLiteral(", ") +
                            QString::number(to) + QStringLiteral(")>0)"));
    } else {
        QString l = QStringLiteral("(");
        const std::pair<QCheckBox*, const char*> numbers[] = {{CBLT, "1,"}, {CBLV, "2,"}, {CBLS, "3,"},
                                                              {CBL2, "4,"}, {CBLO, "5,"}, {CBLG, "6,"}};
        for (const auto& [box, number] : numbers)
            if (box->isChecked()) l += QString::fromLatin1(number);
        // Removes the last comma: "(1,5," becomes "(1,5" and then "(1,5)". With no box ticked it
        // removes the opening bracket instead and leaves ")", which the test below recognises as
        // an empty list.
        l.chop(1);
        l += QStringLiteral(")");
        if (CBMonat1->isChecked()) {
            if (m > 0) {
                if (l != QStringLiteral(")"))
                    f->AddCondition(QStringLiteral("(f_KehrungImMonat(K.Kehrung,") + QString::number(m) +
                                    QStringLiteral(") IN ") + l + QStringLiteral(")"));
                // When finished services are wanted and open ones are not, the month must also
                // contain a sweep date.
                if (CBLS->isChecked() && !CBLT->isChecked())
                    f->AddCondition(QStringLiteral("(f_KehrdatumImMonat(K.Kehrtag,") + QString::number(m) +
                                    QStringLiteral(")<>'')"));
            } else {
                // Without a month it is enough that the service has at least one sweep in the
                // year.
                f->AddCondition(QStringLiteral("(f_GetAnzahlKehrungen(K.Kehrung)>0)"));
            }
        } else if (CBMonat2->isChecked()) {
            // With m = 0 the first month only has to be greater than 0, which holds for services
            // that have a scheduled month at all.
            f->AddCondition(QStringLiteral("(f_ErstesSchemaMonat(K.Kehrung)>") + QString::number(m) +
                            QStringLiteral(")"));
        } else if (CBMonat3->isChecked()) {
            // 13 stands in when no month is chosen, so that December, too, lies below the limit.
            // The second comparison excludes services without a scheduled month, for which the
            // function returns 0.
            const QString bis = QString::number(m == 0 ? 13 : m);
            f->AddCondition(QStringLiteral("((f_LetztesSchemaMonat(K.Kehrung)<") + bis +
                            QStringLiteral(") and (f_LetztesSchemaMonat(K.Kehrung)>0))"));
        }
    }

    // Tariff and GM ranges go in only as whole numbers.
    auto range = [&](const QString& field, TZPEdit* from, TZPEdit* to, QCheckBox* negate) {
        const QString a = from->text().trimmed(), b = to->text().trimmed();
        // An empty end is allowed and leaves the range open on that side. If one end is no number,
        // the user has seen the message and the whole range is left out.
        if ((a.isEmpty() || objektInteger(a)) && (b.isEmpty() || objektInteger(b)))
            f->SetRangeCondition(field, a, b, negate->isChecked());
    };
    range(QStringLiteral("K.TARIF"), EDVonTarif, EDBisTarif, CBTarif);
    f->SetEqualCondition(QStringLiteral("KATEGORIE"), EDKategorie->Text().trimmed(),
                         CBKategorie->isChecked());
    range(QStringLiteral("K.GM"), EDVonGM, EDBisGM, CBGM);

    const struct
    {
        TZPEdit* edit;
        QCheckBox* negate;
        const char* column;
    } likes[] = {{EDBrennstoff, CBBrennstoff, "K.Brennstoff"},
                 {EDErschwernis, CBErschwernis, "K.Erschwernis"},
                 {EDKBBezeichnung, CBBezeichnung, "PL.Bezeichnung"},
                 {EDListenText, CBZusatz, "PL.Text"}};
    // The text is used as a LIKE pattern without added wildcards, so "Öl" matches exactly that and
    // "%Öl%" also finds it within a longer text. The aliases K and PL must exist both in the
    // detail select and in the subselect of AddServiceCondition.
    for (const auto& like : likes) {
        const QString text = like.edit->text().trimmed();
        if (text.isEmpty()) continue;
        f->AddCondition(QStringLiteral("(") + QString::fromLatin1(like.column) +
                        (like.negate->isChecked() ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) +
                        queries::sqlQuoted(text) + QStringLiteral(")"));
    }

    f->SetEqualCondition(QStringLiteral("T.Mitarbeiter"), EDKehrungDurch->Text().trimmed());
    if (const QString route = EDSonderroute->Text().trimmed(); !route.isEmpty()) {
        const QVariant id = LookupValue(QStringLiteral("TARoute"), QStringLiteral("KURZBEZEICHNUNG"), route,
                                        QStringLiteral("ID"));
        if (!id.isNull()) f->SetEqualCondition(QStringLiteral("T.ROUTE"), id.toString());
    }
    // The list starts at 0 and the column at 1: "Hauptroute" is compared as 1 and "Sonderroute" as
    // 3.
    if (const int art = EDRoutenart->GetItemIndex(); art >= 0 && art < 3)
        f->SetEqualCondition(QStringLiteral("T.ROUTENINDEX"), QString::number(art + 1));

    // Asks whether the planned day is still empty in the month of the service's first sweep. The
    // name lets the condition be removed again without touching the others.
    if (CBPlantermin->isChecked())
        f->AddNamedCondition(
            QStringLiteral("PLANTERMIN"),
            QStringLiteral("((f_KehrdatumImMonat(K.Plantag, f_ErsteKehrung(K.Kehrung, 1,12))=''))"));
    else
        f->RemoveCondition(QStringLiteral("PLANTERMIN"));
    f->SetActive(true);
    AddServiceCondition();
}

void TWIZObjekteAuswahl::AddServiceCondition()
{
    // The detail data set gets :ParteiID from its master row. Inside the master's own select there
    // is no such parameter, so the column of the outer row takes its place.
    const QString text =
        replaceAnyCase(FilterText(*FLTLeistung), QStringLiteral(":ParteiID"), QStringLiteral("OB.ParteiID"));
    QString condition;
    // The join with Tarif is needed as soon as conditions exist, because they may refer to T. LEFT
    // JOIN keeps services whose tariff number has no entry there.
    const QString withTariff = QStringLiteral("EXISTS (SELECT PL.ID FROM Planleistung PL JOIN Kehrbuch K ON "
                                              "K.Planleistung=PL.ID LEFT JOIN Tarif T ON "
                                              "K.Tarif=T.TarifNr WHERE PL.Objekt=O.Objekt AND ");
    const QString plain = QStringLiteral("EXISTS (SELECT PL.ID FROM Planleistung PL JOIN Kehrbuch K ON "
                                         "K.Planleistung=PL.ID WHERE PL.Objekt=O.Objekt))");
    // The body closes one bracket more than it opens. The missing one comes from the "(" or "(NOT
    // " put in front of it below.
    const QString body = text.isEmpty() ? plain : withTariff + text + QStringLiteral("))");
    if (CBNurLeistung->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("LEISTUNG_VORHANDEN"), QStringLiteral("(") + body);
    else if (CBOhneLeistung->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("LEISTUNG_VORHANDEN"), QStringLiteral("(NOT ") + body);
}

// Works like BuildServiceFilter, for the tasks with alias A. Depending on the radio buttons it
// deals with due tasks, fixed appointments or finished ones.
void TWIZObjekteAuswahl::BuildTaskFilter()
{
    TZPFilter* f = FLTSonder;
    f->ClearConditions();
    f->SetActive(false);
    const int listentyp = RGListentyp->ItemIndex();
    if (listentyp >= 1) {
        f->AddCondition(
            listentyp == 1
                ? QStringLiteral("(A.ParteiId=:ParteiID)")
                : QStringLiteral(
                      "(A.ParteiId=:ParteiID OR (A.ParteiID IS NULL AND f_Absolut(:ParteiID)=0))"));
        // As with the services, the party condition applies to the detail rows even when the page
        // is not used.
        if (!CBSonder->isChecked()) f->SetActive(true);
    }
    if (!CBSonder->isChecked()) {
        SendObjektSelection(2, 0);
        return;
    }
    SendObjektSelection(2, 1);
    // The kind serves as index into the column tables below: 0 for due tasks, 1 for fixed
    // appointments, 2 for finished ones.
    const int kind = RBFixtermine->isChecked() ? 1 : RBDurchgefuehrte->isChecked() ? 2 : 0;
    if (const QString periode = EDSPeriode->text().trimmed();
        kind == 0 && !periode.isEmpty() && objektInteger(periode))
        f->SetEqualCondition(QStringLiteral("A.PERIODE"), QString::number(periode.toLongLong()));
    if (const QString e = EDSMitarbeiter->Text().trimmed(); !e.isEmpty()) {
        // Each kind keeps its employee in another column. AddTaskCondition translates these names
        // for the master's select, so a new column has to be entered there as well.
        static const char* const fields[] = {"A.MITARBEITER", "A.TERMINMITARBEITER", "A.DURCHGEFUEHRTVON"};
        f->SetEqualCondition(QString::fromLatin1(fields[kind]), e);
        ReportSelection().Mitarbeiter =
            LookupValue(QStringLiteral("TAMitarbeiter"), QStringLiteral("BEZEICHNUNG"), e,
                        QStringLiteral("TITELNAME"))
                .toString();
        // The employee of the task replaces the one from the object page for the report and the
        // sweep list.
        ParaKehrliste().Mitarbeiter = e;
    }
    if (CBSonderAbDat->isChecked() || CBSonderBisDat->isChecked()) {
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        const QDateTime from = CBSonderAbDat->isChecked() ? EDSonderAbDatum->Date().startOfDay()
                                                          : QDate(1800, 1, 1).startOfDay();
        // An end that is not ticked gets a distant date, so the range has two ends. The upper one
        // lies 0.999 of a day after midnight: 15.03.2024 becomes 15.03.2024 23:58:33.
        const QDateTime to = CBSonderBisDat->isChecked()
                                 ? EDSonderBisDatum->Date().startOfDay().addMSecs(qint64(0.999 * 86400000))
                                 : QDate(2500, 1, 1).startOfDay();
        static const char* const fields[] = {"A.FAELLIGBIS", "A.NAECHSTESDATUM", "A.DATUMDURCHFUEHRUNG"};
        f->SetRangeCondition(QString::fromLatin1(fields[kind]), from.toString(format), to.toString(format));
    }
    if (FRTermintypSonder) {
        if (const QString types = FRTermintypSonder->GetTermintypenIn(); !types.isEmpty())
            f->AddCondition(QStringLiteral("(A.Termintyp IN ") + types + QStringLiteral(")"));
        if (const QVariant status = FRTermintypSonder->GetStatus(); !status.isNull())
            f->SetEqualCondition(QStringLiteral("A.StatusID"), status.toString(),
                                 FRTermintypSonder->StatusNicht());
    }
    // isEnabledTo looks at the field itself up to the panel, without the panel's own state.
    // RBAufgabenClick disables the field for finished tasks, and then no description is compared.
    if (const QString name = EDSBezeichnung->Text().trimmed();
        EDSBezeichnung->isEnabledTo(PASonder) && !name.isEmpty())
        f->AddNamedCondition(QStringLiteral("BEZEICHNUNG"), QStringLiteral("(A.BEZEICHNUNG LIKE ") +
                                                                queries::sqlQuoted(name) +
                                                                QStringLiteral(")"));
    f->SetActive(true);
    AddTaskCondition();
}

// Turns the task conditions into a subselect of the master. The column names used for the detail
// data set are translated into those of the table that matches the radio buttons.
void TWIZObjekteAuswahl::AddTaskCondition()
{
    QString text = FilterText(*FLTSonder);
    // The pairs are applied one after the other to the same text, so their order matters:
    // A.NAECHSTESDATUM first becomes A.NAECHSTERTERMIN and then A.DATUM. DATUMDURCHFUEHRUNG
    // reaches DATUM in two steps as well. Swapping the pairs would leave the intermediate name in
    // the SQL.
    const std::pair<const char*, const char*> chain[] = {
        {":ParteiID", "OB.ParteiID"},       {"NAECHSTESDATUM", "NAECHSTERTERMIN"},
        {"NAECHSTERTERMIN", "DATUM"},       {"DATUMDURCHFUEHRUNG", "LETZTEDURCHFUEHRUNG"},
        {"LETZTEDURCHFUEHRUNG", "DATUM"},   {"TERMINMITARBEITER", "MITARBEITER"},
        {"DURCHGEFUEHRTVON", "MITARBEITER"}};
    for (const auto& [what, with] : chain)
        text = replaceAnyCase(text, QString::fromLatin1(what), QString::fromLatin1(with));
    QString select;
    if (RBFixtermine->isChecked())
        select = QStringLiteral("SELECT A.ID FROM Termin A WHERE A.Objekt=O.Objekt ");
    else if (RBDurchgefuehrte->isChecked())
        select = QStringLiteral("SELECT A.ID FROM TerminErledigt A WHERE A.Objekt=O.Objekt ");
    else
        select = QStringLiteral("SELECT A.ID FROM Aufgaben A WHERE A.Objekt=O.Objekt AND A.Termintyp<>1 ");
    // The three selects end within their WHERE part, so the conditions follow with AND; without
    // conditions a task of that kind is enough.
    if (!text.isEmpty()) select += QStringLiteral("AND ") + text + QStringLiteral(" ");
    // Both choices use the same name, so the master holds one task condition. With neither box
    // ticked there is none, and the tasks are filtered in the detail data set only.
    if (CBNurSonder->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("EVIDENZ_VORHANDEN"),
                                     QStringLiteral("(EXISTS (") + select + QStringLiteral("))"));
    else if (CBOhneSonder->isChecked())
        FLTMaster->AddNamedCondition(QStringLiteral("EVIDENZ_VORHANDEN"),
                                     QStringLiteral("(NOT EXISTS (") + select + QStringLiteral("))"));
}

// Collects the conditions on findings. Unlike services and tasks they are not tied to a party, so
// the list type plays no part and an unused page leaves the filter inactive.
void TWIZObjekteAuswahl::BuildFindingFilter()
{
    TZPFilter* f = FLTBefund;
    f->ClearConditions();
    f->SetActive(false);
    if (!CBBefund->isChecked()) {
        SendObjektSelection(4, 0);
        return;
    }
    SendObjektSelection(4, 1);
    if (CBBefundVon->isChecked() || CBBefundBis->isChecked()) {
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        const QDateTime from =
            CBBefundVon->isChecked() ? EDBefundVon->Date().startOfDay() : QDate(1800, 1, 1).startOfDay();
        // The bounds are made as in BuildTaskFilter: distant dates for an end that is not ticked
        // and 0.999 of a day for the last day.
        const QDateTime to = CBBefundBis->isChecked()
                                 ? EDBefundBis->Date().startOfDay().addMSecs(qint64(0.999 * 86400000))
                                 : QDate(2500, 1, 1).startOfDay();
        f->SetRangeCondition(QStringLiteral("DATUM"), from.toString(format), to.toString(format));
    }
    f->SetEqualCondition(QStringLiteral("BEF.ART"), EDBefundArt->Text().trimmed());
    if (const QString name = EDBefundName->Text().trimmed(); !name.isEmpty()) {
        // A name with "%" is a pattern and needs LIKE; without it the whole name has to match.
        // Both are stored for BEF.NAME, so one condition on the name is made.
        if (name.contains(QLatin1Char('%')))
            f->AddNamedCondition(QStringLiteral("BEF.NAME"), QStringLiteral("(BEF.NAME LIKE ") +
                                                                 queries::sqlQuoted(name) +
                                                                 QStringLiteral(")"));
        else
            f->SetEqualCondition(QStringLiteral("BEF.NAME"), name);
    }
    if (CBBefundZwischen->isChecked()) {
        const QString a = EDBefundVonNr->text().trimmed(), b = EDBefundBisNr->text().trimmed();
        // The rule is that of the service ranges: an empty end is open, and an end that is no
        // number drops the range after the message.
        if ((a.isEmpty() || objektInteger(a)) && (b.isEmpty() || objektInteger(b)))
            f->SetRangeCondition(QStringLiteral("BEF.NR"), a, b);
    }
    f->SetActive(true);
    AddFindingCondition();
}

void TWIZObjekteAuswahl::AddFindingCondition()
{
    // There is no choice for objects without findings. With the box off, the master is not
    // narrowed and the conditions apply to the detail rows alone.
    if (!CBNurBefund->isChecked()) return;
    // Without conditions the subselect must end before the AND, so an object with some finding is
    // enough.
    const QString text = FilterText(*FLTBefund);
    FLTMaster->AddNamedCondition(
        QStringLiteral("BEFUND_VORHANDEN"),
        text.isEmpty()
            ? QStringLiteral("(EXISTS (SELECT BEF.ID FROM Befund BEF WHERE BEF.Objekt=O.Objekt))")
            : QStringLiteral("(EXISTS (SELECT BEF.ID FROM Befund BEF WHERE BEF.Objekt=O.Objekt AND ") + text +
                  QStringLiteral("))"));
}

// Called by the base between ApplySelection and OpenSelection, as the parameters must be set
// before the data is opened. A module that takes no parameters is left alone.
void TWIZObjekteAuswahl::SetReportParams()
{
    auto* params = dynamic_cast<IReportParams*>(GetDataModule());
    if (!params) return;
    params->SetMasterParam(QStringLiteral("UhrzeitSort"), CBSortUhrzeit->isChecked());
    params->SetMasterParam(QStringLiteral("Listentyp"), RGListentyp->ItemIndex());
    // A year field that holds no number is passed on as 0.
    params->SetMasterParam(QStringLiteral("Jahr"), BearbeitungsJahr().toInt());
    // Adds the values asked for by AskSelectionParams after the three fixed parameters, under the
    // names it delivers.
    for (const auto& [name, value] : AskSelectionParams(this))
        params->SetMasterParam(name, value);
}

// Refills the shared pick list when the object type or the keyword entry gets the focus. The event
// is then handed to the base, which needs it for the Ctrl mouse message and decides whether it
// goes on.
bool TWIZObjekteAuswahl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == EDTyp->InnerEdit())
            EDTypEnter();
        else if (FRSelektion && watched == FRSelektion->EntryWidget())
            FRSelektionEDNeuEnter();
    }
    return TWIZAuswahl::eventFilter(watched, event);
}
