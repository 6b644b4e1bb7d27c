/*
 * Lets the user find an entry of the defect catalogue and hands its two IDs to the host through
 * callbacks. The frame creates and opens its own TDMKatalogMangel; the filter controls pass their
 * values straight to that module, and the grid and the memos show the current entry of its list
 * through SRInhalt. Everything that picks an entry works on the cursor of TAInhalt: typing a
 * number or pressing the arrow keys moves it, and CurrentEntry reads it for AddCurrent and for a
 * drag. The host has to set OnAddEntry and OnSelectEntry, otherwise the picks lead nowhere.
 */
#include "inspections/windows/FrameMangelKatalog.h"

#include "components/edits/ZPDBMemo.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/modules/TDMFIBVater.h"
#include "inspections/records/DatenKatalogMangel.h"
#include "platform/data/Field.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The distance a pressed mouse must travel before the entry counts as dragged.
constexpr int kMangelDragSchwelle = 10;

QLabel* mangelLabel(const QString& text, QWidget* parent)
{
    return new QLabel(text, parent);
}

} // namespace

TFRMangelKatalog::TFRMangelKatalog(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    SRKatalog = new TZPDataSource(this);
    SRKatalog->setObjectName(QStringLiteral("SRKatalog"));
    SRInhalt = new TZPDataSource(this);
    SRInhalt->setObjectName(QStringLiteral("SRInhalt"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);

    auto* kopf = new QGridLayout;
    EDKatalog = new TZPLookupEdit(this);
    EDKatalog->setObjectName(QStringLiteral("EDKatalog"));
    kopf->addWidget(mangelLabel(QStringLiteral("Katalog:"), this), 0, 0);
    kopf->addWidget(EDKatalog, 0, 1, 1, 5);
    // "0" is the neutral start value, which LocateNummer ignores.
    EDNummer = new QLineEdit(QStringLiteral("0"), this);
    EDNummer->setObjectName(QStringLiteral("EDNummer"));
    // The filter sees the arrow and Enter keys before the edit does, so the list can be walked and
    // an entry added without leaving the number.
    EDNummer->installEventFilter(this);
    kopf->addWidget(mangelLabel(QStringLiteral("Nr:"), this), 1, 0);
    kopf->addWidget(EDNummer, 1, 1);
    EDGruppe = new QSpinBox(this);
    EDGruppe->setObjectName(QStringLiteral("EDGruppe"));
    EDGruppe->setRange(0, 32767);
    EDGruppe->setValue(0);
    kopf->addWidget(mangelLabel(QStringLiteral("Gruppe:"), this), 1, 2);
    kopf->addWidget(EDGruppe, 1, 3);
    EDSort = new QLineEdit(this);
    EDSort->setObjectName(QStringLiteral("EDSort"));
    kopf->addWidget(mangelLabel(QStringLiteral("Sort:"), this), 1, 4);
    kopf->addWidget(EDSort, 1, 5);
    EDSuche = new QLineEdit(this);
    EDSuche->setObjectName(QStringLiteral("EDSuche"));
    kopf->addWidget(mangelLabel(QStringLiteral("Suche:"), this), 2, 0);
    kopf->addWidget(EDSuche, 2, 1, 1, 4);
    BtnNew = new QToolButton(this);
    BtnNew->setObjectName(QStringLiteral("BtnNew"));
    BtnNew->setText(QStringLiteral("+"));
    BtnNew->setToolTip(QStringLiteral("Aktuellen Mangel anlegen."));
    kopf->addWidget(BtnNew, 2, 5);
    main->addLayout(kopf);

    auto* art = new QHBoxLayout;
    auto* sortBox = new QGroupBox(QStringLiteral("Mängelkatalog Sortierung:"), this);
    auto* sortLayout = new QHBoxLayout(sortBox);
    RBNummer = new QRadioButton(QStringLiteral("Nummer"), sortBox);
    RBNummer->setObjectName(QStringLiteral("RBNummer"));
    // Set before the signals are connected below, so this first check does not call SetSortNummer.
    RBNummer->setChecked(true);
    RBSortNr = new QRadioButton(QStringLiteral("Sortiernummer"), sortBox);
    RBSortNr->setObjectName(QStringLiteral("RBSortNr"));
    sortLayout->addWidget(RBNummer);
    sortLayout->addWidget(RBSortNr);
    art->addWidget(sortBox);
    CBFeuerbeschau = new QCheckBox(QStringLiteral("Feuerbeschau"), this);
    CBFeuerbeschau->setObjectName(QStringLiteral("CBFeuerbeschau"));
    CBBefund = new QCheckBox(QStringLiteral("Befund"), this);
    CBBefund->setObjectName(QStringLiteral("CBBefund"));
    art->addWidget(CBFeuerbeschau);
    art->addWidget(CBBefund);
    art->addStretch();
    main->addLayout(art);

    auto* split = new QSplitter(Qt::Vertical, this);
    Panel2 = new QWidget(split);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QVBoxLayout(Panel2);
    p2->setContentsMargins(0, 0, 0, 0);
    GridInhalt = new TZPXDBGrid(Panel2);
    GridInhalt->setObjectName(QStringLiteral("GridInhalt"));
    GridInhalt->SetDataSource(SRInhalt);
    // Keeps a double click from opening a cell editor, since it is meant to add the entry.
    GridInhalt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridInhalt->setToolTip(QStringLiteral("Doppelklicken um neuen Mangel anzulegen"));
    auto column = [](const char* field, const char* title, int width) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromUtf8(title);
        c.Width = width;
        return c;
    };
    GridInhalt->SetColumns({column("NUMMER", "Nr", 50), column("TITEL", "Titel", 260),
                            column("SORTNR", "Sort", 50), column("GRUPPE", "Gruppe", 50),
                            column("FRIST", "Frist", 50)});
    // The mouse events of an item view arrive at its viewport, so a filter on the grid itself
    // would not see the presses and moves.
    GridInhalt->viewport()->installEventFilter(this);
    GridInhalt->OnDblClick = [this] { AddCurrent(); };
    p2->addWidget(GridInhalt);
    split->addWidget(Panel2);

    Panel3 = new QWidget(split);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    // The three memos follow the grid because they share its source; they are read only, as the
    // catalogue is not edited here.
    auto memo = [this](const char* objectName, const char* field) {
        auto* m = new TZPDBMemo(Panel3);
        m->setObjectName(QString::fromLatin1(objectName));
        m->SetDataSource(SRInhalt);
        m->SetDataField(QString::fromLatin1(field));
        m->setReadOnly(true);
        return m;
    };
    DBInhalt = memo("DBInhalt", "INHALT");
    DBVorschlag = memo("DBVorschlag", "VORSCHLAG");
    DBGesetz = memo("DBGesetz", "GESETZ");
    p3->addWidget(DBInhalt);
    p3->addWidget(DBVorschlag);
    p3->addWidget(DBGesetz);
    split->addWidget(Panel3);
    main->addWidget(split, 1);

    // The module must exist before the connections below are made, because their handlers use m_dm
    // without a null test.
    m_dm = ::CreateDataModule<TDMKatalogMangel>(this);
    m_dm->OpenDataSets();
    SetDataModule(m_dm);
    EDKatalog->SetLookupSource(SRKatalog);
    EDKatalog->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    EDKatalog->RefreshText();

    // One connection serves both buttons: they exclude each other within their group box, so
    // choosing RBSortNr switches RBNummer off and passes false.
    connect(RBNummer, &QRadioButton::toggled, this, [this](bool on) { m_dm->SetSortNummer(on); });
    // The module takes both kinds together, so a change of either box passes the state of both.
    connect(CBFeuerbeschau, &QCheckBox::toggled, this,
            [this] { m_dm->SetArtFilter(CBFeuerbeschau->isChecked(), CBBefund->isChecked()); });
    connect(CBBefund, &QCheckBox::toggled, this,
            [this] { m_dm->SetArtFilter(CBFeuerbeschau->isChecked(), CBBefund->isChecked()); });
    connect(EDGruppe, &QSpinBox::valueChanged, this, [this](int v) { m_dm->SetGruppe(QString::number(v)); });
    connect(EDSort, &QLineEdit::textChanged, this, [this](const QString& t) { m_dm->SetSortFilter(t); });
    connect(EDSuche, &QLineEdit::textChanged, this, [this](const QString& t) { m_dm->SetSuche(t); });
    // textEdited reports only typing, so a text set by the program does not move the list.
    connect(EDNummer, &QLineEdit::textEdited, this, [this](const QString& t) { LocateNummer(t); });
    connect(BtnNew, &QToolButton::clicked, this, [this] { AddCurrent(); });
}

