/*
 * Shows one inspection with its property, its party and its defects, and decides from the keys of
 * the current row which panels are visible. The constructor builds the controls on five sources
 * that are still empty; BindDataSources then attaches the data sets of the module. Changes in
 * SRMaster and SRPartei lead to DBErledigtIDChange, the one place that shows or hides panels and
 * refreshes the status button. User actions either edit the defect row directly or are passed to
 * the module, and the display follows through the sources.
 */
#include "inspections/windows/FrameBasisFeuerbeschau.h"

#include "components/controls/ZPDBText.h"
#include "components/edits/DateEdit.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/records/DatenMangelFB.h"
#include "inspections/windows/FrameRisikoklassen.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageStatus.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Literals with umlauts, and the check box signs of the grid, are UTF-8 in the source, so they
// must not go through Latin-1 like the object names.
QString fbT(const char* Text)
{
    return QString::fromUtf8(Text);
}

// The source starts without a data set. The frame owns it, and BindDataSources fills it later.
TZPDataSource* fbQuelle(QObject* Owner, const char* Name)
{
    auto* s = new TZPDataSource(Owner);
    s->setObjectName(QString::fromLatin1(Name));
    return s;
}

// Works for any widget class with SetDataSource and SetDataField; the compiler checks this at each
// use, and no common base class is needed.
template <class T> T* fbFeld(QWidget* Parent, const char* Name, data::DataSource* Quelle, const char* Feld)
{
    auto* w = new T(Parent);
    w->setObjectName(QString::fromLatin1(Name));
    w->SetDataSource(Quelle);
    w->SetDataField(QString::fromLatin1(Feld));
    return w;
}

// Two fields are involved: the key from the list is stored in Feld, while the user sees the
// Anzeige field. DBPartei, for example, stores the ID of a SRPartei row in PARTEIID and shows its
// Anzeige.
TZPDBLookupCombo* fbLookup(QWidget* Parent, const char* Name, data::DataSource* Quelle, const char* Feld,
                           data::DataSource* Liste, const char* Schluessel, const char* Anzeige,
                           QStringList Spalten)
{
    auto* w = fbFeld<TZPDBLookupCombo>(Parent, Name, Quelle, Feld);
    w->SetLookupSource(Liste);
    w->SetKeyField(QString::fromLatin1(Schluessel));
    w->SetLookupField(QString::fromLatin1(Anzeige));
    w->SetColumnStrings(Spalten);
    return w;
}

// Liste is the source and Liste_ the id of the list wanted from it. The combos here share
// SREingabe and differ by that id: both object types use 18, the experts 11. Unlike fbLookup, no
// key field is set.
TZPDBEingabeCombo* fbEingabe(QWidget* Parent, const char* Name, data::DataSource* Quelle, const char* Feld,
                             data::DataSource* Liste, int Liste_)
{
    auto* w = fbFeld<TZPDBEingabeCombo>(Parent, Name, Quelle, Feld);
    w->SetLookupSource(Liste);
    w->SetLookupField(QStringLiteral("WERT"));
    w->SetEingabeId(Liste_);
    w->SetAutoInsert(true);
    return w;
}

QFrame* fbPanel(QWidget* Parent, const char* Name)
{
    auto* p = new QFrame(Parent);
    p->setObjectName(QString::fromLatin1(Name));
    p->setFrameShape(QFrame::StyledPanel);
    return p;
}

// A name is optional. The labels that get one are those DBErledigtIDChange shows and hides; the
// rest appear and vanish with their panel.
QLabel* fbLabel(const char* Text, QWidget* Parent, const char* Name = nullptr)
{
    auto* l = new QLabel(fbT(Text), Parent);
    if (Name) l->setObjectName(QString::fromLatin1(Name));
    return l;
}

// The column of GridMangel that shows BEHOBEN.
constexpr int kSpalteBehoben = 4;

