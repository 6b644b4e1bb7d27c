/*
 * Builds the controls of the list's filter pane and turns their states into SQL conditions on the
 * master query. Control changes lead to ApplyFilter, which closes the list, clears the old
 * conditions, lets the builder of the open page and then the object filter add theirs, sets the
 * query parameters and opens the list again. m_loading locks out nested runs, the builders report
 * unusable input through invalid(), and m_invalid is tested once they are through. A builder may
 * leave a step in m_detail, which runs after the master list is open and loads the matching detail
 * rows. Column names go through col(), so the select of the list has to be chosen before the
 * builders run.
 */
#include "customers/worklist/FrameObjektListeFilter.h"

#include "customers/worklist/ZeitraumKalender.h"

#include "customers/worklist/DatenObjektListe.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/core/TMM.h"
#include "shell/windows/FormColor.h"
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameSelektion.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringListModel>
#include <QToolBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// Shown by ApplyFilter for each std::exception caught during a load, so it also stands for a
// failed statement and not only for a wrongly typed value.
const QString kUngueltig = QStringLiteral(
    "Mindestens eine Filtereinstellung ist ungültig!\r\nBitte kontrollieren sie die Einstellungen und löschen sie "
    "ggf. den Filter!");

// A whole number as typed (blanks around it allowed), else empty.
QString wholeNumber(const QString& text)
{
    // The pattern takes neither sign nor decimal point: " 12 " gives "12", while "-3", "1.5" and
    // "12a" give an empty text. Callers can therefore put the result into a statement without
    // quotes, and they tell an empty box from a wrong entry by testing the typed text as well.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString t = text.trimmed();
    return digits.match(t).hasMatch() ? t : QString();
}

// Day first with dots, the form the date literals in the conditions use. It carries no time of
// day, so a caller that needs the whole last day must add something: FilterMobile compares with
// the start of the next day, FilterAllgemein writes its own text with a time.
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Creates the pages first and the object filter and selection panels last, although a filter run
// reads controls from both sides. For that reason m_loading stays set through the whole
// constructor: presets made after a control is connected do call ApplyFilter, but it returns at
// once.
TFRObjektListeFilter::TFRObjektListeFilter(TDMObjektListe* dm, QWidget* parent)
    : QWidget(parent)
    , DM(dm)
{
    setObjectName(QStringLiteral("FRObjektListeFilter"));
    // The presets set while building load nothing.
    m_loading = true;
    auto* layout = new QHBoxLayout(this);

    NavPanel = new QToolBox(this);
    NavPanel->setObjectName(QStringLiteral("NavPanel"));
    const auto page = [this](QWidget* w, const char* name, const QString& caption) {
        w->setObjectName(QString::fromLatin1(name));
        NavPanel->addItem(w, caption);
    };
    // The order of these calls fixes the page indexes. Section, SetParams, FilterObjekt and
    // ApplyFilter compare NavPanel->currentIndex() with the Page constants, so a page moved or
    // inserted here needs the same change in those constants.
    page(buildAllgemein(), "NavPanAllgemein", QStringLiteral("Allgemein"));
    page(buildTermin(), "NavPanTermin", QStringLiteral("Termine"));
    page(buildAufgaben(), "NavPanAufgaben", QStringLiteral("Aufgaben"));
    page(buildLeistung(), "NavPanLeistung", QStringLiteral("Leistungen"));
    page(buildKessel(), "NavPanKessel", QStringLiteral("Feuerstätten"));
    page(buildMessung(), "NavPanMessung", QStringLiteral("Messungen"));
    page(buildMangel(), "NavPanMangel", QStringLiteral("Mängel"));
    page(buildMobile(), "NavPanMobileVexa", QStringLiteral("MobileVexa"));
    page(buildFeuerbeschau(), "NavPanFeuerbeschau", QStringLiteral("Einteilung Feuerbeschau"));
    page(buildRoute(), "NavPanRoute", QStringLiteral("Routenplanung"));
    page(buildDiverses(), "NavPanDiverses", QStringLiteral("Diverse Listen"));
    // Connected after the pages are in, because the toolbox already changes its current page when
    // the first one is added.
    connect(NavPanel, &QToolBox::currentChanged, this, [this] { ApplyFilter(); });

    auto* right = new QVBoxLayout;
    RGListentyp = new QGroupBox(QStringLiteral("Listentyp "), this);
    RGListentyp->setObjectName(QStringLiteral("RGListentyp"));
    ListentypGruppe = new QButtonGroup(RGListentyp);
    auto* rg = new QGridLayout(RGListentyp);
    const QStringList typen{QStringLiteral("Nur Objekte"),          QStringLiteral("Nur Parteien"),
                            QStringLiteral("Objekte UND Parteien"), QStringLiteral("Partei, SONST Objekt"),
                            QStringLiteral("Alle mit KEHRKARTE"),   QStringLiteral("Nur Termine")};
    // The button id is the list type itself: Listentyp() returns it and it goes to the query as
    // the parameter LISTENTYP. Reordering the captions would change the meaning of every id, so a
    // new type belongs at the end.
    for (int i = 0; i < typen.size(); ++i) {
        auto* rb = new QRadioButton(typen.at(i), RGListentyp);
        ListentypGruppe->addButton(rb, i);
        rg->addWidget(rb, i, 0);
    }
    ListentypGruppe->button(0)->setChecked(true);
    // idClicked answers to clicks of the user only. Code that checks a button itself gets no
    // reload and has to call ApplyFilter when it wants one.
    connect(ListentypGruppe, &QButtonGroup::idClicked, this, [this] { ApplyFilter(); });
    right->addWidget(RGListentyp);
    right->addWidget(buildObjektfilter());
    right->addWidget(buildSelektion());
    right->addStretch();

    layout->addWidget(NavPanel, 1);
    layout->addLayout(right);
    // From here on the controls of both sides exist, and ApplyFilter may run.
    m_loading = false;
}

// The half-ticked state means "no restriction", ticked asks for the property and unticked for its
// absence. The preset is made before the box is connected, so it starts no load; a caller that
// sets another state afterwards does trigger ApplyFilter and relies on m_loading during
// construction.
QCheckBox* TFRObjektListeFilter::triState(QWidget* parent, const char* name, const QString& caption)
{
    auto* cb = new QCheckBox(caption, parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setTristate(true);
    cb->setCheckState(Qt::PartiallyChecked);
    connectReload(cb);
    return cb;
}

// Picks the signal by the kind of control. Line edits report when Enter is pressed or the box is
// left, so typing does not reload for each key, whereas an editable combo box such as EDModus
// reports every change of its text. A control of any other kind gets no connection, and nothing
// signals that.
void TFRObjektListeFilter::connectReload(QWidget* control)
{
    if (auto* cb = qobject_cast<QCheckBox*>(control))
        connect(cb, &QCheckBox::stateChanged, this, [this] { ApplyFilter(); });
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        connect(combo, &QComboBox::currentTextChanged, this, [this] { ApplyFilter(); });
    else if (auto* date = qobject_cast<QDateEdit*>(control))
        connect(date, &QDateEdit::dateChanged, this, [this] { ApplyFilter(); });
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        connect(edit, &QLineEdit::editingFinished, this, [this] { ApplyFilter(); });
}

void TFRObjektListeFilter::reloadOnDateLeft(QDateEdit* Box)
{
    // Leaving the box reloads only a date other than the one loaded last, not every step of typing.
    Box->setProperty("geladen", Box->date());
    connect(Box, &QDateEdit::editingFinished, this, [this, Box] {
        // editingFinished also comes when the box is left unchanged, and this comparison drops
        // that case. A date set by code neither reloads nor updates the property, so the next time
        // the box is left the new date counts as changed and is loaded.
        if (Box->date() == Box->property("geladen").toDate()) return;
        Box->setProperty("geladen", Box->date());
        ApplyFilter();
    });
}

void TFRObjektListeFilter::SetPickList(QLineEdit* Edit, const QStringList& Values)
{
    // A list filled again (the module bound anew) replaces the entries and keeps the one list button.
    if (auto* model =
            Edit->completer() ? qobject_cast<QStringListModel*>(Edit->completer()->model()) : nullptr) {
        model->setStringList(Values);
        return;
    }
    // The completer is a child of the line edit and lives as long as it does, which the handlers
    // below need because they capture both pointers. It offers entries that begin with the typed
    // text, whatever the case.
    auto* completer = new QCompleter(Values, Edit);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchStartsWith);
    completer->setMaxVisibleItems(19);
    Edit->setCompleter(completer);
    QAction* liste =
        Edit->addAction(QIcon::fromTheme(QStringLiteral("go-down")), QLineEdit::TrailingPosition);
    liste->setObjectName(QStringLiteral("Liste"));
    liste->setToolTip(QStringLiteral("Auswahlliste"));
    // The arrow shows the whole list, whatever is typed.
    connect(liste, &QAction::triggered, Edit, [completer] {
        // The mode is switched for this one popup and set back right after complete(). Left
        // unfiltered, the popup would list all entries during later typing too.
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        completer->complete();
        completer->setCompletionMode(QCompleter::PopupCompletion);
    });
    // Picking an entry from the popup is not the end of editing for the line edit. Sending the
    // signal by hand makes the handler from connectReload run, so the choice loads the list
    // without Enter.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), Edit,
            [Edit](const QString&) { emit Edit->editingFinished(); });
}

// Collects the distinct non-empty values of one field in the order of the data set. A Typ of 0 or
// more keeps only rows whose TYP has that value; a negative one takes every row and then needs no
// TYP field. The data set is opened when necessary and stays open, standing behind its last row. A
// null data set gives an empty list, and a failure halfway gives what was read until then.
QStringList TFRObjektListeFilter::pickValues(TZPDataSet* DataSet, const char* Field, int Typ)
{
    QStringList values;
    if (!DataSet) return values;
    try {
        if (!DataSet->Active()) DataSet->Open();
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
            if (Typ >= 0 && DataSet->FieldByName(QStringLiteral("TYP"))->AsInteger() != Typ) continue;
            const QString value = DataSet->FieldByName(QString::fromLatin1(Field))->AsString();
            if (!value.isEmpty() && !values.contains(value)) values << value;
        }
    } catch (const std::exception&) {
        // Without the list the box still takes typed text.
    }
    return values;
}

// The first entry is empty and has no key, so index 0 means "no choice". The builders test for an
// index above 0 and a key that is not null before they use it. The key travels as item data beside
// the shown text, and that key goes into the condition.
void TFRObjektListeFilter::fillLookup(QComboBox* Box, TZPDataSet* DataSet, const char* Text, const char* Key)
{
    Box->addItem(QString());
    if (!DataSet) return;
    try {
        if (!DataSet->Active()) DataSet->Open();
        for (DataSet->First(); !DataSet->Eof(); DataSet->Next())
            Box->addItem(DataSet->FieldByName(QString::fromLatin1(Text))->AsString(),
                         DataSet->FieldByName(QString::fromLatin1(Key))->Value());
    } catch (const std::exception&) {
        // Without the list the filter offers no choice there.
    }
}

