/*
 * Forms the property window around a TDMObjektLeistung module: builds tabs, tool panels and menus,
 * binds the module's data sets to named sources and routes keys, messages and button clicks.
 * UpdateControls is the centre: the current tab decides which sources run, which buttons show and
 * which displays are recomputed. Sources are kept in m_sources by bit number, so one 32-bit mask
 * describes what a tab needs. OptionChanged turns program options into ticks, captions, colours
 * and tab visibility. Widgets are found by object name, so a name must stay the same where it is
 * made and where it is used. Filter, selection and history windows are made on first use.
 */
#include "customers/objectwindow/FormObjektLeistung.h"

#include "components/controls/IconTheme.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/FormAlsParteiAnlegenSeam.h"
#include "customers/objects/LeistungsZeile.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/FormLeistungsFilter.h"
#include "customers/objectwindow/ISuchfenster.h"
#include "customers/objectwindow/IVerlaufFenster.h"
#include "customers/objectwindow/ObjektFensterTeile.h"
#include "customers/objectwindow/ObjektLeistungStammSeite.h"
#include "customers/objectwindow/ObjektLeistungTab.h"
#include "customers/objectwindow/ObjektLeistungTermine.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/core/Currency.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/shell/Shell.h"
#include "shell/core/ApplicationException.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/wizards/FormSelektion.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

// Number of the template property; IsNotVorlage compares against it to keep the template's address
// from being edited.
const QString kVorlage = QStringLiteral("_Vorlage");
// The two plan fields PlanColumn chooses between; applyPlanColumn binds the chosen one to the
// schema.
const QString kKehrungPlan = QStringLiteral("KEHRUNGPLAN");
const QString kJahresPlan = QStringLiteral("JAHRESPLANKEHRUNG");
const QColor kPlanGruen(0x00, 0x80, 0x00);
// The map service when the program ini names none (key KARTENDIENST of [Einstellungen]).
const QString kKartendienst = QStringLiteral("https://www.openstreetmap.org/search");

using TNamePair = std::pair<const char*, const char*>;
using TNamePairs = std::initializer_list<TNamePair>;

// Ties a bit number to the object name of its source. The bit serves as position in m_sources and
// as position in the tab masks.
struct TSourceName
{
    int bit;
    const char* name;
};
// Only the sources this class makes itself. The master, note and input sources come from the base
// and are entered under their bits in buildFrame.
const TSourceName kSourceNames[] = {
    {TFOObjektLeistung::bitObjekt, "SRObjekt"},         {TFOObjektLeistung::bitKunde, "SRKunde"},
    {TFOObjektLeistung::bitKundenListe, "SRKundenListe"}, {TFOObjektLeistung::bitPreisklasse, "SRPreisklasse"},
    {TFOObjektLeistung::bitRoute, "SRRoute"},           {TFOObjektLeistung::bitMitarbeiter, "SRMitarbeiter"},
    {TFOObjektLeistung::bitFirma, "SRFirma"},           {TFOObjektLeistung::bitBankkonto, "SRBankkonto"},
    {TFOObjektLeistung::bitTarif, "SRTarif"},           {TFOObjektLeistung::bitPreise, "SRPreise"},
    {TFOObjektLeistung::bitLeistung, "SRLeistung"},     {TFOObjektLeistung::bitTermine, "SRTermine"},
    {TFOObjektLeistung::bitBrennstoff, "SRBrennstoff"}, {TFOObjektLeistung::bitErschwernis, "SRErschwernis"},
    {TFOObjektLeistung::bitSaldo, "SRSaldo"},           {TFOObjektLeistung::bitRechnung, "SRRechnung"},
};

// Folds bit numbers into a mask at compile time: bits({0, 1, 3}) gives 1 + 2 + 8 = 11. Numbers
// must lie between 0 and 31, since a larger shift is not defined for 32 bits.
constexpr quint32 bits(std::initializer_list<int> numbers)
{
    quint32 mask = 0;
    for (int n : numbers) mask |= quint32(1) << unsigned(n);
    return mask;
}

// The data-source masks of the base tabs.
constexpr quint32 kMaskStamm = bits({0, 1, 3, 4, 5, 6, 7, 15, 19, 20, 21});
constexpr quint32 kMaskInfo = bits({0, 15, 19, 20, 21});
// The plain services mask plus bits 13, 18, 24 and 25, which run only while PopDetail is ticked. A
// bit both views need has to be entered in both masks.
constexpr quint32 kMaskLeistungDetail = bits({0, 8, 10, 11, 13, 14, 15, 18, 19, 20, 21, 24, 25});
constexpr quint32 kMaskLeistung = bits({0, 8, 10, 11, 14, 15, 19, 20, 21});
constexpr quint32 kMaskPreis = bits({9, 15, 19, 20, 21});
constexpr quint32 kMaskRechnung = bits({15, 17, 19, 20, 21});

// For labels whose text or visibility changes later: the object name is what Label() and Control()
// search for.
QLabel* namedLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// An invalid value becomes an empty string, so callers need no separate test for an option that
// has not been set.
QString optionText(const QVariant& value)
{
    return value.toString().trimmed();
}