// Gives null for a missing module and for one of another class, so callers must test the result
// before using it.
TDMBasisFeuerbeschau* fbModul(QObject* Module)
{
    return qobject_cast<TDMBasisFeuerbeschau*>(Module);
}

} // namespace

TFRBasisFeuerbeschau::TFRBasisFeuerbeschau(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    // The sources come first because nearly every control below is bound to one as it is created.
    // The signals are connected last, since their handler touches widgets from all the panels.
    SRMaster = fbQuelle(this, "SRMaster");
    SRMangel = fbQuelle(this, "SRMangel");
    SRPartei = fbQuelle(this, "SRPartei");
    SREingabe = fbQuelle(this, "SREingabe");
    SRMitarbeiter = fbQuelle(this, "SRMitarbeiter");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The property.
    PAObjekt = fbPanel(this, "PAObjekt");
    auto* objekt = new QGridLayout(PAObjekt);
    int spalte = 0;
    // The object name is "DB" plus the field name, so OBJEKT becomes DBOBJEKT in column 0 and
    // NAME2 becomes DBNAME2 in column 2. The temporary byte array lives until the whole statement
    // ends, so its pointer stays valid during the call.
    for (const char* f : {"OBJEKT", "TITELNAME", "NAME2"})
        objekt->addWidget(fbFeld<TZPDBText>(PAObjekt, (QByteArray("DB") + f).constData(), SRMaster, f), 0,
                          spalte++);
    // Back to column 0, as the address fields form the second row under the names.
    spalte = 0;
    for (const char* f : {"ADRESSE", "PLZ", "ORT"})
        objekt->addWidget(fbFeld<TZPDBText>(PAObjekt, (QByteArray("DB") + f).constData(), SRMaster, f), 1,
                          spalte++);
    LBObjTyp = fbLabel("Objekttyp:", PAObjekt, "LBObjTyp");
    DBObjTyp = fbEingabe(PAObjekt, "DBObjTyp", SRMaster, "OBJEKTTYP", SREingabe, 18);
    LBRisiko = fbLabel("Risikoklasse:", PAObjekt, "LBRisiko");
    // This frame brings its own source, SRObjekt. BindDataSources attaches it to the same data set
    // as SRMaster, and the destructor detaches it again.
    FRRisikoklassen = new TFRRisikoklassen(PAObjekt);
    objekt->addWidget(LBObjTyp, 2, 0);
    objekt->addWidget(DBObjTyp, 2, 1);
    objekt->addWidget(LBRisiko, 3, 0);
    objekt->addWidget(FRRisikoklassen, 3, 1, 1, 2, Qt::AlignLeft);
    // With Maximum the panel cannot grow beyond its size hint, so spare height goes to the grid or
    // to the panel that stands in for it.
    PAObjekt->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(PAObjekt);

    // The party.
    PAAnzPartei = fbPanel(this, "PAAnzPartei");
    auto* partei = new QGridLayout(PAAnzPartei);
    LBPartei = fbLabel("Partei:", PAAnzPartei, "LBPartei");
    DBPartei = fbLookup(PAAnzPartei, "DBPartei", SRMaster, "PARTEIID", SRPartei, "ID", "Anzeige",
                        {QStringLiteral("LFDNR;30"), QStringLiteral("WGSNR;20"), QStringLiteral("STIEGE;20"),
                         QStringLiteral("GESCHOSS;20"), QStringLiteral("TITELNAME;80")});
    partei->addWidget(LBPartei, 0, 0);
    partei->addWidget(DBPartei, 0, 1, 1, 2);
    partei->addWidget(fbFeld<TZPDBText>(PAAnzPartei, "DBParteiName", SRMaster, "PARTEINAME"), 1, 1);
    partei->addWidget(fbFeld<TZPDBText>(PAAnzPartei, "DBParteiName2", SRMaster, "PARTEINAME2"), 1, 2);
    // The party list's update statement stores it.
    DBParteiObjTyp = fbEingabe(PAAnzPartei, "DBParteiObjTyp", SRPartei, "OBJEKTTYP", SREingabe, 18);
    partei->addWidget(fbLabel("Objekttyp:", PAAnzPartei), 2, 0);
    partei->addWidget(DBParteiObjTyp, 2, 1, 1, 2);
    PAAnzPartei->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    layout->addWidget(PAAnzPartei);

    // The inspection, or the offer to record one.
    PAFB = fbPanel(this, "PAFB");
    auto* fb = new QGridLayout(PAFB);
    fb->addWidget(fbFeld<TZPDBText>(PAFB, "DBTermintyp", SRMaster, "TERMINTYP"), 0, 0);
    fb->addWidget(fbFeld<TZPDBText>(PAFB, "DBBezeichnung", SRMaster, "BEZEICHNUNG"), 0, 1, 1, 3);
    // The day of the start: DATUM is the appointment's, empty for an inspection recorded without one.
    DBDatum = fbFeld<TZPDBDateEdit>(PAFB, "DBDatum", SRMaster, "STARTZEIT");
    // Day and time are edited by two controls on the one field STARTZEIT. The date control has to
    // keep the time part: moving an inspection at 14:30 from Monday to Tuesday must leave it at
    // 14:30.
    DBDatum->SetKeepTime(true);
    DBStartzeit = fbFeld<TZPDBTimeComboBox>(PAFB, "DBStartzeit", SRMaster, "STARTZEIT");
    DBStartzeit->SetRangeFrom(6);
    DBStartzeit->SetRangeTo(20);
    DBStartzeit->SetStoreFormat(TTimeStoreFormat::tfAsDate);
    DBDauer = fbFeld<TZPDBEdit>(PAFB, "DBDauer", SRMaster, "ARBEITSZEIT");
    fb->addWidget(fbLabel("Datum/Zeit/Dauer:", PAFB), 1, 0);
    auto* zeit = new QHBoxLayout;
    zeit->addWidget(DBDatum);
    zeit->addWidget(DBStartzeit);
    zeit->addWidget(DBDauer);
    fb->addLayout(zeit, 1, 1, 1, 3);
    // The key here is the employee's BEZEICHNUNG, not an ID, so DURCHGEFUEHRTVON holds that text.
    DBMitarbeiter =
        fbLookup(PAFB, "DBMitarbeiter", SRMaster, "DURCHGEFUEHRTVON", SRMitarbeiter, "BEZEICHNUNG", "Anzeige",
                 {QStringLiteral("BEZEICHNUNG;15"), QStringLiteral("NAME1;100")});
    DBMitarbeiter->SetMustFind(true);
    fb->addWidget(fbLabel("von", PAFB), 2, 0);
    fb->addWidget(DBMitarbeiter, 2, 1, 1, 3);
    DBSachverstaendige = fbEingabe(PAFB, "DBSachverstaendige", SRMaster, "ZTEXT", SREingabe, 11);
    fb->addWidget(fbLabel("Sachverständige:", PAFB), 3, 0);
    fb->addWidget(DBSachverstaendige, 3, 1, 1, 3);
    DBNotiz = fbFeld<TZPDBMemo>(PAFB, "DBNotiz", SRMaster, "UTEXT");
    DBAnwesend = fbFeld<TZPDBMemo>(PAFB, "DBAnwesend", SRMaster, "BEMERKUNG");
    fb->addWidget(fbLabel("Notiz:", PAFB), 4, 0);
    fb->addWidget(DBNotiz, 4, 1);
    fb->addWidget(fbLabel("Anwesend", PAFB), 4, 2);
    fb->addWidget(DBAnwesend, 4, 3);
    BtnStatus = new QPushButton(PAFB);
    BtnStatus->setObjectName(QStringLiteral("BtnStatus"));
    BtnStatus->setToolTip(fbT("Klicken um den Bearbeitungsstatus zu setzen"));
    connect(BtnStatus, &QPushButton::clicked, this, [this] { BtnStatusClick(); });
    fb->addWidget(fbLabel("Bearbeitungsstatus:", PAFB), 5, 0);
    fb->addWidget(BtnStatus, 5, 1);
    layout->addWidget(PAFB);

    // This panel and the defect grid both have stretch 1 but are never shown together. A hidden
    // widget takes no room in the layout, so the visible one gets the space.
    PANichtDurchgefuehrt = fbPanel(this, "PANichtDurchgefuehrt");
    auto* nicht = new QVBoxLayout(PANichtDurchgefuehrt);
    nicht->addWidget(fbLabel("Feuerbeschau/Überprüfung noch nicht durchgeführt.", PANichtDurchgefuehrt));
    BtnNeuTermin = new QPushButton(fbT("Feuerbeschau jetzt anlegen"), PANichtDurchgefuehrt);
    BtnNeuTermin->setObjectName(QStringLiteral("BtnNeuTermin"));
    BtnNeuTermin->setToolTip(fbT("Legt eine durchgeführte Feuerbeschau/Überprüfung an"));
    connect(BtnNeuTermin, &QPushButton::clicked, this, [this] { BtnNeuTerminClick(); });
    nicht->addWidget(BtnNeuTermin, 0, Qt::AlignLeft);
    // Without an inspection this panel takes the room of the defects, its offer at the top.
    nicht->addStretch(1);
    layout->addWidget(PANichtDurchgefuehrt, 1);

    // The defects.
    GridMangel = new TZPXDBGrid(this);
    GridMangel->setObjectName(QStringLiteral("GridMangel"));
    GridMangel->SetDataSource(SRMangel);
    GridMangel->SetLocalSorting(true);
    // The order matters: BEHOBEN is the fifth column, index 4, and kSpalteBehoben must be changed
    // with it if columns are added or moved before it.
    GridMangel->SetColumns({{QStringLiteral("LFDNR"), 40, {}, QStringLiteral("LfdNr")},
                            {QStringLiteral("NUMMER"), 70, {}, QStringLiteral("Mangelnr")},
                            {QStringLiteral("TITEL"), 300, {}, QStringLiteral("Text")},
                            {QStringLiteral("WARNDATUM"), 80, {}, QStringLiteral("Frist")},
                            {QStringLiteral("BEHOBEN"), 60, {}, QStringLiteral("Behoben")}});
    // Sets the font colour only. The values come from the row that is current in the data set at
    // the time of the call, so the grid has to stand on the row it is painting.
    GridMangel->OnPaintColumnCell = [this](int, QColor&, QColor& font) {
        data::DataSet* ds = SRMangel->DataSet();
        if (!ds || !ds->Active() || ds->IsEmpty()) return;
        font = MangelFarbe(NamedValue(*ds, "BEHEBUNGSDATUM"), NamedValue(*ds, "WARNDATUM"),
                           QDateTime::currentDateTime());
    };
    // "Behoben" is a check box: a click marks the defect remedied today or open again.
    GridMangel->OnCellText = [](int column, int, QString& text) {
        // Only the text "1" gives a ticked box. An empty value, from a defect whose BEHOBEN was
        // never set, looks the same as "0".
        if (column == kSpalteBehoben) text = text == QLatin1String("1") ? fbT("☑") : fbT("☐");
    };
    // The click passes only the column; BehobenUmschalten then works on the current row of the
    // data set.
    GridMangel->OnCellClick = [this](int column) {
        if (column == kSpalteBehoben) BehobenUmschalten();
    };
    // In a scroll area the drag and drop events arrive at the viewport, not at the grid itself. So
    // the viewport must accept drops too, and the event filter is installed there.
    GridMangel->setAcceptDrops(true);
    GridMangel->viewport()->setAcceptDrops(true);
    GridMangel->viewport()->installEventFilter(this);
    layout->addWidget(GridMangel, 1);

    // A move to another row and a change of state, such as opening or closing, can both alter what
    // is visible. The party list is watched as well because the party combo depends on whether it
    // has rows.
    connect(SRMaster, &data::DataSource::dataChanged, this, [this] { DBErledigtIDChange(); });
    connect(SRMaster, &data::DataSource::stateChanged, this, [this] { DBErledigtIDChange(); });
    connect(SRPartei, &data::DataSource::dataChanged, this, [this] { DBErledigtIDChange(); });
    DBErledigtIDChange();
}