// The controls here are read back by FilterAllgemein. Where a combo box is evaluated by index or
// by its leading characters, its entries and that method have to be changed together.
QWidget* TFRObjektListeFilter::buildAllgemein()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    const auto named = [](QWidget* c, const char* name) {
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    // named hands back the widget it was given as a QWidget pointer, so the cast merely restores
    // the type created in the same expression.
    EDFirma = static_cast<QLineEdit*>(named(new QLineEdit(w), "EDFirma"));
    connectReload(EDFirma);
    form->addRow(QStringLiteral("Firma:"), EDFirma);

    QStringList mitarbeiter;
    if (DM) DM->FillMitarbeiter(mitarbeiter);
    EDMitarbeiter = static_cast<QComboBox*>(named(new QComboBox(w), "EDMitarbeiter"));
    EDMitarbeiter->addItem(QString());
    EDMitarbeiter->addItems(mitarbeiter);
    EDMitarbeiterGruppe = static_cast<QComboBox*>(named(new QComboBox(w), "EDMitarbeiterGruppe"));
    EDMitarbeiterGruppe->setEditable(true);
    // The position in this list is the group number that mitarbeiter() takes: 0 searches all three
    // employee columns, 1 to 3 just one of them. The box can be edited, and a text outside the
    // list gives index -1, for which mitarbeiter() adds no condition.
    EDMitarbeiterGruppe->addItems({QStringLiteral("Alle"), QStringLiteral("Hauptroute"), QStringLiteral("Nebenroute"),
                                   QStringLiteral("Sonderroute")});
    EDMitarbeiterGruppe->setVisible(false);
    // A handler of its own instead of connectReload, because the group box has to follow the
    // choice: without an employee it is hidden and its text has no effect.
    connect(EDMitarbeiter, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        EDMitarbeiterGruppe->setVisible(!t.isEmpty());
        ApplyFilter();
    });
    connectReload(EDMitarbeiterGruppe);
    form->addRow(QStringLiteral("Mitarbeiter:"), EDMitarbeiter);
    form->addRow(QString(), EDMitarbeiterGruppe);

    CBKehrkunde = triState(w, "CBKehrkunde", QStringLiteral("Kehrkunden"));
    CBKehrkarte = triState(w, "CBKehrkarte", QStringLiteral("Kehrkarte"));
    CBAbrechnen = triState(w, "CBAbrechnen", QStringLiteral("Abrechnen"));
    CBQuittiert = triState(w, "CBQuittiert", QStringLiteral("Kehrbestätigung"));
    CBJahresabschluss = triState(w, "CBJahresabschluss", QStringLiteral("Jahresabschluss"));
    CBAliquot = triState(w, "CBAliquot", QStringLiteral("Aliquot"));
    CBKehrplan = triState(w, "CBKehrplan", QStringLiteral("Kehrplan an K."));
    CBPauschale = triState(w, "CBPauschale", QStringLiteral("Pauschale"));
    CBEMail = triState(w, "CBEMail", QStringLiteral("Email (Objekt)"));
    CBEmailRech = triState(w, "CBEmailRech", QStringLiteral("Emailrechnung"));
    CBDetailliert = triState(w, "CBDetailliert", QStringLiteral("Detailliert"));
    CBDruckRechnung = triState(w, "CBDruckRechnung", QStringLiteral("Rechnungsdruck"));
    for (QCheckBox* cb : {CBKehrkunde, CBKehrkarte, CBAbrechnen, CBQuittiert, CBJahresabschluss, CBAliquot, CBKehrplan,
                          CBPauschale, CBEMail, CBEmailRech, CBDetailliert, CBDruckRechnung})
        form->addRow(cb);

    EDModus = static_cast<QComboBox*>(named(new QComboBox(w), "EDModus"));
    EDModus->setEditable(true);
    // FilterAllgemein reads the first two characters as the number, so an entry must begin with
    // it, and the number may have two digits at most.
    EDModus->addItems({QString(), QStringLiteral("1 - Monatlich"), QStringLiteral("2 - Alle 2 Monate"),
                       QStringLiteral("3 - Vierteljährlich"), QStringLiteral("4 - Alle 4 Monate"),
                       QStringLiteral("6 - Halbjährlich"), QStringLiteral("12 - Jährlich")});
    connectReload(EDModus);
    form->addRow(QStringLiteral("Abrech.Mod: "), EDModus);
    EDZahlungsart = static_cast<QComboBox*>(named(new QComboBox(w), "EDZahlungsart"));
    // The index less one is the payment kind compared in the database: "Erlagschein" is 0,
    // "Bankeinzug" 1 and "Bar" 2. The empty first entry comes out as -1 and stands for no
    // restriction.
    EDZahlungsart->addItems(
        {QString(), QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"), QStringLiteral("Bar")});
    connectReload(EDZahlungsart);
    form->addRow(QStringLiteral("Zahlungsart: "), EDZahlungsart);
    FRKehrmonate = new TFRMonate(w);
    FRKehrmonate->setObjectName(QStringLiteral("FRKehrmonate"));
    FRKehrmonateErledigt = new TFRMonate(w);
    FRKehrmonateErledigt->setObjectName(QStringLiteral("FRKehrmonateErledigt"));
    for (TFRMonate* m : {FRKehrmonate, FRKehrmonateErledigt})
        connect(m, &TFRMonate::Changed, this, [this] { ApplyFilter(); });
    form->addRow(QStringLiteral("Geplante Kehrg.:"), FRKehrmonate);
    form->addRow(QStringLiteral("Erledigte Kehrg.:"), FRKehrmonateErledigt);

    // The working year of the module sets the start of the period. Without a module the current
    // year is taken, so the page can be built on its own.
    const int jahr = DM ? DM->Arbeitsjahr() : QDate::currentDate().year();
    form->addRow(new QLabel(QStringLiteral("Letzte Änderung zwischen"), w));
    CBOVon = static_cast<QCheckBox*>(named(new QCheckBox(w), "CBOVon"));
    EDOChangeVon = static_cast<QDateEdit*>(named(new QDateEdit(QDate(jahr, 1, 1), w), "EDOChangeVon"));
    CBOBis = static_cast<QCheckBox*>(named(new QCheckBox(w), "CBOBis"));
    EDOChangeBis = static_cast<QDateEdit*>(named(new QDateEdit(QDate::currentDate(), w), "EDOChangeBis"));
    // The dates have their presets from the start but restrict nothing until the box beside them
    // is ticked. Changing a date while its box is empty still reloads the list, with the same
    // result.
    for (QWidget* c : {static_cast<QWidget*>(CBOVon), static_cast<QWidget*>(EDOChangeVon),
                       static_cast<QWidget*>(CBOBis), static_cast<QWidget*>(EDOChangeBis)})
        connectReload(c);
    auto* von = new QHBoxLayout;
    von->addWidget(CBOVon);
    von->addWidget(EDOChangeVon);
    auto* bis = new QHBoxLayout;
    bis->addWidget(CBOBis);
    bis->addWidget(EDOChangeBis);
    form->addRow(von);
    form->addRow(bis);
    return w;
}

// The period on this page has three views: this calendar, the two date boxes and the calendar of
// the mobile page. All of them report to zeitraumGewaehlt, which passes a new period on to the
// others and loads once.
QWidget* TFRObjektListeFilter::buildTermin()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    QStringList mitarbeiter;
    if (DM) DM->FillMitarbeiter(mitarbeiter);
    EDTMitarbeiter = new QComboBox(w);
    EDTMitarbeiter->setObjectName(QStringLiteral("EDTMitarbeiter"));
    EDTMitarbeiter->addItem(QString());
    EDTMitarbeiter->addItems(mitarbeiter);
    connectReload(EDTMitarbeiter);
    form->addRow(QStringLiteral("Mitarbeiter:"), EDTMitarbeiter);
    // The period is chosen in the calendar or, after "Von-Bis-Datum eingeben", typed into two date
    // boxes; both show the one period, which the mobile changes page shares.
    EDTZeitraum = new TZeitraumKalender(w);
    EDTZeitraum->setObjectName(QStringLiteral("EDTZeitraum"));
    connect(EDTZeitraum, &TZeitraumKalender::ZeitraumChanged, this, &TFRObjektListeFilter::zeitraumGewaehlt);
    EDTVonDatum = new QDateEdit(QDate::currentDate(), w);
    EDTVonDatum->setObjectName(QStringLiteral("EDTVonDatum"));
    EDTBisDatum = new QDateEdit(QDate::currentDate(), w);
    EDTBisDatum->setObjectName(QStringLiteral("EDTBisDatum"));
    // A from date after the to date moves the to date along; the period holds at most 31 days.
    connect(EDTVonDatum, &QDateEdit::dateChanged, this, [this](const QDate& von) {
        // 30 days between the ends make 31 days with both counted. From 10.03. with a to date of
        // 20.04. are 41 days, so the to date becomes 09.04.; a from date of 25.04. would pull the
        // to date to 25.04. as well.
        if (von > EDTBisDatum->date() || von.daysTo(EDTBisDatum->date()) > 30) {
            // Without the blocker the handler of the to date would run in the middle of this one
            // and report the period a second time.
            const QSignalBlocker block(EDTBisDatum);
            EDTBisDatum->setDate(von > EDTBisDatum->date() ? von : von.addDays(30));
        }
        zeitraumGewaehlt(von, EDTBisDatum->date());
    });
    connect(EDTBisDatum, &QDateEdit::dateChanged, this, [this](const QDate& bis) {
        // The mirror of the from date's rule: the box just changed keeps its value and the other
        // one gives way. A to date of 20.04. with a from date of 10.03. moves the from date to
        // 21.03.
        if (bis < EDTVonDatum->date() || EDTVonDatum->date().daysTo(bis) > 30) {
            const QSignalBlocker block(EDTVonDatum);
            EDTVonDatum->setDate(bis < EDTVonDatum->date() ? bis : bis.addDays(-30));
        }
        zeitraumGewaehlt(EDTVonDatum->date(), bis);
    });
    auto* daten = new QWidget(w);
    auto* df = new QFormLayout(daten);
    df->setContentsMargins(0, 0, 0, 0);
    df->addRow(QStringLiteral("Von Datum:"), EDTVonDatum);
    df->addRow(QStringLiteral("Bis Datum:"), EDTBisDatum);
    EDTZeitraumArt = new QStackedWidget(w);
    EDTZeitraumArt->setObjectName(QStringLiteral("EDTZeitraumArt"));
    EDTZeitraumArt->addWidget(EDTZeitraum);
    EDTZeitraumArt->addWidget(daten);
    BtnVonBisDatum = new QPushButton(QStringLiteral("Von-Bis-Datum eingeben"), w);
    BtnVonBisDatum->setObjectName(QStringLiteral("BtnVonBisDatum"));
    // Page 0 holds the calendar, page 1 the two date boxes. Both views already show the same
    // period, so switching between them needs no load.
    connect(BtnVonBisDatum, &QPushButton::clicked, this,
            [this] { EDTZeitraumArt->setCurrentIndex(EDTZeitraumArt->currentIndex() == 0 ? 1 : 0); });
    form->addRow(new QLabel(QStringLiteral("Zeitraum der Tagesliste"), w));
    form->addRow(EDTZeitraumArt);
    form->addRow(BtnVonBisDatum);
    auto* typ = new QGroupBox(QStringLiteral("Termintyp "), w);
    typ->setObjectName(QStringLiteral("GBTermintyp"));
    auto* tv = new QVBoxLayout(typ);
    FRTermintypTag = new TFRTermintyp(typ);
    FRTermintypTag->setObjectName(QStringLiteral("FRTermintypTag"));
    // the navigation pane is narrow: the frame's parts stand one under the other
    FRTermintypTag->StackParts();
    tv->addWidget(FRTermintypTag);
    connect(FRTermintypTag, &TFRTermintyp::Changed, this, [this] { ApplyFilter(); });
    form->addRow(typ);
    return w;
}

// Typing in one of the two boxes can tick its restriction by itself. textEdited is used because it
// reports typing only; text set by code leaves the ticks as they are.
QWidget* TFRObjektListeFilter::buildFeuerbeschau()
{
    auto* w = new QWidget;
    auto* grid = new QFormLayout(w);
    const auto box = [&](const char* name, const QString& caption) {
        auto* cb = new QCheckBox(caption, w);
        cb->setObjectName(QString::fromLatin1(name));
        connectReload(cb);
        return cb;
    };
    CBFBAnzJahr = box("CBFBAnzJahr", QStringLiteral("Einschränken auf Jahr:"));
    EDFBJahr = new QLineEdit(w);
    EDFBJahr->setObjectName(QStringLiteral("EDFBJahr"));
    CBJahrNicht = box("CBJahrNicht", QStringLiteral("Nicht"));
    CBFBArt = box("CBFBArt", QStringLiteral("Einschränken auf Art:"));
    EDFBArt = new QLineEdit(w);
    EDFBArt->setObjectName(QStringLiteral("EDFBArt"));
    CBArtNicht = box("CBArtNicht", QStringLiteral("Nicht"));
    // One to three digits of a year are a year still being typed: the fourth switches the restriction on.
    connect(EDFBJahr, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Typing "2025" does nothing for the first three digits. The fourth ticks the box, whose
        // own signal loads the list, and the return then avoids a second load. With the box
        // already ticked the fourth digit falls through to ApplyFilter, and so does emptying the
        // text, which asks for objects without a year.
        if (t.size() < 4 && !t.isEmpty()) return;
        if (t.size() >= 4 && !CBFBAnzJahr->isChecked()) {
            CBFBAnzJahr->setChecked(true); // reloads
            return;
        }
        ApplyFilter();
    });
    connect(EDFBArt, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A kind has no fixed length, so the first character is enough to switch the restriction
        // on. As with the year, the tick loads the list and the method returns before loading it
        // again.
        if (!t.isEmpty() && !CBFBArt->isChecked()) {
            CBFBArt->setChecked(true);
            return;
        }
        ApplyFilter();
    });
    auto* jahr = new QHBoxLayout;
    jahr->addWidget(CBFBAnzJahr);
    jahr->addWidget(EDFBJahr);
    jahr->addWidget(CBJahrNicht);
    auto* art = new QHBoxLayout;
    art->addWidget(CBFBArt);
    art->addWidget(EDFBArt);
    art->addWidget(CBArtNicht);
    grid->addRow(jahr);
    grid->addRow(art);
    return w;
}

// The controls here feed LeistungSubquery, apart from firm and employee, which restrict the object
// itself, and CBLOhne, which reverses the search.
QWidget* TFRObjektListeFilter::buildLeistung()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    const auto edit = [&](const char* name, const QString& caption, const QString& hint = QString()) {
        auto* e = new QLineEdit(w);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        connectReload(e);
        form->addRow(caption, e);
        return e;
    };
    EDLFirma = edit("EDLFirma", QStringLiteral("Firma:"));
    QStringList mitarbeiter;
    if (DM) DM->FillMitarbeiter(mitarbeiter);
    EDLMitarbeiter = new QComboBox(w);
    EDLMitarbeiter->setObjectName(QStringLiteral("EDLMitarbeiter"));
    EDLMitarbeiter->addItem(QString());
    EDLMitarbeiter->addItems(mitarbeiter);
    connectReload(EDLMitarbeiter);
    form->addRow(QStringLiteral("Mitarbeiter:"), EDLMitarbeiter);
    FRLMonate = new TFRMonate(w);
    FRLMonate->setObjectName(QStringLiteral("FRLMonate"));
    connect(FRLMonate, &TFRMonate::Changed, this, [this] { ApplyFilter(); });
    form->addRow(QStringLiteral("Geplante Kehrmonate:"), FRLMonate);
    EDKategorie = edit("EDKategorie", QStringLiteral("Tarifkategorie:"));
    if (DM) SetPickList(EDKategorie, pickValues(DM->TAEingabe, "WERT", 40));
    EDRoutenart = new QComboBox(w);
    EDRoutenart->setObjectName(QStringLiteral("EDRoutenart"));
    // The index is compared with T.Routenindex in LeistungSubquery, so "Hauptroute" has to stay at
    // 1, "Nebenroute" at 2 and "Sonderroute" at 3.
    EDRoutenart->addItems({QString(), QStringLiteral("Hauptroute"), QStringLiteral("Nebenroute"),
                           QStringLiteral("Sonderroute")});
    connectReload(EDRoutenart);
    form->addRow(QStringLiteral("Routenart:"), EDRoutenart);
    EDVonTarif = edit("EDVonTarif", QStringLiteral("Von - Bis Tarifnummer: "));
    EDBisTarif = edit("EDBisTarif", QString());
    // Typing a from number copies it into the to box.
    connect(EDVonTarif, &QLineEdit::textEdited, EDBisTarif, &QLineEdit::setText);
    EDLVonGM = edit("EDLVonGM", QStringLiteral("Von - Bis GM/kW:"));
    EDLBisGM = edit("EDLBisGM", QString());
    EDJahresrhytmus = edit("EDJahresrhytmus", QStringLiteral("Alle x Jahre:"));
    EDLBrennstoff = edit("EDLBrennstoff", QStringLiteral("Brennstoff:"));
    EDLErschwernis = edit("EDLErschwernis", QStringLiteral("Erschw.:"));
    EDLBezeichnung = edit("EDLBezeichnung", QStringLiteral("Bezeichnung:"));
    EDLAnzahl = edit("EDLAnzahl", QStringLiteral("Anzahl Kehrungen:"), QStringLiteral("Anzahl Kehrungen (zB: 1 oder 4-5)"));
    CBLOhne = new QCheckBox(QStringLiteral("Nur Objekte OHNE entspr. Leistung"), w);
    CBLOhne->setObjectName(QStringLiteral("CBLOhne"));
    connectReload(CBLOhne);
    form->addRow(CBLOhne);
    return w;
}

// Unlike the tri-state boxes of other pages, the first five start ticked, so the page opens with
// open, objected defects found in inspections whose deadline has expired.
QWidget* TFRObjektListeFilter::buildMangel()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    const auto ticked = [&](const char* name, const QString& caption) {
        QCheckBox* cb = triState(w, name, caption);
        // The box is connected by now, so this change calls ApplyFilter; m_loading, still set by
        // the constructor, makes that call return.
        cb->setCheckState(Qt::Checked);
        form->addRow(cb);
        return cb;
    };
    CBMFeuerbeschau = ticked("CBMFeuerbeschau", QStringLiteral("Nur Überprüfungen"));
    CBMOffen = ticked("CBMOffen", QStringLiteral("Offene Mängel"));
    CBMBeanstandung = ticked("CBMBeanstandung", QStringLiteral("Beanstandung"));
    CBMFrist = ticked("CBMFrist", QStringLiteral("Nur Mängel mit Frist"));
    CBMFristabgelaufen = ticked("CBMFristabgelaufen", QStringLiteral("abgelaufen"));
    // The expired box has a meaning only together with a deadline: FilterMangel looks at it solely
    // while CBMFrist is ticked, and it is hidden in the other two states.
    connect(CBMFrist, &QCheckBox::stateChanged, this,
            [this] { CBMFristabgelaufen->setVisible(CBMFrist->checkState() == Qt::Checked); });
    // The preset doubles as "no restriction", since FilterMangel adds a condition only for a later
    // date.
    EDMAbDatum = new QDateEdit(QDate(1950, 1, 1), w);
    EDMAbDatum->setObjectName(QStringLiteral("EDMAbDatum"));
    EDMAbDatum->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    connectReload(EDMAbDatum);
    form->addRow(QStringLiteral("Ab Datum:"), EDMAbDatum);
    auto* status = new QGroupBox(QStringLiteral("Mängelstatus "), w);
    auto* sv = new QVBoxLayout(status);
    const QStringList namen{QStringLiteral("Mangelhinweis"),           QStringLiteral("Aufgenommen"),
                            QStringLiteral("Kontrolle negativ"),       QStringLiteral("Mängelmeldung an Kunden"),
                            QStringLiteral("Mängelmeldung an Gemeinde"), QStringLiteral("Behebung gemeldet"),
                            QStringLiteral("Behoben")};
    // The position in CBMStatus is the status number written into the IN list, so the captions
    // must keep the order of the stored values: "Mangelhinweis" is 0 and "Behoben" is 6.
    for (int i = 0; i < namen.size(); ++i) {
        auto* cb = new QCheckBox(namen.at(i), status);
        cb->setObjectName(QStringLiteral("CBMStatus%1").arg(i));
        connectReload(cb);
        sv->addWidget(cb);
        CBMStatus << cb;
    }
    form->addRow(status);
    const auto edit = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(w);
        e->setObjectName(QString::fromLatin1(name));
        connectReload(e);
        form->addRow(caption, e);
        return e;
    };
    EDMKatalog = edit("EDMKatalog", QStringLiteral("Mangel:"));
    EDMGruppe = edit("EDMGruppe", QStringLiteral("Mängelgruppen:"));
    if (DM) {
        SetPickList(EDMKatalog, pickValues(DM->TAMangelKatalog, "NUMMER"));
        SetPickList(EDMGruppe, pickValues(DM->TAMangelgruppe, "BEZ"));
    }
    CBMangelBefund = triState(w, "CBMangelBefund", QStringLiteral("Befund"));
    CBMangelFB = triState(w, "CBMangelFB", QStringLiteral("Feuerbeschau"));
    CBMangelGefahr = triState(w, "CBMangelGefahr", QStringLiteral("Gefahr in Verzug"));
    form->addRow(CBMangelBefund);
    form->addRow(CBMangelFB);
    form->addRow(CBMangelGefahr);
    EDMFirma = edit("EDMFirma", QStringLiteral("Firma:"));
    return w;
}

