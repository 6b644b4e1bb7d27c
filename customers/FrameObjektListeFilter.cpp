/*
 * Builds the filter panel of an object list and turns its settings into SQL conditions on the
 * master query of the data module. A changed control ends up in ApplyFilter, which closes the
 * query, clears the old conditions, lets the builder of the current tool box page and then the
 * common object filter add theirs, sets the parameters and opens the query again. Builders do not
 * stop at bad input but mark it, and the mark is tested once before the query is opened. A page
 * can also leave a function in m_detail, which runs after the master query is open. m_loading
 * keeps ApplyFilter from running while the panel is built or a load is under way, and m_autoFilter
 * switches loading as a whole.
 */
#include "customers/FrameObjektListeFilter.h"

#include "customers/DatenObjektListe.h"
#include "foundation/MessageDlg.h"
#include "foundation/ProgramValues.h"
#include "foundation/SqlClauses.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPFilter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBox>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

// ApplyFilter shows this one text for every failed load, be it a rejected entry or an exception
// from the database.
const QString kUngueltig = QStringLiteral(
    "Mindestens eine Filtereinstellung ist ungültig!\r\nBitte kontrollieren sie die Einstellungen und löschen sie "
    "ggf. den Filter!");

// A whole number as typed (blanks around it allowed), else empty.
QString wholeNumber(const QString& text)
{
    // Static, so the pattern is compiled once and not at each call. The anchors demand digits from
    // start to end: "-3" and "1.5" do not match.
    static const QRegularExpression digits(QStringLiteral("^\\d+$"));
    const QString t = text.trimmed();
    // Blank text and wrong text both give an empty string. A caller that must tell them apart has
    // to look at the original text as well, as FilterLeistung does for the company number.
    return digits.match(t).hasMatch() ? t : QString();
}

// Day first with leading zeros, so 5 March 2024 becomes "05.03.2024". An invalid date gives an
// empty string.
QString dayText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Builds the pages on the left, then the list type and object filter on the right. dm may be null:
// the panel is still built, with empty staff and user lists, and ApplyFilter then returns at once.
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
    // Each call appends a page, so the order of the calls below fixes the page index. ApplyFilter,
    // Section and SetParams compare that index with the Page constants, so a page inserted or
    // moved here needs the constants changed with it.
    const auto page = [this](QWidget* w, const char* name, const QString& caption) {
        w->setObjectName(QString::fromLatin1(name));
        NavPanel->addItem(w, caption);
    };
    page(buildAllgemein(), "NavPanAllgemein", QStringLiteral("Allgemein"));
    page(buildTermin(), "NavPanTermin", QStringLiteral("Termine"));
    // A page without controls still takes its index; leaving it out would shift all pages after
    // it.
    page(new QWidget, "NavPanAufgaben", QStringLiteral("Aufgaben"));
    page(buildLeistung(), "NavPanLeistung", QStringLiteral("Leistungen"));
    page(new QWidget, "NavPanKessel", QStringLiteral("Feuerstätten"));
    page(new QWidget, "NavPanMessung", QStringLiteral("Messungen"));
    page(buildMangel(), "NavPanMangel", QStringLiteral("Mängel"));
    page(buildMobile(), "NavPanMobileVexa", QStringLiteral("MobileVexa"));
    page(buildFeuerbeschau(), "NavPanFeuerbeschau", QStringLiteral("Einteilung Feuerbeschau"));
    page(new QWidget, "NavPanRoute", QStringLiteral("Routenplanung"));
    page(buildDiverses(), "NavPanDiverses", QStringLiteral("Diverse Listen"));
    // Connected after the pages are added, as adding the first one already changes the current
    // index.
    connect(NavPanel, &QToolBox::currentChanged, this, [this] { ApplyFilter(); });

    auto* right = new QVBoxLayout;
    RGListentyp = new QGroupBox(QStringLiteral("Listentyp "), this);
    RGListentyp->setObjectName(QStringLiteral("RGListentyp"));
    ListentypGruppe = new QButtonGroup(RGListentyp);
    auto* rg = new QVBoxLayout(RGListentyp);
    const QStringList typen{QStringLiteral("Nur Objekte"),          QStringLiteral("Nur Parteien"),
                            QStringLiteral("Objekte UND Parteien"), QStringLiteral("Partei, SONST Objekt"),
                            QStringLiteral("Alle mit KEHRKARTE"),   QStringLiteral("Nur Termine")};
    // The loop index becomes the button id, which Listentyp() returns and which goes to the query
    // as the list type. The order of the captions is therefore part of the meaning: "Nur Termine"
    // is 5.
    for (int i = 0; i < typen.size(); ++i) {
        auto* rb = new QRadioButton(typen.at(i), RGListentyp);
        ListentypGruppe->addButton(rb, i);
        rg->addWidget(rb);
    }
    ListentypGruppe->button(0)->setChecked(true);
    // idClicked reports user clicks only, so checking button 0 in code starts no load.
    connect(ListentypGruppe, &QButtonGroup::idClicked, this, [this] { ApplyFilter(); });
    right->addWidget(RGListentyp);
    right->addWidget(buildObjektfilter());
    right->addStretch();

    layout->addWidget(NavPanel, 1);
    layout->addLayout(right);
    // From here on changes may load, provided SetAutoFilter has switched loading on.
    m_loading = false;
}