TFRBasisFeuerbeschau::~TFRBasisFeuerbeschau()
{
    // The data sets are detached while the child widgets still exist; the base class deletes those
    // later. If detaching reports a change, DBErledigtIDChange still finds its controls.
    for (TZPDataSource* s :
         {SRMaster, SRMangel, SRPartei, SREingabe, SRMitarbeiter, FRRisikoklassen->SRObjekt})
        s->SetDataSet(nullptr);
}

void TFRBasisFeuerbeschau::BindDataSources()
{
    TFRBasis::BindDataSources();
    TDMBasisFeuerbeschau* dm = fbModul(DataModule());
    // With no fitting module the sources keep what they had. Defects and parties come from the
    // module's Mangel() part, the other data sets from the module itself.
    if (!dm) return;
    SRMaster->SetDataSet(dm->TAMaster);
    SRMangel->SetDataSet(dm->Mangel()->TAMaster);
    SRPartei->SetDataSet(dm->Mangel()->TAPartei);
    SREingabe->SetDataSet(dm->TAEingabe);
    SRMitarbeiter->SetDataSet(dm->TAMitarbeiter);
    FRRisikoklassen->SRObjekt->SetDataSet(dm->TAMaster);
    // While the sources are set one after another, a signal may find some of them still unbound.
    // This last call works out the display from the complete set.
    DBErledigtIDChange();
}

