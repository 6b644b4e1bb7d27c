/*
 * Lets the user narrow the services to the property itself, a party, a customer number, a chimney
 * or a text, and announces the choice by program message; it filters no services itself. A choice
 * runs through ShowList, which opens the matching list in the shared grid, and then ApplyFilter,
 * which reads the list's current row and sends kind and value. Both steps need that order, since a
 * closed list yields no value. m_zeigeListe mutes row changes while lists reopen, and m_warEin
 * remembers that the filter has been on. Transaction and property number must be set before a list
 * is opened.
 */
#include "customers/objectwindow/FormLeistungsFilter.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationException.h"
#include "shell/core/OptionsRegistry.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The left join keeps parties without a person in the list, with no person data for their name. ID
// is the value the filter sends; the other columns are for display.
const QString kFilterParteiSql = QStringLiteral(
    "SELECT P.WGSNR, P.ID, U_STR2NAME(PE.TITEL, PE.VORNAME, PE.NAME1) AS TITELNAME FROM PARTEI P "
    "LEFT JOIN PERSON PE ON PE.ID = P.PERSON WHERE P.OBJEKT = :Objekt ORDER BY P.LFDNR");
// Every customer number the property, its parties or its plan services use.
const QString kFilterKundeSql = QStringLiteral(
    "SELECT K.NUMMER AS KUNDE, U_STR2NAME(PE.TITEL, PE.VORNAME, PE.NAME1) AS TITELNAME FROM KUNDE K "
    "LEFT JOIN PERSON PE ON PE.ID = K.PERSON WHERE "
    "K.NUMMER IN (SELECT O.KUNDE FROM OBJEKT O WHERE O.NUMMER = :Objekt) OR "
    "K.NUMMER IN (SELECT PA.KUNDE FROM PARTEI PA WHERE PA.OBJEKT = :Objekt) OR "
    "K.NUMMER IN (SELECT PL.KUNDE FROM PLANLEISTUNG PL WHERE PL.OBJEKT = :Objekt) ORDER BY K.NUMMER");
// BEZEICHNUNG is both shown and sent as the filter value.
const QString kFilterRauchfangSql = QStringLiteral(
    "SELECT BEZEICHNUNG, TYPBEZEICHNUNG FROM RAUCHFANG WHERE OBJEKT = :Objekt ORDER BY BEZEICHNUNG");

QRadioButton* filterRadio(QWidget* parent, const char* name, const char* caption, const char* hint)
{
    auto* rb = new QRadioButton(QString::fromUtf8(caption), parent);
    rb->setObjectName(QString::fromLatin1(name));
    rb->setToolTip(QString::fromUtf8(hint));
    return rb;
}

} // namespace