// Makes a box with three answers: checked asks for yes, unchecked for no, and the partial state it
// starts in sets no condition. The caller has to put the box into a layout.
QCheckBox* TFRObjektListeFilter::triState(QWidget* parent, const char* name, const QString& caption)
{
    auto* cb = new QCheckBox(caption, parent);
    cb->setObjectName(QString::fromLatin1(name));
    cb->setTristate(true);
    // Set before the reload is connected, so the preset itself sends nothing to ApplyFilter.
    cb->setCheckState(Qt::PartiallyChecked);
    connectReload(cb);
    return cb;
}

// Picks the signal by the control's real type. A type not listed here is passed over without any
// message, so a new kind of control needs its own branch. Line edits report editingFinished, that
// is Enter or loss of focus, so the query does not run again at each keystroke.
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

QWidget* TFRObjektListeFilter::buildAllgemein()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    // Returns the plain QWidget pointer, which the callers cast back to the type they have just
    // created.
    const auto named = [](QWidget* c, const char* name) {
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    EDFirma = static_cast<QLineEdit*>(named(new QLineEdit(w), "EDFirma"));
    connectReload(EDFirma);
    form->addRow(QStringLiteral("Firma:"), EDFirma);

    QStringList mitarbeiter;
    if (DM) DM->FillMitarbeiter(mitarbeiter);
    EDMitarbeiter = static_cast<QComboBox*>(named(new QComboBox(w), "EDMitarbeiter"));
    // The blank first entry stands for no restriction; FilterAllgemein skips the employee when the
    // text is empty.
    EDMitarbeiter->addItem(QString());
    EDMitarbeiter->addItems(mitarbeiter);
    EDMitarbeiterGruppe = static_cast<QComboBox*>(named(new QComboBox(w), "EDMitarbeiterGruppe"));
    EDMitarbeiterGruppe->setEditable(true);
    // The positions 0 to 3 are the group numbers that mitarbeiter() switches on, so the order must
    // stay in step with its cases.
    EDMitarbeiterGruppe->addItems({QStringLiteral("Alle"), QStringLiteral("Hauptroute"), QStringLiteral("Nebenroute"),
                                   QStringLiteral("Sonderroute")});
    EDMitarbeiterGruppe->setVisible(false);
    // Connected by hand instead of through connectReload, because the route box has to appear or
    // vanish with the employee before the list is loaded.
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
    // FilterAllgemein reads the first two characters of the entry as the number, so each caption
    // has to begin with it.
    EDModus->addItems({QString(), QStringLiteral("1 - Monatlich"), QStringLiteral("2 - Alle 2 Monate"),
                       QStringLiteral("3 - Vierteljährlich"), QStringLiteral("4 - Alle 4 Monate"),
                       QStringLiteral("6 - Halbjährlich"), QStringLiteral("12 - Jährlich")});
    connectReload(EDModus);
    form->addRow(QStringLiteral("Abrech.Mod: "), EDModus);
    EDZahlungsart = static_cast<QComboBox*>(named(new QComboBox(w), "EDZahlungsart"));
    // The position less one is the digit compared in the database: Erlagschein 0, Bankeinzug 1,
    // Bar 2. A new entry in the middle would shift the digits behind it.
    EDZahlungsart->addItems(
        {QString(), QStringLiteral("Erlagschein"), QStringLiteral("Bankeinzug"), QStringLiteral("Bar")});
    connectReload(EDZahlungsart);
    form->addRow(QStringLiteral("Zahlungsart: "), EDZahlungsart);

    // Without a data module the current calendar year stands in for the working year.
    const int jahr = DM ? DM->Arbeitsjahr() : QDate::currentDate().year();
    form->addRow(new QLabel(QStringLiteral("Letzte Änderung zwischen"), w));
    CBOVon = static_cast<QCheckBox*>(named(new QCheckBox(w), "CBOVon"));
    // The date is given in the constructor, before connectReload, and counts only while the check
    // box beside it is ticked.
    EDOChangeVon = static_cast<QDateEdit*>(named(new QDateEdit(QDate(jahr, 1, 1), w), "EDOChangeVon"));
    CBOBis = static_cast<QCheckBox*>(named(new QCheckBox(w), "CBOBis"));
    EDOChangeBis = static_cast<QDateEdit*>(named(new QDateEdit(QDate::currentDate(), w), "EDOChangeBis"));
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

// Builds the appointment page. Its two dates are also the period that FilterMobile uses for the
// changes, so they matter beyond this page.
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
    EDTVonDatum = new QDateEdit(QDate::currentDate(), w);
    EDTVonDatum->setObjectName(QStringLiteral("EDTVonDatum"));
    EDTBisDatum = new QDateEdit(QDate::currentDate(), w);
    EDTBisDatum->setObjectName(QStringLiteral("EDTBisDatum"));
    // A from date after the to date moves the to date along; the period holds at most 31 days.
    connect(EDTVonDatum, &QDateEdit::dateChanged, this, [this](const QDate& von) {
        // daysTo counts the steps between the dates, so 30 steps are 31 days with both ends
        // included: 1 March to 31 March still fits.
        if (von > EDTBisDatum->date() || von.daysTo(EDTBisDatum->date()) > 30) {
            // Without the blocker the moved date would fire its own handler, which would load the
            // list a second time.
            const QSignalBlocker block(EDTBisDatum);
            // A from date past the to date pulls the to date onto the same day. Otherwise the
            // period was too long and is cut: from 1 January with a to date of 10 March gives 31
            // January.
            EDTBisDatum->setDate(von > EDTBisDatum->date() ? von : von.addDays(30));
        }
        ApplyFilter();
    });
    connect(EDTBisDatum, &QDateEdit::dateChanged, this, [this](const QDate& bis) {
        // The mirror image for the to date: a to date of 31 March with a from date of 1 January
        // moves the from date to 1 March.
        if (bis < EDTVonDatum->date() || EDTVonDatum->date().daysTo(bis) > 30) {
            const QSignalBlocker block(EDTVonDatum);
            EDTVonDatum->setDate(bis < EDTVonDatum->date() ? bis : bis.addDays(-30));
        }
        ApplyFilter();
    });
    form->addRow(new QLabel(QStringLiteral("Zeitraum der Tagesliste"), w));
    form->addRow(QStringLiteral("Von Datum:"), EDTVonDatum);
    form->addRow(QStringLiteral("Bis Datum:"), EDTBisDatum);
    return w;
}