// True for "J" and "j", also with blanks around them. A "1" is not accepted, which is why callers
// that allow numbers test for them as well.
bool optionJ(const QVariant& value)
{
    return optionText(value).compare(QLatin1String("J"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds all widgets first, because the steps after that look controls up by name. An unknown name
// only skips the hide call, so a changed name would show up as a panel that stays visible, not as
// an error.
TFOObjektLeistung::TFOObjektLeistung(QWidget* owner, const QString& name) : TFOObjektVater(owner, name)
{
    setWindowTitle(QStringLiteral("Objektverwaltung"));
    setMinimumWidth(800);
    buildFrame();
    buildPanels();
    buildMenus();
    connectLeistungTab();
    m_termine = new TObjektLeistungTermine(this);
    m_stamm = new TObjektLeistungStammSeite(this);

    // The search window lives as long as this one; while the query subsystem is missing there is none.
    if (IsNeighbourRegistered<ISuchfenster>(QStringLiteral("TDlgSuche"))) {
        m_suche = CreateNeighbour<ISuchfenster>(QStringLiteral("TDlgSuche"), this);
        if (m_suche)
            m_suche->SetOnSelect([this](const QString& key, const QString& value) { ObjektGewaehlt(key, value); });
    }

    // Role 3 does not get the flat rate and fee fields. They are hidden once here and not touched
    // again when the tab changes.
    if (journeyman())
        for (const char* n : {"LblObjPauschale", "DBObjPauschale", "LblObjGeb", "DBObjgeb"})
            if (QWidget* w = Control(QString::fromLatin1(n))) w->hide();
    // Sets bits 0 to 16 without bit 12, which gives 0x1FFFF - 0x1000 = 0x1EFFF. UpdateControls
    // later changes only the enabled set, not this choice of shown buttons.
    TToolButtons buttons = 0;
    for (int bit = 0; bit <= 16; ++bit)
        if (bit != 12) buttons |= TToolButtons(1) << unsigned(bit);
    SetToolButtons(buttons);
    SetEnabledToolButtons(buttons);
    // Decides about the button alone. The panel around it is switched by tab, so in other regions
    // the button stays hidden even while that panel is shown.
    if (QWidget* deckel = Control(QStringLiteral("BtnDeckel"))) deckel->setVisible(ReadFederalState() == 8);
    // The window opens on its master page: the tool panels of the other pages start hidden, so that the
    // window takes its first size from what it shows and not from every page's panels side by side.
    for (const char* n : {"PATerminfixierung", "PALeistungBtn", "PALeistungSymbols", "PARechSymbols",
                          "PACopyPasteSymbols", "TrackBarStufe", "PATerminAuswahl", "GridTermine"})
        if (QWidget* w = Control(QString::fromLatin1(n))) w->hide();
}

// Runs while the members still exist. Qt deletes child objects only later, in the base
// destructors, and a hook firing then would reach members already destroyed. Hence the callbacks
// are detached here.
TFOObjektLeistung::~TFOObjektLeistung()
{
    // The lazily made windows go with this one; the history window is a child already.
    delete m_selektion.data();
    // A search window that is a child goes with Qt's own cleanup; one without this parent has no
    // other owner here and is deleted by hand.
    if (auto* w = dynamic_cast<QWidget*>(m_suche); w && w->parent() != this) delete w;
    // The panel texts read this layer's price classes; the module may close its lists after it is gone.
    for (int i = 1; i <= 3; ++i)
        if (auto* text = findChild<TZPDBText*>(QStringLiteral("DBAnzTxt%1").arg(i))) text->OnGetText = nullptr;
    // So do the field watchers of this layer: their data sets tell them when they are freed.
    for (TDBField* field : findChildren<TDBField*>()) {
        field->OnDataChange = nullptr;
        field->OnActiveChange = nullptr;
    }
    // This watcher belongs to the base and uses a third hook, which the loop above does not clear.
    DBCheckState()->OnDelayedFieldChange = nullptr;
}

// Creates the sources before any control that asks for them, then the added tabs, the panel for a
// missing year and the price panel, and finally hangs both panels into the base's layout.
void TFOObjektLeistung::buildFrame()
{
    QGroupBox* ident = GPIdentifikation();
    ident->setTitle(QStringLiteral("Schnelleingabe "));
    ident->setToolTip(QStringLiteral("ACHTUNG:  Detaillierte Suche mit F12!!!"));
    const char* identHints[] = {"Schnellsuche nach Objektnummer", "Schnellsuche nach Name", "Schnellsuche nach Adresse"};
    const char* identFields[] = {"NUMMER", "SUCHNAME", "ADRESSE"};
    // The search fields count from 1, the two arrays from 0. Field 2 thus gets the name hint and
    // searches in SUCHNAME.
    for (int i = 1; i <= 3; ++i) {
        DBIdent(i)->setToolTip(QString::fromUtf8(identHints[i - 1]));
        DBIdent(i)->SetLookupField(QString::fromLatin1(identFields[i - 1]));
    }
    SBIdent1()->setToolTip(QStringLiteral("Objektnummer verändern"));
    SBReload()->setToolTip(QStringLiteral("Suchfelder aktualisieren (Notwendig zB bei Namensänderungen)"));
    connect(SBReload(), &QAbstractButton::clicked, this, [this] { SyncControls(); });

    // The bit is used directly as index, so each bit in the table must be smaller than the size of
    // m_sources.
    for (const TSourceName& s : kSourceNames) {
        auto* source = new TZPDataSource(this);
        source->setObjectName(QString::fromLatin1(s.name));
        m_sources[std::size_t(s.bit)] = source;
    }
    // Made by the base and only registered here, so that the masks switch them together with the
    // others.
    m_sources[bitMaster] = SRMaster();
    m_sources[bitNotiz] = SRNotiz();
    m_sources[bitEingabe] = SREingabe();
    // This source and the next have no bit and so stand outside the masks; ActivateDataSources
    // switches them on by name.
    m_srGemeinde = new TZPDataSource(this);
    m_srGemeinde->setObjectName(QStringLiteral("SRGemeinde"));
    m_srReferenzperson = new TZPDataSource(this);
    m_srReferenzperson->setObjectName(QStringLiteral("SRReferenzperson"));
    // A new current property: its number changes, and once the list has stopped, the delayed check.
    auto* dbfId = new TDBField(this);
    dbfId->setObjectName(QStringLiteral("DBFId"));
    dbfId->SetDataSource(SRMaster());
    dbfId->SetDataField(QStringLiteral("NUMMER"));
    dbfId->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { DBFIdFieldChanged(); };
    // The property has no row of the working year: the panel offers to create it.
    auto* dbfJahr = new TDBField(this);
    dbfJahr->setObjectName(QStringLiteral("DBFJahr"));
    dbfJahr->SetDataSource(Source(bitObjekt));
    dbfJahr->SetDataField(QStringLiteral("NUMMER"));
    dbfJahr->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { UpdatePASize(); };
    dbfJahr->OnActiveChange = [this](QObject*) { UpdatePASize(); };
    // The delayed hook does the costlier work, such as the price preview. The direct watcher above
    // handles only what must change with each step through the list.
    DBCheckState()->OnDelayedFieldChange = [this](QObject*, data::DataSet*, const QVariant&) {
        DBCheckStateDelayedFieldChange();
    };

    // The base already supplies page 0; it only gets a new caption here. The other tabs are
    // appended after it, and TSStamm() relies on the master page staying first.
    TZPPageControl* pages = PageControl();
    pages->setTabText(0, QStringLiteral(" Objektstamm "));
    m_tsLeistung = AddPage(QStringLiteral("TSLeistung"), QStringLiteral(" Leistungen "));
    m_tsPreis = AddPage(QStringLiteral("TSPreis"), QStringLiteral(" Preise "));
    m_tsRechnung = AddPage(QStringLiteral("TSRechnung"), QStringLiteral(" Rechnungen "));
    m_tsInfo = AddPage(QStringLiteral("TSInfo"), QStringLiteral(" Info "));
    // Changing the tab notes the property in the history, but only if a history window already
    // exists.
    connect(pages, &QTabWidget::currentChanged, this, [this] { AddToHistory(); });

    // The services page: one panel per service item with its schedule row.
    buildLeistungTab(m_tsLeistung);

    // The property is missing in the working year.
    m_paSize = new QFrame(this);
    m_paSize->setObjectName(QStringLiteral("PASize"));
    auto* size = new QHBoxLayout(m_paSize);
    auto* fehlt = namedLabel(m_paSize, "LblNichtAngelegt",
                             QStringLiteral("Objekt ist für das Bearbeitungsjahr noch nicht angelegt!"));
    // Font and palette are changed in copies and set again, since the label hands them out
    // read-only.
    QFont bold = fehlt->font();
    bold.setBold(true);
    fehlt->setFont(bold);
    QPalette red = fehlt->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    fehlt->setPalette(red);
    m_btnObjektAnlegen = new QPushButton(QStringLiteral("Objekt jetzt anlegen"), m_paSize);
    m_btnObjektAnlegen->setObjectName(QStringLiteral("BtnObjektAnlegen"));
    m_btnObjektAnlegen->setToolTip(QStringLiteral("Übernimmt die Daten aus dem Vorjahr und aktualisiert die Leistungen"));
    connect(m_btnObjektAnlegen, &QPushButton::clicked, this, [this] { BtnObjektAnlegenClick(); });
    size->addWidget(fehlt);
    size->addWidget(m_btnObjektAnlegen);
    size->addStretch(1);
    // Starts hidden; UpdatePASize shows it once the data prove that the year's row is missing.
    m_paSize->hide();

    // The price panel at the bottom, with the appointments of the property.
    m_paPreis = new QFrame(this);
    m_paPreis->setObjectName(QStringLiteral("PAPreis"));
    auto* preis = new QHBoxLayout(m_paPreis);
    preis->setContentsMargins(2, 2, 2, 2);
    // Caption and amount are separate labels. Only the second has a name, and it starts empty;
    // clearPreise empties it again under that name.
    for (const auto& [caption, name] :
         TNamePairs{{"Netto:", "LblNettoPreis"}, {"Ust:", "LblUstPreis"}, {"Brutto:", "LblBruttoPreis"}}) {
        preis->addWidget(new QLabel(QString::fromLatin1(caption), m_paPreis));
        preis->addWidget(namedLabel(m_paPreis, name, QString()));
    }
    // The prompt stands until a price summary or a month click gives the label its amount.
    preis->addWidget(
        namedLabel(m_paPreis, "LblMonPreis", QStringLiteral("Auf Monatszahl klicken um Preis zu zeigen")));
    auto* terminAuswahl = objektfenster::Panel(m_paPreis, "PATerminAuswahl");
    preis->addWidget(terminAuswahl);
    m_gridTermine = new TZPDBGrid(m_paPreis);
    m_gridTermine->setObjectName(QStringLiteral("GridTermine"));
    // Source() finds this only because the loop further up has already made the sources; moving
    // this block before it would bind the grid to null.
    m_gridTermine->SetDataSource(Source(bitTermine));
    m_gridTermine->setMaximumHeight(90);
    preis->addWidget(m_gridTermine, 1);
    buildPreisPanel(m_paPreis);

    // Relies on the base giving the window a vertical box layout, because the cast does not check
    // it. Index 1 puts the notice directly below the first item, while the price panel goes to the
    // end.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(1, m_paSize);
    outer->addWidget(m_paPreis);
}

// Puts the tool panels of all tabs side by side into the information box. Which of them can be
// seen is decided later by UpdateControls, through the object names given here.
void TFOObjektLeistung::buildPanels()
{
    QGroupBox* info = GPInformation();
    // The box itself has no double-click signal, so eventFilter watches it and opens the address
    // dialog.
    info->installEventFilter(this);
    auto* row = new QHBoxLayout(info);
    row->setContentsMargins(2, 2, 2, 2);

    m_cbkk = new QCheckBox(QStringLiteral("KK"), info);
    m_cbkk->setObjectName(QStringLiteral("CBKK"));
    m_cbkk->setToolTip(QStringLiteral("Aktiviert:  Es werden AUSSCHLIESSLICH \"Kehrkunden\" angezeigt."));
    // Three states, starting in the middle one, which CBKKClick passes on as 2. Listening to
    // clicked means that setting the state from code does not touch the filter.
    m_cbkk->setTristate(true);
    m_cbkk->setCheckState(Qt::PartiallyChecked);
    connect(m_cbkk, &QCheckBox::clicked, this, [this] { CBKKClick(); });
    row->addWidget(m_cbkk);

    m_paAddOn = objektfenster::Panel(info, "PAAddOn");
    // Three hidden places for calculation programs. InitAddOnButtons hands them out, and
    // AddOnProgram later finds the record of a button through its position in m_btnAddOn.
    for (int i = 0; i < 3; ++i) {
        auto* button = new TZPBitBtn(m_paAddOn);
        button->setObjectName(QStringLiteral("BtnAddOn%1").arg(i + 1));
        button->setProperty("Tag", i + 1);
        button->hide();
        m_paAddOn->layout()->addWidget(button);
        m_btnAddOn[std::size_t(i)] = button;
    }
    row->addWidget(m_paAddOn);

    QFrame* objekt = objektfenster::Panel(info, "PAObjektSymbols");
    TZPBitBtn* selektion =
        objektfenster::Knopf(objekt, "BtnSelektion", "Selektionskriterien öffnen", "view-filter");
    connect(selektion, &QAbstractButton::clicked, this, [this] { BtnSelektionClick(); });
    TZPBitBtn* adresse =
        objektfenster::Knopf(objekt, "SBObjektadresse", "Adresse in der Karte anzeigen", "mark-location");
    connect(adresse, &QAbstractButton::clicked, this, [this] { ShowMap(); });
    row->addWidget(objekt);

    QFrame* fix = objektfenster::Panel(info, "PATerminfixierung");
    objektfenster::Knopf(fix, "BtnDeckel", "Deckelung neu berechnen", "view-refresh");
    row->addWidget(fix);
    QFrame* leistungBtn = objektfenster::Panel(info, "PALeistungBtn");
    objektfenster::Knopf(leistungBtn, "SBRauf", "Nach oben", "go-up");
    objektfenster::Knopf(leistungBtn, "SBRunter", "Nach unten", "go-down");
    row->addWidget(leistungBtn);
    QFrame* leistungSym = objektfenster::Panel(info, "PALeistungSymbols");
    objektfenster::Knopf(leistungSym, "TBLeistungDetail", "Leistungsdetails", "document-properties");
    objektfenster::Knopf(leistungSym, "TBAbrMonat", "Abrechnungsmonat", "view-calendar");
    objektfenster::Knopf(
        leistungSym, "TBErledigt",
        "Kehrbestätigung: Stellt für alle Leistungen das aktuelle Monat auf \"Erledigt\" (Strg+A)",
        "task-complete");
    objektfenster::Knopf(leistungSym, "SBGelb", "Gelbe Markierungen zurücksetzen", "edit-clear");
    objektfenster::Knopf(leistungSym, "TBBar1", "Kassaeingang verbuchen", "wallet-open");
    row->addWidget(leistungSym);
    QFrame* rech = objektfenster::Panel(info, "PARechSymbols");
    objektfenster::Knopf(rech, "TBBar", "Kassaeingang verbuchen", "wallet-open");
    objektfenster::Knopf(rech, "TBRechAusbuchen", "Rechnung ausbuchen", "wallet-open");
    objektfenster::Knopf(rech, "TBRechStornieren", "Rechnung stornieren", "edit-undo");
    row->addWidget(rech);
    QFrame* copy = objektfenster::Panel(info, "PACopyPasteSymbols");
    TZPBitBtn* btnCopy = objektfenster::Knopf(
        copy, "BtnCopy", "(Copy) Kopiert die aktuelle Rechnung in den Speicher", "edit-copy");
    TZPBitBtn* btnPaste = objektfenster::Knopf(
        copy, "BtnPaste", "(Paste) Dupliziert die Rechnung aus dem Speicher", "edit-paste");
    btnPaste->setEnabled(false);
    connect(btnCopy, &QAbstractButton::clicked, this, [this, btnPaste] {
        CopyRecord();
        btnPaste->setEnabled(true);
    });
    connect(btnPaste, &QAbstractButton::clicked, this, [this] { PasteRecord(); });
    row->addWidget(copy);

    m_trackBarStufe = new QSlider(Qt::Horizontal, info);
    m_trackBarStufe->setObjectName(QStringLiteral("TrackBarStufe"));
    m_trackBarStufe->setToolTip(QStringLiteral("Gleiche Leistungen gruppieren."));
    m_trackBarStufe->setRange(0, 3);
    m_trackBarStufe->setMaximumWidth(80);
    // valueChanged also fires when code moves the slider to another value, for example after
    // MSG_LEISTUNG_CANCELLED. The module is then told the grouping in the same way as after a
    // movement by hand.
    connect(m_trackBarStufe, &QSlider::valueChanged, this, [this](int stufe) {
        if (TDMObjektLeistung* dm = GetLeistungModule()) dm->SetGruppierung(stufe);
    });
    row->addWidget(m_trackBarStufe);
    row->addStretch(1);
}

// The object name is the key Action() searches for. With a group the tick is exclusive, because
// Qt's action groups allow one checked action by default; without one the entry toggles on its
// own.
QAction* TFOObjektLeistung::addCheckAction(QMenu* menu, const char* name, const char* caption, QActionGroup* group)
{
    auto* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    if (group) group->addAction(action);
    return action;
}

// Only creates the entries; their ticks come from OptionChanged. The names here must match the
// name lists there, otherwise an option finds no entry to tick.
void TFOObjektLeistung::buildMenus()
{
    m_popLeistung = new QMenu(this);
    m_popLeistung->setObjectName(QStringLiteral("PopupLeistung"));
    addCheckAction(m_popLeistung, "PopDetail", "Anzeige Detaildaten", nullptr);
    addCheckAction(m_popLeistung, "PopAktiv", "Deaktivierte Leistungen anzeigen", nullptr);
    m_popLeistung->addSeparator();
    // Each question has its own group: main sorting, further sorting, text and extra information.
    // One shared group would let a choice in one of them clear the others.
    auto* sort = new QActionGroup(this);
    for (const auto& [n, c] :
         TNamePairs{{"SORTLfdNr", "Sortierung nach laufender Nummer"}, {"SORTFangNr", "Sortierung nach Fangbezeichnung"},
          {"SORTTuerNr", "Sortierung nach Türnummer"}, {"SORTTarifNr", "Sortierung nach Tarifnr"},
          {"SORTWh", "Sortierung nach Wohnungsnummer (Wh)"},
          {"SORTSortierNr", "Sortierung nach Sortiernummer (Tarifverwaltung)"}})
        addCheckAction(m_popLeistung, n, c, sort);
    m_popLeistung->addSeparator();
    auto* sort2 = new QActionGroup(this);
    for (const auto& [n, c] : TNamePairs{{"SORTKeine2", "Keine weitere Sortierung"},
                               {"SORTLfdNr2", "Weitere Sortierung nach laufender Nummer"},
                               {"SORTFangNr2", "Weitere Sortierung nach Fangbezeichnung"},
                               {"SORTTarifNr2", "Weitere Sortierung nach Tarifnr"},
                               {"SORTSortierNr2", "Weitere Sortierung nach Sortiernummer (Tarif)"}})
        addCheckAction(m_popLeistung, n, c, sort2);
    m_popLeistung->addSeparator();
    auto* text = new QActionGroup(this);
    addCheckAction(m_popLeistung, "ANZKlText", "Anzeige des Kehrlistentexts", text);
    addCheckAction(m_popLeistung, "ANZRechText", "Anzeige des Rechnungstexts", text);
    m_popLeistung->addSeparator();
    auto* zusatz = new QActionGroup(this);
    for (const auto& [n, c] : TNamePairs{{"ANZKeine", "Keine Zusatzinfo"}, {"ANZLfdNr", "Laufende Nummer anzeigen"},
                               {"ANZFangNr", "Fangnummer anzeigen"}, {"ANZTuerNr", "Türnummer (Partei) anzeigen"},
                               {"ANZWg", "Wohnungsnummer anzeigen"}})
        addCheckAction(m_popLeistung, n, c, zusatz);
    m_popRechnung = new QMenu(this);
    m_popRechnung->setObjectName(QStringLiteral("PopupRechnung"));
    addCheckAction(m_popRechnung, "PopRechnung", "Rechnungsdetails anzeigen", nullptr);
}

// Null without a module and also with a module of another class. Callers that work with the
// services data have to test it first.
TDMObjektLeistung* TFOObjektLeistung::GetLeistungModule() const
{
    return qobject_cast<TDMObjektLeistung*>(GetDataModule());
}

// The role is read anew on each call. It governs the hidden fee fields, the balance source and the
// price and invoice tabs.
bool TFOObjektLeistung::journeyman() const
{
    return GetRoleNumber() == 3;
}

QWidget* TFOObjektLeistung::TSStamm() const
{
    return PageControl()->widget(0);
}

QWidget* TFOObjektLeistung::currentPage() const
{
    return PageControl()->currentWidget();
}

// Out-of-range numbers give null instead of reading past the array. A slot inside the range can be
// null as well if no source was entered for its bit.
TZPDataSource* TFOObjektLeistung::Source(int BitNumber) const
{
    if (BitNumber < 0 || BitNumber >= int(m_sources.size())) return nullptr;
    return m_sources[std::size_t(BitNumber)];
}

// Searches the whole widget tree below the window by object name. Some callers use the result
// without a test, so the names they ask for must exist by then.
QLabel* TFOObjektLeistung::Label(const QString& Name) const
{
    return findChild<QLabel*>(Name);
}

QWidget* TFOObjektLeistung::Control(const QString& Name) const
{
    return findChild<QWidget*>(Name);
}

QAction* TFOObjektLeistung::Action(const QString& Name) const
{
    return findChild<QAction*>(Name);
}

// An unbound, closed or empty list and an unknown field all read as an empty text. Comparisons
// such as KUNDE with NUMMER therefore need no test of their own: without a record both sides are
// empty and equal.
QString TFOObjektLeistung::masterText(const char* Field) const
{
    data::DataSet* ds = SRMaster()->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    data::Field* f = ds->FindField(QString::fromLatin1(Field));
    return f ? f->AsString() : QString();
}

// ------------------------------------------------------------------------------------------ construction

void TFOObjektLeistung::AfterConstruction()
{
    // Region and price classes come before the base's step, so captions and visible fields are
    // settled when it runs.
    applyRegion();
    ShowArbeitsdatum();
    InitAddOnButtons();
    fillPreisklassen();
    // Working year and plan option are read directly here, because applyPlanColumn needs both at
    // once. Later changes arrive one at a time through OptionChanged as numbers 1 and 266.
    m_arbeitsjahr = ReadOptionInt(1);
    m_altePlanLeistung = ReadOptionText(266).trimmed();
    applyPlanColumn();
    TFOObjektVater::AfterConstruction();
}

// Depends on installation and federal state, not on the record, and therefore runs once during
// construction.
void TFOObjektLeistung::applyRegion()
{
    const int land = ReadFederalState();
    QWidget* geb = Control(QStringLiteral("DBGebZuschlag"));
    QLabel* lbl = Label(QStringLiteral("LblGebZuschlag"));
    // The installation bit takes precedence over the region: with it set, the field keeps its own
    // caption even in states 2, 3, 6 and 8.
    if (GetInstallationPreisMask() & 0x20) {
        geb->show();
        lbl->show();
    } else if (land == 2 || land == 3 || land == 6 || land == 8) {
        // The same field and label serve here as a building number, so caption and hint are
        // replaced before both are shown.
        const QString hint = QStringLiteral("Für jede unterschiedliche Nummer wird eine eigene Objektgebühr verrechnet.");
        lbl->setText(QStringLiteral("GebäudeNr"));
        lbl->setToolTip(hint);
        geb->setToolTip(hint);
        geb->show();
        lbl->show();
    } else {
        geb->hide();
        lbl->hide();
    }
    // Compares the working year, not today's date: in state 1 the year 2001 hides the label, while
    // 2002 leaves it visible.
    if (land == 1 && ReadOptionInt(1) < 2002) Label(QStringLiteral("LblMonPreis"))->hide();
    m_stamm->ApplyRegion(land);
}

// Loads the price classes into a map from ID to name. Without a module the map stays empty, which
// DataModuleChanged takes as the sign to load again.
void TFOObjektLeistung::fillPreisklassen()
{
    m_preisklassen.clear();
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    if (!dm || !dm->TAPreisKlasse) return;
    try {
        data::DataSet* ds = dm->TAPreisKlasse;
        // A table that is closed is opened and stays open afterwards; the loop leaves it standing
        // at its end.
        if (!ds->Active()) ds->Open();
        for (ds->First(); !ds->Eof(); ds->Next())
            m_preisklassen.insert(ds->FieldByName(QStringLiteral("ID"))->AsString(),
                                  ds->FieldByName(QStringLiteral("NAME"))->AsString());
    } catch (const std::exception& e) {
        // The error is reported and construction goes on. Classes read before the failure stay in
        // the map.
        HandleApplicationException(e);
    }
}

void TFOObjektLeistung::AfterInit()
{
    TFOObjektVater::AfterInit();
    // After the base's step, so that the captions for state 7 are the last ones set.
    if (ReadFederalState() == 7) {
        Label(QStringLiteral("LblObjGeb"))->setText(QStringLiteral("Zuletzt verrechnet"));
        Label(QStringLiteral("LblGM"))->setText(QStringLiteral("G/kW"));
    }
}

void TFOObjektLeistung::InitControls()
{
    m_stamm->InitControls();
    TFOObjektVater::InitControls();
}

// Fills the buttons without a gap: if Aladin takes the first one, EuroKAM gets the second,
// otherwise it moves up to the first. Without a factory result all three stay hidden.
void TFOObjektLeistung::InitAddOnButtons()
{
    m_addOns = CreateFlueCalculationPrograms(*this);
    if (!m_addOns) return;
    if (m_addOns->SetupAladinButton(m_btnAddOn[0]))
        m_addOns->SetupEuroKAMButton(m_btnAddOn[1]);
    else
        m_addOns->SetupEuroKAMButton(m_btnAddOn[0]);
}

void TFOObjektLeistung::CallAladin(QAbstractButton* Button)
{
    if (m_addOns) m_addOns->CallAladin(Button);
}

void TFOObjektLeistung::CallEuroKAM(QAbstractButton* Button)
{
    if (m_addOns) m_addOns->CallEuroKAM(Button);
}

// Returns the record by reference, so changes made to it last. A button that is not among the
// three falls back to the first record instead of failing.
TAddOnProgram& TFOObjektLeistung::AddOnProgram(QAbstractButton* Button)
{
    int index = 0;
    for (std::size_t i = 0; i < m_btnAddOn.size(); ++i)
        if (m_btnAddOn[i] == Button) index = int(i);
    return m_addOnPrograms[std::size_t(index)];
}

QIcon TFOObjektLeistung::AddOnImage(int Index)
{
    return ThemeIcon(Index == 0 ? "applications-engineering" : "applications-science");
}

// This getter and those that follow hand the module's data to the calculation programs. They ask
// the module on each call, so a changed module takes effect at once, and they return null without
// a suitable one.
data::DataSet* TFOObjektLeistung::AddOnObjekt()
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    return dm ? dm->TAObjekt : nullptr;
}

data::DataSet* TFOObjektLeistung::AddOnKunde()
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    return dm ? dm->TAKunde : nullptr;
}

// Stricter than its neighbours: a company table that is bound but closed also counts as absent.
data::DataSet* TFOObjektLeistung::AddOnFirma()
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    return dm && dm->TAFirma && dm->TAFirma->Active() ? dm->TAFirma : nullptr;
}