QWidget* TFRObjektListeFilter::buildMobile()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    form->addRow(new QLabel(QStringLiteral("Zeitraum der Änderungen"), w));
    EDMZeitraum = new TZeitraumKalender(w);
    EDMZeitraum->setObjectName(QStringLiteral("EDMZeitraum"));
    connect(EDMZeitraum, &TZeitraumKalender::ZeitraumChanged, this, &TFRObjektListeFilter::zeitraumGewaehlt);
    form->addRow(EDMZeitraum);
    EDUser = new QComboBox(w);
    EDUser->setObjectName(QStringLiteral("EDUser"));
    EDUser->addItem(QString());
    // The null entry pairs with the empty first entry of the combo box. FilterMobile reads
    // UserRanges with the index of EDUser, so both lists have to stay in step.
    UserRanges << QVariant();
    if (DM) {
        QStringList users;
        DM->FillAnwender(users, UserRanges);
        EDUser->addItems(users);
    }
    connectReload(EDUser);
    form->addRow(QStringLiteral("Nur Änderungen von:"), EDUser);
    auto* group = new QButtonGroup(w);
    RBMAlle = new QRadioButton(QStringLiteral("Alle Änderungen"), w);
    RBMNichtQuittiert = new QRadioButton(QStringLiteral("Nicht quittierte Änderungen"), w);
    RBMAuchQuittiert = new QRadioButton(QStringLiteral("Auch bereits quittierte Änderungen"), w);
    RBMAlle->setObjectName(QStringLiteral("RBMAlle"));
    RBMNichtQuittiert->setObjectName(QStringLiteral("RBMNichtQuittiert"));
    RBMAuchQuittiert->setObjectName(QStringLiteral("RBMAuchQuittiert"));
    for (QRadioButton* rb : {RBMAlle, RBMNichtQuittiert, RBMAuchQuittiert}) {
        group->addButton(rb);
        form->addRow(rb);
    }
    RBMNichtQuittiert->setChecked(true);
    // buttonClicked comes from the user only, so the preset above and a selection made by code do
    // not load.
    connect(group, &QButtonGroup::buttonClicked, this, [this] { ApplyFilter(); });
    return w;
}

// Builds the transfer-state choice for the appliance page and the measurement page. The two differ
// in the entry with id 5, and the ids are what FilterKessel and FilterMessung switch on; id 0 adds
// no condition.
QButtonGroup* TFRObjektListeFilter::hdbGroup(QWidget* parent, QFormLayout* form, bool keinBer)
{
    auto* box = new QGroupBox(QStringLiteral("Übertragungsstatus HDB "), parent);
    auto* v = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    const QStringList texte{QStringLiteral("Keine Auswahl"),      QStringLiteral("Nicht übertragen"),
                            QStringLiteral("Vorbereitet"),        QStringLiteral("Korrekt übertragen"),
                            QStringLiteral("GIS fehlt"),          QStringLiteral("Kein Ber."),
                            QStringLiteral("Fehler bei der Übertragung")};
    // The colours of the transfer states as the appliance window shows them (blue-green-red values).
    const quint32 farben[] = {TFOColor::FormColor(), 0x00FFFF, 0x00FF00, 0xFF0000,
                              TFOColor::FormColor(), 0x0000FF};
    for (int i = 0; i < texte.size(); ++i) {
        // The entry is skipped but its number stays unused, so "Fehler bei der Übertragung" has id
        // 6 on both pages and the two switch statements can share their numbering.
        if (i == 5 && !keinBer) continue;
        auto* rb = new QRadioButton(texte.at(i), box);
        group->addButton(rb, i);
        if (i == 0) {
            v->addWidget(rb);
            continue;
        }
        // A click on the shape beside a button chooses that button.
        auto* shape = new TColorShape(farben[i - 1], box);
        shape->setObjectName(QStringLiteral("ShapeHdb%1").arg(i));
        shape->setFixedSize(14, 14);
        // click() and not setChecked(), because the group reports idClicked for a click alone, and
        // that signal starts the load.
        connect(shape, &TColorShape::clicked, rb, &QRadioButton::click);
        auto* row = new QHBoxLayout;
        row->addWidget(shape);
        row->addWidget(rb, 1);
        v->addLayout(row);
    }
    group->button(0)->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this] { ApplyFilter(); });
    form->addRow(box);
    return group;
}

// All five boxes start ticked, which means no restriction. Their order is tied to the letters in
// brennstoffPart, which reads them by position; the prefix keeps the object names of the two pages
// apart.
QList<QCheckBox*> TFRObjektListeFilter::brennstoffBoxes(QWidget* parent, QFormLayout* form, const char* prefix)
{
    QList<QCheckBox*> boxes;
    auto* row = new QHBoxLayout;
    const QStringList texte{QStringLiteral("Öl"), QStringLiteral("Fest"), QStringLiteral("Gas"), QStringLiteral("?"),
                            QStringLiteral("Frei")};
    const QStringList namen{QStringLiteral("Oel"), QStringLiteral("Fest"), QStringLiteral("Gas"),
                            QStringLiteral("Unbekannt"), QStringLiteral("Frei")};
    for (int i = 0; i < texte.size(); ++i) {
        auto* cb = new QCheckBox(texte.at(i), parent);
        cb->setObjectName(QString::fromLatin1(prefix) + namen.at(i));
        cb->setChecked(true);
        connectReload(cb);
        row->addWidget(cb);
        boxes << cb;
    }
    form->addRow(row);
    return boxes;
}

// Here the tri-state boxes each restrict by one column of the appliance, while the number boxes
// count only when the box in front of them is ticked.
QWidget* TFRObjektListeFilter::buildKessel()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    RGKHdb = hdbGroup(w, form, true);
    const auto tri = [&](const char* name, const QString& caption) {
        QCheckBox* cb = triState(w, name, caption);
        form->addRow(cb);
        return cb;
    };
    // Connects the box and the edits handed to it and puts them in one row. The edits have to
    // exist before the call, and edit below leaves them unconnected because this is where it is
    // done.
    const auto box = [&](const char* name, const QString& caption, QLineEdit* a = nullptr, QLineEdit* b = nullptr) {
        auto* cb = new QCheckBox(caption, w);
        cb->setObjectName(QString::fromLatin1(name));
        connectReload(cb);
        auto* row = new QHBoxLayout;
        row->addWidget(cb);
        for (QLineEdit* e : {a, b})
            if (e) {
                connectReload(e);
                row->addWidget(e);
            }
        form->addRow(row);
        return cb;
    };
    const auto edit = [&](const char* name, const char* preset) {
        auto* e = new QLineEdit(QString::fromLatin1(preset), w);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    CBKPruefpflichtig = tri("CBKPruefpflichtig", QStringLiteral("Prüfpflichtig"));
    CBKPruefbar = tri("CBKPruefbar", QStringLiteral("Prüfbar"));
    CBKEigen = tri("CBKEigen", QStringLiteral("Eigenprüfungen"));
    CBKAnlNr = tri("CBKAnlNr", QStringLiteral("Mit Anl-Nr"));
    CBKAlt = tri("CBKAlt", QStringLiteral("Alt"));
    // The page starts without old appliances: unticked asks for Altanlage='N', while the
    // half-ticked default of triState would show both.
    CBKAlt->setCheckState(Qt::Unchecked);
    CBKBauartEO = tri("CBKBauartEO", QStringLiteral("EO"));
    CBKBauartZH = tri("CBKBauartZH", QStringLiteral("ZH"));
    EDKBaujahrVon = edit("EDKBaujahrVon", "1900");
    EDKBaujahrBis = edit("EDKBaujahrBis", "2100");
    CBKBaujahr = box("CBKBaujahr", QStringLiteral("Baujahr zwischen"), EDKBaujahrVon, EDKBaujahrBis);
    EDKLeistungVon = edit("EDKLeistungVon", "0");
    EDKLeistungBis = edit("EDKLeistungBis", "50");
    CBKLeistung = box("CBKLeistung", QStringLiteral("Leistung zwischen"), EDKLeistungVon, EDKLeistungBis);
    CBRaumluft = tri("CBRaumluft", QStringLiteral("Raumluftabhängig"));
    CBKBrennstoff = brennstoffBoxes(w, form, "CBK");
    EDBrennWert = new QComboBox(w);
    EDBrennWert->setObjectName(QStringLiteral("EDBrennWert"));
    EDBrennWert->addItems({QString(), QStringLiteral("Gebläse"), QStringLiteral("Atmosp."), QStringLiteral("Brennwert")});
    connectReload(EDBrennWert);
    form->addRow(QStringLiteral("Geb/Atm./BW:"), EDBrennWert);
    const int jahr = DM ? DM->Arbeitsjahr() : QDate::currentDate().year();
    EDKVonDatum = new QDateEdit(QDate(jahr, 1, 1), w);
    EDKVonDatum->setObjectName(QStringLiteral("EDKVonDatum"));
    EDKBisDatum = new QDateEdit(QDate(jahr, 12, 31), w);
    EDKBisDatum->setObjectName(QStringLiteral("EDKBisDatum"));
    CBKMessung = box("CBKMessung", QStringLiteral("Messung fällig:"));
    CBKMessungGemacht = box("CBKMessungGemacht", QStringLiteral("Letzte Messung:"));
    connectReload(EDKVonDatum);
    connectReload(EDKBisDatum);
    form->addRow(EDKVonDatum, EDKBisDatum);
    EDKIntervall = edit("EDKIntervall", "12");
    CBKIntervall = box("CBKIntervall", QStringLiteral("Messintervall"), EDKIntervall);
    // The three measurement restrictions exclude each other; the boxes show what the chosen one needs.
    const auto sichtbar = [this] {
        // The two date boxes serve both the due date and the last measurement, so either tick
        // shows them; the interval has its own box. With none of the three ticked, as at the
        // start, all of them are hidden.
        const bool datum = CBKMessung->isChecked() || CBKMessungGemacht->isChecked();
        EDKVonDatum->setVisible(datum);
        EDKBisDatum->setVisible(datum);
        EDKIntervall->setVisible(CBKIntervall->isChecked());
    };
    const auto exklusiv = [this, sichtbar](QCheckBox* an, const QList<QCheckBox*>& aus) {
        connect(an, &QCheckBox::toggled, this, [this, an, aus, sichtbar](bool on) {
            if (on) {
                // Unticking the others sends their signals too. With m_loading set those calls of
                // ApplyFilter return, so one choice does not load the list once for every box it
                // clears.
                m_loading = true;
                for (QCheckBox* cb : aus) cb->setChecked(false);
                m_loading = false;
            }
            sichtbar();
        });
    };
    exklusiv(CBKMessung, {CBKMessungGemacht, CBKIntervall});
    exklusiv(CBKMessungGemacht, {CBKMessung, CBKIntervall});
    exklusiv(CBKIntervall, {CBKMessung, CBKMessungGemacht});
    sichtbar();
    return w;
}

QWidget* TFRObjektListeFilter::buildMessung()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    // Without the entry "Kein Ber.", so id 5 cannot occur here and FilterMessung has no case for
    // it.
    RGMHdb = hdbGroup(w, form, false);
    CBMMaengel = triState(w, "CBMMaengel", QStringLiteral("Mängel vorhanden"));
    form->addRow(CBMMaengel);
    const auto edit = [&](const char* name, const QString& caption) {
        auto* e = new QLineEdit(w);
        e->setObjectName(QString::fromLatin1(name));
        connectReload(e);
        form->addRow(caption, e);
        return e;
    };
    EDMArt = edit("EDMArt", QStringLiteral("Art:"));
    EDMAnlass = edit("EDMAnlass", QStringLiteral("Anlass:"));
    EDMPruefer = new QComboBox(w);
    EDMPruefer->setObjectName(QStringLiteral("EDMPruefer"));
    if (DM) {
        SetPickList(EDMArt, pickValues(DM->TAEingabe, "WERT", 46));
        SetPickList(EDMAnlass, pickValues(DM->TAEingabe, "WERT", 5));
        fillLookup(EDMPruefer, DM->TAPruefer, "BEZEICHNUNG", "ID");
    } else {
        // The empty entry is needed without a module as well, so that index 0 means "no inspector"
        // in both cases; fillLookup adds it otherwise.
        EDMPruefer->addItem(QString());
    }
    connectReload(EDMPruefer);
    form->addRow(QStringLiteral("Prüfer:"), EDMPruefer);
    CBMDatum = new QCheckBox(QStringLiteral("Nach Datum:"), w);
    CBMDatum->setObjectName(QStringLiteral("CBMDatum"));
    // The date restriction is on from the start and covers the working year, as the two date boxes
    // below are set to its first and last day.
    CBMDatum->setChecked(true);
    connectReload(CBMDatum);
    const int jahr = DM ? DM->Arbeitsjahr() : QDate::currentDate().year();
    EDMVonDatum = new QDateEdit(QDate(jahr, 1, 1), w);
    EDMVonDatum->setObjectName(QStringLiteral("EDMVonDatum"));
    EDMBisDatum = new QDateEdit(QDate(jahr, 12, 31), w);
    EDMBisDatum->setObjectName(QStringLiteral("EDMBisDatum"));
    connectReload(EDMVonDatum);
    connectReload(EDMBisDatum);
    form->addRow(CBMDatum);
    form->addRow(EDMVonDatum, EDMBisDatum);
    CBMBrennstoff = brennstoffBoxes(w, form, "CBM");
    CBMAnlNr = triState(w, "CBMAnlNr", QStringLiteral("Mit Anl-Nr"));
    CBEPruefPf = triState(w, "CBEPruefPf", QStringLiteral("Prüfpflicht"));
    CBEigenpruef = triState(w, "CBEigenpruef", QStringLiteral("Eigenprüfung"));
    form->addRow(CBMAnlNr);
    form->addRow(CBEPruefPf);
    form->addRow(CBEigenpruef);
    return w;
}

// The month frame here asks for appointments and not for planned sweeps; FilterRoute turns each
// marked month into a condition of its own.
QWidget* TFRObjektListeFilter::buildRoute()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    EDRFirma = new QLineEdit(w);
    EDRFirma->setObjectName(QStringLiteral("EDRFirma"));
    connectReload(EDRFirma);
    form->addRow(QStringLiteral("Firma:"), EDRFirma);
    QStringList mitarbeiter;
    if (DM) DM->FillMitarbeiter(mitarbeiter);
    EDRMitarbeiter = new QComboBox(w);
    EDRMitarbeiter->setObjectName(QStringLiteral("EDRMitarbeiter"));
    EDRMitarbeiter->addItem(QString());
    EDRMitarbeiter->addItems(mitarbeiter);
    connectReload(EDRMitarbeiter);
    form->addRow(QStringLiteral("Mitarbeiter:"), EDRMitarbeiter);
    EDLAnzahl1 = new QLineEdit(w);
    EDLAnzahl1->setObjectName(QStringLiteral("EDLAnzahl1"));
    connectReload(EDLAnzahl1);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Leistungsfilter: Nur"), w));
    row->addWidget(EDLAnzahl1);
    row->addWidget(new QLabel(QStringLiteral("Kehrungen"), w));
    form->addRow(row);
    FRKehrtermine = new TFRMonate(w);
    FRKehrtermine->setObjectName(QStringLiteral("FRKehrtermine"));
    connect(FRKehrtermine, &TFRMonate::Changed, this, [this] { ApplyFilter(); });
    form->addRow(QStringLiteral("Kehrtermine vorhanden für....:"), FRKehrtermine);
    return w;
}