TFOLeistungsFilter::TFOLeistungsFilter(QWidget* owner) : TFOBasis(owner, QStringLiteral("FOLeistungsFilter"))
{
    setWindowTitle(QStringLiteral("Filter setzen"));
    // Makes it a window of its own although it has an owner; the next flag keeps it above the
    // others while the user works there.
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(110, 170);

    TAPartei = NamedDataSet(this, "TAPartei", kFilterParteiSql);
    TAKunde = NamedDataSet(this, "TAKunde", kFilterKundeSql);
    TARauchfang = NamedDataSet(this, "TARauchfang", kFilterRauchfangSql);
    SRPartei = NamedSource(this, "SRPartei", TAPartei);
    SRKunde = NamedSource(this, "SRKunde", TAKunde);
    SRRauchfang = NamedSource(this, "SRRauchfang", TARauchfang);
    for (TZPDataSet* list : {TAPartei, TAKunde, TARauchfang}) {
        // One handler serves all three lists: moving to another row applies the filter again with
        // that row.
        list->AfterScroll = [this](data::DataSet&) { TAParteiAfterScroll(); };
        // The parameter is filled at each opening, so a list that was closed when the property
        // changed still opens with the current number. The list pointer is captured by value
        // because the loop variable is gone by then.
        list->BeforeOpen = [this, list](data::DataSet&) { list->ParamByName(QStringLiteral("Objekt")).SetValue(m_objekt); };
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    CBEin = new QCheckBox(QStringLiteral("Filter"), this);
    CBEin->setObjectName(QStringLiteral("CBEin"));
    CBEin->setToolTip(QStringLiteral("Schaltet den Filter ein und aus"));
    layout->addWidget(CBEin);

    RBObjekt = filterRadio(this, "RBObjekt", "Zum Objekt", "Filtert auf alle Leistungen, die keiner Partei zugeordnet sind");
    RBPartei = filterRadio(this, "RBPartei", "Angelegte Parteien", "Zeigt nur Leistungen der angegebenen Partei an");
    RBKunde = filterRadio(this, "RBKunde", "Verwendete Kundennr.", "Zeigt nur Leistungen des Kunden an");
    RBRauchfang = filterRadio(this, "RBRauchfang", "Rauchfänge",
                              "Zeigt nur Leistungen, die dem aktuellen Rauchfang zugeordnet sind an.");
    RBSonst = filterRadio(this, "RBSonst", "Sonstiges", "Textfilterung");
    // Checked before the signals are connected, so RBObjektClick does not run while the grid and
    // CBEmpty are still missing.
    RBObjekt->setChecked(true);
    for (QRadioButton* rb : {RBObjekt, RBPartei, RBKunde, RBRauchfang}) layout->addWidget(rb);
    auto* sonst = new QHBoxLayout;
    // RBSonst sits in a nested layout but has the same parent widget as the other four, so Qt
    // still treats all five as one exclusive group.
    sonst->addWidget(RBSonst);
    EDText = new QLineEdit(this);
    EDText->setObjectName(QStringLiteral("EDText"));
    sonst->addWidget(EDText, 1);
    layout->addLayout(sonst);

    auto* buttons = new QHBoxLayout;
    CBEmpty = new QCheckBox(QStringLiteral("Nicht zugeordnet"), this);
    CBEmpty->setObjectName(QStringLiteral("CBEmpty"));
    CBEmpty->setToolTip(QStringLiteral("Alle nicht zugeordneten"));
    SBFilterZuweisen = ThemeGlyphButton("SBFilterZuweisen", "Weist die Partei/Kundennr/Rauchfang der aktuellen Leistung zu",
                                        "go-jump", this);
    BtnExtrarechnung =
        ThemeGlyphButton("BtnExtrarechnung", "Extrarechnung mit angezeigten Preisen erstellen.", "document-new", this);
    buttons->addWidget(SBFilterZuweisen);
    buttons->addWidget(BtnExtrarechnung);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(CBEmpty);

    Grid = new TZPDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setAlternatingRowColors(true);
    Grid->SetMultiSelect(true);
    layout->addWidget(Grid, 1);

    // The signal toggled also fires for setChecked; FormClose relies on this to announce the end
    // of the filter.
    connect(CBEin, &QCheckBox::toggled, this, [this] { RBFilterClick(); });
    for (QRadioButton* rb : {RBObjekt, RBPartei, RBKunde, RBRauchfang, RBSonst})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // A change of choice fires toggled twice, for the button released and the one chosen;
            // only the latter counts.
            if (on) RBObjektClick();
        });
    connect(CBEmpty, &QCheckBox::toggled, this, [this] { CBEmptyClick(); });
    connect(EDText, &QLineEdit::textChanged, this, [this] { EDTextChange(); });
    connect(SBFilterZuweisen, &QAbstractButton::clicked, this, [this] { SBFilterZuweisenClick(); });
    connect(BtnExtrarechnung, &QAbstractButton::clicked, this, [this] { BtnExtrarechnungClick(); });
    Grid->OnCellClick = [this](int) { GridCellClick(); };

    // With RBObjekt chosen no list is opened here, so no transaction is needed yet.
    ShowList();
}

// The handlers capture this window, so they are removed before its members go; a list that moves
// or opens during the teardown then calls nothing.
TFOLeistungsFilter::~TFOLeistungsFilter()
{
    for (TZPDataSet* list : {TAPartei, TAKunde, TARauchfang}) {
        list->AfterScroll = nullptr;
        list->BeforeOpen = nullptr;
    }
}