data::DataSet* TFOObjektLeistung::AddOnBewohner()
{
    return ModuleDataSet(GetDataModule(), QStringLiteral("TABewohner"));
}

data::DataSet* TFOObjektLeistung::AddOnDokumente()
{
    return ModuleDataSet(GetDataModule(), QStringLiteral("TADokument"));
}

// The installation module hangs on TDMObjektEingabe, so a module that is only a TDMObjekt yields
// null here although the data set getters above still work.
TDMModuleVater* TFOObjektLeistung::AddOnAnlage()
{
    auto* dm = qobject_cast<TDMObjektEingabe*>(GetDataModule());
    return dm ? dm->GetAnlage() : nullptr;
}

// ------------------------------------------------------------------------------------------ module binding

void TFOObjektLeistung::DataModuleChanged()
{
    // The base goes first; after that this class binds its own sources to the new module.
    TFOObjektVater::DataModuleChanged();
    bindSources();
    // A module bound after the construction brings the price classes with it.
    if (m_preisklassen.isEmpty()) fillPreisklassen();
}

// Connects the module's data sets without switching the sources on, which is the task of
// ActivateDataSources. Without a services module the old bindings stay.
void TFOObjektLeistung::bindSources()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    // Pairs a bit with the data set it shows. The loop uses the source without a test, so each bit
    // listed here needs its entry in kSourceNames.
    const std::pair<int, data::DataSet*> sets[] = {
        {bitObjekt, dm->TAObjekt},          {bitKunde, dm->TAKunde},       {bitKundenListe, dm->TAKundenliste},
        {bitPreisklasse, dm->TAPreisKlasse}, {bitRoute, dm->TARoute},       {bitMitarbeiter, dm->TAMitarbeiter},
        {bitFirma, dm->TAFirma},            {bitBankkonto, dm->TABankkonto}, {bitTarif, dm->TATarif},
        {bitLeistung, dm->TALeistung},      {bitTermine, dm->TATermine},   {bitBrennstoff, dm->TABrennstoff},
        {bitErschwernis, dm->TAErschwernis}, {bitSaldo, dm->TASaldo}};
    for (const auto& [bit, set] : sets) m_sources[std::size_t(bit)]->SetDataSet(set);
    // The interface does not expose its data set, so the module is taken as a QObject and searched
    // by name. Without an invoice module the source keeps what it had.
    if (auto* rechnung = dynamic_cast<QObject*>(dm->RechnungModule()))
        Source(bitRechnung)->SetDataSet(ModuleDataSet(rechnung, QStringLiteral("TAMaster")));
    m_srGemeinde->SetDataSet(dm->TAGemeinde);
    m_srReferenzperson->SetDataSet(dm->TAReferenzperson);
    // The person data are read from the property's own row of the year, so the address shown
    // belongs to that row.
    SRPerson()->SetDataSet(dm->TAObjekt);
    bindNummer();
}