// The four kinds of list on this page share one set of controls. AufgabenChange shows the ones
// that matter for the chosen kind, and Section, FilterAufgaben and FilterNichtAufgaben decide by
// the same radio buttons, so a new kind has to be added in all of them.
QWidget* TFRObjektListeFilter::buildAufgaben()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    auto* art = new QButtonGroup(w);
    const auto radio = [&](const char* name, const QString& caption) {
        auto* rb = new QRadioButton(caption, w);
        rb->setObjectName(QString::fromLatin1(name));
        art->addButton(rb);
        form->addRow(rb);
        return rb;
    };
    RBAufgaben = radio("RBAufgaben", QStringLiteral("Fällige Aufgaben"));
    RBAufgabenPlus = radio("RBAufgabenPlus", QStringLiteral("Fällig+nicht geplant"));
    RBFixtermine = radio("RBFixtermine", QStringLiteral("Termine"));
    RBDurchgefuehrte = radio("RBDurchgefuehrte", QStringLiteral("Durchgeführte"));
    RBAufgaben->setChecked(true);
    // The boxes made here are not connected, unlike those of the other pages. Their signals are
    // bound below to the common handler, which adjusts the page before it loads.
    const auto box = [&](const char* name, const QString& caption) {
        auto* cb = new QCheckBox(caption, w);
        cb->setObjectName(QString::fromLatin1(name));
        return cb;
    };
    CBOhneSonder = box("CBOhneSonder", QStringLiteral("Nur Objekte OHNE entspr. Aufgabe"));
    form->addRow(CBOhneSonder);
    EDSPeriode = new QLineEdit(w);
    EDSPeriode->setObjectName(QStringLiteral("EDSPeriode"));
    form->addRow(QStringLiteral("Periode:"), EDSPeriode);
    QStringList mitarbeiter;
    if (DM) DM->FillMitarbeiter(mitarbeiter);
    EDSMitarbeiter = new QComboBox(w);
    EDSMitarbeiter->setObjectName(QStringLiteral("EDSMitarbeiter"));
    EDSMitarbeiter->addItem(QString());
    EDSMitarbeiter->addItems(mitarbeiter);
    form->addRow(QStringLiteral("Mitarbeiter: "), EDSMitarbeiter);
    const int jahr = DM ? DM->Arbeitsjahr() : QDate::currentDate().year();
    CBSonderAbDat = box("CBSonderAbDat", QStringLiteral("Von Fälligkeit:"));
    EDSonderAbDatum = new QDateEdit(QDate(jahr, 1, 1), w);
    EDSonderAbDatum->setObjectName(QStringLiteral("EDSonderAbDatum"));
    CBSonderBisDat = box("CBSonderBisDat", QStringLiteral("Bis Fälligkeit:"));
    // The upper end is on and the lower end off, so the page starts with everything due up to the
    // end of the working year, including tasks left over from earlier years.
    CBSonderBisDat->setChecked(true);
    EDSonderBisDatum = new QDateEdit(QDate(jahr, 12, 31), w);
    EDSonderBisDatum->setObjectName(QStringLiteral("EDSonderBisDatum"));
    form->addRow(CBSonderAbDat, EDSonderAbDatum);
    form->addRow(CBSonderBisDat, EDSonderBisDatum);
    PanTStatus = new QWidget(w);
    auto* tv = new QHBoxLayout(PanTStatus);
    auto* tgroup = new QButtonGroup(PanTStatus);
    RBTAlle = new QRadioButton(QStringLiteral("Alle"), PanTStatus);
    RBTOffen = new QRadioButton(QStringLiteral("Noch offen"), PanTStatus);
    RBTGemacht = new QRadioButton(QStringLiteral("Gemacht"), PanTStatus);
    for (QRadioButton* rb : {RBTAlle, RBTOffen, RBTGemacht}) {
        tgroup->addButton(rb);
        tv->addWidget(rb);
    }
    RBTAlle->setChecked(true);
    form->addRow(PanTStatus);
    EDSBezeichnung = new QLineEdit(w);
    EDSBezeichnung->setObjectName(QStringLiteral("EDSBezeichnung"));
    if (DM) SetPickList(EDSBezeichnung, pickValues(DM->TAEingabeBez, "WERT"));
    form->addRow(QStringLiteral("Bezeichnung:"), EDSBezeichnung);
    FRTermintypAufgaben = new TFRTermintyp(w);
    FRTermintypAufgaben->setObjectName(QStringLiteral("FRTermintypAufgaben"));
    // Every type but the first (the sweeps) at start.
    FRTermintypAufgaben->CheckFirstTermintyp(false);
    form->addRow(FRTermintypAufgaben);
    CBAMangel = triState(w, "CBAMangel", QStringLiteral("Überprüfungen mit/ohne Mängel"));
    form->addRow(CBAMangel);
    CBOhneTermin = box("CBOhneTermin", QStringLiteral("Ohne Termin"));
    CBOhneTermin->setChecked(true);
    CBMitTermin = box("CBMitTermin", QStringLiteral("Mit Termin"));
    form->addRow(CBOhneTermin);
    form->addRow(CBMitTermin);

    // One handler for every control of the page; the changes it makes itself do not run it again.
    const auto change = [this] {
        // AufgabenChange alters the type frame, which may report a change of its own and lead back
        // here. The flag ends that inner call, so one action of the user gives one adjustment and
        // one load.
        if (m_inAufgabenChange) return;
        m_inAufgabenChange = true;
        AufgabenChange();
        m_inAufgabenChange = false;
        ApplyFilter();
    };
    // Prepares the page for the chosen kind before the common handler runs. Lists by date start
    // with the lower end ticked, lists by due date without it, and this is set anew on each click,
    // also over a tick made by hand.
    connect(art, &QButtonGroup::buttonClicked, this, [this, change](QAbstractButton* b) {
        if (!m_inAufgabenChange) {
            // Set by hand because clearing the types makes the frame report a change, which would
            // already load the list with half the settings. It is taken back before change()
            // below, which would otherwise return without doing anything.
            m_inAufgabenChange = true;
            const QSignalBlocker block(CBSonderAbDat);
            CBSonderAbDat->setChecked(b == RBDurchgefuehrte || b == RBFixtermine);
            // Due and not planned lists one appointment type at most.
            if (b == RBAufgabenPlus && !FRTermintypAufgaben->GetSingleTermintyp().isValid())
                FRTermintypAufgaben->UncheckAllTermintypen();
            m_inAufgabenChange = false;
        }
        change();
    });
    connect(FRTermintypAufgaben, &TFRTermintyp::Changed, this, change);
    connect(tgroup, &QButtonGroup::buttonClicked, this, change);
    for (QCheckBox* cb : {CBOhneSonder, CBSonderAbDat, CBSonderBisDat, CBAMangel})
        connect(cb, &QCheckBox::stateChanged, this, change);
    // Ticking one of the two unticks the other, but unticking sets nothing, so both can be empty,
    // which means no restriction by appointment. The blocker keeps the other box from running
    // change a second time.
    connect(CBOhneTermin, &QCheckBox::toggled, this, [this, change](bool on) {
        if (on && !m_inAufgabenChange) {
            const QSignalBlocker block(CBMitTermin);
            CBMitTermin->setChecked(false);
        }
        change();
    });
    connect(CBMitTermin, &QCheckBox::toggled, this, [this, change](bool on) {
        if (on && !m_inAufgabenChange) {
            const QSignalBlocker block(CBOhneTermin);
            CBOhneTermin->setChecked(false);
        }
        change();
    });
    connect(EDSMitarbeiter, &QComboBox::currentTextChanged, this, change);
    for (QLineEdit* e : {EDSPeriode, EDSBezeichnung}) connect(e, &QLineEdit::editingFinished, this, change);
    // The due dates load when the box is left and not at every step, unlike the date boxes bound
    // through connectReload.
    for (QDateEdit* d : {EDSonderAbDatum, EDSonderBisDatum})
        reloadOnDateLeft(d);
    // Brings visibility and captions in line with the presets; the radio button was checked by
    // code, which triggers none of the handlers.
    AufgabenChange();
    return w;
}

// Changes the look of the page and loads nothing. What it hides for "Fällig+nicht geplant" is also
// ignored by the builders there, so a value left in a hidden box has no effect; a control shown
// for another kind needs the matching test in FilterAufgaben.
void TFRObjektListeFilter::AufgabenChange()
{
    const bool plus = RBAufgabenPlus->isChecked();
    const bool faellig = RBAufgaben->isChecked();
    const bool durch = RBDurchgefuehrte->isChecked();
    CBSonderAbDat->setVisible(!plus);
    EDSonderAbDatum->setVisible(!plus);
    EDSMitarbeiter->setVisible(!plus);
    EDSBezeichnung->setVisible(!plus);
    CBOhneSonder->setVisible(!plus);
    CBOhneTermin->setVisible(faellig || plus);
    CBMitTermin->setVisible(plus);
    EDSPeriode->setVisible(faellig || plus);
    CBAMangel->setVisible(durch);
    PanTStatus->setVisible(RBFixtermine->isChecked());
    // "Fällig+nicht geplant" works with a single appointment type, because SetParams hands it to
    // the query as the one parameter TETYP and not as a list.
    FRTermintypAufgaben->SetSingleChoice(plus);
    FRTermintypAufgaben->SetStatusVisible(durch);
    CBAMangel->setText(CBAMangel->checkState() == Qt::PartiallyChecked ? QStringLiteral("Überprüfungen mit/ohne Mängel")
                       : CBAMangel->isChecked()                        ? QStringLiteral("Nur Überprüfungen mit Mängel")
                                                                       : QStringLiteral("Nur Überprüfungen ohne Mängel"));
    CBSonderAbDat->setText(faellig ? QStringLiteral("Von Fälligkeit:") : QStringLiteral("Von Datum:"));
    CBSonderBisDat->setText(faellig ? QStringLiteral("Bis Fälligkeit:") : QStringLiteral("Bis Datum:"));
}

// Returns both ends as text even when only one box is ticked, with a far date for the open end.
// That way a one-sided restriction runs through the same range condition: with just the upper box
// ticked the range begins at 01.01.1800.
void TFRObjektListeFilter::aufgabenDatum(QString& Von, QString& Bis) const
{
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    Von = CBSonderAbDat->isChecked() ? QDateTime(EDSonderAbDatum->date(), QTime(0, 0)).toString(format)
                                     : QStringLiteral("01.01.1800 00:00:00");
    // 0.999 of a day after the to date.
    Bis = CBSonderBisDat->isChecked() ? QDateTime(EDSonderBisDatum->date(), QTime(23, 58, 33)).toString(format)
                                      : QStringLiteral("01.01.2500 00:00:00");
}

// Restricts the task and appointment lists directly through their alias A. For "Fällig+nicht
// geplant" most of these conditions are left out, as period, date and type reach that query as
// parameters in SetParams.
void TFRObjektListeFilter::FilterAufgaben()
{
    TZPFilter* f = DM->FLTMaster;
    const bool plus = RBAufgabenPlus->isChecked();
    const bool faellig = RBAufgaben->isChecked();
    const bool durch = RBDurchgefuehrte->isChecked();
    const QString periodeText = EDSPeriode->text().trimmed();
    // A period that is no whole number stops the load in every mode, including those in which the
    // box is hidden.
    if (!periodeText.isEmpty() && wholeNumber(periodeText).isEmpty()) invalid();
    if (!plus && (faellig) && !periodeText.isEmpty()) f->SetEqualCondition(QStringLiteral("A.PERIODE"), wholeNumber(periodeText));
    // The entries of the employee box begin with the employee's letter, and that letter alone is
    // stored in the column.
    if (!plus && !EDSMitarbeiter->currentText().isEmpty())
        f->SetEqualCondition(QStringLiteral("A.MITARBEITER"), EDSMitarbeiter->currentText().left(1));
    if (!plus && (CBSonderAbDat->isChecked() || CBSonderBisDat->isChecked())) {
        QString von, bis;
        aufgabenDatum(von, bis);
        // Due tasks are searched by their due date, appointments and finished work by the date on
        // which they lie.
        f->SetRangeCondition(faellig ? QStringLiteral("A.FAELLIGBIS") : QStringLiteral("A.DATUM"), von, bis);
    }
    if (RBFixtermine->isChecked()) {
        if (RBTOffen->isChecked()) f->AddNamedCondition(QStringLiteral("A.ERLEDIGTID"), QStringLiteral("(A.ERLEDIGTID IS NULL)"));
        if (RBTGemacht->isChecked())
            f->AddNamedCondition(QStringLiteral("A.ERLEDIGTID"), QStringLiteral("(A.ERLEDIGTID IS NOT NULL)"));
    }
    if (!plus) {
        // The text has to bring the parentheses of the IN list with it, since only the outer pair
        // is written here. Empty means that no restriction by type is wanted.
        const QString typen = FRTermintypAufgaben->GetTermintypenIn();
        if (!typen.isEmpty())
            f->AddNamedCondition(QStringLiteral("A.TERMINTYP"),
                                 QStringLiteral("(A.Termintyp IN ") + typen + u')');
    }
    const QVariant status = FRTermintypAufgaben->GetStatus();
    if (durch && status.isValid() && !status.isNull())
        f->SetEqualCondition(QStringLiteral("A.STATUSID"), status.toString(),
                             FRTermintypAufgaben->StatusNicht());
    const QString offen = FRTermintypAufgaben->GetOffenStatusCondition();
    if (!offen.isEmpty()) f->AddNamedCondition(QStringLiteral("BEARBEITUNGSSTATUS"), offen);
    if (!plus) f->SetEqualCondition(QStringLiteral("A.BEZEICHNUNG"), EDSBezeichnung->text());
    if (durch)
        triCondition(CBAMangel, QStringLiteral("MAENGEL"),
                     QStringLiteral("(EXISTS (SELECT * FROM Mangel M WHERE M.ErledigtID=A.ID))"),
                     QStringLiteral("(NOT EXISTS (SELECT * FROM Mangel M WHERE M.ErledigtID=A.ID))"));
    // TX is the appointment belonging to the task in this list, so a missing date means that none
    // is planned. The two boxes exclude each other; with neither ticked both sorts are shown.
    if (plus) {
        if (CBOhneTermin->isChecked())
            f->AddNamedCondition(QStringLiteral("TX.DATUM"), QStringLiteral("(TX.Datum IS NULL)"));
        else if (CBMitTermin->isChecked())
            f->AddNamedCondition(QStringLiteral("TX.DATUM"), QStringLiteral("(TX.Datum IS NOT NULL)"));
    } else if (faellig && CBOhneTermin->isChecked()) {
        // A next appointment that already lies in the past counts as none, so a due task whose
        // date was missed shows up again.
        f->AddNamedCondition(QStringLiteral("A.NAECHSTERTERMIN"),
                             QStringLiteral("(A.NaechsterTermin IS NULL OR A.NaechsterTermin<'now')"));
    }
}