QWidget* TFRObjektListeFilter::buildFeuerbeschau()
{
    auto* w = new QWidget;
    auto* grid = new QFormLayout(w);
    // These are boxes with two states, so unticked means that the restriction is off, not that its
    // opposite is wanted. The opposite has its own "Nicht" box.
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
        // An emptied box passes this test and loads, because with the restriction ticked an empty
        // year asks for objects without a year.
        if (t.size() < 4 && !t.isEmpty()) return;
        if (t.size() >= 4 && !CBFBAnzJahr->isChecked()) {
            // Ticking the box already runs ApplyFilter through its own connection, so the return
            // below avoids a second load.
            CBFBAnzJahr->setChecked(true); // reloads
            return;
        }
        ApplyFilter();
    });
    connect(EDFBArt, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The first character typed switches the restriction on; unlike the year, a kind has no
        // length to wait for.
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

QWidget* TFRObjektListeFilter::buildLeistung()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    // Creates the field and adds its row at once, so the order of the calls is the order on the
    // page.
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
    EDKategorie = edit("EDKategorie", QStringLiteral("Tarifkategorie:"));
    EDRoutenart = new QComboBox(w);
    EDRoutenart->setObjectName(QStringLiteral("EDRoutenart"));
    // The position goes into the query as T.Routenindex, 1 to 3; position 0 sets no condition.
    EDRoutenart->addItems({QString(), QStringLiteral("Hauptroute"), QStringLiteral("Nebenroute"),
                           QStringLiteral("Sonderroute")});
    connectReload(EDRoutenart);
    form->addRow(QStringLiteral("Routenart:"), EDRoutenart);
    EDVonTarif = edit("EDVonTarif", QStringLiteral("Von - Bis Tarifnummer: "));
    // The to box is also filled by code when the from box is typed in. That sends no
    // editingFinished from the to box, so the load comes when the user leaves the from box.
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

QWidget* TFRObjektListeFilter::buildMangel()
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    // The reload is already connected when the state is set to checked, so these presets do reach
    // ApplyFilter. They load nothing because m_loading is true while the panel is built.
    const auto ticked = [&](const char* name, const QString& caption) {
        QCheckBox* cb = triState(w, name, caption);
        cb->setCheckState(Qt::Checked);
        form->addRow(cb);
        return cb;
    };
    CBMFeuerbeschau = ticked("CBMFeuerbeschau", QStringLiteral("Nur Überprüfungen"));
    CBMOffen = ticked("CBMOffen", QStringLiteral("Offene Mängel"));
    CBMBeanstandung = ticked("CBMBeanstandung", QStringLiteral("Beanstandung"));
    CBMFrist = ticked("CBMFrist", QStringLiteral("Nur Mängel mit Frist"));
    CBMFristabgelaufen = ticked("CBMFristabgelaufen", QStringLiteral("abgelaufen"));
    // The expired box only has a meaning together with a wanted deadline, and FilterMangel reads
    // it only while CBMFrist is checked. Hiding it keeps its state for later.
    connect(CBMFrist, &QCheckBox::stateChanged, this,
            [this] { CBMFristabgelaufen->setVisible(CBMFrist->checkState() == Qt::Checked); });
    // FilterMangel treats 1 January 1950 as no start date, so this preset and the comparison there
    // must stay equal.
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
    // The position in the list is the status number in the database: FilterMangel writes the
    // indexes of the ticked boxes into the query. The names must not be reordered.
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
    EDUser = new QComboBox(w);
    EDUser->setObjectName(QStringLiteral("EDUser"));
    EDUser->addItem(QString());
    // This empty value belongs to the blank first entry of EDUser. It keeps both lists in step, as
    // FilterMobile uses the combo box index to look up the range.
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
        // The group makes the three buttons exclusive and reports one click per choice; the
        // buttons' own toggled signals would come twice, once for the button left and once for the
        // one chosen.
        group->addButton(rb);
        form->addRow(rb);
    }
    RBMNichtQuittiert->setChecked(true);
    connect(group, &QButtonGroup::buttonClicked, this, [this] { ApplyFilter(); });
    return w;
}