// DBErledigtIDChange treats a disabled SRMaster like one without a row. This method does not call
// it, so any change of the panels depends on a signal from the sources; ActivateSources refreshes
// them itself.
void TFRBasisFeuerbeschau::DeactivateSources()
{
    for (TZPDataSource* s : {SRMaster, SRMangel, SRPartei, SREingabe, SRMitarbeiter})
        s->SetEnabled(false);
}

void TFRBasisFeuerbeschau::ActivateSources()
{
    for (TZPDataSource* s : {SRMaster, SRMangel, SRPartei, SREingabe, SRMitarbeiter})
        s->SetEnabled(true);
    DBErledigtIDChange();
}

// Every branch sets both text and colour, so callers may pass uninitialised variables. Null counts
// as 0 and falls into the default, as does any unlisted number: 15 gives "Beh. gemeldet" in dark
// green, 99 gives "Erfasst" in white.
void TFRBasisFeuerbeschau::StatusAnzeige(const QVariant& StatusID, QString& Text, QColor& Farbe)
{
    switch (StatusID.isNull() ? 0 : StatusID.toInt()) {
    case 10:
        Text = fbT("Hinweis");
        Farbe = Qt::white;
        break;
    case 11:
        Text = fbT("Aufgenommen");
        Farbe = Qt::yellow;
        break;
    case 12:
        Text = fbT("Kontrolle negativ");
        Farbe = QColor(255, 158, 164);
        break;
    case 13:
        Text = fbT("MM an Kunde");
        Farbe = Qt::red;
        break;
    case 14:
        Text = fbT("MM an Gemeinde");
        Farbe = QColor(128, 0, 0);
        break;
    case 15:
        Text = fbT("Beh. gemeldet");
        Farbe = QColor(0, 128, 0);
        break;
    case 16:
        Text = fbT("Behoben");
        Farbe = QColor(0, 255, 0);
        break;
    case 17:
        Text = fbT("Gelöscht");
        Farbe = Qt::white;
        break;
    default:
        Text = fbT("Erfasst");
        Farbe = Qt::white;
        break;
    }
}