// Finds objects that have no matching task. The settings narrow the tasks inside NOT EXISTS, so
// each further setting makes a match rarer and the list of objects longer, the reverse of
// FilterAufgaben.
void TFRObjektListeFilter::FilterNichtAufgaben()
{
    const bool faellig = RBAufgaben->isChecked();
    const bool durch = RBDurchgefuehrte->isChecked();
    // Due tasks, finished work and appointments come from different tables or views. All of them
    // get the alias A, so the conditions below can be written once.
    const QString tabelle = faellig ? QStringLiteral("AUFGABEN") : durch ? QStringLiteral("VW_TERMINERLEDIGT")
                                                                         : QStringLiteral("VW_TERMIN");
    QString s = QStringLiteral("SELECT A.ID FROM ") + tabelle + QStringLiteral(" A ");
    // Only the ticked state needs the join, which keeps inspections with a defect. The unticked
    // state is a NOT EXISTS further down, and the half-ticked one adds nothing.
    if (durch && CBAMangel->checkState() == Qt::Checked) s += QStringLiteral("JOIN Mangel M ON M.ErledigtID=A.ID ");
    s += QStringLiteral("WHERE A.Objekt=O.Objekt AND A.Termintyp<>1");
    // With a list type above 0 the rows may be parties, so the task must belong to the same party.
    // The second half is needed because NULL = NULL is not true in SQL: a task of the object
    // itself would otherwise never match the object's row.
    if (Listentyp() > 0)
        s += QStringLiteral(" AND ((A.ParteiID=OB.ParteiID) OR (A.ParteiID IS NULL AND OB.ParteiID IS NULL))");
    const QString periodeText = EDSPeriode->text().trimmed();
    const QString periode = wholeNumber(periodeText);
    if (!periodeText.isEmpty() && periode.isEmpty()) invalid();
    if (faellig && !periode.isEmpty()) s += QStringLiteral(" AND A.PERIODE=") + periode;
    if (!EDSMitarbeiter->currentText().isEmpty())
        s += QStringLiteral(" AND (A.MITARBEITER=%1)").arg(queries::sqlQuoted(EDSMitarbeiter->currentText().left(1)));
    if (CBSonderAbDat->isChecked() || CBSonderBisDat->isChecked()) {
        QString von, bis;
        aufgabenDatum(von, bis);
        const QString spalte = faellig ? QStringLiteral("A.FAELLIGBIS") : QStringLiteral("A.DATUM");
        // The lower end belongs to the range, the upper does not; the late time that aufgabenDatum
        // gives the to date lets entries of that day in.
        s += QStringLiteral(" AND (%1>='%2' AND %1<'%3')").arg(spalte, von, bis);
    }
    const QString typen = FRTermintypAufgaben->GetTermintypenIn();
    if (!typen.isEmpty()) s += QStringLiteral(" AND (A.Termintyp IN ") + typen + u')';
    const QVariant status = FRTermintypAufgaben->GetStatus();
    if (status.isValid() && !status.isNull())
        s += QStringLiteral(" AND (A.StatusID=%1)").arg(status.toLongLong());
    if (!EDSBezeichnung->text().isEmpty())
        s += QStringLiteral(" AND (A.BEZEICHNUNG = %1)").arg(queries::sqlQuoted(EDSBezeichnung->text()));
    if (durch && CBAMangel->checkState() == Qt::Unchecked)
        s += QStringLiteral(" AND NOT EXISTS (SELECT * FROM Mangel M WHERE M.ErledigtID=A.ID) ");
    DM->FLTMaster->AddCondition(QStringLiteral("NOT EXISTS (") + s + u')');
    const QString offen = FRTermintypAufgaben->GetOffenStatusCondition();
    if (!offen.isEmpty()) DM->FLTMaster->AddNamedCondition(QStringLiteral("BEARBEITUNGSSTATUS"), offen);
}

QWidget* TFRObjektListeFilter::buildDiverses()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    LBDiverses = new QListWidget(w);
    LBDiverses->setObjectName(QStringLiteral("LBDiverses"));
    // ApplyFilter passes the row number to SetListenTyp in place of the list type, so the order of
    // these entries is part of the query choice.
    LBDiverses->addItems({QStringLiteral("Nicht verrechnete Kehrungen (gelbe Kästchen)"),
                          QStringLiteral("Nicht verrechnete ohne Gratiskehrungen"),
                          QStringLiteral("Verschobene abgerechnete Kehrungen"),
                          QStringLiteral("Abrechnungsmonat zurückgesetzt"), QStringLiteral("Jahr nicht angelegt"),
                          QStringLiteral("Übriggebliebene mehrjährige Leistungen"),
                          QStringLiteral("Objekte mit Kehrungen ohne Termin"),
                          QStringLiteral("Objekte, die die Deckelung überschreiten")});
    // Starts without a chosen list; the row number is then -1.
    LBDiverses->setCurrentRow(-1);
    connect(LBDiverses, &QListWidget::currentRowChanged, this, [this] { ApplyFilter(); });
    v->addWidget(LBDiverses);
    return w;
}

// These settings are read by FilterObjekt, which runs after the builder of whichever page is open,
// so they narrow the lists of all pages.
QWidget* TFRObjektListeFilter::buildObjektfilter()
{
    auto* box = new QGroupBox(QStringLiteral("Objektfilter"), this);
    box->setObjectName(QStringLiteral("GBObjektfilter"));
    auto* form = new QFormLayout(box);
    const auto edit = [&](const char* name, const QString& caption, const QString& hint = QString()) {
        auto* e = new QLineEdit(box);
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        connectReload(e);
        form->addRow(caption, e);
        return e;
    };
    EDOVon = edit("EDOVon", QStringLiteral("Von Objekt:"));
    EDOBis = edit("EDOBis", QStringLiteral("Bis Objekt:"));
    EDOKbVon = edit("EDOKbVon", QStringLiteral("Von Kehrblatt:"));
    EDOKBBis = edit("EDOKBBis", QStringLiteral("Bis Kehrblatt::"));
    EDOObjekttyp = edit("EDOObjekttyp", QStringLiteral("Objekttyp:"));
    if (DM) SetPickList(EDOObjekttyp, pickValues(DM->TAEingabe, "WERT", 18));
    // 0 and 9 are no weekdays but ask for "no day" and "some day"; FilterObjekt handles these two
    // before it compares numbers.
    EDKehrtag = edit("EDKehrtag", QStringLiteral("Wunschtag:"),
                     QStringLiteral("1=Montag, 2=Dienstag, ..., 0=KEIN Wunschtag, 9=Irgendein Wunschtag"));
    // A missing module or table gives a box with just the empty entry. It is filled before it is
    // connected, so filling it loads nothing.
    const auto lookup = [&](const char* name, const QString& caption, TZPDataSet* ds, const char* text,
                            const char* key) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        fillLookup(c, ds, text, key);
        connectReload(c);
        form->addRow(caption, c);
        return c;
    };
    EDOObjektpool = lookup("EDOObjektpool", QStringLiteral("Objektpool:"), DM ? DM->TAObjektpool : nullptr,
                           "BEZEICHNUNG", "ID");
    EDORoute = lookup("EDORoute", QStringLiteral("Route:"), DM ? DM->TARoute : nullptr, "Anzeige", "ID");
    EDOGemeinde =
        lookup("EDOGemeinde", QStringLiteral("Gemeinde:"), DM ? DM->TAGemeinde : nullptr, "Anzeige", "NR");
    EDOStrasse =
        lookup("EDOStrasse", QStringLiteral("Straße:"), DM ? DM->TAStrasse : nullptr, "Anzeige", "ID");
    EDOGebiet = edit("EDOGebiet", QStringLiteral("Gebiet:"));
    EDOSuchcode = edit("EDOSuchcode", QStringLiteral("Suchcode:"),
                       QStringLiteral("_= Platzhalter für 1 Zeichen, *=Platzhalter für beliebige Zeichen"));
    CBOSuchcodeNicht = new QCheckBox(QStringLiteral("Alle Objekte die der Suchcodemaske NICHT entsprechen"), box);
    CBOSuchcodeNicht->setObjectName(QStringLiteral("CBOSuchcodeNicht"));
    connectReload(CBOSuchcodeNicht);
    form->addRow(CBOSuchcodeNicht);
    EDOAnzahl = edit("EDOAnzahl", QStringLiteral("Kehrungen:"));

    // The mark colour: the panel's own colour stands for objects without a mark.
    ShapeColor = new TColorShape(TFOColor::FormColor(), box);
    ShapeColor->setObjectName(QStringLiteral("ShapeColor"));
    ShapeColor->setFixedSize(40, 20);
    ShapeColor->setToolTip(QStringLiteral("Kennfarbe auswählen"));
    connect(ShapeColor, &TColorShape::clicked, this, [this] { ShapeColorClick(); });
    // The chosen colour has no effect on the list until this box is ticked. With the box ticked
    // and no mark chosen, the list shows objects without a mark.
    CBFarbe = new QCheckBox(QStringLiteral("Filterung ein"), box);
    CBFarbe->setObjectName(QStringLiteral("CBFarbe"));
    connectReload(CBFarbe);
    auto* farbe = new QHBoxLayout;
    farbe->addWidget(ShapeColor);
    farbe->addWidget(CBFarbe);
    farbe->addStretch(1);
    form->addRow(QStringLiteral("Kennfarbe:"), farbe);
    return box;
}

QWidget* TFRObjektListeFilter::buildSelektion()
{
    PASelektionsfilter = new QGroupBox(QStringLiteral("Selektion"), this);
    PASelektionsfilter->setObjectName(QStringLiteral("PASelektionsfilter"));
    auto* v = new QVBoxLayout(PASelektionsfilter);
    FRSelektion = new TFRSelektion(PASelektionsfilter);
    if (DM && DM->TAEingabe) {
        // The keyword box looks its values up in the pick list (kind 70) of the module.
        FRSelektion->SetEingabeSource(NamedSource(this, "SREingabe", DM->TAEingabe));
    }
    // The selection frame reports through a callback and not a signal. It is set after the source
    // of the keyword box, so the setup itself does not reach ApplyFilter.
    FRSelektion->OnChange = [this](QObject*) { ApplyFilter(); };
    v->addWidget(FRSelektion);
    return PASelektionsfilter;
}

// The form's own colour is the sign for "no mark" and comes back as Null. A mark of exactly that
// colour cannot be told from none.
QVariant TFRObjektListeFilter::Kennfarbe() const
{
    return ShapeColor->BrushColor() == TFOColor::FormColor() ? QVariant()
                                                             : QVariant(qint64(ShapeColor->BrushColor()));
}

void TFRObjektListeFilter::SetKennfarbe(const QVariant& Colour)
{
    const quint32 farbe = Colour.isNull() ? TFOColor::FormColor() : quint32(Colour.toLongLong());
    // Compared as plain colour values, so Null and the form colour count as equal and setting the
    // same mark twice neither reports nor loads.
    if (farbe == ShapeColor->BrushColor()) return;
    ShapeColor->SetBrushColor(farbe);
    // Sent before the load and independent of it: listeners learn the new mark even when automatic
    // filtering is off and ApplyFilter returns at once.
    emit KennfarbeChanged(Kennfarbe());
    ApplyFilter();
}

void TFRObjektListeFilter::ShapeColorClick()
{
    TFOColor dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    SetKennfarbe(dialog.GetColorValue());
}

// --- loading

void TFRObjektListeFilter::SetAutoFilter(bool On)
{
    // Only the step from off to on loads, to catch up with changes made in between; calling it
    // again with true does nothing. The field has to be set before ApplyFilter, which tests it.
    const bool switched = On && !m_autoFilter;
    m_autoFilter = On;
    if (switched) ApplyFilter();
}

void TFRObjektListeFilter::SetListentypSpalten(int Spalten)
{
    auto* grid = qobject_cast<QGridLayout*>(RGListentyp->layout());
    if (!grid || Spalten < 1) return;
    const QList<QAbstractButton*> buttons = ListentypGruppe->buttons();
    for (QAbstractButton* b : buttons)
        grid->removeWidget(b);
    // Rounds up, then fills column by column. Six buttons in 2 columns give (6 + 1) / 2 = 3 rows,
    // so button 4 goes to row 4 % 3 = 1 and column 4 / 3 = 1. Only the places change; ids and the
    // checked button stay with the group.
    const int zeilen = int((buttons.size() + Spalten - 1) / Spalten);
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons.at(i), i % zeilen, i / zeilen);
}

int TFRObjektListeFilter::Listentyp() const
{
    // The group answers -1 when no button is checked, and this becomes type 0, "Nur Objekte".
    return std::max(0, ListentypGruppe->checkedId());
}

QDate TFRObjektListeFilter::ZeitraumVon() const
{
    // The calendar of the mobile page is the reference for the shared period; the queries of the
    // appointment page read it from here too.
    return EDMZeitraum->Von();
}

QDate TFRObjektListeFilter::ZeitraumBis() const
{
    return EDMZeitraum->Bis();
}

void TFRObjektListeFilter::zeitraumGewaehlt(const QDate& Von, const QDate& Bis)
{
    // All views report here, also with a period that is already in force, and this test keeps such
    // a report from loading the list again.
    if (Von == ZeitraumVon() && Bis == ZeitraumBis()) return;
    EDTZeitraum->SetZeitraum(Von, Bis);
    EDMZeitraum->SetZeitraum(Von, Bis);
    {
        // Unblocked, the first setDate would run its handler with the new from date and the old to
        // date. That handler could shift the to date and report a mixed period back to this
        // method.
        const QSignalBlocker von(EDTVonDatum);
        const QSignalBlocker bis(EDTBisDatum);
        EDTVonDatum->setDate(Von);
        EDTBisDatum->setDate(Bis);
    }
    ApplyFilter();
}

// Names the query the list is built from. Pages without a section of their own, such as services,
// appliances or routes, share "Allgemein" and differ only in their conditions.
QString TFRObjektListeFilter::Section() const
{
    switch (NavPanel->currentIndex()) {
    case PageTermin:
        // The first day decides: with the working year 2024 a period from 28.12.2023 to 10.01.2024
        // is read as "AlteTermine" although it ends in the working year.
        return ZeitraumVon().year() == DM->Arbeitsjahr() ? QStringLiteral("Termine") : QStringLiteral("AlteTermine");
    case PageMangel:
        return QStringLiteral("Mangel");
    case PageAufgaben:
        // This test has to stay the same as the one in ApplyFilter that picks FilterNichtAufgaben,
        // since that builder writes conditions for the alias O of this section and not for A.
        if (!RBAufgabenPlus->isChecked() && CBOhneSonder->isChecked()) return QStringLiteral("NichtAufgaben");
        if (RBAufgabenPlus->isChecked()) return QStringLiteral("FaelligUndNichtGeplant");
        if (RBFixtermine->isChecked()) return QStringLiteral("AufgabenTermine");
        if (RBDurchgefuehrte->isChecked()) return QStringLiteral("AufgabenErledigt");
        return QStringLiteral("Aufgaben");
    case PageFeuerbeschau:
        return QStringLiteral("Feuerbeschau");
    case PageDiverses:
        return QStringLiteral("Diverses");
    default:
        return QStringLiteral("Allgemein");
    }
}