QWidget* TFRObjektListeFilter::buildDiverses()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    LBDiverses = new QListWidget(w);
    LBDiverses->setObjectName(QStringLiteral("LBDiverses"));
    // ApplyFilter passes the row number to SetListenTyp in place of the list type, so the order of
    // these texts selects the list.
    LBDiverses->addItems({QStringLiteral("Nicht verrechnete Kehrungen (gelbe Kästchen)"),
                          QStringLiteral("Nicht verrechnete ohne Gratiskehrungen"),
                          QStringLiteral("Verschobene abgerechnete Kehrungen"),
                          QStringLiteral("Abrechnungsmonat zurückgesetzt"), QStringLiteral("Jahr nicht angelegt"),
                          QStringLiteral("Übriggebliebene mehrjährige Leistungen"),
                          QStringLiteral("Objekte mit Kehrungen ohne Termin"),
                          QStringLiteral("Objekte, die die Deckelung überschreiten")});
    // No row is chosen at the start, so -1 is passed on until the user picks one.
    LBDiverses->setCurrentRow(-1);
    connect(LBDiverses, &QListWidget::currentRowChanged, this, [this] { ApplyFilter(); });
    v->addWidget(LBDiverses);
    return w;
}

// Builds the fields that FilterObjekt reads. They stand outside the tool box because they apply on
// top of whichever page is current.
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
    EDKehrtag = edit("EDKehrtag", QStringLiteral("Wunschtag:"),
                     QStringLiteral("1=Montag, 2=Dienstag, ..., 0=KEIN Wunschtag, 9=Irgendein Wunschtag"));
    EDOGebiet = edit("EDOGebiet", QStringLiteral("Gebiet:"));
    EDOSuchcode = edit("EDOSuchcode", QStringLiteral("Suchcode:"),
                       QStringLiteral("_= Platzhalter für 1 Zeichen, *=Platzhalter für beliebige Zeichen"));
    CBOSuchcodeNicht = new QCheckBox(QStringLiteral("Alle Objekte die der Suchcodemaske NICHT entsprechen"), box);
    CBOSuchcodeNicht->setObjectName(QStringLiteral("CBOSuchcodeNicht"));
    connectReload(CBOSuchcodeNicht);
    form->addRow(CBOSuchcodeNicht);
    EDOAnzahl = edit("EDOAnzahl", QStringLiteral("Kehrungen:"));
    return box;
}

// --- loading

void TFRObjektListeFilter::SetAutoFilter(bool On)
{
    // Only the change from off to on loads. Whatever was set in the meantime is taken up by that
    // one load, since ApplyFilter reads the controls afresh; a repeated call with true does
    // nothing more.
    const bool switched = On && !m_autoFilter;
    m_autoFilter = On;
    if (switched) ApplyFilter();
}

int TFRObjektListeFilter::Listentyp() const
{
    // checkedId() is -1 when no button is checked; that becomes 0, the plain object list.
    return std::max(0, ListentypGruppe->checkedId());
}

QDate TFRObjektListeFilter::ZeitraumVon() const
{
    return EDTVonDatum->date();
}

QDate TFRObjektListeFilter::ZeitraumBis() const
{
    return EDTBisDatum->date();
}

// Names the section of list statements for the current page. DM is used without a test, so it must
// be set, which ApplyFilter checks before it calls.
QString TFRObjektListeFilter::Section() const
{
    switch (NavPanel->currentIndex()) {
    case PageTermin:
        // Only the from date decides: a period that begins in December of the year before the
        // working year counts as old throughout, even if it ends in January.
        return ZeitraumVon().year() == DM->Arbeitsjahr() ? QStringLiteral("Termine") : QStringLiteral("AlteTermine");
    case PageMangel:
        return QStringLiteral("Mangel");
    case PageFeuerbeschau:
        return QStringLiteral("Feuerbeschau");
    case PageDiverses:
        return QStringLiteral("Diverses");
    default:
        return QStringLiteral("Allgemein");
    }
}

// Reloads the list from the current settings. Loaded is sent after a failed load too, so receivers
// have to expect an empty list; when the first check returns early, it is not sent.
void TFRObjektListeFilter::ApplyFilter()
{
    // m_loading also stops nested calls, for example when a control is changed while a load is
    // running.
    if (!DM || !DM->FLTMaster || !DM->FLTMaster->DataSet() || !m_autoFilter || m_loading) return;
    m_loading = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    TZPFilter* filter = DM->FLTMaster;
    bool ok = true;
    QString fehler;
    try {
        // Closed before the conditions change, so the old result does not stay open beside a new
        // filter.
        DM->TAMaster->Close();
        filter->BeginUpdate();
        filter->ClearConditions();
        m_invalid = false;
        // Dropped on each run, or the detail function of the page shown before would run for this
        // one.
        m_detail = nullptr;
        const int page = NavPanel->currentIndex();
        // The list statement is chosen before the builders run, because col() asks the filter for
        // the expressions of the list's fields.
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
        default:
            break;
        }
        // Runs for every page, including those without a builder of their own.
        FilterObjekt();
        // Builders go on after a bad entry, so the mark is tested once they are all done. The
        // exception leads into the same clean-up as a database error.
        if (m_invalid) throw std::runtime_error("ungültige Eingabe");
        filter->SetActive(true);
        filter->EndUpdate();
        // Comes after the conditions are complete, as some of them bring :Jahr into the statement,
        // and before Open, which needs the values.
        SetParams();
        DM->TAMaster->Open();
        // Runs only after a successful Open and inside the try block, so an error in the detail
        // query also empties the list.
        if (m_detail) m_detail();
    } catch (const std::exception& e) {
        ok = false;
        fehler = QString::fromUtf8(e.what());
    }
    if (!ok) {
        // The settings stay for correction; the list stays empty rather than unrestricted.
        filter->ClearConditions();
        // A second error here is swallowed on purpose of the steps below: the cursor must be
        // restored, m_loading reset and the message shown in any case.
        try {
            filter->EndUpdate();
        } catch (const std::exception&) {
        }
        DM->TAMaster->Close();
    }
    // Restored before the message appears, so the user does not answer it under a wait cursor.
    // Each override cursor set needs exactly one restore.
    QGuiApplication::restoreOverrideCursor();
    m_loading = false;
    if (!ok) MessageDlg(kUngueltig, TMsgDlgType::Error, mbOK);
    emit Loaded();
}