// Runs after a module change and again before the dialog is used, since module or dialog can still
// be absent at the first call. It can be repeated freely.
void TFOObjektLeistung::bindNummer()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    TEINPersonBezeichnung* dialog = PersonDialog();
    if (!dm || !dialog || !dialog->FRNummer) return;
    // Comes before the line that sets SRMaster, so the binding to TAObjekt is the one that lasts.
    dialog->FRNummer->SetDataModule(dm);
    // The number of the address dialog is the property row's.
    dialog->FRNummer->SRMaster->SetDataSet(dm->TAObjekt);
}

TEINPersonBezeichnung* TFOObjektLeistung::CreatePersonDialog()
{
    TEINPersonBezeichnung* dialog = TFOObjektVater::CreatePersonDialog();
    if (dialog && dialog->FRNummer) dialog->FRNummer->EDNummer->SetDataField(QStringLiteral("NUMMER"));
    return dialog;
}

// The row is posted whatever the dialog returned; the result only tells the caller how the dialog
// ended. A failure while posting is shown and does not change that result.
bool TFOObjektLeistung::EditPerson(bool NummerEditable)
{
    TDMObjektLeistung* dm = GetLeistungModule();
    bindNummer();
    const bool ok = TFOObjektVater::EditPerson(NummerEditable);
    if (dm && dm->TAObjekt->Active() && !dm->TAObjekt->IsEmpty()) {
        try {
            // A row still in Browse is put into Edit first, so that PostEdits meets it in an
            // editing state even if the dialog changed none of its fields.
            if (dm->TAObjekt->State() == data::DataSetState::Browse) dm->TAObjekt->Edit();
            dm->PostEdits();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    }
    return ok;
}

// Only an accepted record leads on: the window goes to the master page and rereads customer and
// property. A rejected one leaves tab and data untouched.
bool TFOObjektLeistung::AcceptNewRecord()
{
    const bool keep = TFOObjektVater::AcceptNewRecord();
    if (!keep) return false;
    PageControl()->setCurrentIndex(0);
    if (TDMObjektLeistung* dm = GetLeistungModule()) {
        // Only sets in Browse are refreshed; one in the middle of an entry keeps its unsaved
        // values.
        for (data::DataSet* ds : {static_cast<data::DataSet*>(dm->TAKunde), static_cast<data::DataSet*>(dm->TAObjekt)})
            if (ds && ds->Active() && ds->State() == data::DataSetState::Browse) ds->Refresh();
    }
    return true;
}

// Empty on purpose of the flow here: data sets come in through the sources that UpdateControls
// switches on for each tab.
void TFOObjektLeistung::OpenDataSets() {}

// ------------------------------------------------------------------------------------------ data sources

void TFOObjektLeistung::SetDetailKind(int Kind)
{
    m_detailKind = Kind;
}

// The mask is the complete wanted state, not a change: a source whose bit is absent goes off. It
// is stored so that UpdateControls can reuse it on a page that has no mask of its own.
void TFOObjektLeistung::ActivateDataSources(quint32 Mask)
{
    m_mask = Mask;
    try {
        // Sources that go off switch their masters off with them; the property's own source is the master
        // of several. Switching everything off first and on afterwards keeps a master on whenever one of
        // the sources it serves stays on.
        for (const bool pass : {false, true}) {
            for (int bit = 0; bit < int(m_sources.size()); ++bit) {
                TZPDataSource* source = m_sources[std::size_t(bit)];
                if (!source) continue;
                // Worked out anew in both passes, so the exception for the balance counts in the
                // first one too and really switches that source off.
                bool on = Mask & Bit(bit);
                // The customer balance is not for journeymen and technicians.
                if (bit == bitSaldo && journeyman()) on = false;
                // The first pass acts only on sources with on == false, the second only on the
                // rest. With bits 0 and 15 in the mask, all others go off before these two are
                // switched on.
                if (on == pass) source->SetActive(on);
            }
        }
        // These two have no bit. The municipality is switched on along with the property, the
        // reference person on each call, and neither is switched off here.
        if (Mask & Bit(bitObjekt)) m_srGemeinde->SetActive(true);
        m_srReferenzperson->SetActive(true);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

// Brings sources, tool buttons, panels and displays into line with the current tab. It can run as
// often as needed and has to run after anything that changes the answer, such as the tick on
// PopDetail.
void TFOObjektLeistung::UpdateControls()
{
    if (!GetLeistungModule()) {
        TFOObjektVater::UpdateControls();
        return;
    }
    TFOObjektVater::UpdateControls();
    QWidget* page = currentPage();
    const bool stammPage = page == TSStamm();
    const bool leistungPage = page == m_tsLeistung;
    const bool preisPage = page == m_tsPreis;
    const bool rechnungPage = page == m_tsRechnung;
    const bool infoPage = page == m_tsInfo;

    data::DataSet* master = SRMaster()->DataSet();
    // Option 57 counts as set with a number other than 0 or with J. In this mode a closed list is
    // not opened as a whole: the search window comes up and the sources stay as they are.
    const bool schnell = ReadOptionInt(57) != 0 || optionJ(ReadOptionText(57));
    if (schnell && master && !master->Active()) {
        ShowSuche();
    } else {
        // Starts from the last mask, so a page that is none of the five keeps the sources that are
        // running.
        quint32 mask = m_mask;
        if (stammPage) mask = kMaskStamm;
        else if (infoPage) mask = kMaskInfo;
        else if (leistungPage) mask = Action(QStringLiteral("PopDetail"))->isChecked() ? kMaskLeistungDetail : kMaskLeistung;
        else if (preisPage) mask = kMaskPreis;
        else if (rechnungPage) mask = kMaskRechnung;
        ActivateDataSources(mask);
        m_trackBarStufe->setVisible(leistungPage);
        // Adds the property's source to whatever the tab asks for and stores the extended mask in
        // m_mask, so a later fallback to it includes the property.
        ActivateDataSources(mask | Bit(bitObjekt));
    }
    m_trackBarStufe->setVisible(leistungPage);

    // The numbers follow the order in which the tabs were added, from 0 for the master page to 4
    // for the info page.
    if (stammPage) SetDetailKind(0);
    else if (leistungPage) SetDetailKind(1);
    else if (preisPage) SetDetailKind(2);
    else if (rechnungPage) SetDetailKind(3);
    else if (infoPage) SetDetailKind(4);

    if (leistungPage) m_dbSchema->update();
    // Clears the four buttons that depend on the tab and adds them again below where they apply.
    // The other bits pass through unchanged. Without the clearing, a button allowed on one tab
    // would stay enabled on the next.
    TToolButtons enabled = EnabledToolButtons() & ~(ToolButton(tbInsertLine) | TToolButtons(1) << 7 |
                                                    ToolButton(tbDeleteLine) | ToolButton(tbDragRemark));
    if (leistungPage || rechnungPage)
        enabled |= ToolButton(tbInsertLine) | TToolButtons(1) << 7 | ToolButton(tbDeleteLine);
    if (stammPage || leistungPage) enabled |= ToolButton(tbDragRemark);
    // On an unknown page the cleared set is not applied, so the buttons keep their former state
    // there.
    if (stammPage || leistungPage || rechnungPage || preisPage || infoPage) SetEnabledToolButtons(enabled);

    m_gridTermine->setVisible(leistungPage);
    Control(QStringLiteral("PATerminAuswahl"))->setVisible(leistungPage);

    // Names that find no widget are ignored, so this list does not depend on each button having
    // been built.
    auto show = [this](const char* name, bool on) {
        if (QWidget* w = Control(QString::fromLatin1(name))) w->setVisible(on);
    };
    show("PAAddOn", stammPage);
    show("PAObjektSymbols", stammPage);
    show("PATerminfixierung", leistungPage);
    show("PALeistungBtn", leistungPage);
    show("PALeistungSymbols", leistungPage || preisPage);
    show("PARechSymbols", rechnungPage);
    show("PACopyPasteSymbols", rechnungPage);
    show("TBLeistungDetail", leistungPage);
    show("TBAbrMonat", leistungPage);
    show("TBErledigt", leistungPage);
    show("SBGelb", leistungPage);
    show("TBBar1", leistungPage);
    // Cancelling follows booking out. isHidden asks for the button's own flag; isVisible would be
    // false on each tab where the surrounding panel is hidden.
    show("TBRechStornieren", !Control(QStringLiteral("TBRechAusbuchen"))->isHidden());
    show("SBRauf", leistungPage);
    show("SBRunter", leistungPage);
    show("SBObjektadresse", stammPage);
    // Both displays read data and therefore come last, after the sources of the tab have been
    // switched on.
    if (preisPage) ShowPreisUebersicht();
    if (leistungPage) ShowRouteMonate();
}

// ------------------------------------------------------------------------------------------ options

QString TFOObjektLeistung::PlanColumn(int W, const QString& AltePlanLeistung, const QDate& Heute)
{
    // W is the working year. Taking the date as a parameter keeps the result dependent on the
    // arguments alone.
    const int Y = Heute.year();
    const int M = Heute.month();
    const QString o = AltePlanLeistung.trimmed();
    // Examples for February 2024: option 0 gives the year plan up to 2022, option 3 up to 2024.
    // Option 1 still gives the sweep plan for 2023, because the first three months belong to the
    // year before; from April on it gives the year plan. Other values always mean the sweep plan.
    const bool jahresPlan = (o == QLatin1String("0") && W < Y - 1) ||
                            (o == QLatin1String("1") && !(Y == W + 1 && M <= 3) && W <= Y - 1) ||
                            (o == QLatin1String("3") && W <= Y);
    return jahresPlan ? kJahresPlan : kKehrungPlan;
}

// Column and colour are set together, because the plan colour depends on which column is shown.
// Today's date is asked at each call, so the change after March shows the next time this runs.
void TFOObjektLeistung::applyPlanColumn()
{
    const QString column = PlanColumn(m_arbeitsjahr, m_altePlanLeistung, ProgramNow().date());
    // The field is bound anew only if it really changes.
    if (m_dbSchema->DataField().compare(column, Qt::CaseInsensitive) != 0) m_dbSchema->SetDataField(column);
    // The year plan has a fixed green. For the sweep plan the colour of option 2 applies, but only
    // once that option has arrived; until then the schema keeps its own.
    if (column == kJahresPlan)
        m_dbSchema->SetColorPlan(kPlanGruen);
    else if (m_colorPlanSet)
        m_dbSchema->SetColorOption(2, m_colorPlanOption);
}

// The option's value is the position in the name list. Values outside the list are ignored and
// leave the present tick. Ticking an entry of a group clears the others by itself.
void TFOObjektLeistung::tickOf(const QStringList& names, int index)
{
    if (index < 0 || index >= names.size()) return;
    if (QAction* a = Action(names.at(index))) a->setChecked(true);
}

// Emptying m_preisObjekt matters as much as emptying the labels: it no longer equals the current
// number, so FormActivate and the delayed check treat the prices as out of date.
void TFOObjektLeistung::clearPreise()
{
    m_preisObjekt.clear();
    for (const char* n : {"LblNettoPreis", "LblUstPreis", "LblBruttoPreis"}) Label(QString::fromLatin1(n))->clear();
}

// Compares the captions of flat rate and tariff: if one reads "Brutto" and the other "Netto", the
// first turns red. Without autoFillBackground the label would not paint the background colour.
void TFOObjektLeistung::checkBruttoMarks()
{
    QLabel* pausch = Label(QStringLiteral("LblBruttoPausch"));
    QLabel* tarif = Label(QStringLiteral("LblTarifBrutto"));
    pausch->setAutoFillBackground(true);
    QPalette p = pausch->palette();
    p.setColor(QPalette::Window, pausch->text() != tarif->text() ? QColor(Qt::red) : QColor(Qt::white));
    pausch->setPalette(p);
}

// Each option arrives singly with its number. The value is prepared as text, J flag and number,
// and each case takes the form it needs; text that is not a number counts as 0.
void TFOObjektLeistung::OptionChanged(int Number, const QVariant& Value)
{
    TFOObjektVater::OptionChanged(Number, Value);
    try {
        const QString text = optionText(Value);
        const bool j = optionJ(Value);
        const int n = text.toInt();
        TDMObjektLeistung* dm = GetLeistungModule();
        switch (Number) {
        case 1:
            // The year is stored first because applyPlanColumn reads the member. The shown prices
            // belong to the old year and are dropped.
            m_arbeitsjahr = n;
            applyPlanColumn();
            clearPreise();
            break;
        case 266:
            m_altePlanLeistung = text;
            applyPlanColumn();
            break;
        case 209:
            m_dbSchema->DataFieldMitarbeiter = n == 1 ? QStringLiteral("KEHRINFO") : QStringLiteral("MITARBEITER");
            m_dbSchema->update();
            break;
        case 86:
        case 87:
        case 88:
        case 89:
            clearPreise();
            break;
        case 10:
        case 11:
        case 12: {
            static const char* hints[] = {"SammelNr",   "Pauschale",
                                          "Abrechnungsmodus", "Abrechnung J/N",
                                          "Bestätigung J/N", "Aliquot  J/N  Jahresabschluss J/N",
                                          "Ortsklasse", "Firma",
                                          "Gebiet",     "Kehrblattnr"};
            // The value picks the hint: option 11 with 7 puts "Firma" on DBAnzTxt2. An empty text
            // is excluded separately, since it would convert to 0 and wrongly choose the first
            // entry.
            const QString hint = n >= 0 && n < 10 && !text.isEmpty() ? QString::fromUtf8(hints[n]) : QString();
            if (auto* w = qobject_cast<TDBText*>(Control(QStringLiteral("DBAnzTxt%1").arg(Number - 9)))) {
                w->setToolTip(hint);
                // The hint decides how the text reads ("Ortsklasse": by name).
                w->DataChange();
            }
            break;
        }
        case 77:
            Label(QStringLiteral("LblTarifBrutto"))->setText(j ? QStringLiteral("Brutto") : QStringLiteral("Netto"));
            checkBruttoMarks();
            break;
        case 97:
            Label(QStringLiteral("LblBruttoPausch"))->setText(j ? QStringLiteral("Brutto") : QStringLiteral("Netto"));
            checkBruttoMarks();
            break;
        case 53:
            Control(QStringLiteral("DBAkonto"))->setEnabled(j);
            break;
        case 83:
            // The tick has to be set before UpdateControls, which reads it to choose between the
            // two masks of the services tab.
            Action(QStringLiteral("PopDetail"))->setChecked(j);
            UpdateControls();
            break;
        case 85:
            Action(QStringLiteral("PopAktiv"))->setChecked(j);
            break;
        case 90:
            Action(QStringLiteral("PopRechnung"))->setChecked(j);
            break;
        case 112:
            PageControl()->setTabVisible(PageControl()->indexOf(m_tsLeistung), j);
            break;
        case 113:
            // Both conditions count: the option can hide the tab for everybody, but it cannot open
            // it for role 3. The invoice tab follows the same rule.
            PageControl()->setTabVisible(PageControl()->indexOf(m_tsPreis), j && !journeyman());
            break;
        case 114:
            PageControl()->setTabVisible(PageControl()->indexOf(m_tsRechnung), j && !journeyman());
            break;
        case 116:
            PageControl()->setTabVisible(PageControl()->indexOf(m_tsInfo), j);
            break;
        case 84:
            // The sort numbers count from 1: 1 is SORTLfdNr, 4 SORTTarifNr and 6 SORTSortierNr.
            tickOf({QString(), QStringLiteral("SORTLfdNr"), QStringLiteral("SORTFangNr"), QStringLiteral("SORTTuerNr"),
                    QStringLiteral("SORTTarifNr"), QStringLiteral("SORTWh"), QStringLiteral("SORTSortierNr")},
                   n);
            break;
        case 67:
            // Here counting starts at 0, which stands for no further sorting; 3 chooses
            // SORTTarifNr2.
            tickOf({QStringLiteral("SORTKeine2"), QStringLiteral("SORTLfdNr2"), QStringLiteral("SORTFangNr2"),
                    QStringLiteral("SORTTarifNr2"), QStringLiteral("SORTSortierNr2")},
                   n);
            break;
        case 288:
            tickOf({QStringLiteral("ANZKeine"), QStringLiteral("ANZLfdNr"), QStringLiteral("ANZFangNr"),
                    QStringLiteral("ANZTuerNr"), QStringLiteral("ANZWg")},
                   n);
            break;
        case 35: {
            QLabel* label = Label(QStringLiteral("LblKLText"));
            // One edit serves both texts. Tick, caption, hint and data field must change together,
            // or the edit would write into a different field from the one its label names.
            if (n == 0) {
                Action(QStringLiteral("ANZKlText"))->setChecked(true);
                label->setText(QStringLiteral("KLText"));
                label->setToolTip(QStringLiteral("Kehrlistentext"));
                m_dbText->SetDataField(QStringLiteral("TEXT"));
            } else {
                Action(QStringLiteral("ANZRechText"))->setChecked(true);
                label->setText(QStringLiteral("RechText"));
                label->setToolTip(QStringLiteral("Zusätzlicher /Alternativer Rechnungstext"));
                m_dbText->SetDataField(QStringLiteral("RECHNUNGSTEXT"));
            }
            break;
        }
        case 2:
            // The colour is remembered even while the year plan is shown, and applyPlanColumn sets
            // it when the sweep plan returns.
            m_colorPlanOption = quint32(Value.toLongLong());
            m_colorPlanSet = true;
            if (m_dbSchema->DataField().compare(kKehrungPlan, Qt::CaseInsensitive) == 0)
                m_dbSchema->SetColorOption(2, m_colorPlanOption);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 256:
            m_dbSchema->SetColorOption(Number, quint32(Value.toLongLong()));
            break;
        default:
            break;
        }
        // Runs after the switch, so for option 85 the tick is already up to date. A new working
        // year passes the same setting on to the module again.
        if ((Number == 1 || Number == 85) && dm) dm->SetAlleLeistungen(Action(QStringLiteral("PopAktiv"))->isChecked());
        afterOption(Number);
    } catch (const std::exception&) {
        // An option the window cannot apply leaves its controls as they were; the next change tries again.
    }
}

// Ignores the number and derives everything from the two ticks. The order in which the options
// arrive therefore makes no difference to the final state.
void TFOObjektLeistung::afterOption(int Number)
{
    Q_UNUSED(Number);
    const bool detail = Action(QStringLiteral("PopDetail"))->isChecked();
    // Without the detail view these fields also leave the tab order, so the keyboard does not stop
    // at them.
    for (const char* n : {"DBJahresModus", "DBJahrNext"})
        Control(QString::fromLatin1(n))->setFocusPolicy(detail ? Qt::StrongFocus : Qt::NoFocus);
    for (const char* n : {"DBText", "DBJahresModus", "DBJahrNext", "LblKLText", "LblJahresModus", "LblJahrNext"})
        Control(QString::fromLatin1(n))->setVisible(detail);
    Control(QStringLiteral("PADetails"))->setVisible(detail);
    // Needs both ticks: the detail view and the display of deactivated services.
    Control(QStringLiteral("DBAktiviert"))->setVisible(detail && Action(QStringLiteral("PopAktiv"))->isChecked());
    // The services panels need 48 pixels with the detail line and 30 without it.
    if (m_gridLeistung) m_gridLeistung->SetPanelHeight(detail ? 48 : 30);
}

// ------------------------------------------------------------------------------------------ record operations

void TFOObjektLeistung::CancelChanges()
{
    // The base acts first, so the filter window rereads the state after the step and not before
    // it. SaveChanges keeps the same order.
    TFOObjektVater::CancelChanges();
    refreshLeistungsFilter();
}

void TFOObjektLeistung::SaveChanges()
{
    TFOObjektVater::SaveChanges();
    refreshLeistungsFilter();
}

// Only an explicit yes deletes; closing the question in another way counts as no.
void TFOObjektLeistung::DeleteRecord()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    if (ShowMessageDlg(QStringLiteral("Wollen Sie das Objekt wirklich löschen ?"), TMsgDlgType::Information,
                       mbYes | mbNo) == mrYes)
        dm->Delete();
}

void TFOObjektLeistung::WindowDeactivated()
{
    TFOObjektVater::WindowDeactivated();
}

// Passes on just the number of the current property by message; the receivers fetch what else they
// need.
void TFOObjektLeistung::ShowObjekt()
{
    const QString nummer = masterText("NUMMER");
    SendProgramMessage(MSG_ADD_TO_POOL, nummer, this);
}

// What a new line is depends on the tab: a service or an invoice. On the other tabs nothing
// happens.
void TFOObjektLeistung::InsertLine()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    QWidget* page = currentPage();
    try {
        if (page == m_tsLeistung) {
            // Appending needs an open table, and the services may still be closed when the command
            // comes.
            if (!dm->TALeistung->Active()) dm->TALeistung->Open();
            dm->TALeistung->Append();
        } else if (page == m_tsRechnung) {
            // The history gets an entry only if an invoice was really created.
            if (dm->CreateRechnung(0)) AddToHistory();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// After the base's step, the master page offers to refresh the appointments and the invoice tab
// opens the current invoice. An empty invoice list does nothing, while a missing invoice module is
// reported.
void TFOObjektLeistung::EditLine()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    TFOObjektVater::EditLine();
    if (currentPage() == TSStamm()) {
        if (ShowMessageDlg(QStringLiteral("Termine gemäß den Routen aktualisieren ?"), TMsgDlgType::Confirmation,
                           mbOK | mbCancel) == mrOk)
            m_termine->SBTerminAktualisierenClick();
    } else if (currentPage() == m_tsRechnung) {
        data::DataSet* rechnungen = Source(bitRechnung)->DataSet();
        IRechnungObjekt* r = dm->RechnungModule();
        if (!r)
            ShowNotAvailable();
        else if (rechnungen && rechnungen->Active() && !rechnungen->IsEmpty())
            r->ShowRechnung();
    }
}

void TFOObjektLeistung::DeleteLine()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    // The answer is read after the base's call, because DeleteLineConfirmed refers to that step.
    // Without a yes nothing below runs.
    TFOObjektVater::DeleteLine();
    if (!DeleteLineConfirmed()) return;
    try {
        if (currentPage() == m_tsLeistung) {
            if (dm->TALeistung->Active() && !dm->TALeistung->IsEmpty()) dm->TALeistung->Delete();
            // The schema is repainted by hand after the deletion, so it does not go on showing the
            // deleted service.
            m_dbSchema->update();
        } else if (currentPage() == m_tsRechnung) {
            // An invoice goes only after its cancellation; both are the invoice module's.
            data::DataSet* rechnungen = Source(bitRechnung)->DataSet();
            IRechnungObjekt* r = dm->RechnungModule();
            if (rechnungen && rechnungen->Active() && !rechnungen->IsEmpty()) {
                if (!r)
                    ShowNotAvailable();
                else if (r->RechnungStornieren())
                    r->DeleteRechnung();
            }
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::CopyRecord() {}

void TFOObjektLeistung::PasteRecord()
{
    AddToHistory();
}

QVariant TFOObjektLeistung::LocatePartei(const QVariant& ParteiID)
{
    Q_UNUSED(ParteiID);
    return {};
}

// ------------------------------------------------------------------------------------------ handlers

void TFOObjektLeistung::BtnObjektAnlegenClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    try {
        dm->AktualisiereKehrbuch();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Translates the box for the module: ticked is 1, unticked 0 and the middle state 2.
void TFOObjektLeistung::CBKKClick()
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    if (!dm) return;
    const Qt::CheckState state = m_cbkk->checkState();
    try {
        dm->SetKehrkundeFilter(state == Qt::Checked ? 1 : state == Qt::Unchecked ? 0 : 2);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// Runs at each change of the current number, so it does only light work, except on the price tab,
// where the overview has to follow at once.
void TFOObjektLeistung::DBFIdFieldChanged()
{
    if (currentPage() == m_tsPreis) ShowPreisUebersicht();
    QLabel* kunde = Label(QStringLiteral("DBLKunde"));
    if (kunde) {
        QPalette p = kunde->palette();
        // Red means that the customer is somebody other than the property itself: number 120 with
        // customer 45 turns red, customer 120 stays black.
        p.setColor(QPalette::WindowText, masterText("KUNDE") != masterText("NUMMER") ? Qt::red : Qt::black);
        kunde->setPalette(p);
    }
    // Only an existing filter window is told; moving through the list does not create one.
    if (m_leistungsFilter) m_leistungsFilter->SetObjekt(masterText("NUMMER"));
}

// The notice needs proof from both sides: the list has a current property, and the year's set is
// open but has no row. Closed sets say nothing about the year, so the panel stays hidden with
// them.
void TFOObjektLeistung::UpdatePASize()
{
    data::DataSet* objekt = Source(bitObjekt)->DataSet();
    data::DataSet* master = SRMaster()->DataSet();
    const bool fehlt = objekt && objekt->Active() && objekt->IsEmpty() && master && master->Active() &&
                       !master->IsEmpty();
    m_paSize->setVisible(fehlt);
}

// Without a current property the result is an invalid QVariant, so callers can tell "none" from a
// number.
QVariant TFOObjektLeistung::GetMaster()
{
    const QString nummer = masterText("NUMMER");
    return nummer.isEmpty() ? QVariant() : QVariant(nummer);
}

void TFOObjektLeistung::WantEdit()
{
    EditLine();
}

void TFOObjektLeistung::WantInsert()
{
    InsertLine();
}

// Makes the remarks fit the current property before they are looked up. Sets of another class or
// without the NUMMER parameter are left alone.
void TFOObjektLeistung::BemBeforeLookup(data::DataSet* Bemerkungen)
{
    if (!Bemerkungen) return;
    const QString nummer = masterText("NUMMER");
    auto* zp = dynamic_cast<TZPDataSet*>(Bemerkungen);
    auto* param = zp ? zp->FindParam(QStringLiteral("NUMMER")) : nullptr;
    // With an unchanged number the query is not run again, which also keeps the position in the
    // open set.
    if (!param || param->Value().toString() == nummer) return;
    // Closed first, because a new parameter value takes effect only with the next opening.
    zp->Close();
    zp->FindParam(QStringLiteral("NUMMER"))->SetValue(nummer);
    zp->Open();
}

// Catches up when the window comes to the front: prices are recomputed only if they belong to
// another property than the current one.
void TFOObjektLeistung::FormActivate()
{
    if (currentPage() == m_tsPreis && masterText("NUMMER") != m_preisObjekt) ShowPreisUebersicht();
}

bool TFOObjektLeistung::event(QEvent* e)
{
    // The activation is only observed; the event still goes to the base, which needs it for its
    // own handling.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    return TFOObjektVater::event(e);
}

// Runs once the list has come to rest. The month display on the services tab is renewed each time,
// the prices only if they do not already belong to this property.
void TFOObjektLeistung::DBCheckStateDelayedFieldChange()
{
    try {
        if (currentPage() == m_tsLeistung) ShowRouteMonate();
        if (masterText("NUMMER") == m_preisObjekt) return;
        const QString autoCalc = ReadOptionText(218).trimmed();
        // Option 218 accepts J or 1. Otherwise the old amounts are removed, so that prices of the
        // previous property do not stand beside the new one.
        if (optionJ(autoCalc) || autoCalc == QLatin1String("1"))
            ShowPreisUebersicht();
        else
            clearPreise();
    } catch (const std::exception&) {
        // The price display is a convenience: a failing preview leaves it empty until the next move.
    }
}

// Answers false, with a message, only for the template. Without a module or with a closed set
// there is nothing to compare, and the answer is true.
bool TFOObjektLeistung::IsNotVorlage()
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    data::DataSet* objekt = dm ? dm->TAObjekt : nullptr;
    data::Field* nummer = objekt && objekt->Active() ? objekt->FindField(QStringLiteral("NUMMER")) : nullptr;
    if (nummer && nummer->AsString().trimmed() == kVorlage) {
        ShowMessageDlg(QStringLiteral("Adresse der Vorlage kann nicht geändert werden."), TMsgDlgType::Information, mbOK);
        return false;
    }
    return true;
}

// Also reached by a double click on the information box. The master page is brought up first,
// together with its sources, so the dialog works on data that are switched on.
void TFOObjektLeistung::SBIdent1Click()
{
    if (PageControl()->currentIndex() != 0) {
        PageControl()->setCurrentIndex(0);
        UpdateControls();
    }
    if (IsNotVorlage()) EditPerson(false);
}

void TFOObjektLeistung::SBReloadClick()
{
    TFOObjektVater::SBReloadClick();
    SyncControls();
}

bool TFOObjektLeistung::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == GPInformation() && event->type() == QEvent::MouseButtonDblClick) {
        SBIdent1Click();
        // Returning true ends the event here; otherwise the box would handle the same double click
        // as well.
        return true;
    }
    return TFOObjektVater::eventFilter(watched, event);
}

void TFOObjektLeistung::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // True only for Ctrl alone, so Ctrl+Shift+A does not confirm the services. F11 and F12 do not
    // look at the modifiers.
    const bool ctrl = (Shift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier;
    TDMObjektLeistung* dm = GetLeistungModule();
    try {
        if (Key == Qt::Key_F12) {
            ShowSuche();
        } else if (ctrl && Key == Qt::Key_F4) {
            BtnAlsParteiClick();
        } else if (ctrl && Key == Qt::Key_F9) {
            AbrechnenObjekt();
        } else if (ctrl && Key == Qt::Key_A) {
            TBErledigtClick();
        } else if (ctrl && Key == Qt::Key_T) {
            if (dm) dm->KehrtermineEintragen(Source(bitLeistung));
        } else if (Key == Qt::Key_F11 && currentPage() == m_tsLeistung) {
            TypTextWahl();
        } else {
            // Each key handled above stays with this class; the rest, including F11 outside the
            // services tab, goes to the base.
            TFOObjektVater::FormKeyDown(Key, Shift);
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Stands outside the try block and so runs after both forms of F9: plain F9 after the base's
    // handling, Ctrl+F9 after billing, even if billing failed with an error.
    if (Key == Qt::Key_F9) ShowPreisUebersicht();
}

void TFOObjektLeistung::BtnAlsParteiClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    // The callback moves the list on to the next record; when it runs is decided by the window
    // that receives it.
    ShowAlsParteiFenster(this, dm->GetParteiListe(), masterText("NUMMER"), [this](QObject*) { NextRecord(); });
}

void TFOObjektLeistung::TBRechNeuClick(QObject*)
{
    m_stamm->TBRechNeuClick();
}

// False covers both cases: no module, or no invoice created.
bool TFOObjektLeistung::AbrechnenObjekt()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    return dm && dm->CreateRechnung(0);
}

// The base sees each message first. The window then reacts only to those listed, so unknown
// numbers pass without effect.
void TFOObjektLeistung::ZPSourceMessage(TZPMessage& Mess)
{
    TFOObjektVater::ZPSourceMessage(Mess);
    switch (Mess.Msg) {
    case MSG_LEISTUNG_LOADED:
        m_dbSchema->update();
        break;
    case MSG_LEISTUNG_FILTER_OFF:
        ShowPreisUebersicht();
        break;
    case MSG_SEARCH_PANEL:
        // Without a target the message is meant for all windows; with one, only the addressed
        // window opens its search.
        if (Mess.Target == this || Mess.Target == nullptr) ShowSuche();
        break;
    case MSG_SHOW_MAP:
        ShowMap();
        break;
    case MSG_VERLAUF_PANEL:
        ShowHistory();
        break;
    case MSG_CAPTION:
        // Does not create the history: until somebody has opened it, captions are not recorded.
        if (m_history) m_history->AddObjekt(Mess.Value.toString());
        break;
    case MSG_PARTEIENFILTER:
        ShowLeistungsFilter();
        break;
    case MSG_LEISTUNG_CANCELLED:
        // Returns the slider to the stage sent with the message. If that changes its value, the
        // slider's own signal passes it to the module.
        m_trackBarStufe->setValue(Mess.Value.toInt());
        break;
    case MSG_COPYTOOL_KEY:
        // Only the key number is transmitted, so the Ctrl commands cannot be triggered this way.
        FormKeyDown(Mess.Value.toInt(), Qt::NoModifier);
        break;
    case MSG_SELEKTION_PANEL:
        BtnSelektionClick();
        break;
    default:
        break;
    }
}

// ------------------------------------------------------------------------------------------ search, history

void TFOObjektLeistung::ShowSuche()
{
    // The search is known only by its interface. The cast gives null both without a search window
    // and for one that is not a widget, so one test covers both.
    auto* window = dynamic_cast<QWidget*>(m_suche);
    if (!window) {
        ShowNotAvailable();
        return;
    }
    window->show();
    window->raise();
}

// Takes over the choice from the search window in one of three ways: an empty choice only returns
// the focus, the quick mode loads exactly the chosen property, and otherwise the list moves to it.
// A deactivated property is reactivated first if the user agrees.
void TFOObjektLeistung::ObjektGewaehlt(const QString& KeyField, const QVariant& Value)
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    auto focusStep = [this] {
        // Focus goes only to a window that can take it; Qt ignores the request for a disabled one.
        if (isVisible() && isEnabled()) setFocus();
    };
    if (!dm) return;
    const bool schnell = ReadOptionInt(57) != 0 || optionJ(ReadOptionText(57));
    const QString value = Value.toString();
    try {
        if (!Value.isValid() || Value.isNull() || value.isEmpty()) {
            if (schnell) dm->FLTMaster->SetEqualCondition(QStringLiteral("O.NUMMER"), QStringLiteral("01"));
            focusStep();
            return;
        }
        if (schnell) {
            // The list is closed, given its new condition and opened again, because the condition
            // belongs to the query and not to rows already read. Afterwards the controls and the
            // three search fields are brought up to the new record.
            dm->TAMaster->Close();
            dm->FLTMaster->SetEqualCondition(QStringLiteral("O.NUMMER"), value);
            dm->FLTMaster->SetActive(true);
            dm->TAMaster->Open();
            SRMaster()->SetActive(true);
            SyncControls();
            for (int i = 1; i <= 3; ++i) DBIdent(i)->RefreshText();
            focusStep();
            return;
        }
        if (value.startsWith(QLatin1String("#DEAKTIVIERT#"))) {
            if (ShowMessageDlg(QStringLiteral("Das Objekt ist deaktiviert. Soll es wieder aktiviert werden?"),
                               TMsgDlgType::Confirmation, mbOK | mbCancel) != mrOk)
                return;
            // The marker is 13 characters long, and up to 10 characters of number follow it: from
            // "#DEAKTIVIERT#00123" remains "00123". A change of the marker requires changing this
            // position too.
            const QString nummer = value.mid(13, 10).trimmed();
            if (TDMObjektLeistung* leistung = GetLeistungModule()) leistung->AktiviereObjekt(nummer);
            if (ShowMessageDlg(QStringLiteral("Das Objekt wurde wieder aktiviert.\r\nDas Objekt ist erst nach dem "
                                              "Speichern sichtbar. Soll nun gleich gespeichert werden?"),
                               TMsgDlgType::Information, mbOK | mbCancel) == mrOk) {
                // The order counts: save, reload, then locate. Before saving, the list does not
                // yet contain the reactivated property.
                SaveChanges();
                SBReloadClick();
                dm->TAMaster->Locate(KeyField, nummer);
                return;
            }
        }
        dm->TAMaster->Locate(KeyField, value);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    focusStep();
}

// Made at the first request as a child of this window. If none can be created the pointer stays
// null, and the next request tries again.
IVerlaufFenster* TFOObjektLeistung::GetHistory()
{
    if (!m_history) m_history = CreateNeighbour<IVerlaufFenster>(QStringLiteral("TFOHistory"), this);
    return m_history;
}

void TFOObjektLeistung::ShowHistory()
{
    IVerlaufFenster* history = GetHistory();
    if (!history) return;
    if (QWidget* w = history->VerlaufWidget()) w->showNormal();
}

// Asks for m_history directly and not through GetHistory, because otherwise a mere change of tab
// would create the window. The entry reads, for example, "120 Huber".
void TFOObjektLeistung::AddToHistory()
{
    if (!m_history) return;
    const QString nummer = masterText("NUMMER");
    if (nummer.isEmpty()) return;
    m_history->AddObjekt(nummer + u' ' + masterText("SUCHNAME"));
}

void TFOObjektLeistung::ShowLeistungsFilter()
{
    if (TFOLeistungsFilter* filter = GetLeistungsFilter()) {
        filter->show();
        filter->raise();
    }
}

// Made at the first request and kept afterwards. Transaction and property are set at that moment;
// later moves in the list reach it through DBFIdFieldChanged.
TFOLeistungsFilter* TFOObjektLeistung::GetLeistungsFilter()
{
    if (!m_leistungsFilter) {
        m_leistungsFilter = TFOVater::CreateForm<TFOLeistungsFilter>(this);
        if (TDMObjektLeistung* dm = GetLeistungModule()) m_leistungsFilter->SetTransaction(dm->Transaction());
        m_leistungsFilter->move(0, 260);
        m_leistungsFilter->SetObjekt(masterText("NUMMER"));
    }
    return m_leistungsFilter;
}

// A hidden or missing filter window is skipped, so saving and cancelling cost no extra query then.
void TFOObjektLeistung::refreshLeistungsFilter()
{
    if (m_leistungsFilter && m_leistungsFilter->isVisible()) m_leistungsFilter->RefreshFilter();
}

// Like the filter window, made once on demand. It is given the data sets bound at that moment, not
// the sources themselves.
TFOSelektion* TFOObjektLeistung::GetSelektion()
{
    if (!m_selektion) {
        m_selektion = TFOVater::CreateForm<TFOSelektion>(this);
        // It has this window as parent for its lifetime, yet the flag makes it a window of its own
        // instead of a part drawn inside this one.
        m_selektion->setWindowFlag(Qt::Window);
        m_selektion->SRObjekt()->SetDataSet(Source(bitObjekt)->DataSet());
        m_selektion->SREingabe()->SetDataSet(SREingabe()->DataSet());
    }
    return m_selektion;
}

void TFOObjektLeistung::BtnSelektionClick()
{
    GetSelektion()->show();
}

// Builds the search link from the configured map service, or from the default if the setting is
// empty or blank.
QString TFOObjektLeistung::MapUrl(const QString& Adresse, const QString& Ort)
{
    QString base = GetProgramSettingStr(QStringLiteral("KARTENDIENST")).trimmed();
    if (base.isEmpty()) base = kKartendienst;
    QUrl url(base);
    QUrlQuery query(url);
    // Removes only an old search text; other parameters of the configured address survive. Without
    // this, q would stand in the link twice.
    query.removeAllQueryItems(QStringLiteral("q"));
    // Encoded here: the query keeps "+", "&" and "=" of a value otherwise, which the service would read
    // as a blank or as further parameters.
    const QString text = Adresse.trimmed() + u',' + Ort.trimmed();
    // "Ring 5,Graz" becomes "Ring%205%2CGraz", with the comma encoded as well.
    query.addQueryItem(QStringLiteral("q"), QString::fromLatin1(QUrl::toPercentEncoding(text)));
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

// An invalid link, a failed start and an exception all end in the same message, so the user gets
// one answer for each of them.
void TFOObjektLeistung::ShowMap()
{
    bool ok = false;
    try {
        const QString url = MapUrl(masterText("ADRESSE"), masterText("ORT"));
        ok = QUrl(url).isValid() && Shell::open(url) == ShellStatus::Ok;
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) ShowMessageDlg(QStringLiteral("Adresse kann nicht angezeigt werden !"), TMsgDlgType::Information, mbOK);
}

void TFOObjektLeistung::SendSms()
{
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    if (!dm) return;
    // The window receives the data set of the reference person as recipient. If no SMS window can
    // be made, nothing happens.
    if (ISmsWindow* sms = CreateShellPart<ISmsWindow>(QStringLiteral("TFOSms"), this))
        sms->AddRecipient(dm->TAReferenzperson);
}