// The one way from the settings to a loaded list. The steps depend on their order: remember the
// row, close, choose the query, collect conditions, write them into the statement, set the
// parameters, open, return to the row, load the detail.
void TFRObjektListeFilter::ApplyFilter()
{
    // Besides a missing module, two switches stop a run: automatic filtering is off, or a load or
    // a change of several controls is under way. Calls stopped here are not made up for later.
    if (!DM || !DM->FLTMaster || !DM->FLTMaster->DataSet() || !m_autoFilter || m_loading) return;
    m_loading = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TZPFilter* filter = DM->FLTMaster;
    bool ok = true;
    QString fehler;
    // Kept to see at the end whether the filtered pool has changed, as FilterObjekt writes
    // m_filterPool anew in each run.
    const QVariant pool = m_filterPool;
    rememberRow();
    try {
        DM->TAMaster->Close();
        filter->BeginUpdate();
        filter->ClearConditions();
        // Both are left over from the previous run. A page without a detail step would otherwise
        // repeat the one of the page shown before, and an old input error would stop this load.
        m_invalid = false;
        m_detail = nullptr;
        const int page = NavPanel->currentIndex();
        // Each appointment is coloured for the months up to its own month.
        if (page == PageTermin && FRAbeitsstatus) {
            FRAbeitsstatus->ClearMonateAb(1);
            DM->SetStatusMonate(FRAbeitsstatus->GetMonatsString());
        }
        // Has to come before the builders, since they resolve column names through col() against
        // the select of the list. On the page of special lists the chosen row takes the place of
        // the list type.
        DM->SetListenTyp(Section(), page == PageDiverses ? LBDiverses->currentRow() : Listentyp());
        switch (page) {
        case PageAllgemein:
            FilterAllgemein();
            break;
        case PageTermin:
            FilterTermin();
            break;
        case PageFeuerbeschau:
            FilterFeuerbeschau();
            break;
        case PageLeistung:
            FilterLeistung();
            break;
        case PageMangel:
            FilterMangel();
            break;
        case PageMobileVexa:
            FilterMobile();
            break;
        case PageKessel:
            FilterKessel();
            break;
        case PageRoute:
            FilterRoute();
            break;
        case PageAufgaben:
            if (!RBAufgabenPlus->isChecked() && CBOhneSonder->isChecked())
                FilterNichtAufgaben();
            else
                FilterAufgaben();
            break;
        case PageMessung:
            FilterMessung();
            break;
        default:
            break;
        }
        FilterObjekt();
        // The builders go on after an unusable value, so the test comes once at the end. Throwing
        // sends wrong input down the same path as a failing statement, before anything is
        // executed.
        if (m_invalid) throw std::runtime_error("ungültige Eingabe");
        filter->SetActive(true);
        filter->EndUpdate();
        // After EndUpdate, because some conditions bring a parameter with them, such as :Jahr in
        // the service and sweep-count conditions, and that parameter can be found only once they
        // are part of the statement.
        SetParams();
        // Sent before the list is opened, so the text can be seen even when the database rejects
        // it.
        if (MaintenanceMode())
            if (TMM* mm = TMM::instance()) mm->Send(MSG_SHOW_SQL, DM->TAMaster->EffectiveSelectSQL(), this);
        DM->TAMaster->Open();
        returnToRow();
        // Runs last, when the master list is open and stands on its row; the texts prepared for
        // the detail ask for the current object through :Nummer.
        if (m_detail) m_detail();
    } catch (const std::exception& e) {
        ok = false;
        fehler = QString::fromUtf8(e.what());
    }
    if (!ok) {
        // The settings stay for correction; the list stays empty rather than unrestricted.
        filter->ClearConditions();
        // A second failure while the conditions are taken out must not leave the method, or the
        // cursor and the m_loading lock would stay set.
        try {
            filter->EndUpdate();
        } catch (const std::exception&) {
        }
        DM->TAMaster->Close();
    }
    QGuiApplication::restoreOverrideCursor();
    // Released before the message box and the signals below, so a listener that changes a setting
    // in answer to them can load again. The wait cursor goes first for the sake of the message
    // box.
    m_loading = false;
    if (!ok) MessageDlg(kUngueltig, TMsgDlgType::Error, mbOK);
    // After a failure no pool is in force, whatever the box shows, and the next line reports this
    // if a pool was filtered before.
    if (!ok) m_filterPool = QVariant();
    if (m_filterPool != pool) emit FilterPoolChanged(m_filterPool);
    // Sent after a failed load as well, with the list closed, so listeners must not take an open
    // list for granted.
    emit Loaded();
}

void TFRObjektListeFilter::SetParams()
{
    auto* ds = DM->TAMaster;
    const auto set = [ds](const char* name, const QVariant& value) {
        // The queries differ in the parameters they have. A name the current one lacks is passed
        // over, which lets one method serve every section.
        if (fb::SqlVar* p = ds->FindParam(QString::fromLatin1(name))) p->SetValue(value);
    };
    if (NavPanel->currentIndex() == PageTermin) {
        set("VONDAT", QDateTime(ZeitraumVon(), QTime(0, 0)));
        set("BISDAT", QDateTime(ZeitraumBis(), QTime(0, 0)));
        set("ERLEDIGTTYP", FRTermintypTag->GetTerminFilter());
    }
    if (NavPanel->currentIndex() == PageAufgaben) {
        set("BISDAT", QDateTime(EDSonderBisDatum->date(), QTime(0, 0)));
        // The text is empty or whole digits here, because both task builders reject anything else
        // and ApplyFilter stops before this call. An empty box is sent as NULL and not as 0.
        const QString periode = EDSPeriode->text().trimmed();
        set("PERIODE", periode.isEmpty() ? QVariant() : QVariant(periode.toInt()));
    } else {
        set("PERIODE", QVariant());
    }
    set("JAHR", DM->Arbeitsjahr());
    set("LISTENTYP", Listentyp());
    set("TETYP", FRTermintypAufgaben->GetSingleTermintyp());
    DM->ListenTyp = Listentyp();
}

// Keeps position and key of the current row before the list is closed. Position 0 means there is
// nothing to return to, as for a closed or empty list; the key stays Null when the list has no ID
// column.
void TFRObjektListeFilter::rememberRow()
{
    m_recNo = 0;
    m_key = QVariant();
    TZPDataSet* ds = DM->TAMaster;
    if (!ds->Active() || ds->IsEmpty()) return;
    m_recNo = ds->RecNo();
    if (data::Field* key = ds->FindField(QStringLiteral("ID"))) m_key = key->Value();
}

void TFRObjektListeFilter::returnToRow()
{
    // Far down a long list the walk back would cost more than it helps.
    if (m_recNo < 1 || m_recNo >= 1000) return;
    TZPDataSet* ds = DM->TAMaster;
    try {
        if (ds->IsEmpty()) return;
        // The old position is tried first and the key checked after it. If row 40 held ID 7 and
        // still does, no search is needed; if another row has moved there, Locate looks for ID 7.
        ds->SetRecNo(m_recNo);
        if (m_key.isNull()) return;
        data::Field* key = ds->FindField(QStringLiteral("ID"));
        if (key && key->Value() != m_key) ds->Locate(QStringLiteral("ID"), m_key);
    } catch (const std::exception&) {
        // The list is loaded; only the position is lost.
    }
}

// --- builders

QString TFRObjektListeFilter::col(const char* Field) const
{
    // The lists join routes and appointments that have columns of the same names, and an alias of
    // the select list is no column in its WHERE: a bare name becomes the list's own expression for it,
    // else the column of the year objects.
    const QString name = QString::fromLatin1(Field);
    // The filter hands the name back unchanged when the select has no expression for it, and then
    // the column is taken from O. Comparing without regard to case keeps a mere difference in
    // spelling from counting as an expression.
    const QString expression = DM->FLTMaster->GetFieldExpression(name);
    if (expression.compare(name, Qt::CaseInsensitive) != 0) return expression.trimmed();
    return QStringLiteral("O.") + name;
}

// The half-ticked state adds nothing. Ja and Nein are complete conditions, so the negative form
// may be more than a NOT in front of the positive one.
void TFRObjektListeFilter::triCondition(QCheckBox* Box, const QString& Name, const QString& Ja, const QString& Nein)
{
    if (Box->checkState() == Qt::Checked) DM->FLTMaster->AddNamedCondition(Name, Ja);
    if (Box->checkState() == Qt::Unchecked) DM->FLTMaster->AddNamedCondition(Name, Nein);
}

void TFRObjektListeFilter::yesNo(QCheckBox* Box, const char* Field)
{
    if (Box->checkState() == Qt::PartiallyChecked) return;
    // Unticked negates the comparison with 'J' through the third argument and does not ask for
    // 'N'.
    DM->FLTMaster->SetEqualCondition(col(Field), QStringLiteral("J"),
                                     Box->checkState() == Qt::Unchecked);
}

// Letter is the employee's letter, Gruppe the position in EDMitarbeiterGruppe. The service and
// route pages pass 0 and so search all three routes; an unknown number, such as -1 for a text not
// in the list, leaves the employee unrestricted.
void TFRObjektListeFilter::mitarbeiter(const QString& Letter, int Gruppe)
{
    const QString x = queries::sqlQuoted(Letter);
    const QString m1 = col("MITARBEITER") + u'=' + x;
    const QString m2 = col("MITARBEITER2") + u'=' + x;
    const QString m3 = col("MITARBEITER3") + u'=' + x;
    switch (Gruppe) {
    case 0:
        DM->FLTMaster->AddCondition(m1 + QStringLiteral(" OR ") + m2 + QStringLiteral(" OR ") + m3);
        break;
    case 1:
        DM->FLTMaster->AddCondition(m1);
        break;
    case 2:
        DM->FLTMaster->AddCondition(m2);
        break;
    case 3:
        DM->FLTMaster->AddCondition(m3);
        break;
    default:
        break;
    }
}