void TFRObjektListeFilter::SetParams()
{
    auto* ds = DM->TAMaster;
    // The list statements do not all have the same parameters; a name that is not found is
    // skipped.
    const auto set = [ds](const char* name, const QVariant& value) {
        if (fb::SqlVar* p = ds->FindParam(QString::fromLatin1(name))) p->SetValue(value);
    };
    // The period is sent only on the appointment page, with both days at midnight.
    if (NavPanel->currentIndex() == PageTermin) {
        set("VONDAT", QDateTime(ZeitraumVon(), QTime(0, 0)));
        set("BISDAT", QDateTime(ZeitraumBis(), QTime(0, 0)));
        set("ERLEDIGTTYP", 0);
    }
    set("JAHR", DM->Arbeitsjahr());
    set("LISTENTYP", Listentyp());
    set("TETYP", QVariant());
    set("PERIODE", QVariant());
    // Leaves the list type with the data module as well. On the page of various lists this is
    // still the radio button, not the chosen row.
    DM->ListenTyp = Listentyp();
}

// --- builders

QString TFRObjektListeFilter::col(const char* Field) const
{
    // The lists join routes and appointments that have columns of the same names, and an alias of
    // the select list is no column in its WHERE: a bare name becomes the list's own expression for it,
    // else the column of the year objects.
    const QString name = QString::fromLatin1(Field);
    // Asks for the expression behind the name in the current list statement, so the result can
    // differ from one section to another.
    const QString expression = DM->FLTMaster->GetFieldExpression(name);
    // Getting the same name back, in upper or lower case, means there is no special expression.
    // FIRMA then becomes O.FIRMA, which requires the statement to use O as the alias of the year
    // objects.
    if (expression.compare(name, Qt::CaseInsensitive) != 0) return expression.trimmed();
    return QStringLiteral("O.") + name;
}

// Adds Ja when checked and Nein when unchecked, both under the same name; the partial state
// matches neither test and adds nothing. The texts must be complete conditions, as they are not
// changed here.
void TFRObjektListeFilter::triCondition(QCheckBox* Box, const QString& Name, const QString& Ja, const QString& Nein)
{
    if (Box->checkState() == Qt::Checked) DM->FLTMaster->AddNamedCondition(Name, Ja);
    if (Box->checkState() == Qt::Unchecked) DM->FLTMaster->AddNamedCondition(Name, Nein);
}

// For columns that hold J for yes. Unchecked sends the same comparison with the last argument true
// instead of comparing with another letter.
void TFRObjektListeFilter::yesNo(QCheckBox* Box, const char* Field)
{
    if (Box->checkState() == Qt::PartiallyChecked) return;
    DM->FLTMaster->SetEqualCondition(col(Field), QStringLiteral("J"),
                                     Box->checkState() == Qt::Unchecked);
}