// Both values must be present before the status counts: status 106 gives red with an ErledigtID
// but black without one. These numbers are a different range from those in StatusAnzeige.
QColor TFRBasisFeuerbeschau::TerminFarbe(const QVariant& ErledigtID, const QVariant& StatusID)
{
    if (ErledigtID.isNull() || StatusID.isNull()) return Qt::black;
    if (StatusID.toInt() == 104) return QColor(0, 128, 0);
    if (StatusID.toInt() == 106) return Qt::red;
    return Qt::black;
}

QColor TFRBasisFeuerbeschau::MangelFarbe(const QVariant& Behebungsdatum, const QVariant& Warndatum,
                                         const QDateTime& Jetzt)
{
    // The remedy is tested first, so a defect that was remedied after its deadline is green, not
    // red. With no deadline an open defect stays black. The comparison is strict: at the exact
    // moment of the deadline it is still black. The current time is a parameter, so the result
    // depends on the arguments alone.
    if (!Behebungsdatum.isNull()) return QColor(0, 128, 0);
    if (!Warndatum.isNull() && Jetzt > Warndatum.toDateTime()) return Qt::red;
    return Qt::black;
}

void TFRBasisFeuerbeschau::BehobenUmschalten()
{
    data::DataSet* ds = SRMangel->DataSet();
    if (!ds || !ds->Active() || ds->IsEmpty() || !ds->CanModify()) return;
    // Only 1 counts as remedied, so 1 becomes 0, while 0 and null become 1.
    const int behoben = NamedValue(*ds, "BEHOBEN").toInt() == 1 ? 0 : 1;
    // A row already being edited or inserted stays in that state. Post then stores its other
    // pending changes together with the new BEHOBEN.
    if (ds->State() == data::DataSetState::Browse) ds->Edit();
    SetNamed(ds, "BEHOBEN", behoben);
    ds->Post();
}