void TFRObjektListeFilter::FilterAllgemein()
{
    TZPFilter* f = DM->FLTMaster;
    const QString firma = wholeNumber(EDFirma->text());
    // An unusable firm number is removed from the box here and the list loads without it, while
    // the service, route and defect pages report it as an error.
    if (firma.isEmpty()) EDFirma->clear();
    f->SetEqualCondition(col("FIRMA"), firma);

    const QString ma = EDMitarbeiter->currentText();
    if (!ma.isEmpty()) mitarbeiter(ma.left(1), EDMitarbeiterGruppe->findText(EDMitarbeiterGruppe->currentText()));

    yesNo(CBKehrkunde, "KEHRKUNDE");
    yesNo(CBKehrkarte, "KEHRKARTE");
    yesNo(CBAbrechnen, "ABRECHNEN");
    yesNo(CBQuittiert, "QUITTIERUNG");
    yesNo(CBJahresabschluss, "JAHRESABSCHLUSS");
    yesNo(CBAliquot, "ALIQUOT");
    yesNo(CBKehrplan, "KEHRPLANANKUNDE");
    triCondition(CBPauschale, QStringLiteral("PAUSCHALBETRAG"), QStringLiteral("(PAUSCHALBETRAG IS NOT NULL)"),
                 QStringLiteral("(PAUSCHALBETRAG IS NULL)"));
    // COALESCE treats a missing address like an empty one, so both count as "no e-mail" and each
    // object falls under exactly one of the two states.
    triCondition(CBEMail, QStringLiteral("EMAIL"), QStringLiteral("(COALESCE(O.EMAIL, '')<>'')"),
                 QStringLiteral("(COALESCE(O.EMAIL, '')='')"));
    // For settings stored with the customer and not with the object. The text is a complete EXISTS
    // in parentheses, so the unticked state can be formed by putting NOT in front.
    const auto exists = [this](QCheckBox* box, const char* name, const QString& text) {
        triCondition(box, QString::fromLatin1(name), text, QStringLiteral(" NOT ") + text);
    };
    exists(CBEmailRech, "EMAILPERMISSION",
           QStringLiteral("(EXISTS (Select * FROM Kunde K JOIN Person P ON P.ID=K.Person WHERE K.Nummer=O.Kunde AND "
                          "bin_and(P.EMAILPERMISSION,129)>0))"));
    exists(CBDetailliert, "DETAILLIERT",
           QStringLiteral("(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.Detailliert='J'))"));
    exists(CBDruckRechnung, "DRUCKRECHNUNG",
           QStringLiteral("(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.DRUCKRECHNUNG='J'))"));

    // Two characters cover both lengths of number: "12 - Jährlich" gives "12", "1 - Monatlich"
    // gives "1 " and after trimming "1". Typed text without the label works as well, and "ab" is
    // reported as invalid.
    const QString modusText = EDModus->currentText().left(2).trimmed();
    if (!modusText.isEmpty()) {
        const QString modus = wholeNumber(modusText);
        if (modus.isEmpty())
            invalid();
        else
            f->SetEqualCondition(col("MODUS"), modus);
    }
    // The payment kind is a text column: compared with the kind's digit as text.
    const int zahlungsart = EDZahlungsart->currentIndex() - 1;
    if (zahlungsart >= 0)
        f->AddCondition(
            QStringLiteral("(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.Zahlungsart='%1'))").arg(zahlungsart));

    const auto monate = [&](TFRMonate* frame, const char* procedure) {
        const QString maske = frame->GetMonatsString();
        // The mask has one character per month, and the underscore is also the LIKE sign for any
        // one character. Twelve of them fit everything, so the costly procedure call is left out;
        // a mark in the third place restricts March and leaves the other months open.
        if (maske == QLatin1String("____________")) return;
        f->AddCondition(QStringLiteral("((Select Kehrung FROM %1(O.Nummer, %2)) LIKE '%3')")
                            .arg(QString::fromLatin1(procedure))
                            .arg(DM->Arbeitsjahr())
                            .arg(maske));
    };
    monate(FRKehrmonate, "Get_Kehrung");
    monate(FRKehrmonateErledigt, "Get_KehrungErledigt");

    const QString von = CBOVon->isChecked() ? dayText(EDOChangeVon->date()) : QStringLiteral("1.1.1900");
    // The time is 0.99 of a day, so changes made on the last day up to 23:45:36 fall into the
    // range.
    const QString bis = CBOBis->isChecked()
        ? QDateTime(EDOChangeBis->date(), QTime(23, 45, 36)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
        : QStringLiteral("1.1.2100");
    // With one box ticked the other end is the far date chosen above, so a single range condition
    // covers both cases.
    if (CBOVon->isChecked() || CBOBis->isChecked()) f->SetRangeCondition(col("BEARBEITUNG"), von, bis);
}

// The period is not a condition here: SetParams passes it as VONDAT and BISDAT, along with the
// kind of finished work. What remains are employee, type and status, which refer to the
// appointment row under the alias O.
void TFRObjektListeFilter::FilterTermin()
{
    TZPFilter* f = DM->FLTMaster;
    const QString ma = EDTMitarbeiter->currentText();
    if (!ma.isEmpty()) f->SetEqualCondition(col("TERMINMITARBEITER"), ma.left(1));
    const QString typen = FRTermintypTag->GetTermintypenIn();
    if (!typen.isEmpty()) f->AddCondition(QStringLiteral("(O.Termintyp IN ") + typen + u')');
    const QVariant status = FRTermintypTag->GetStatus();
    if (status.isValid() && !status.isNull())
        f->SetEqualCondition(QStringLiteral("O.StatusID"), status.toString(), FRTermintypTag->StatusNicht());
    const QString offen = FRTermintypTag->GetOffenStatusCondition();
    if (!offen.isEmpty()) f->AddNamedCondition(QStringLiteral("BEARBEITUNGSSTATUS"), offen);
}

void TFRObjektListeFilter::FilterFeuerbeschau()
{
    TZPFilter* f = DM->FLTMaster;
    if (CBFBAnzJahr->isChecked()) {
        const QString text = EDFBJahr->text().trimmed();
        const QString jahr = wholeNumber(text);
        // An empty box is a search of its own, for objects without a year or, with "Nicht", for
        // objects that have one. Typed text that is no number must not fall into that case and is
        // reported.
        if (!text.isEmpty() && jahr.isEmpty())
            invalid();
        else if (jahr.isEmpty())
            f->AddCondition(CBJahrNicht->isChecked() ? QStringLiteral("O.FBJAHR IS NOT NULL")
                                                      : QStringLiteral("O.FBJAHR IS NULL"));
        else
            f->AddCondition(CBJahrNicht->isChecked()
                                ? QStringLiteral("O.FBJAHR IS NULL OR O.FBJahr<>'%1'").arg(jahr)
                                : QStringLiteral("O.FBJAHR='%1'").arg(jahr));
    }
    if (CBFBArt->isChecked()) {
        const QString art = EDFBArt->text().trimmed();
        if (art.isEmpty())
            f->AddCondition(CBArtNicht->isChecked() ? QStringLiteral("O.FBART IS NOT NULL")
                                                     : QStringLiteral("O.FBART IS NULL"));
        else
            f->AddCondition(CBArtNicht->isChecked()
                                ? QStringLiteral("O.FBART IS NULL OR O.FBArt<>%1").arg(queries::sqlQuoted(art))
                                : QStringLiteral("O.FBArt=%1").arg(queries::sqlQuoted(art)));
    }
}

// Writes the search for services that EXISTS or NOT EXISTS is put around. It ties each service to
// the object of the outer query and to the year parameter, and adds one condition for each filled
// setting.
QString TFRObjektListeFilter::LeistungSubquery()
{
    QString from = QStringLiteral("VW_Leistung L");
    QString s;
    const QString maske = FRLMonate->GetMonatsString();
    if (maske != QLatin1String("____________")) s += QStringLiteral(" AND L.Kehrung LIKE '") + maske + u'\'';
    const QString kategorie = EDKategorie->text().trimmed();
    const int routenart = EDRoutenart->currentIndex();
    if (!kategorie.isEmpty() || routenart > 0) {
        // The tariff table is joined only when category or route kind are asked for, because both
        // conditions read columns of T.
        from += QStringLiteral(" JOIN Tarif T ON L.Tarif=T.TarifNr ");
        if (!kategorie.isEmpty()) s += QStringLiteral("AND T.Kategorie=") + queries::sqlQuoted(kategorie);
        if (routenart > 0) s += QStringLiteral(" AND T.Routenindex=%1").arg(routenart);
    }
    // Tariff numbers are texts; the GM/kW values and the year rhythm are numbers and taken only as such.
    if (!EDVonTarif->text().isEmpty()) s += QStringLiteral(" AND L.Tarif>=") + queries::sqlQuoted(EDVonTarif->text());
    if (!EDBisTarif->text().isEmpty()) s += QStringLiteral(" AND L.Tarif<=") + queries::sqlQuoted(EDBisTarif->text());
    // A wrong entry reports the error and gives an empty text, so no condition with it is written
    // while the rest of the statement is still put together.
    const auto number = [this](QLineEdit* e) {
        const QString t = e->text().trimmed();
        if (t.isEmpty()) return QString();
        if (!queries::isSqlNumber(t)) invalid();
        return queries::isSqlNumber(t) ? t : QString();
    };
    const QString vonGM = number(EDLVonGM), bisGM = number(EDLBisGM), modus = number(EDJahresrhytmus);
    if (!vonGM.isEmpty()) s += QStringLiteral(" AND L.GM>=") + vonGM;
    if (!bisGM.isEmpty()) s += QStringLiteral(" AND L.GM<=") + bisGM;
    if (!modus.isEmpty()) s += QStringLiteral(" AND L.JAHRESMODUS=") + modus;
    if (!EDLBrennstoff->text().isEmpty())
        s += QStringLiteral(" AND L.Brennstoff=") + queries::sqlQuoted(EDLBrennstoff->text());
    if (!EDLErschwernis->text().isEmpty())
        s += QStringLiteral(" AND L.Erschwernis=") + queries::sqlQuoted(EDLErschwernis->text());
    if (!EDLBezeichnung->text().isEmpty())
        s += QStringLiteral(" AND L.Bezeichnung LIKE ") + queries::sqlQuoted(EDLBezeichnung->text() + u'%');
    s += anzahlKehrungen(EDLAnzahl->text());
    // FilterLeistung searches this text for "L.Objekt=O.Objekt" to turn it into the detail query.
    // A change of spelling here would leave the detail with the alias O, which it does not know.
    return QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE ((L.Jahr=:Jahr) AND (L.Objekt=O.Objekt)) ") + s;
}

// Turns the typed count into a condition on the sweeps of a service: "4" asks for exactly 4, "4-5"
// for 4 up to 5, and an empty text for nothing. A text AnzahlBereich cannot read is reported and
// adds no condition.
QString TFRObjektListeFilter::anzahlKehrungen(const QString& Text)
{
    if (Text.trimmed().isEmpty()) return {};
    QString n, m;
    if (!AnzahlBereich(Text, n, m)) {
        invalid();
        return {};
    }
    if (m.isEmpty()) return QStringLiteral(" AND f_GetAnzahlKehrungen(L.Kehrung)=") + n;
    return QStringLiteral(" AND f_GetAnzahlKehrungen(L.Kehrung) >= ") + n +
           QStringLiteral(" AND f_GetAnzahlKehrungen(L.Kehrung) <= ") + m;
}

void TFRObjektListeFilter::FilterLeistung()
{
    TZPFilter* f = DM->FLTMaster;
    QString s = LeistungSubquery();
    // Copied before the condition on activated services is added, so that condition decides which
    // objects are listed but does not thin out the detail.
    const QString detail = s;
    // Services that are not activated count for the search only when option 85 is "J".
    if (ReadOptionText(85).trimmed() != QLatin1String("J")) s += QStringLiteral(" AND L.Aktiviert='J' ");
    f->AddCondition((CBLOhne->isChecked() ? QStringLiteral("NOT EXISTS (") : QStringLiteral("EXISTS (")) + s +
                    u')');
    const QString firma = wholeNumber(EDLFirma->text());
    if (firma.isEmpty() && !EDLFirma->text().trimmed().isEmpty()) invalid();
    f->SetEqualCondition(col("FIRMA"), firma);
    if (!EDLMitarbeiter->currentText().isEmpty()) mitarbeiter(EDLMitarbeiter->currentText().left(1), 0);
    // Captures the text by value, as it runs after this method has returned. The detail shows the
    // services of one object, so the link to the outer query gives way to the parameter :Nummer.
    m_detail = [this, detail] {
        QString d = detail;
        d.replace(QStringLiteral("L.Objekt=O.Objekt"), QStringLiteral("L.Objekt=:Nummer"));
        DM->SetLeistungSQL(d);
    };
}

void TFRObjektListeFilter::FilterRoute()
{
    TZPFilter* f = DM->FLTMaster;
    const QString firma = wholeNumber(EDRFirma->text());
    if (firma.isEmpty() && !EDRFirma->text().trimmed().isEmpty()) invalid();
    f->SetEqualCondition(col("FIRMA"), firma);
    if (!EDRMitarbeiter->currentText().isEmpty()) mitarbeiter(EDRMitarbeiter->currentText().left(1), 0);
    // Built even without a count, because the detail needs the text in any case. The EXISTS
    // condition below is added only when a count was typed, so objects without services stay in
    // the list otherwise.
    const QString s =
        QStringLiteral("SELECT * FROM VW_Leistung L WHERE ((L.Jahr=:Jahr) AND (L.Objekt=O.Objekt)) ") + anzahlKehrungen(EDLAnzahl1->text());
    if (!EDLAnzahl1->text().trimmed().isEmpty()) f->AddCondition(QStringLiteral("EXISTS (") + s + u')');
    const QString termine = FRKehrtermine->GetMonatsString();
    for (int monat = 1; monat <= 12; ++monat) {
        // The place in the text is the month. With 'T' in the third place the object must have an
        // appointment in month 3, with any other mark it must have none, and '_' leaves the month
        // open. The text needs at least twelve characters.
        const QChar c = termine.at(monat - 1);
        if (c == u'_') continue;
        f->AddCondition(
            (c == u'T' ? QStringLiteral("EXISTS") : QStringLiteral("NOT EXISTS")) +
            QStringLiteral(" (SELECT * FROM Termin TX WHERE TX.Objekt=O.Nummer AND TX.Jahr=O.JAHR AND "
                           "TX.Monat=%1)")
                .arg(monat));
    }
    m_detail = [this, s] {
        QString d = s;
        d.replace(QStringLiteral("L.Objekt=O.Objekt"), QStringLiteral("L.Objekt=:Nummer"));
        DM->SetLeistungSQL(d);
    };
}

void TFRObjektListeFilter::FilterMangel()
{
    TZPFilter* f = DM->FLTMaster;
    const auto tri = [](QCheckBox* box, const char* ja, const char* nein) {
        if (box->checkState() == Qt::Checked) return QString::fromLatin1(ja);
        if (box->checkState() == Qt::Unchecked) return QString::fromLatin1(nein);
        return QString();
    };
    // The fragments begin with AND and follow a WHERE that is always there, so each can be left
    // out on its own.
    QString p = tri(CBMFeuerbeschau, " AND M.ErledigtID IS NOT NULL", " AND M.ErledigtID IS NULL");
    p += tri(CBMOffen, " AND M.Behebungsdatum IS NULL", " AND M.Behebungsdatum IS NOT NULL");
    p += tri(CBMBeanstandung, " AND M.Beanstandung='J'", " AND M.Beanstandung='N'");
    // Three cases with a deadline wanted: the second box ticked asks for expired ones, unticked
    // for those still running, half-ticked only for the presence of a deadline. An unticked
    // CBMFrist asks for defects without one, and half-ticked it ignores the matter.
    if (CBMFrist->checkState() == Qt::Checked)
        p += tri(CBMFristabgelaufen, " AND (M.Warndatum < 'now')", " AND  M.Warndatum >= 'now'");
    if (CBMFrist->checkState() == Qt::Checked && CBMFristabgelaufen->checkState() == Qt::PartiallyChecked)
        p += QStringLiteral(" AND  (M.Warndatum IS NOT NULL)");
    if (CBMFrist->checkState() == Qt::Unchecked) p += QStringLiteral(" AND  (M.Warndatum IS NULL)");
    if (EDMAbDatum->date() > QDate(1950, 1, 1))
        p += QStringLiteral(" AND (M.Erstelldatum>='%1')").arg(dayText(EDMAbDatum->date()));
    QStringList status;
    for (int i = 0; i < CBMStatus.size(); ++i)
        if (CBMStatus.at(i)->isChecked()) status << QString::number(i);
    // Without a tick every status below 7 and the missing status are shown. With "Aufgenommen" and
    // "Behoben" ticked the condition becomes M.Status IN (1,6).
    p += status.isEmpty() ? QStringLiteral(" AND (M.Status<7 OR M.Status IS NULL)")
                          : QStringLiteral(" AND (M.Status IN (") + status.join(u',') + QStringLiteral("))");
    if (!EDMKatalog->text().isEmpty()) p += QStringLiteral(" AND M.Nummer=") + queries::sqlQuoted(EDMKatalog->text());

    // The defect has to belong to the same party as the row. Two missing parties count as equal
    // through the second half, since NULL = NULL is not true in SQL.
    const QString wo = QStringLiteral(" WHERE ((M.Objekt=O.Objekt) AND ((M.ParteiID=OB.ParteiID) OR (M.ParteiID IS NULL "
                                      "AND OB.ParteiID IS NULL)))");
    QString q = QStringLiteral("SELECT * FROM Mangel M ");
    // The group is chosen by its designation; a group number typed directly is taken as well.
    const QString gruppeText = EDMGruppe->text().trimmed();
    QString gruppe;
    if (!gruppeText.isEmpty() && DM->TAMangelgruppe) {
        try {
            if (!DM->TAMangelgruppe->Active()) DM->TAMangelgruppe->Open();
            if (DM->TAMangelgruppe->Locate(QStringLiteral("BEZ"), gruppeText, data::loCaseInsensitive))
                gruppe = QString::number(DM->TAMangelgruppe->FieldByName(QStringLiteral("ID"))->AsInteger());
        } catch (const std::exception&) {
            // An unreadable group list leaves only the typed number.
        }
    }
    // The designation has precedence: a text that is found in the list gives its ID, and only
    // otherwise a typed number is taken as it is. A text that is neither is reported.
    if (gruppe.isEmpty()) gruppe = wholeNumber(gruppeText);
    if (!gruppeText.isEmpty() && gruppe.isEmpty()) invalid();
    if (!gruppe.isEmpty() || CBMangelBefund->checkState() != Qt::PartiallyChecked ||
        CBMangelFB->checkState() != Qt::PartiallyChecked) {
        // The catalogue is joined only for the settings that read it. Those conditions stand in
        // the WHERE, so a defect without a catalogue entry does not match them in spite of the
        // LEFT JOIN.
        q += QStringLiteral(" LEFT JOIN Mangelinhalt K ON M.MangelID=K.ID") + wo + u' ';
        if (!gruppe.isEmpty()) q += QStringLiteral(" AND K.Gruppe = ") + gruppe;
        q += tri(CBMangelBefund, " AND K.Befund = 'J'", " AND K.Befund = 'N'");
        q += tri(CBMangelFB, " AND K.Feuerbeschau = 'J'", " AND K.Feuerbeschau = 'N'");
    } else {
        q += wo;
    }
    q += tri(CBMangelGefahr, " AND M.Lebensgefahr = 'J'", " AND M.Lebensgefahr = 'N'");
    q += p;
    f->AddCondition(QStringLiteral("EXISTS (") + q + u')');
    const QString firma = wholeNumber(EDMFirma->text());
    if (firma.isEmpty() && !EDMFirma->text().trimmed().isEmpty()) invalid();
    f->SetEqualCondition(col("FIRMA"), firma);
}

void TFRObjektListeFilter::FilterMobile()
{
    const QString von = dayText(ZeitraumVon());
    // The day after the period, compared with less-than: a period up to 15.03. gives < '16.03.',
    // which takes in the whole 15th whatever the time.
    const QString bis = dayText(ZeitraumBis().addDays(1));
    const int user = EDUser->currentIndex();
    QString c;
    // This choice reads the activity log, which knows its users by name; the other two read the
    // mobile changes, where the user is recognised by the key. The detail gets the same condition
    // as the list, so its alias must fit both.
    if (RBMAlle->isChecked()) {
        c = QStringLiteral("LA.Change_Time>='%1' AND LA.Change_Time<'%2'").arg(von, bis);
        if (user > 0) c += QStringLiteral(" AND LA.USER_NAME=") + queries::sqlQuoted(EDUser->currentText());
        DM->FLTMaster->AddCondition(QStringLiteral("EXISTS (SELECT * FROM LOG_ACTIVITIES LA WHERE LA.Objekt=O.NUMMER AND ") +
                                    c + u')');
        m_detail = [this, c] { DM->LoadDetail(QStringLiteral("MobileLog"), c); };
        return;
    }
    c = QStringLiteral("MC.Datum>='%1' AND MC.Datum<'%2'").arg(von, bis);
    // Without a user, or for one without a key range, the changes of all users are shown.
    if (user > 0 && user < UserRanges.size() && !UserRanges.at(user).isNull()) {
        // Every user's changes lie in his own block of keys.
        const qint64 r = UserRanges.at(user).toLongLong();
        // A range number of 3 gives keys above 300000000 and below 400000000; both limits
        // themselves are outside.
        c += QStringLiteral(" AND MC.ID>%1 AND MC.ID<%2").arg(r * 100000000).arg((r + 1) * 100000000);
    }
    if (RBMNichtQuittiert->isChecked()) c += QStringLiteral(" AND MC.Quittiert='N'");
    DM->FLTMaster->AddCondition(QStringLiteral("EXISTS (SELECT * FROM MobileChanges MC WHERE MC.Objekt=O.NUMMER AND ") + c +
                                u')');
    m_detail = [this, c] { DM->LoadDetail(QStringLiteral("MobileChanges"), c); };
}

namespace {

QString triPart(QCheckBox* box, const char* ja, const char* nein)
{
    if (box->checkState() == Qt::Checked) return QString::fromUtf8(ja);
    if (box->checkState() == Qt::Unchecked) return QString::fromUtf8(nein);
    return {};
}

// The letters follow the order of the boxes made in brennstoffBoxes. Each unticked box excludes
// its fuel, so five ticks give an empty text. An appliance without a fuel entry drops out as soon
// as one box is unticked, because a comparison with NULL is not true.
QString brennstoffPart(const QList<QCheckBox*>& boxes)
{
    static const char* const arten[] = {"Ö", "F", "G", "?", "-"};
    QString part;
    for (int i = 0; i < boxes.size(); ++i)
        if (!boxes.at(i)->isChecked())
            part += QStringLiteral(" AND (FT.BRENNSTOFFART<>'%1')").arg(QString::fromUtf8(arten[i]));
    return part;
}

} // namespace

// Collects conditions on the appliance alias FT and asks for objects with at least one appliance
// that meets them together. The same conditions go to the detail, which then shows the appliances
// that matched.
void TFRObjektListeFilter::FilterKessel()
{
    QString f;
    // The button ids are not the stored values: 2 covers the states 1, 4 and 5, 4 stands for state
    // 6 and 6 for state 2.
    switch (RGKHdb->checkedId()) {
    case 1: f += QStringLiteral(" AND (FT.HDBStatus IS NULL OR FT.HDBStatus=0)"); break;
    case 2: f += QStringLiteral(" AND (FT.HDBStatus=1 OR FT.HDBStatus=4 OR FT.HDBStatus=5)"); break;
    case 3: f += QStringLiteral(" AND (FT.HDBStatus=3)"); break;
    case 4: f += QStringLiteral(" AND (FT.HDBStatus=6)"); break;
    case 5: f += QStringLiteral(" AND (FT.HDBStatus=7)"); break;
    case 6: f += QStringLiteral(" AND (FT.HDBStatus=2)"); break;
    default: break;
    }
    f += triPart(CBKPruefpflichtig, " AND (FT.Pruefpflicht='J')", " AND (FT.Pruefpflicht='N')");
    f += triPart(CBKPruefbar, " AND (FT.Pruefbar='J')", " AND (FT.Pruefbar='N')");
    f += triPart(CBKEigen, " AND (FT.Eigenpruefung='J')", " AND (FT.Eigenpruefung='N')");
    f += triPart(CBKAnlNr, " AND (FT.AnlNr IS NOT NULL)", " AND (FT.AnlNr IS NULL)");
    f += triPart(CBKAlt, " AND (FT.Altanlage='J')", " AND (FT.Altanlage='N')");
    f += triPart(CBKBauartEO, " AND (FT.W_BAUART='EO')", " AND (FT.W_BAUART<>'EO' OR FT.W_BAUART IS NULL)");
    f += triPart(CBKBauartZH, " AND (FT.W_BAUART='ZH')", " AND (FT.W_BAUART<>'ZH' OR FT.W_BAUART IS NULL)");
    // After a wrong entry the 0 merely keeps the text well formed; the reported error stops the
    // load before it is used. It is called for ticked boxes only, so a wrong number behind an
    // unticked box does no harm.
    const auto zahl = [this](QLineEdit* e) {
        const QString t = e->text().trimmed();
        if (!queries::isSqlNumber(t)) invalid();
        return queries::isSqlNumber(t) ? t : QStringLiteral("0");
    };
    if (CBKBaujahr->isChecked())
        f += QStringLiteral(" AND (FT.W_BAUJAHR>=%1 AND FT.W_BAUJAHR<=%2)").arg(zahl(EDKBaujahrVon), zahl(EDKBaujahrBis));
    if (CBKLeistung->isChecked())
        f += QStringLiteral(" AND (FT.NENNLEISTUNG_MAX>=%1 AND FT.NENNLEISTUNG_MAX<=%2)")
                 .arg(zahl(EDKLeistungVon), zahl(EDKLeistungBis));
    f += triPart(CBRaumluft, " AND (FT.LUFTVERBUND='RLA')", " AND (FT.LUFTVERBUND='RLUA')");
    f += brennstoffPart(CBKBrennstoff);
    // Read with the index of EDBrennWert, so the entries have to stay in the order of that box.
    static const char* const brenner[] = {"", " AND (FT.BRENNERTYP='G')", " AND (FT.BRENNERTYP='A')",
                                          " AND (FT.BRENNERTYP='B')"};
    if (EDBrennWert->currentIndex() > 0) f += QString::fromLatin1(brenner[EDBrennWert->currentIndex()]);
    QString join;
    const QString von = dayText(EDKVonDatum->date()), bis = dayText(EDKBisDatum->date());
    // The three measurement settings read the task of the appliance, alias EV, and need this join.
    // Without them the plain table is enough.
    if (CBKMessung->isChecked() || CBKMessungGemacht->isChecked() || CBKIntervall->isChecked())
        join = QStringLiteral("Feuerstaette FT LEFT JOIN Aufgaben EV ON EV.termintyp=3 AND EV.Objekt=FT.Objekt AND "
                              "FT.ID=EV.ReferenzID ");
    if (CBKMessung->isChecked())
        f += QStringLiteral(" AND EV.FaelligBis>='%1' AND EV.FaelligBis<='%2' ").arg(von, bis);
    else if (CBKMessungGemacht->isChecked())
        f += QStringLiteral(" AND EV.LETZTEDURCHFUEHRUNG>='%1' AND EV.LETZTEDURCHFUEHRUNG<='%2' ").arg(von, bis);
    else if (CBKIntervall->isChecked())
        f += QStringLiteral(" AND EV.Periode=") + zahl(EDKIntervall);
    // The join text begins with the appliance table itself and therefore replaces the plain FROM;
    // it is not appended to it.
    const QString from = join.isEmpty() ? QStringLiteral("Feuerstaette FT ") : join;
    DM->FLTMaster->AddCondition(QStringLiteral("EXISTS (SELECT * FROM ") + from +
                                QStringLiteral("WHERE (FT.Objekt=O.Objekt) ") + f + u')');
    // The join goes along separately, because the detail text names just the appliance table while
    // its conditions may refer to EV.
    m_detail = [this, f, join] {
        DM->LoadAnlagenDetail(false, QStringLiteral("SELECT * FROM Feuerstaette FT WHERE (FT.Objekt=:Nummer) ") + f,
                              join);
    };
}

// Works like FilterKessel, with the measurement alias EM as the base. Conditions on the appliance
// belonging to a measurement are added only together with its join.
void TFRObjektListeFilter::FilterMessung()
{
    QString e;
    switch (RGMHdb->checkedId()) {
    case 1: e += QStringLiteral(" AND (EM.HDBStatus IS NULL OR EM.HDBStatus=0)"); break;
    case 2: e += QStringLiteral(" AND (EM.HDBStatus=1 OR EM.HDBStatus>=4)"); break;
    case 3: e += QStringLiteral(" AND (EM.HDBStatus=3)"); break;
    case 4: e += QStringLiteral(" AND (EM.HDBStatus=6)"); break;
    case 6: e += QStringLiteral(" AND (EM.HDBStatus=2)"); break;
    default: break;
    }
    // The box asks for defects while the column says whether the measurement was in order, so
    // ticked means 'N'.
    e += triPart(CBMMaengel, " AND (EM.OK='N')", " AND (EM.OK='J')");
    if (!EDMArt->text().isEmpty()) e += QStringLiteral(" AND (EM.Art=%1)").arg(queries::sqlQuoted(EDMArt->text()));
    if (!EDMAnlass->text().isEmpty())
        e += QStringLiteral(" AND (EM.Anlass=%1)").arg(queries::sqlQuoted(EDMAnlass->text()));
    if (EDMPruefer->currentIndex() > 0 && !EDMPruefer->currentData().isNull())
        e += QStringLiteral(" AND (EM.Pruefer=%1)").arg(EDMPruefer->currentData().toLongLong());
    if (CBMDatum->isChecked())
        e += QStringLiteral(" AND EM.Datum>='%1' AND EM.Datum<='%2' ")
                 .arg(dayText(EDMVonDatum->date()), dayText(EDMBisDatum->date()));
    const QString fuel = brennstoffPart(CBMBrennstoff);
    QString join;
    // One of the appliance settings is enough for the join. All fragments that use FT stand inside
    // this branch, since the alias is unknown without it.
    if (!fuel.isEmpty() || CBMAnlNr->checkState() != Qt::PartiallyChecked ||
        CBEPruefPf->checkState() != Qt::PartiallyChecked || CBEigenpruef->checkState() != Qt::PartiallyChecked) {
        join = QStringLiteral("Emission EM JOIN Feuerstaette FT ON FT.Objekt=EM.Objekt AND FT.Bezeichnung=EM.Feuerstaette ");
        e += fuel;
        e += triPart(CBMAnlNr, " AND (FT.AnlNr IS NOT NULL)", " AND (FT.AnlNr IS NULL)");
        e += triPart(CBEPruefPf, " AND (FT.Pruefpflicht='J')", " AND (FT.Pruefpflicht='N')");
        e += triPart(CBEigenpruef, " AND (FT.Eigenpruefung ='J')", " AND (FT.Eigenpruefung ='N')");
    }
    const QString from = join.isEmpty() ? QStringLiteral("Emission EM ") : join;
    DM->FLTMaster->AddCondition(QStringLiteral("EXISTS (SELECT * FROM ") + from +
                                QStringLiteral("WHERE (EM.Objekt=O.Objekt) ") + e + u')');
    // The detail's own select joins the fireplace already.
    m_detail = [this, e] {
        DM->LoadAnlagenDetail(true, QStringLiteral("SELECT * FROM Emission EM WHERE (EM.Objekt=:Nummer) ") + e, QString());
    };
}

// Splits a count into its ends: "1" gives Von 1 and an empty Bis, "4-5" gives 4 and 5. Characters
// other than the digits 0 to 9 are dropped, so "4 - 5" reads the same. The result is false when a
// number is missing, as in "-5", "3-" or "ab". The ends are not put in order.
bool TFRObjektListeFilter::AnzahlBereich(const QString& Text, QString& Von, QString& Bis)
{
    const auto digits = [](const QString& part) {
        QString d;
        for (QChar c : part)
            if (c.isDigit() && c.unicode() < 128) d += c;
        return d;
    };
    const qsizetype dash = Text.indexOf(u'-');
    Von = digits(dash < 0 ? Text : Text.left(dash));
    Bis = dash < 0 ? QString() : digits(Text.mid(dash + 1));
    return !Von.isEmpty() && (dash < 0 || !Bis.isEmpty());
}

// Turns the typed search code into a LIKE mask. One star, one pair of blanks and a leading blank
// become the sign for any characters: "AB*C" and "AB  C" give "AB%C", " AB" gives "%AB". The
// underscore needs no change, as LIKE already takes it for one character.
QString TFRObjektListeFilter::SuchcodeMaske(const QString& Text)
{
    QString mask = Text;
    qsizetype i = mask.indexOf(u'*');
    if (i >= 0) mask.replace(i, 1, QStringLiteral("%"));
    i = mask.indexOf(QStringLiteral("  "));
    if (i >= 0) mask.replace(i, 2, QStringLiteral("%"));
    if (mask.startsWith(u' ')) mask.replace(0, 1, QStringLiteral("%"));
    return mask;
}

// Adds the settings of the object filter to those of the page, whatever page is open. Since the
// pages use different queries, columns are named through col() or chosen by page where the alias O
// does not fit all of them.
void TFRObjektListeFilter::FilterObjekt()
{
    TZPFilter* f = DM->FLTMaster;
    const auto range = [&](QLineEdit* von, QLineEdit* bis, const char* field) {
        // One filled end is enough for a range; with both empty nothing is added. An end the
        // filter cannot accept as a value is reported, and this range is left out.
        if (von->text().isEmpty() && bis->text().isEmpty()) return;
        if (!f->CheckValue(von->text()) || !f->CheckValue(bis->text())) {
            invalid();
            return;
        }
        f->SetRangeCondition(QString::fromLatin1(field), von->text(), bis->text());
    };
    range(EDOVon, EDOBis, "O.OBJEKT");
    range(EDOKbVon, EDOKBBis, "O.KEHRBUCH");
    f->SetEqualCondition(QStringLiteral("O.OBJEKTTYP"), EDOObjekttyp->text());

    const QString tag = EDKehrtag->text().trimmed();
    // The two special values come first, as they are whole numbers too: 0 asks for objects without
    // a preferred day, 9 for those with one, and the others are compared directly.
    if (tag == QLatin1String("0"))
        f->SetNullCondition(QStringLiteral("O.WUNSCHTAG"));
    else if (tag == QLatin1String("9"))
        f->SetNullCondition(QStringLiteral("O.WUNSCHTAG"), true);
    else if (!tag.isEmpty()) {
        if (wholeNumber(tag).isEmpty())
            invalid();
        else
            f->SetEqualCondition(QStringLiteral("O.WUNSCHTAG"), tag);
    }
    const QVariant adresse = EDOStrasse->currentData();
    if (EDOStrasse->currentIndex() > 0 && !adresse.isNull()) {
        const int page = NavPanel->currentIndex();
        // The address stands under another alias in some lists. On the task page it also depends
        // on the kind: the list of objects without a task, and the unplanned one with list type 0,
        // take it from O, the others from AO.
        QString spalte = QStringLiteral("ADRESSEID");
        if (page == PageMangel)
            spalte = QStringLiteral("PO.ADRESSE");
        else if (page == PageAufgaben)
            spalte = (CBOhneSonder->isChecked() && !RBAufgabenPlus->isChecked()) ||
                             (RBAufgabenPlus->isChecked() && Listentyp() == 0)
                         ? QStringLiteral("O.AID")
                         : QStringLiteral("AO.ID");
        else
            spalte = col("ADRESSEID");
        f->SetEqualCondition(spalte, QString::number(adresse.toLongLong()));
    }
    f->SetEqualCondition(col("GEBIET"), EDOGebiet->text());

    // Emptied in each run and filled only when a pool is chosen. ApplyFilter compares it with the
    // earlier value and reports a change.
    m_filterPool = QVariant();
    if (EDOObjektpool->currentIndex() > 0 && !EDOObjektpool->currentData().isNull()) {
        m_filterPool = EDOObjektpool->currentData();
        f->AddCondition(
            QStringLiteral("(EXISTS (SELECT * FROM Poolobjekt PO WHERE PO.Objekt=O.Objekt AND PO.PoolID=%1))")
                .arg(m_filterPool.toLongLong()));
    }
    if (EDORoute->currentIndex() > 0 && !EDORoute->currentData().isNull()) {
        const QString id = QString::number(EDORoute->currentData().toLongLong());
        // An object can lie on up to three routes, and a match with one of them is enough.
        f->AddCondition(col("ROUTE") + u'=' + id + QStringLiteral(" OR ") + col("ROUTE2") + u'=' + id +
                        QStringLiteral(" OR ") + col("ROUTE3") + u'=' + id);
    }
    if (EDOGemeinde->currentIndex() > 0 && !EDOGemeinde->currentData().isNull())
        f->SetEqualCondition(NavPanel->currentIndex() == PageMangel ? QStringLiteral("OB.GEMEINDENR")
                                                                    : QStringLiteral("O.GEMEINDENR"),
                             QString::number(EDOGemeinde->currentData().toLongLong()));
    if (CBFarbe->isChecked()) {
        // Null stands for "no mark" and has to be searched with IS NULL, as an equality never
        // finds missing values.
        const QVariant farbe = Kennfarbe();
        if (farbe.isNull())
            f->SetNullCondition(col("KENNFARBE"));
        else
            f->SetEqualCondition(col("KENNFARBE"), QString::number(farbe.toLongLong()));
    }

    if (!EDOSuchcode->text().isEmpty()) {
        const QString mask = queries::sqlQuoted(SuchcodeMaske(EDOSuchcode->text()));
        f->AddNamedCondition(QStringLiteral("O.SUCHCODE"),
                             CBOSuchcodeNicht->isChecked()
                                 ? QStringLiteral("(O.Suchcode IS NULL OR O.Suchcode NOT LIKE %1)").arg(mask)
                                 : QStringLiteral("(O.Suchcode LIKE %1)").arg(mask));
    }

    if (!EDOAnzahl->text().trimmed().isEmpty()) {
        QString n, m;
        if (!AnzahlBereich(EDOAnzahl->text(), n, m)) {
            invalid();
            // Leaves out the selection condition below, which makes no difference: ApplyFilter
            // gives up this load after the reported error.
            return;
        }
        // Counts the sweeps of the whole object in the year, while anzahlKehrungen counts those of
        // a single service. For "4-5" the subselect is written twice, once for each end.
        const QString anzahl = QStringLiteral("(Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL))");
        f->AddNamedCondition(QStringLiteral("O.ANZAHLKEHRUNGEN"),
                             m.isEmpty() ? QStringLiteral("(%1 = %2)").arg(anzahl, n)
                                         : QStringLiteral("((%1 >= %2) AND (%1 <= %3))").arg(anzahl, n, m));
    }

    const QString selektion = FRSelektion->GetSelectionCondition();
    if (!selektion.isEmpty()) f->AddCondition(selektion);
}