// Restricts to an employee by letter. Gruppe is the position in the route box: 0 accepts him in
// any of the three columns, 1 to 3 only in the column of that route, and any other number adds no
// condition.
void TFRObjektListeFilter::mitarbeiter(const QString& Letter, int Gruppe)
{
    // Quoted once here, so the letter can be joined into all three comparisons as an SQL text.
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
    // On this page a company that is no whole number is erased and the list loads without it,
    // whereas FilterLeistung and FilterMangel reject such an entry.
    if (firma.isEmpty()) EDFirma->clear();
    f->SetEqualCondition(col("FIRMA"), firma);

    const QString ma = EDMitarbeiter->currentText();
    // The staff entries begin with the employee's letter, and only that is compared. findText
    // gives -1 for a typed route that is not in the list.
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
    // COALESCE turns a missing address into an empty text, so NULL and '' both count as having no
    // email.
    triCondition(CBEMail, QStringLiteral("EMAIL"), QStringLiteral("(COALESCE(O.EMAIL, '')<>'')"),
                 QStringLiteral("(COALESCE(O.EMAIL, '')='')"));
    const auto exists = [this](QCheckBox* box, const char* name, const QString& text) {
        // The no form is the yes form with NOT in front, so each text passed in has to be one
        // bracketed condition.
        triCondition(box, QString::fromLatin1(name), text, QStringLiteral(" NOT ") + text);
    };
    // bin_and with 129 keeps the bits 128 and 1, so the test holds when at least one of them is
    // set.
    exists(CBEmailRech, "EMAILPERMISSION",
           QStringLiteral("(EXISTS (Select * FROM Kunde K JOIN Person P ON P.ID=K.Person WHERE K.Nummer=O.Kunde AND "
                          "bin_and(P.EMAILPERMISSION,129)>0))"));
    exists(CBDetailliert, "DETAILLIERT",
           QStringLiteral("(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.Detailliert='J'))"));
    exists(CBDruckRechnung, "DRUCKRECHNUNG",
           QStringLiteral("(EXISTS (SELECT * FROM Kunde K WHERE K.Nummer=O.Kunde AND K.DRUCKRECHNUNG='J'))"));

    // Two characters cover both lengths: "12 - Jährlich" gives "12", and "1 - Monatlich" gives "1
    // " and after trimming "1".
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

    // An end that is not ticked gets a date far outside, so one range condition serves all cases.
    // With only the from box ticked at 15 January 2024 the range runs from 15.01.2024 to 1.1.2100.
    const QString von = CBOVon->isChecked() ? dayText(EDOChangeVon->date()) : QStringLiteral("1.1.1900");
    // The to date carries a time of day, because a bare date means midnight at its start and would
    // leave out the changes made during that day.
    const QString bis = CBOBis->isChecked()
        ? QDateTime(EDOChangeBis->date(), QTime(23, 45, 36)).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
        : QStringLiteral("1.1.2100");
    // With neither box ticked no condition is set, so objects without a change date stay in the
    // list.
    if (CBOVon->isChecked() || CBOBis->isChecked()) f->SetRangeCondition(col("BEARBEITUNG"), von, bis);
}

void TFRObjektListeFilter::FilterTermin()
{
    const QString ma = EDTMitarbeiter->currentText();
    // Only the employee is a condition here; the period reaches the query as parameters in
    // SetParams.
    if (!ma.isEmpty()) DM->FLTMaster->SetEqualCondition(col("TERMINMITARBEITER"), ma.left(1));
}