// The grid is recognised by its object name alone, so renaming it would stop the drops. Qt gives a
// null source for drags from another application, which are refused here.
bool TFRBasisFeuerbeschau::AcceptsDragFrom(const QObject* Source)
{
    return Source && Source->objectName() == QLatin1String("GridInhalt");
}

// No dropped data is read: the source is only checked, and the module gets action 71 with an empty
// value. What is added is therefore up to the module; the result is not used.
void TFRBasisFeuerbeschau::GridMangelDragDrop(QObject* Source)
{
    TDMBasisFeuerbeschau* dm = fbModul(DataModule());
    if (!dm || !AcceptsDragFrom(Source)) return;
    QVariant ergebnis;
    dm->ReceiveAction(71, QVariant(), ergebnis);
}

bool TFRBasisFeuerbeschau::eventFilter(QObject* Watched, QEvent* Event)
{
    if (GridMangel && Watched == GridMangel->viewport()) {
        if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
            // In Qt the events for entering and moving are derived from QDropEvent, so one cast
            // covers both and gives access to source().
            auto* e = static_cast<QDropEvent*>(Event);
            if (AcceptsDragFrom(e->source()))
                e->acceptProposedAction();
            else
                e->ignore();
            // Returning true keeps the event from the grid, whose own drag handling could
            // otherwise change the answer. This holds for refused drags too; events of other types
            // go on to the base class.
            return true;
        }
        if (Event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(Event);
            if (!AcceptsDragFrom(e->source())) {
                e->ignore();
                return true;
            }
            e->acceptProposedAction();
            GridMangelDragDrop(e->source());
            return true;
        }
    }
    return TFRBasis::eventFilter(Watched, Event);
}