TFRMangelKatalog::~TFRMangelKatalog()
{
    // Detaches the module while the sources and controls still exist; as children of the frame
    // they are deleted only after this body has run.
    SetDataModule(nullptr);
}

// Walks the list from the top and compares the numbers as text. With the entries 2, 10 and 12 in
// this order, "1" stops at 10 and "12" at 12.
bool TFRMangelKatalog::LocateNummer(const QString& Text)
{
    if (Text.isEmpty() || Text == u"0") return false;
    data::DataSet* ds = m_dm->TAInhalt;
    // A catalogue without entries (none imported yet) has nowhere to go back to.
    if (!ds->Active() || ds->IsEmpty()) return false;
    // The search moves the list's own cursor, so the place is marked first and restored when
    // nothing matches. On a match the cursor simply stays on the entry found.
    const auto mark = ds->GetBookmark();
    for (ds->First(); !ds->Eof(); ds->Next())
        if (ds->FieldByName(QStringLiteral("NUMMER"))->AsString().startsWith(Text)) return true;
    ds->GotoBookmark(mark);
    return false;
}

// Leaves both parameters unchanged when it returns false, so the result must be checked before
// they are used.
bool TFRMangelKatalog::CurrentEntry(int& KatalogID, int& InhaltID) const
{
    data::DataSet* ds = m_dm->TAInhalt;
    if (!ds->Active() || ds->IsEmpty()) return false;
    KatalogID = ds->FieldByName(QStringLiteral("KATALOGID"))->AsInteger();
    InhaltID = ds->FieldByName(QStringLiteral("ID"))->AsInteger();
    return true;
}