void TFRObjektListeFilter::FilterFeuerbeschau()
{
    TZPFilter* f = DM->FLTMaster;
    // A ticked box with an empty field is a question of its own: it asks for objects without a
    // year, or with "Nicht" for those that have one.
    if (CBFBAnzJahr->isChecked()) {
        const QString text = EDFBJahr->text().trimmed();
        const QString jahr = wholeNumber(text);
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
        // Any text is accepted as a kind, so there is no check as for the year, and the text is
        // quoted for SQL.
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

// Builds the inner query for services of the object in the working year. FilterLeistung uses the
// text twice, as a condition on the master list and as the detail query, so it has to be valid in
// both places.
QString TFRObjektListeFilter::LeistungSubquery()
{
    QString from = QStringLiteral("VW_Leistung L");
    QString s;
    const QString kategorie = EDKategorie->text().trimmed();
    const int routenart = EDRoutenart->currentIndex();
    // Category and route belong to the tariff table, which is joined only when one of them is
    // wanted.
    if (!kategorie.isEmpty() || routenart > 0) {
        from += QStringLiteral(" JOIN Tarif T ON L.Tarif=T.TarifNr ");
        if (!kategorie.isEmpty()) s += QStringLiteral("AND T.Kategorie=") + queries::sqlQuoted(kategorie);
        if (routenart > 0) s += QStringLiteral(" AND T.Routenindex=%1").arg(routenart);
    }
    // Tariff numbers are texts; the GM/kW values and the year rhythm are numbers and taken only as such.
    if (!EDVonTarif->text().isEmpty()) s += QStringLiteral(" AND L.Tarif>=") + queries::sqlQuoted(EDVonTarif->text());
    if (!EDBisTarif->text().isEmpty()) s += QStringLiteral(" AND L.Tarif<=") + queries::sqlQuoted(EDBisTarif->text());
    // Returns an empty string for a bad number as well as marking it. The building goes on until
    // ApplyFilter tests the mark, and the wrong text must not get into the SQL, where these values
    // stand without quotes.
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
    // Comes back empty or with its own leading AND, so it can be appended without a test.
    s += anzahlKehrungen(EDLAnzahl->text());
    // The blank after the brackets is needed, as the category condition begins with AND and no
    // blank of its own.
    return QStringLiteral("SELECT * FROM ") + from + QStringLiteral(" WHERE ((L.Jahr=:Jahr) AND (L.Objekt=O.Objekt)) ") + s;
}

QString TFRObjektListeFilter::anzahlKehrungen(const QString& Text)
{
    if (Text.trimmed().isEmpty()) return {};
    QString n, m;
    // "4-5" gives >= 4 and <= 5, a single "1" gives = 1. The parts hold digits only, so they go
    // into the SQL without quotes.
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
    // Copied before the next line adds its restriction, so the detail query also shows services
    // that are not activated.
    const QString detail = s;
    // Any value of option 85 other than J limits the master condition to activated services.
    if (ReadOptionText(85).trimmed() != QLatin1String("J")) s += QStringLiteral(" AND L.Aktiviert='J' ");
    // The box negates the whole inner query: it finds objects for which no service meets all the
    // settings together, not objects with a service that fails one of them.
    f->AddCondition((CBLOhne->isChecked() ? QStringLiteral("NOT EXISTS (") : QStringLiteral("EXISTS (")) + s +
                    u')');
    const QString firma = wholeNumber(EDLFirma->text());
    if (firma.isEmpty() && !EDLFirma->text().trimmed().isEmpty()) invalid();
    f->SetEqualCondition(col("FIRMA"), firma);
    // Group 0 looks in all three route columns, since this page has no box for the employee's
    // route.
    if (!EDLMitarbeiter->currentText().isEmpty()) mitarbeiter(EDLMitarbeiter->currentText().left(1), 0);
    // The text is captured by value, because the function runs after this method has returned.
    m_detail = [this, detail] {
        QString d = detail;
        // The detail query stands alone and has no outer table O, so the object number becomes a
        // parameter. The search text must match the one in LeistungSubquery exactly; otherwise
        // nothing is replaced and O stays undefined.
        d.replace(QStringLiteral("L.Objekt=O.Objekt"), QStringLiteral("L.Objekt=:Nummer"));
        DM->SetLeistungSQL(d);
    };
}

void TFRObjektListeFilter::FilterMangel()
{
    TZPFilter* f = DM->FLTMaster;
    // Picks the text for a box with three states; the partial state gives an empty string. Each
    // text brings its own AND, so the pieces can be strung together in any number.
    const auto tri = [](QCheckBox* box, const char* ja, const char* nein) {
        if (box->checkState() == Qt::Checked) return QString::fromLatin1(ja);
        if (box->checkState() == Qt::Unchecked) return QString::fromLatin1(nein);
        return QString();
    };
    QString p = tri(CBMFeuerbeschau, " AND M.ErledigtID IS NOT NULL", " AND M.ErledigtID IS NULL");
    p += tri(CBMOffen, " AND M.Behebungsdatum IS NULL", " AND M.Behebungsdatum IS NOT NULL");
    p += tri(CBMBeanstandung, " AND M.Beanstandung='J'", " AND M.Beanstandung='N'");
    // Both comparisons leave out defects without a deadline, since a comparison with NULL is not
    // true. Only when expired or not does not matter is IS NOT NULL needed, which the next
    // condition adds.
    if (CBMFrist->checkState() == Qt::Checked)
        p += tri(CBMFristabgelaufen, " AND (M.Warndatum < 'now')", " AND  M.Warndatum >= 'now'");
    if (CBMFrist->checkState() == Qt::Checked && CBMFristabgelaufen->checkState() == Qt::PartiallyChecked)
        p += QStringLiteral(" AND  (M.Warndatum IS NOT NULL)");
    if (CBMFrist->checkState() == Qt::Unchecked) p += QStringLiteral(" AND  (M.Warndatum IS NULL)");
    if (EDMAbDatum->date() > QDate(1950, 1, 1))
        p += QStringLiteral(" AND (M.Erstelldatum>='%1')").arg(dayText(EDMAbDatum->date()));
    QStringList status;
    // Ticking boxes 1 and 3 gives M.Status IN (1,3).
    for (int i = 0; i < CBMStatus.size(); ++i)
        if (CBMStatus.at(i)->isChecked()) status << QString::number(i);
    // With no status ticked, all numbers below 7 and defects without a status are taken, which
    // covers all the boxes on the page.
    p += status.isEmpty() ? QStringLiteral(" AND (M.Status<7 OR M.Status IS NULL)")
                          : QStringLiteral(" AND (M.Status IN (") + status.join(u',') + QStringLiteral("))");
    if (!EDMKatalog->text().isEmpty()) p += QStringLiteral(" AND M.Nummer=") + queries::sqlQuoted(EDMKatalog->text());

    // Two missing party numbers have to count as equal, and plain = does not do that in SQL, hence
    // the second half of the condition.
    const QString wo = QStringLiteral(" WHERE ((M.Objekt=O.Objekt) AND ((M.ParteiID=OB.ParteiID) OR (M.ParteiID IS NULL "
                                      "AND OB.ParteiID IS NULL)))");
    QString q = QStringLiteral("SELECT * FROM Mangel M ");
    const QString gruppeText = EDMGruppe->text().trimmed();
    const QString gruppe = wholeNumber(gruppeText);
    if (!gruppeText.isEmpty() && gruppe.isEmpty()) invalid();
    // The defect catalogue is joined only when one of its columns is asked for. The join has to
    // stand before WHERE, so both branches place the WHERE part themselves and the other
    // conditions follow after them.
    if (!gruppe.isEmpty() || CBMangelBefund->checkState() != Qt::PartiallyChecked ||
        CBMangelFB->checkState() != Qt::PartiallyChecked) {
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

// Takes its period from the dates of the appointment page. There are two sources: all changes come
// from LOG_ACTIVITIES and name the user, the other two choices come from MobileChanges and know
// him by key range.
void TFRObjektListeFilter::FilterMobile()
{
    const QString von = dayText(ZeitraumVon());
    // One day is added and the comparison is "less than", so the whole last day counts: up to 5
    // March becomes < 06.03.
    const QString bis = dayText(ZeitraumBis().addDays(1));
    const int user = EDUser->currentIndex();
    QString c;
    if (RBMAlle->isChecked()) {
        c = QStringLiteral("LA.Change_Time>='%1' AND LA.Change_Time<'%2'").arg(von, bis);
        if (user > 0) c += QStringLiteral(" AND LA.USER_NAME=") + queries::sqlQuoted(EDUser->currentText());
        DM->FLTMaster->AddCondition(QStringLiteral("EXISTS (SELECT * FROM LOG_ACTIVITIES LA WHERE LA.Objekt=O.NUMMER AND ") +
                                    c + u')');
        // The same condition text serves the detail list, so it may refer only to the alias LA and
        // not to the outer table.
        m_detail = [this, c] { DM->LoadDetail(QStringLiteral("MobileLog"), c); };
        return;
    }
    c = QStringLiteral("MC.Datum>='%1' AND MC.Datum<'%2'").arg(von, bis);
    // Checks the index as well as the value, because a user may have no range; his choice then
    // adds no condition.
    if (user > 0 && user < UserRanges.size() && !UserRanges.at(user).isNull()) {
        // Every user's changes lie in his own block of keys.
        const qint64 r = UserRanges.at(user).toLongLong();
        // Range 3 covers the keys between 300000000 and 400000000, both ends excluded. The product
        // is computed in 64 bits because r is a qint64; a 32-bit int would overflow from range 22
        // on.
        c += QStringLiteral(" AND MC.ID>%1 AND MC.ID<%2").arg(r * 100000000).arg((r + 1) * 100000000);
    }
    if (RBMNichtQuittiert->isChecked()) c += QStringLiteral(" AND MC.Quittiert='N'");
    DM->FLTMaster->AddCondition(QStringLiteral("EXISTS (SELECT * FROM MobileChanges MC WHERE MC.Objekt=O.NUMMER AND ") + c +
                                u')');
    m_detail = [this, c] { DM->LoadDetail(QStringLiteral("MobileChanges"), c); };
}

// Splits a number or a range at the first dash. "1" gives Von 1 and an empty Bis, "4-5" gives 4
// and 5; "4-" and "-5" return false because one side has no digit.
bool TFRObjektListeFilter::AnzahlBereich(const QString& Text, QString& Von, QString& Bis)
{
    const auto digits = [](const QString& part) {
        QString d;
        // Other characters are dropped, so "ca. 3" is read as 3. The test below 128 is needed
        // because isDigit() also accepts digits of other scripts.
        for (QChar c : part)
            if (c.isDigit() && c.unicode() < 128) d += c;
        return d;
    };
    const qsizetype dash = Text.indexOf(u'-');
    Von = digits(dash < 0 ? Text : Text.left(dash));
    Bis = dash < 0 ? QString() : digits(Text.mid(dash + 1));
    return !Von.isEmpty() && (dash < 0 || !Bis.isEmpty());
}

// Turns the user's wildcards into those of LIKE. "_" needs no change, since it stands for one
// character in SQL too.
QString TFRObjektListeFilter::SuchcodeMaske(const QString& Text)
{
    QString mask = Text;
    qsizetype i = mask.indexOf(u'*');
    if (i >= 0) mask.replace(i, 1, QStringLiteral("%"));
    // Two blanks also stand for any text: "A  B" becomes "A%B". This comes before the test for a
    // leading blank, so "  X" becomes "%X" and not "% X".
    i = mask.indexOf(QStringLiteral("  "));
    if (i >= 0) mask.replace(i, 2, QStringLiteral("%"));
    if (mask.startsWith(u' ')) mask.replace(0, 1, QStringLiteral("%"));
    return mask;
}

void TFRObjektListeFilter::FilterObjekt()
{
    TZPFilter* f = DM->FLTMaster;
    // Returns without a condition when both ends are blank. With one end filled, both texts still
    // go to SetRangeCondition, the blank one included.
    const auto range = [&](QLineEdit* von, QLineEdit* bis, const char* field) {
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
    // 0 and 9 are codes and not weekdays, so they must be tested before the plain comparison: 0
    // asks for objects without a wanted day, 9 for the reverse.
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
    f->SetEqualCondition(col("GEBIET"), EDOGebiet->text());

    if (!EDOSuchcode->text().isEmpty()) {
        const QString mask = queries::sqlQuoted(SuchcodeMaske(EDOSuchcode->text()));
        // The negated form adds IS NULL, because NOT LIKE is not true for a missing search code
        // and those objects would drop out.
        f->AddNamedCondition(QStringLiteral("O.SUCHCODE"),
                             CBOSuchcodeNicht->isChecked()
                                 ? QStringLiteral("(O.Suchcode IS NULL OR O.Suchcode NOT LIKE %1)").arg(mask)
                                 : QStringLiteral("(O.Suchcode LIKE %1)").arg(mask));
    }

    if (!EDOAnzahl->text().trimmed().isEmpty()) {
        QString n, m;
        if (!AnzahlBereich(EDOAnzahl->text(), n, m)) {
            invalid();
            return;
        }
        // The number of sweepings is computed by the database for each object. The :Jahr in it
        // becomes a parameter of the master query.
        const QString anzahl = QStringLiteral("(Select Anzahl FROM Get_AnzahlKehrungen(O.Objekt, :Jahr, NULL))");
        f->AddNamedCondition(QStringLiteral("O.ANZAHLKEHRUNGEN"),
                             m.isEmpty() ? QStringLiteral("(%1 = %2)").arg(anzahl, n)
                                         : QStringLiteral("((%1 >= %2) AND (%1 <= %3))").arg(anzahl, n, m));
    }
}