void TFRBasisFeuerbeschau::BtnStatusClick()
{
    TDMBasisFeuerbeschau* dm = fbModul(DataModule());
    data::DataSet* ds = SRMaster->DataSet();
    if (!dm || !ds || !ds->Active() || ds->IsEmpty()) return;
    TMSStatus dialog(this);
    // A null STATUSID becomes 0 here. Cancelling the dialog changes nothing, and a returned status
    // of 0 or below is not passed on. The module gets the ERLEDIGTID of the row, which identifies
    // the inspection carried out.
    dialog.SetStatus(NamedValue(*ds, "STATUSID").toInt());
    if (dialog.exec() != QDialog::Accepted) return;
    const int status = dialog.GetStatus();
    if (status > 0) dm->SetTerminStatus(NamedValue(*ds, "ERLEDIGTID"), status);
}

void TFRBasisFeuerbeschau::BtnNeuTerminClick()
{
    // Nothing is refreshed here. The panels change once SRMaster reports a row whose ERLEDIGTID is
    // filled.
    if (TDMBasisFeuerbeschau* dm = fbModul(DataModule())) dm->NeueFeuerbeschau();
}

// Without a row a null status is passed, so the button shows "Erfasst" on white instead of keeping
// the text of the last inspection. The colour goes into the style sheet as hex: QColor(255, 158,
// 164) becomes #ff9ea4.
void TFRBasisFeuerbeschau::StatusZeigen()
{
    data::DataSet* ds = SRMaster->DataSet();
    QString text;
    QColor farbe;
    StatusAnzeige(ds && ds->Active() && !ds->IsEmpty() ? NamedValue(*ds, "STATUSID") : QVariant(), text,
                  farbe);
    BtnStatus->setText(text);
    // Hover keeps the colour.
    BtnStatus->setStyleSheet(
        QStringLiteral("QPushButton, QPushButton:hover { background-color: %1; color: black; }")
            .arg(farbe.name()));
}

void TFRBasisFeuerbeschau::DBErledigtIDChange()
{
    data::DataSet* ds = SRMaster->DataSet();
    const bool zeile = ds && ds->Active() && !ds->IsEmpty() && SRMaster->Enabled();
    // A missing field gives null just like an empty one, so data sets without one of these columns
    // also work. Since zeile is tested first, ds is never used when it is null.
    const auto wert = [&](const char* name) {
        return zeile && ds->FindField(QString::fromLatin1(name)) ? NamedValue(*ds, name) : QVariant();
    };
    // A filled ERLEDIGTID means the inspection took place. It shows the inspection, the defects
    // and the object type and risk rows, and hides the offer to record one; the two sides always
    // exclude each other.
    const bool durchgefuehrt = !wert("ERLEDIGTID").isNull();
    PAFB->setVisible(durchgefuehrt);
    GridMangel->setVisible(durchgefuehrt);
    LBObjTyp->setVisible(durchgefuehrt);
    DBObjTyp->setVisible(durchgefuehrt);
    LBRisiko->setVisible(durchgefuehrt);
    FRRisikoklassen->setVisible(durchgefuehrt);
    PANichtDurchgefuehrt->setVisible(!durchgefuehrt);
    PAAnzPartei->setVisible(!wert("PARTEIID").isNull());
    data::DataSet* parteien = SRPartei->DataSet();
    // A single row whose ID is null does not count as a party, so such a list hides the combo just
    // as an empty one does.
    const bool hatParteien =
        parteien && parteien->Active() && !parteien->IsEmpty() && !NamedValue(*parteien, "ID").isNull();
    // These sit inside PAAnzPartei. With a null PARTEIID that panel is hidden, and label and combo
    // stay out of sight even when they are set visible here.
    LBPartei->setVisible(hatParteien && !wert("ID").isNull());
    DBPartei->setVisible(hatParteien && !wert("ID").isNull());
    StatusZeigen();
}

// After this call the frame can be created by its class name. It gets the owner as its parent,
// which then deletes it.
void RegisterTFRBasisFeuerbeschau()
{
    RegisterWindowClass(QStringLiteral("TFRBasisFeuerbeschau"),
                        [](QWidget* owner) -> QWidget* { return new TFRBasisFeuerbeschau(owner); });
}