void TFOLeistungsFilter::SetObjekt(const QString& Nummer)
{
    // Stored before the lists are touched, because BeforeOpen reads it as soon as Open is called.
    m_objekt = Nummer;
    try {
        for (TZPDataSet* list : {TAPartei, TAKunde, TARauchfang}) {
            // Only lists that were open are opened again; the others pick up the number when they
            // are next opened.
            const bool offen = list->Active();
            if (offen) list->Close();
            if (offen) list->Open();
        }
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TFOLeistungsFilter::SetTransaction(TZPTransaction* Transaction)
{
    for (TZPDataSet* list : {TAPartei, TAKunde, TARauchfang}) {
        // A null transaction is passed on to the lists too, but their database then stays as it
        // was.
        if (Transaction) list->SetDatabase(&Transaction->database());
        list->SetTransaction(Transaction);
    }
}

void TFOLeistungsFilter::RefreshFilter()
{
    ShowList();
    ApplyFilter();
}

// Null means that the choice has no list, which holds for RBObjekt and RBSonst.
TZPDataSet* TFOLeistungsFilter::chosenList() const
{
    if (RBPartei->isChecked()) return TAPartei;
    if (RBKunde->isChecked()) return TAKunde;
    if (RBRauchfang->isChecked()) return TARauchfang;
    return nullptr;
}

// Closes the lists not chosen and reopens the chosen one, so its rows are read again for the
// current property. After an error the lines at the end still run, so the visibility of the
// controls matches the choice.
void TFOLeistungsFilter::ShowList()
{
    // Reopening the chosen list scrolls it; the filter is applied once afterwards, not per reopen.
    m_zeigeListe = true;
    try {
        TZPDataSet* gewaehlt = chosenList();
        if (!RBSonst->isChecked()) {
            // Without the blocker, clearing the text would call EDTextChange and apply the filter
            // before the new list is open. It ends with this block.
            const QSignalBlocker still(EDText);
            EDText->clear();
        }
        for (TZPDataSet* list : {TAPartei, TAKunde, TARauchfang})
            if (list != gewaehlt) list->Close();
        if (gewaehlt) {
            gewaehlt->Close();
            gewaehlt->Open();
            Grid->SetDataSource(gewaehlt == TAPartei ? SRPartei : gewaehlt == TAKunde ? SRKunde : SRRauchfang);
        } else {
            Grid->SetDataSource(nullptr);
        }
    } catch (const std::exception& e) {
        m_zeigeListe = false;
        HandleApplicationException(e);
    }
    m_zeigeListe = false;
    // The grid is hidden only for the text filter; for RBObjekt it stays visible without a source.
    Grid->setVisible(!RBSonst->isChecked());
    // The constructor calls this before the window is shown, when isVisible would be false for
    // each child. isVisibleTo(this) tells whether the grid would show together with the window.
    CBEmpty->setVisible(Grid->isVisibleTo(this));
}

// Gives an empty string for a closed list, an empty list and an unknown field alike, so callers
// cannot tell these cases apart.
QString TFOLeistungsFilter::current(TZPDataSet* List, const char* Field) const
{
    if (!List->Active() || List->IsEmpty()) return {};
    data::Field* f = List->FindField(QString::fromLatin1(Field));
    return f ? f->AsString() : QString();
}

// Receivers get a list of two items, the kind first and the value second.
void TFOLeistungsFilter::announce(const QString& Kind, const QVariant& Value)
{
    SendProgramMessage(MSG_LEISTUNG_FILTER, QVariantList{Kind, Value}, this);
}

// Sends the current choice while CBEin is ticked. For example, a party row with ID 17 sends PARTEI
// and "17"; with CBEmpty ticked it sends PARTEI and the text "NULL", which stands for services
// without a party.
void TFOLeistungsFilter::ApplyFilter()
{
    if (CBEin->isChecked()) {
        m_warEin = true;
        // A filtered price view is never a trial billing.
        SetOption(86, QStringLiteral("N"));
        const QString null = QStringLiteral("NULL");
        if (RBPartei->isChecked()) {
            const QString id = current(TAPartei, "ID");
            // The condition covers both parts before the question mark, so a party list without a
            // current ID also sends "NULL". The customer and chimney branches send it only for
            // CBEmpty.
            announce(QStringLiteral("PARTEI"), CBEmpty->isChecked() || id.isEmpty() ? null : id);
        } else if (RBKunde->isChecked()) {
            announce(QStringLiteral("KUNDE"), CBEmpty->isChecked() ? null : current(TAKunde, "KUNDE"));
        } else if (RBObjekt->isChecked()) {
            announce(QStringLiteral("OBJEKT"), QVariant());
        } else if (RBRauchfang->isChecked()) {
            announce(QStringLiteral("RAUCHFANG"), CBEmpty->isChecked() ? null : current(TARauchfang, "BEZEICHNUNG"));
        } else if (RBSonst->isChecked()) {
            announce(QStringLiteral("TEXT"), EDText->text());
        }
        SendProgramMessage(MSG_LEISTUNG_FILTER_OFF, QVariant(), this);
    } else if (m_warEin) {
        // A filter that was never on stays silent. m_warEin is not reset here, so each later call
        // with the box unticked sends OFF again.
        announce(QStringLiteral("OFF"), QVariant());
    }
}

// Switching off sends two messages: first the kind OFF through ApplyFilter, then
// MSG_LEISTUNG_FILTER_OFF.
void TFOLeistungsFilter::RBFilterClick()
{
    ApplyFilter();
    if (!CBEin->isChecked()) SendProgramMessage(MSG_LEISTUNG_FILTER_OFF, QVariant(), this);
}

// Serves all five radio buttons, not just RBObjekt.
void TFOLeistungsFilter::RBObjektClick()
{
    ShowList();
    ApplyFilter();
}

void TFOLeistungsFilter::CBEmptyClick()
{
    // "Not assigned" refers to no row, so the marked rows are cleared before the filter is sent.
    if (CBEmpty->isChecked()) Grid->ClearSelection();
    ApplyFilter();
}

// A click on a row takes back CBEmpty. If it was ticked, its toggled signal applies the filter
// through CBEmptyClick; if not, nothing fires here and a change of row arrives through
// AfterScroll.
void TFOLeistungsFilter::GridCellClick()
{
    CBEmpty->setChecked(false);
}

void TFOLeistungsFilter::EDTextChange()
{
    // Typing switches to the text filter by itself. The typed text survives the switch, because
    // ShowList clears it only while RBSonst is unchecked. Emptying the field does not change the
    // choice.
    if (!EDText->text().isEmpty() && !RBSonst->isChecked()) RBSonst->setChecked(true);
    ApplyFilter();
}

void TFOLeistungsFilter::TAParteiAfterScroll()
{
    // Ignores the row changes ShowList causes by reopening; its callers apply the filter
    // afterwards.
    if (!m_zeigeListe) ApplyFilter();
}

// Sends kind and current value for assignment, whether or not the filter is on and without regard
// to CBEmpty. RBObjekt and RBSonst name nothing to assign, so the list stays empty and nothing is
// sent.
void TFOLeistungsFilter::SBFilterZuweisenClick()
{
    QVariantList wahl;
    if (RBPartei->isChecked())
        wahl = {QStringLiteral("PARTEI"), current(TAPartei, "ID")};
    else if (RBKunde->isChecked())
        wahl = {QStringLiteral("KUNDE"), current(TAKunde, "KUNDE")};
    else if (RBRauchfang->isChecked())
        wahl = {QStringLiteral("RAUCHFANG"), current(TARauchfang, "BEZEICHNUNG")};
    if (!wahl.isEmpty()) SendProgramMessage(MSG_LEISTUNG_FILTER_ASSIGN, wahl, this);
}

void TFOLeistungsFilter::BtnExtrarechnungClick()
{
    SendProgramMessage(MSG_EXTRARECHNUNG, QVariant(), this);
}

void TFOLeistungsFilter::FormClose(TCloseAction& Action)
{
    // Unticking a set box runs RBFilterClick at once, so the receivers hear that the filter is off
    // before the base class closes the window. If the box was already unticked, no signal fires
    // and nothing is sent.
    CBEin->setChecked(false);
    ShowList();
    TFOBasis::FormClose(Action);
}