// The focus returns to the number even when there was no entry to report; with its text selected,
// the next number can be typed straight over it.
void TFRMangelKatalog::AddCurrent()
{
    int katalog = 0;
    int inhalt = 0;
    if (CurrentEntry(katalog, inhalt) && OnAddEntry) OnAddEntry(katalog, inhalt);
    EDNummer->setFocus();
    EDNummer->selectAll();
}

void TFRMangelKatalog::SetSourcesActive(bool Active)
{
    SRKatalog->SetEnabled(Active);
    SRInhalt->SetEnabled(Active);
}

// Handles the keys of the number and recognises a drag from the grid. The handled keys are
// consumed, while the mouse events go on, so the grid still selects rows as usual.
bool TFRMangelKatalog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EDNummer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        data::DataSet* ds = m_dm->TAInhalt;
        // With a closed list the arrow key is not consumed and takes the normal way.
        if (key == Qt::Key_Down && ds->Active()) {
            ds->Next();
            return true;
        }
        if (key == Qt::Key_Up && ds->Active()) {
            ds->Prior();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            AddCurrent();
            return true;
        }
    } else if (watched == GridInhalt->viewport()) {
        // The viewport lies below the title row, so any press on it may start a drag.
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragArmed = true;
            m_pressPos = static_cast<QMouseEvent*>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // A release before the threshold was a plain click, and later moves must not count as
            // a drag.
            m_dragArmed = false;
        } else if (event->type() == QEvent::MouseMove && m_dragArmed) {
            const QPoint pos = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The distance is the sum of both directions: 6 pixels across and 4 down make 10 and
            // start the drag, 5 and 4 do not.
            if ((pos - m_pressPos).manhattanLength() >= kMangelDragSchwelle) {
                // Disarmed before the callback, so one press reports at most one drag, even if the
                // callback runs an event loop in which further moves arrive.
                m_dragArmed = false;
                int katalog = 0;
                int inhalt = 0;
                // Reports the list's current entry, not the row under the mouse. The press was
                // passed on to the grid, which has normally made the pressed row current by now.
                if (CurrentEntry(katalog, inhalt) && OnSelectEntry) OnSelectEntry(katalog, inhalt);
            }
        }
    }
    return TFRBasis::eventFilter(watched, event);
}
