/*
 * Builds and runs the services tab of the property window, with its price panel, price grid and
 * month labels, next to the small input helpers and the dialog that resets the billing month. The
 * build methods create widgets under fixed object names; connectLeistungTab then finds them by
 * name and attaches handlers, so the tab has to be built before it is connected. Mouse input
 * travels from the grid to the schedule row as synthetic events, while keys arrive through a tiny
 * focus widget beside it. Most handlers fetch the service module, return quietly without one, pass
 * the work to it or to the price engine, and show exceptions to the user. Menu entries only write
 * options; the window reacts to the option change elsewhere.
 */
#include "customers/objectwindow/ObjektLeistungTab.h"

#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPDragButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objects/EingabeLeistung.h"
#include "customers/objects/FrameLeistung.h"
#include "customers/objects/LeistungsZeile.h"
#include "customers/objects/ObjektLeistungSeams.h"
#include "customers/objectwindow/DialogBauart.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjektFensterTeile.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/RecordRoutines.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/TZPErrorLog.h"
#include "foundation/prices/IPreisEngine.h"
#include "foundation/prices/LeistungPreisFelder.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/ScheduleDisplay.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/FormBasis.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>
#include <utility>

// ======================================================================================= small parts

void TLeistungCtrlGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the event before the hook in all three mouse overrides, so
    // GridMouseDown reads PanelIndex after the base has dealt with the press.
    TZPDBCtrlGrid::mousePressEvent(event);
    if (OnGridMouseDown) OnGridMouseDown(event->button(), event->position().toPoint());
}

void TLeistungCtrlGrid::mouseMoveEvent(QMouseEvent* event)
{
    TZPDBCtrlGrid::mouseMoveEvent(event);
    if (OnGridMouseMove) OnGridMouseMove(event->position().toPoint());
}

void TLeistungCtrlGrid::mouseReleaseEvent(QMouseEvent* event)
{
    TZPDBCtrlGrid::mouseReleaseEvent(event);
    if (OnGridMouseUp) OnGridMouseUp(event->button(), event->position().toPoint());
}

// An almost invisible widget whose only job is to hold the keyboard focus for the schedule row. A
// click on the row sends the focus here, and key presses then go through OnKeyDown to
// KESchemaKeyDown. It needs StrongFocus, because a plain QWidget accepts no focus at all.
TSchemaKeyEvents::TSchemaKeyEvents(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(1, 1);
}

void TSchemaKeyEvents::keyPressEvent(QKeyEvent* event)
{
    // The hook's return value decides who gets the key: true ends it here, false or no hook leaves
    // it to QWidget, which lets it travel on to the parent.
    if (OnKeyDown && OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TKlickLabel::mousePressEvent(QMouseEvent* event)
{
    // Qt delivers a normal press before a double click, so a label with both hooks runs OnPress
    // first and OnDoubleClick afterwards.
    QLabel::mousePressEvent(event);
    if (OnPress) OnPress(event->button(), event->modifiers());
}

void TKlickLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Taken here: the panels around have double clicks of their own.
    if (OnDoubleClick) {
        event->accept();
        OnDoubleClick();
        return;
    }
    QLabel::mouseDoubleClickEvent(event);
}

namespace {

// Double clicks on controls of the live service panel, which keep them from the grid.
class TLeistungDoppelKlick : public QObject
{
public:
    // The filter is owned by its parent QObject and runs the action in place of the control's own
    // double click. Returning true swallows the event, so neither the control nor the grid around
    // it reacts a second time.
    TLeistungDoppelKlick(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Entering a control of the live service panel.
class TLeistungFokus : public QObject
{
public:
    // Unlike the double-click filter, this one lets the event through after the action, because
    // the control must still process its own focus change.
    TLeistungFokus(QObject* parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) m_action();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// The controls of a service panel whose double click opens the detail window.
const char* const kDetailKlick[] = {"DBLfdNr", "DBLeistKuNr", "DBAktiviert", "DBGeloescht", "PASchema"};

} // namespace

// Translates a virtual key code into the Qt key that KESchemaKeyDown understands, and returns 0
// for a code that has no meaning there. For example 0xBA becomes Key_Udiaeresis, which toggles
// month 11, and 0xBB becomes Key_Plus, which toggles month 12.
int SchemaKeyFromVirtualKey(int VirtualKey)
{
    switch (VirtualKey) {
    case 0xBA:
        return Qt::Key_Udiaeresis;
    case 0xBB:
        return Qt::Key_Plus;
    case 0xBD:
        return Qt::Key_Minus;
    case 0xBE:
        return Qt::Key_Period;
    default:
        break;
    }
    // Qt's key values for digits and capital letters equal their character codes, so these need no
    // table.
    if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z')) return VirtualKey;
    return 0;
}

TMSAbrMonat::TMSAbrMonat(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MSAbrMonat"));
    setWindowTitle(QStringLiteral("Abrechnungsmonat zurücksetzen"));
    auto* col = new QVBoxLayout(this);
    col->addWidget(new QLabel(
        QStringLiteral("Sie können nun das Abrechnungsmonat für alle Leistungen des Objekts zurücksetzen."), this));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Neues Abrechnungsmonat:  (0-12)"), this));
    m_monat = new QSpinBox(this);
    m_monat->setObjectName(QStringLiteral("EDMonat"));
    m_monat->setRange(0, 12);
    row->addWidget(m_monat);
    col->addLayout(row);
    m_obGeb = new QCheckBox(QStringLiteral("Objektgeb. / Fixkosten bereits verrechnet"), this);
    m_obGeb->setObjectName(QStringLiteral("CBObGeb"));
    m_obGeb->setToolTip(QStringLiteral(
        "Gibt an, ob die Objektgebühr bereits verrechnet wurde.  (Wenn angehakt, keine erneute Berechnung)"));
    col->addWidget(m_obGeb);
    col->addWidget(new QLabel(
        QStringLiteral("Das aktuelle Abrechnungsmonat wird in der Leistung durch eine andere Einfärbung gekennzeichnet."),
        this));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setObjectName(QStringLiteral("BtnOK"));
    buttons->addButton(QStringLiteral("Abbruch"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BtnAbbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    col->addWidget(buttons);
}

// Must be called before the dialog is shown, since it also stores the old fee month that
// ObjGebMonat compares with later. The month is forced into 0 to 12, so 15 shows as 12. The box is
// ticked only for a fee month of exactly 12.
void TMSAbrMonat::Prepare(int AbrMonat, int ObjGebMonat, bool ObjGebSichtbar)
{
    m_monat->setValue(qBound(0, AbrMonat, 12));
    m_altObjGeb = ObjGebMonat;
    m_obGeb->setVisible(ObjGebSichtbar);
    m_obGeb->setChecked(ObjGebMonat == 12);
}

int TMSAbrMonat::Monat() const
{
    return m_monat->value();
}

QVariant TMSAbrMonat::ObjGebMonat() const
{
    // Asks isHidden and not isVisible: once the dialog has closed, isVisible is false for every
    // child, while isHidden still tells whether Prepare had hidden the box on purpose.
    return ObjGebMonatNach(!m_obGeb->isHidden(), m_altObjGeb, m_obGeb->isChecked());
}

// Turns the tick box into the fee month to store. A hidden box gives an invalid value, a new tick
// gives 12, and a removed tick gives 0. Without a change the old month survives: an old value of 5
// stays 5 while unticked, becomes 12 when ticked, and an old 12 becomes 0 when the tick is taken
// away.
QVariant TMSAbrMonat::ObjGebMonatNach(bool Sichtbar, int Alt, bool Angehakt)
{
    if (!Sichtbar) return {};
    if (Alt < 12 && Angehakt) return 12;
    if (Alt == 12 && !Angehakt) return 0;
    return Alt;
}

// ======================================================================================= the window's tab

namespace {

// Accepts a null, closed or empty dataset and an unknown field, and answers each with an empty
// text. Callers such as PaintLeistungPanel rely on this and pass their dataset unchecked.
QString ltFeldText(data::DataSet* ds, const char* name)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

QVariant ltFeldWert(data::DataSet* ds, const char* name)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->Value() : QVariant();
}

// Works on a copy, pads it with blanks to twelve characters and then sets the character of one
// month. monat must be 1 to 12, which the caller checks. For example "FT" with month 5 and code T
// gives F, T, two blanks, T and seven blanks.
QString ltMitCode(QString s, int monat, QChar code)
{
    while (s.size() < 12) s += u' ';
    s[monat - 1] = code;
    return s;
}

// An option counts as on for "J" in either case or for "1"; anything else, including an empty
// text, counts as off.
bool ltOptionEin(int number)
{
    const QString t = ReadOptionText(number).trimmed();
    return t.compare(QLatin1String("J"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
}

// Creates a bound edit and appends it to the parent's layout, so the parent must already have a
// layout, and the order of the calls is the order on screen.
TZPDBEdit* ltEdit(QWidget* parent, const char* name, const char* field, TZPDataSource* source, int width,
                  const char* hint = nullptr)
{
    auto* edit = objektfenster::Gebunden<TZPDBEdit>(parent, name, source, field);
    edit->setFixedWidth(width);
    if (hint) edit->setToolTip(QString::fromUtf8(hint));
    parent->layout()->addWidget(edit);
    return edit;
}

QLabel* ltLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    if (name) label->setObjectName(QString::fromLatin1(name));
    return label;
}

void ltSetzeFarbe(QWidget* w, const QColor& c)
{
    if (!w) return;
    QPalette p = w->palette();
    // Both colour roles are set because edits draw with Text and labels with WindowText; this
    // helper serves both kinds.
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

// The columns of an item panel: caption, its edit and the edit's width (widened to the caption); the
// building number column has a second caption by region.
struct LtSpalte
{
    // The two captions are both measured for the column width, so that either one fits without a
    // new layout.
    const char* caption;
    const char* caption2;
    // Object name of the caption label, or null when no code needs to find the label by name.
    const char* label;
    // Serves twice: as the sort key stored on the caption label and as the data field of the edit.
    const char* feld;
    const char* edit;
    int breite;
    const char* hint;
};
// The caption row and the item panel both walk this table in the same order, which keeps each
// caption over its edit. A new column therefore appears in both at once, but its edit must also be
// entered in kLtPreisFelder if it is to take the state colours.
const LtSpalte kLtSpalten[] = {
    {"TarifNr", nullptr, nullptr, "TARIF", "DBTarNr", 50, nullptr},
    {"Bezeichnung", nullptr, nullptr, "BEZEICHNUNG", "DBTarBez", 160, nullptr},
    {"Stk", nullptr, nullptr, "STK", "DBHL", 30, "Stück (Anzahl Fänge)"},
    {"G/M", nullptr, "LblGM", "GM", "DBNL", 30, "Geschoße oder Meter"},
    {"Zuschl%", nullptr, nullptr, "ZUSCHLAG", "DBZuschlag", 40, "Zu-/Abschlag zur Kehrgebühr"},
    {"Pauschale", nullptr, nullptr, "PAUSCHALE", "DBPauschale", 50, "Pauschalbetrag pro Kehrung"},
    {"Ersch", nullptr, nullptr, "ERSCHWERNIS", "DBErschwernis", 40, nullptr},
    {"%Grundg.", "GebäudeNr", "LblGebZuschlag", "GEBZUSCHLAG", "DBGebZuschlag", 40, nullptr},
};
// Left and right margin of an item panel and the gap between its edits; the arrows beside the schedule
// row and the row's width (27 units: twelve cells of two units and a unit after each quarter).
constexpr int kLtPanelRand = 1;
constexpr int kLtFeldAbstand = 2;
constexpr int kLtPfeilBreite = 14;
// Twelve pixels per unit, so 324 in all. The month labels recover the unit by dividing by 27,
// which makes each label 24 pixels wide.
constexpr int kLtSchemaBreite = 27 * 12;

const char* const kLtPreisFelder[] = {"DBTarNr",    "DBTarBez",      "DBHL",        "DBNL",
                                      "DBErschwernis", "DBZuschlag", "DBPauschale", "DBGebZuschlag"};

} // namespace

// Creates the caption row and then the one live panel of the grid, both from kLtSpalten and the
// same measured widths. Handlers that need finished widgets are attached later in
// connectLeistungTab, which finds most of them by the object names given here. Changing such a
// name silently cuts its connection where the lookup is guarded by a null check.
void TFOObjektLeistung::buildLeistungTab(QWidget* page)
{
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(2, 2, 2, 2);
    TZPDataSource* sr = Source(bitLeistung);

    // The column captions and the twelve month labels, each over its column of the item panels: a
    // caption and its edit share one width, the months stand over their cells of the schedule row.
    auto* labels = new QFrame(page);
    labels->setObjectName(QStringLiteral("PALabels"));
    labels->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* lrow = new QHBoxLayout(labels);
    lrow->setContentsMargins(kLtPanelRand, 0, kLtPanelRand, 0);
    lrow->setSpacing(kLtFeldAbstand);
    const QFontMetrics fm = labels->fontMetrics();
    auto breite = [&fm](const LtSpalte& sp) {
        int w = sp.breite;
        // The width is the larger of the table's value and the text width plus 4. A column set to
        // 40 with a caption of 46 pixels becomes 50; with a caption of 30 pixels it stays 40.
        for (const char* c : {sp.caption, sp.caption2})
            if (c) w = std::max(w, fm.horizontalAdvance(QString::fromUtf8(c)) + 4);
        return w;
    };
    // Each column label names its field, by which the property layer sorts the list.
    for (const LtSpalte& sp : kLtSpalten) {
        QLabel* l = ltLabel(labels, sp.label, QString::fromUtf8(sp.caption));
        l->setProperty("HelpKeyword", QString::fromLatin1(sp.feld));
        l->setFixedWidth(breite(sp));
        // qstrcmp copes with the null names in the table. This caption and the edit DBGebZuschlag
        // both start hidden and take no room in their layouts; they must be shown or hidden
        // together, or the captions shift against the edits.
        if (qstrcmp(sp.label, "LblGebZuschlag") == 0) l->hide();
        lrow->addWidget(l);
    }
    auto* lblBrutto = new TKlickLabel(QStringLiteral("Brutto"), labels);
    lblBrutto->setObjectName(QStringLiteral("LblBrutto"));
    lblBrutto->OnDoubleClick = [this] { BruttoOptionUmschalten(97); };
    // Room for both words, so that switching the caption between gross and net does not move the
    // months to its right.
    const int bruttoBreite = std::max(fm.horizontalAdvance(QStringLiteral("Brutto")),
                                      fm.horizontalAdvance(QStringLiteral("Netto"))) +
                             4;
    lblBrutto->setFixedWidth(bruttoBreite);
    lrow->addWidget(lblBrutto);
    // Stands in for the left arrow button of the item panel, so that month 1 begins where the
    // schedule row begins.
    lrow->addSpacing(kLtPfeilBreite);
    auto* monate = new QWidget(labels);
    monate->setObjectName(QStringLiteral("PAMonate"));
    const int einheit = kLtSchemaBreite / 27;
    monate->setFixedSize(kLtSchemaBreite, fm.height() + 2);
    for (int m = 1; m <= 12; ++m) {
        auto* mon = new TKlickLabel(QString::number(m), monate);
        mon->setObjectName(QStringLiteral("LMon%1").arg(m));
        mon->setAlignment(Qt::AlignCenter);
        mon->setGeometry(TLeistungsZeile::MonthLeft(einheit, m), 0, 2 * einheit, monate->height());
        mon->setAutoFillBackground(true);
        // The right button is handled in OnPress below, so the label itself takes no part in Qt's
        // context-menu handling.
        mon->setContextMenuPolicy(Qt::NoContextMenu);
        mon->OnPress = [this, m](Qt::MouseButton button, Qt::KeyboardModifiers) {
            // The left button prices the month, the right one opens a menu shared by all twelve
            // labels. The menu does not exist until connectLeistungTab has run, hence the null
            // check.
            if (button == Qt::LeftButton)
                LMonClick(m);
            else if (button == Qt::RightButton && m_popMonate) {
                // The month must be noted before the menu opens, because the entries read
                // m_popMonat when they are triggered.
                m_popMonat = m;
                m_popMonate->popup(QCursor::pos());
            }
        };
    }
    lrow->addWidget(monate);
    lrow->addStretch(1);
    col->addWidget(labels);

    // One panel per service item.
    m_gridLeistung = new TLeistungCtrlGrid(page);
    m_gridLeistung->setObjectName(QStringLiteral("GridLeistung"));
    m_gridLeistung->setToolTip(QStringLiteral("F11 zum Auswählen des Bauartentextes"));
    m_gridLeistung->SetDataSource(sr);
    m_gridLeistung->SetPanelHeight(30);
    m_gridLeistung->SetRowCount(8);
    col->addWidget(m_gridLeistung, 1);
    // A single live panel is filled here. Mouse positions of the grid must therefore be reduced by
    // PanelIndex times PanelHeight before they can be compared with controls on it.
    QWidget* panel = m_gridLeistung->Panel();
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(kLtPanelRand, 1, kLtPanelRand, 1);
    outer->setSpacing(1);
    auto* top = new QFrame(panel);
    top->setObjectName(QStringLiteral("PAFelder"));
    auto* trow = new QHBoxLayout(top);
    trow->setContentsMargins(0, 0, 0, 0);
    trow->setSpacing(kLtFeldAbstand);
    for (const LtSpalte& sp : kLtSpalten) {
        TZPDBEdit* edit = ltEdit(top, sp.edit, sp.feld, sr, breite(sp), sp.hint);
        if (qstrcmp(sp.edit, "DBGebZuschlag") == 0) edit->hide();
    }
    // The gross mark of the captions has no edit below it (a spacer takes no gap of its own).
    trow->addSpacing(bruttoBreite + kLtFeldAbstand);

    auto* schema = new QFrame(top);
    schema->setObjectName(QStringLiteral("PASchema"));
    auto* srow = new QHBoxLayout(schema);
    srow->setContentsMargins(0, 0, 0, 0);
    srow->setSpacing(0);
    auto* left = new QToolButton(schema);
    left->setObjectName(QStringLiteral("SBLeft"));
    left->setArrowType(Qt::LeftArrow);
    left->setFixedSize(kLtPfeilBreite, 25);
    m_dbSchema = new TDBLeistungsZeile(schema);
    m_dbSchema->setObjectName(QStringLiteral("DBSchema"));
    m_dbSchema->SetDataSource(sr);
    // The planned months are the main field of the row; the assignments below name the further
    // fields of the same record that it works with. Key input changes both KEHRUNGPLAN and
    // KEHRUNG, see ToggleMonat.
    m_dbSchema->SetDataField(QStringLiteral("KEHRUNGPLAN"));
    m_dbSchema->DataFieldKehr = QStringLiteral("KEHRUNG");
    m_dbSchema->DataFieldRech = QStringLiteral("ABRMONAT");
    m_dbSchema->DataFieldMitarbeiter = QStringLiteral("MITARBEITER");
    m_dbSchema->DataFieldKehrtag = QStringLiteral("KEHRTAG");
    m_dbSchema->DataFieldAbrStatus = QStringLiteral("ABRSTATUS");
    m_dbSchema->DataFieldAbrExtra = QStringLiteral("ABREXTRA");
    m_dbSchema->setFixedSize(kLtSchemaBreite, 25);
    auto* right = new QToolButton(schema);
    right->setObjectName(QStringLiteral("SBRight"));
    right->setArrowType(Qt::RightArrow);
    right->setFixedSize(kLtPfeilBreite, 25);
    m_keSchema = new TSchemaKeyEvents(schema);
    m_keSchema->setObjectName(QStringLiteral("KESchema"));
    srow->addWidget(left);
    srow->addWidget(m_dbSchema);
    srow->addWidget(right);
    srow->addWidget(m_keSchema);
    trow->addWidget(schema);
    for (const auto& [name, field] : {std::pair{"DBLfdNr", "ANZLFDNR"}, std::pair{"DBLeistKuNr", "KUNDE"}}) {
        TZPDBText* t = objektfenster::Gebunden<TZPDBText>(top, name, sr, field);
        t->setMinimumWidth(30);
        trow->addWidget(t);
    }
    // The remark of the service item's plan row.
    auto* bem = new TZPBemerkButton(top);
    bem->setObjectName(QStringLiteral("BemLeistung"));
    bem->setFixedSize(18, 18);
    bem->SetDataSource(sr);
    bem->SetDataField(QStringLiteral("PLANLEISTUNG"));
    bem->SetBemerkungSource(SRNotiz());
    bem->SetBemerkungKey(QStringLiteral("DATENSATZ"));
    // The button asks for the master key through this hook and hands it back in OnEdit and OnNew
    // together with the detail key from PLANLEISTUNG.
    bem->OnGetMaster = [this](QVariant& master) { master = GetMaster(); };
    bem->BeforeLookup = [this](data::DataSet* notizen) { BemBeforeLookup(notizen); };
    bem->OnEdit = [this](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        // The window's methods take the type before the detail key, the other way round than the
        // button's hook passes them; the same holds for OnNew.
        BemerkungEdit(sender, master, typ, detail);
    };
    bem->OnNew = [this](TZPButton* sender, const QVariant& master, const QVariant& detail, int typ) {
        BemerkungNew(sender, master, typ, detail);
    };
    trow->addWidget(bem);
    auto* aktiv = ltLabel(top, "DBAktiviert", QString());
    auto* geloescht = ltLabel(top, "DBGeloescht", QString());
    // The colour is fixed once here. The texts stay empty until PaintLeistungPanel fills them for
    // a deactivated or deleted item.
    ltSetzeFarbe(aktiv, Qt::red);
    ltSetzeFarbe(geloescht, Qt::red);
    trow->addWidget(aktiv);
    trow->addWidget(geloescht);
    trow->addStretch(1);
    outer->addWidget(top);

    // The detail line, shown with option 83.
    auto* details = new QFrame(panel);
    details->setObjectName(QStringLiteral("PADetails"));
    auto* drow = new QHBoxLayout(details);
    drow->setContentsMargins(0, 0, 0, 0);
    drow->setSpacing(2);
    drow->addWidget(ltLabel(details, "LblKLText", QStringLiteral("KLText")));
    m_dbText = new TZPDBMemo(details);
    m_dbText->setObjectName(QStringLiteral("DBText"));
    m_dbText->SetDataSource(sr);
    m_dbText->SetDataField(QStringLiteral("TEXT"));
    m_dbText->setMaximumHeight(18);
    drow->addWidget(m_dbText, 1);
    ltEdit(details, "DBBrennstoff", "BRENNSTOFF", sr, 30);
    drow->addWidget(ltLabel(details, "LblJahresModus", QStringLiteral("Rhtm/Jahr")));
    ltEdit(details, "DBJahresModus", "JAHRESMODUS", sr, 30, "Leistung erfolgt alle .... Jahre");
    drow->addWidget(ltLabel(details, "LblJahrNext", QStringLiteral("Nächstes")));
    ltEdit(details, "DBJahrNext", "JAHRNEXT", sr, 40);
    ltEdit(details, "DBLTuer", "WGSNR", sr, 40);
    ltEdit(details, "DBLFang", "RAUCHFANG", sr, 40);
    ltEdit(details, "DBLFeuer", "FEUERSTAETTE", sr, 40);
    auto* extra = new TZPDBCheckBox(details);
    extra->setObjectName(QStringLiteral("DBExtra"));
    extra->setText(QStringLiteral("Extraleistung"));
    extra->SetDataSource(sr);
    extra->SetDataField(QStringLiteral("EXTRA"));
    drow->addWidget(extra);
    outer->addWidget(details);
    // Starts hidden; the contents are built regardless, so that showing the line later needs no
    // new controls.
    details->hide();
}

// Puts its three blocks in front of whatever the panel already holds, by inserting at positions 0,
// 1 and 2. The panel must arrive with a QHBoxLayout, because the cast is not checked.
void TFOObjektLeistung::buildPreisPanel(QFrame* panel)
{
    auto* row = static_cast<QHBoxLayout*>(panel->layout());
    // The period and the flat amount; the flat amount's labels are placed by the summary.
    auto* zeit = new QFrame(panel);
    zeit->setObjectName(QStringLiteral("PAZeitraum"));
    // The labels in this frame are placed by coordinates, with no layout, because
    // ShowPreisUebersicht moves two of them depending on the result.
    zeit->setFixedSize(300, 56);
    auto* txtZeit = new TKlickLabel(QStringLiteral("Abrechnungszeitraum: "), zeit);
    txtZeit->setObjectName(QStringLiteral("TxtZeitraum"));
    txtZeit->move(12, 4);
    auto* lblZeit = new TKlickLabel(QStringLiteral("? - ? / ?"), zeit);
    lblZeit->setObjectName(QStringLiteral("LblZeitraum"));
    lblZeit->move(150, 4);
    auto* abr = new QLabel(zeit);
    abr->setObjectName(QStringLiteral("LblAbrechnung"));
    abr->move(150, 20);
    auto* pText = new QLabel(QStringLiteral("Aliquote Pauschale: "), zeit);
    pText->setObjectName(QStringLiteral("LblPauschaleText"));
    pText->move(12, 35);
    auto* pausch = new QLabel(zeit);
    pausch->setObjectName(QStringLiteral("LblPauschale"));
    pausch->setMinimumWidth(100);
    pausch->move(135, 35);
    auto* prozent = new QLabel(zeit);
    prozent->setObjectName(QStringLiteral("LblPauschProz"));
    prozent->setMinimumWidth(60);
    prozent->move(230, 35);
    // Without a layout a label does not grow with its text, so each one is sized by hand here and
    // again whenever the summary changes it.
    for (QLabel* l : {static_cast<QLabel*>(txtZeit), static_cast<QLabel*>(lblZeit), abr, pText, pausch, prozent})
        l->adjustSize();
    txtZeit->OnDoubleClick = [this] { ZeitraumDblClick(); };
    lblZeit->OnDoubleClick = [this] { ZeitraumDblClick(); };
    row->insertWidget(0, zeit);

    // The share, the balance, the billed month, the panel fields and the work date stand in layouts of
    // the panel itself, not in frames of their own: a text that a new property widens is then laid out
    // with the whole panel in one pass and never squeezes its caption on the way.
    auto* arow = new QHBoxLayout;
    arow->addWidget(ltLabel(panel, "LblTxtAnteilig", QStringLiteral("Anteilig:")));
    arow->addWidget(ltLabel(panel, "LblAnteilig", QString()));
    row->insertLayout(1, arow);

    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    grid->addWidget(ltLabel(panel, nullptr, QStringLiteral("Gesamtsaldo:")), 0, 0);
    TZPDBText* dbSaldo = objektfenster::Gebunden<TZPDBText>(panel, "DBKundeSaldo", Source(bitSaldo), "SALDO");
    grid->addWidget(dbSaldo, 0, 1, 1, 2);
    // An observer without any display of its own: it follows the same field as the text beside it
    // and recolours that text whenever the balance changes. The window owns it.
    auto* saldoFeld = new TDBField(this);
    saldoFeld->SetDataSource(Source(bitSaldo));
    saldoFeld->SetDataField(QStringLiteral("SALDO"));
    saldoFeld->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { UpdateSaldoColor(); };
    grid->addWidget(ltLabel(panel, nullptr, QStringLiteral("Abgerechnet bis:")), 1, 0);
    grid->addWidget(objektfenster::Gebunden<TZPDBText>(panel, "DBAbrMonat", Source(bitObjekt), "ABRMONAT"), 1,
                    1);
    grid->addWidget(objektfenster::Gebunden<TZPDBText>(panel, "DBAbrJahr", Source(bitObjekt), "ABRMONATMAX"),
                    1, 2);
    auto* txtDatum = new TKlickLabel(QStringLiteral("Arbeitsdatum:"), panel);
    txtDatum->setObjectName(QStringLiteral("TxtArbeitsdatum"));
    grid->addWidget(txtDatum, 2, 0);
    // The work date beside its caption, the default employee after it.
    auto* datum = new TKlickLabel(panel);
    datum->setObjectName(QStringLiteral("LblArbeitsdatum"));
    grid->addWidget(datum, 2, 1);
    auto* mitarb = new TKlickLabel(panel);
    mitarb->setObjectName(QStringLiteral("LblMitarbDefault"));
    grid->addWidget(mitarb, 2, 2);
    txtDatum->OnPress = [this](Qt::MouseButton b, Qt::KeyboardModifiers m) {
        // Only Ctrl with the left button starts the preview. The caption passes true as its first
        // argument and the date label, connected in connectLeistungTab, passes false; Shift limits
        // the preview to the work date alone.
        if (b == Qt::LeftButton && (m & Qt::ControlModifier)) ArbeitsdatumCtrlClick(true, m & Qt::ShiftModifier);
    };
    txtDatum->OnDoubleClick = [this] { ArbeitsdatumDblClick(); };
    mitarb->OnDoubleClick = [this] { ArbeitsdatumDblClick(); };
    // The three display texts of the property list row chosen by options 10 to 12.
    for (int i = 1; i <= 3; ++i) {
        auto* text = new TZPDBText(panel);
        text->setObjectName(QStringLiteral("DBAnzTxt%1").arg(i));
        text->SetDataSource(SRMaster());
        text->SetDataField(QStringLiteral("ANZTXT%1").arg(i));
        // The price class is stored by its number; the panel shows its name.
        text->OnGetText = [this, text](QObject*, QString& t) {
            // The tooltip tells which column the text currently stands for, so the number is
            // replaced by a name only while the price class is the chosen one.
            if (text->toolTip() == QLatin1String("Ortsklasse")) t = OrtsklasseText(t);
        };
        grid->addWidget(text, i - 1, 3);
    }
    grid->setColumnMinimumWidth(3, 40);
    row->insertLayout(2, grid);
}

// Attaches the behaviour to widgets that must already exist: the tab, the price panel, the popup
// menu m_popLeistung and its actions. The hooks capture this, and the connections and event
// filters have the window as context or parent, so they end with it.
void TFOObjektLeistung::connectLeistungTab()
{
    m_dbSchema->OnInputMitarbeiter = [this](QObject*, QString& letter, bool& accept) {
        DBSchemaInputMitarbeiter(letter, accept);
    };
    // The schedule row does not read the keyboard itself; a click passes the focus to the key
    // widget, whose hook is KESchemaKeyDown.
    m_dbSchema->OnClick = [this](QObject*) { m_keSchema->setFocus(Qt::MouseFocusReason); };
    // The hint floats over the page outside any layout, so it has to be resized after each new
    // text. An empty text or the release of the mouse button hides it.
    QLabel* hint = ltLabel(m_tsLeistung, "LblHint", QString());
    hint->hide();
    m_dbSchema->OnShowHint = [hint](const QString& text) {
        hint->setText(text);
        hint->setVisible(!text.isEmpty());
        hint->adjustSize();
    };
    m_dbSchema->OnMouseUp = [hint](Qt::MouseButton, int, int) { hint->hide(); };
    m_keSchema->OnKeyDown = [this](int key, Qt::KeyboardModifiers) { return KESchemaKeyDown(key); };
    m_gridLeistung->OnGridMouseDown = [this](Qt::MouseButton b, const QPoint& p) { GridMouseDown(b, p); };
    m_gridLeistung->OnGridMouseMove = [this](const QPoint& p) { GridMouseMove(p); };
    m_gridLeistung->OnGridMouseUp = [this](Qt::MouseButton b, const QPoint& p) { GridMouseUp(b, p); };
    m_gridLeistung->OnPaintCurrent = [this](data::DataSet*) { PaintLeistungPanel(); };
    m_gridLeistung->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_gridLeistung, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { m_popLeistung->popup(m_gridLeistung->mapToGlobal(p)); });
    m_gridLeistung->WantEdit = [this](QObject*) {
        // A double click on the number, customer, state texts or the schedule opens the detail window.
        QWidget* panel = m_gridLeistung->Panel();
        // Uses the position GridMouseDown stored at the last press. childAt expects panel
        // coordinates, so the offset of the current panel is taken off: with panel 2 and a height
        // of 30, a press at y 70 is looked up at y 10.
        const QPoint p = m_gridLeistung->property("ltDruck").toPoint();
        QWidget* w = panel->childAt(p.x(), p.y() - m_gridLeistung->PanelIndex() * m_gridLeistung->PanelHeight());
        // childAt returns the innermost widget, for instance the schedule row inside PASchema, so
        // the search climbs through the parents until a listed name or the panel itself is
        // reached. If nothing matches, the ordinary line editor opens.
        for (; w && w != panel; w = w->parentWidget())
            for (const char* name : kDetailKlick)
                if (w->objectName() == QLatin1String(name)) {
                    TBLeistungDetailClick();
                    return;
                }
        EditLine();
    };
    for (const char* name : kDetailKlick)
        if (QWidget* w = Control(QString::fromLatin1(name)))
            w->installEventFilter(new TLeistungDoppelKlick(this, [this] { TBLeistungDetailClick(); }));
    // The floating lookup boxes: placed over the entered field, hidden when left.
    const struct
    {
        const char* name;
        const char* ziel;
        const char* feld;
        int liste;
        const char* schluessel;
        const char* anzeige;
    } boxen[] = {{"FCTarNr", "DBTarNr", "TARIF", bitTarif, "TARIFNR", "TARIFNR"},
                 {"FCTarbez", "DBTarBez", "TARIF", bitTarif, "TARIFNR", "NAME"},
                 {"FCBrennstoff", "DBBrennstoff", "BRENNSTOFF", bitBrennstoff, "KENNUNG", "KENNUNG"},
                 {"FCErschwernis", "DBErschwernis", "ERSCHWERNIS", bitErschwernis, "KENNUNG", "KENNUNG"}};
    for (const auto& b : boxen) {
        QWidget* ziel = Control(QString::fromLatin1(b.ziel));
        // A box is created only if its target edit exists, since the focus filter that shows it is
        // installed on that edit.
        if (!ziel) continue;
        auto* box = new TZPDBLookupCombo(m_gridLeistung->Panel());
        box->setObjectName(QString::fromLatin1(b.name));
        box->SetDataSource(Source(bitLeistung));
        box->SetDataField(QString::fromLatin1(b.feld));
        box->SetLookupSource(Source(b.liste));
        box->SetKeyField(QString::fromLatin1(b.schluessel));
        box->SetLookupField(QString::fromLatin1(b.anzeige));
        box->hide();
        box->OnExit = [box](QObject*) { box->hide(); };
        const bool tarif = b.liste == bitTarif;
        // Both tariff boxes store the tariff number in TARIF; this one shows the names and stands
        // over the description field.
        const bool nameBox = QByteArray(b.name) == "FCTarbez";
        if (tarif)
            box->OnDropDown = [this](QObject*) {
                // Dropping down a tariff list puts the item into edit state first, so that the
                // choice can be written. A record already being edited or inserted is left alone,
                // and an empty or closed table is not touched.
                TDMObjektLeistung* dm = GetLeistungModule();
                if (dm && dm->TALeistung->Active() && !dm->TALeistung->IsEmpty() &&
                    dm->TALeistung->State() == data::DataSetState::Browse)
                    dm->TALeistung->Edit();
            };
        ziel->installEventFilter(new TLeistungFokus(this, [this, box, ziel, nameBox] {
            TDMObjektLeistung* dm = GetLeistungModule();
            // A box that is already showing is not placed a second time when the field receives
            // the focus again.
            if (!dm || !dm->TALeistung->Active() || box->isVisible()) return;
            // The name box only helps while the item has no tariff yet.
            if (nameBox && !ltFeldText(dm->TALeistung, "TARIF").trimmed().isEmpty()) return;
            ShowFocusCtrl(ziel, box, 0);
        }));
    }

    if (auto* datum = qobject_cast<TKlickLabel*>(Label(QStringLiteral("LblArbeitsdatum")))) {
        datum->OnPress = [this](Qt::MouseButton b, Qt::KeyboardModifiers m) {
            // The same gesture as on the caption, but with false as first argument, so the preview
            // is not labelled as a later charge.
            if (b == Qt::LeftButton && (m & Qt::ControlModifier)) ArbeitsdatumCtrlClick(false, m & Qt::ShiftModifier);
        };
        datum->OnDoubleClick = [this] { ArbeitsdatumDblClick(); };
    }

    // The prices tab: the engine's result rows, trial rows grey.
    auto* preisSeite = m_tsPreis->layout() ? m_tsPreis->layout() : new QVBoxLayout(m_tsPreis);
    m_gridPreis = new TZPDBGrid(m_tsPreis);
    m_gridPreis->setObjectName(QStringLiteral("GridPreis"));
    m_gridPreis->SetDataSource(Source(bitPreise));
    QList<TZPGridColumn> preisSpalten;
    for (const char* f : {"STK", "TarifBez", "NLPreis", "GM", "HLPreis", "StrZuschlag", "StrErschw", "Zwischensumme",
                          "AnzahlKehrungen", "Gesamt", "RAUCHFANG"}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(f);
        preisSpalten << c;
    }
    m_gridPreis->SetColumns(preisSpalten);
    m_gridPreis->OnPaintColumnCell = [this](int, QColor&, QColor& font) {
        data::DataSet* ds = Source(bitPreise)->DataSet();
        data::Field* probe = ds ? ds->FindField(QStringLiteral("PROBE")) : nullptr;
        if (probe && !probe->AsString().trimmed().isEmpty()) font = QColor(0x80, 0x80, 0x80);
    };
    m_gridPreis->OnTitleDblClick = [this](int column) {
        const data::Field* f = m_gridPreis->ColumnField(column);
        // Only the title of the total column switches, and it switches option 77, whereas the
        // caption above the service list switches option 97.
        if (f && f->FieldName().compare(QLatin1String("Gesamt"), Qt::CaseInsensitive) == 0)
            BruttoOptionUmschalten(77);
    };
    preisSeite->addWidget(m_gridPreis);
    if (auto* left = Control(QStringLiteral("SBLeft")))
        connect(static_cast<QAbstractButton*>(left), &QAbstractButton::clicked, this, [this] { RotateSchema(false); });
    if (auto* right = Control(QStringLiteral("SBRight")))
        connect(static_cast<QAbstractButton*>(right), &QAbstractButton::clicked, this, [this] { RotateSchema(true); });

    // The popup entries write their options; the window follows through the option message.
    const auto option = [this](const char* name, int number, const char* value) {
        if (QAction* a = Action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, [this, number, value] { setOptionFromMenu(number, QString::fromLatin1(value)); });
    };
    for (const auto& [name, number] : {std::pair{"PopDetail", 83}, std::pair{"PopAktiv", 85}})
        if (QAction* a = Action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, [this, number = number](bool checked) {
                setOptionFromMenu(number, checked ? QStringLiteral("J") : QStringLiteral("N"));
            });
    // The stored value is not the position in the menu: SORTWh writes 5 and SORTTarifNr writes 4.
    // Whoever adds an entry must pick an unused value and not count the lines.
    option("SORTLfdNr", 84, "1");
    option("SORTFangNr", 84, "2");
    option("SORTTuerNr", 84, "3");
    option("SORTWh", 84, "5");
    option("SORTTarifNr", 84, "4");
    option("SORTSortierNr", 84, "6");
    // The second sort key has its own numbering, in which 0 means none. The tariff number is 3
    // here but 4 in option 84, so values cannot be carried over from one option to the other.
    option("SORTKeine2", 67, "0");
    option("SORTLfdNr2", 67, "1");
    option("SORTFangNr2", 67, "2");
    option("SORTTarifNr2", 67, "3");
    option("SORTSortierNr2", 67, "4");
    option("ANZKlText", 35, "0");
    option("ANZRechText", 35, "1");
    option("ANZKeine", 288, "0");
    option("ANZLfdNr", 288, "1");
    option("ANZFangNr", 288, "2");
    option("ANZTuerNr", 288, "3");
    option("ANZWg", 288, "4");
    m_popLeistung->addSeparator();
    QAction* neu = m_popLeistung->addAction(QStringLiteral("Leistungen neu nummerieren"));
    neu->setObjectName(QStringLiteral("ANZNeuNummerieren"));
    connect(neu, &QAction::triggered, this, [this] {
        // Exceptions are caught inside the handler, as in the other slots here, because Qt does
        // not support exceptions thrown through its event loop.
        if (TDMObjektLeistung* dm = GetLeistungModule()) try {
                dm->RenumberLfdNr();
            } catch (const std::exception& e) {
                ShowError(e);
            }
    });

    m_popMonate = new QMenu(this);
    m_popMonate->setObjectName(QStringLiteral("PopupMonate"));
    QAction* termin = m_popMonate->addAction(QStringLiteral("Kehrtermin setzen"));
    termin->setObjectName(QStringLiteral("MENKehrtermin"));
    // The month is read when the entry is triggered and not when it is connected, so one menu
    // serves all twelve labels.
    connect(termin, &QAction::triggered, this, [this] { MENKehrterminClick(m_popMonat); });
    QAction* kehrung = m_popMonate->addAction(QStringLiteral("Durchgeführte Kehrung eintragen"));
    kehrung->setObjectName(QStringLiteral("MENKehrungEintragen"));
    connect(kehrung, &QAction::triggered, this, [this] { MENKehrungEintragenClick(m_popMonat); });

    const std::pair<const char*, const char*> knoepfe[] = {{"SBRauf", "Leistung höher rücken"},
                                                           {"SBRunter", "Leistung tiefer rücken"},
                                                           {"TBAbrMonat", "Abrechnungsmonat FÜR ALLE LEISTUNGEN zurücksetzen"}};
    for (const auto& [name, hintText] : knoepfe)
        if (QWidget* w = Control(QString::fromLatin1(name))) w->setToolTip(QString::fromUtf8(hintText));
    const auto klick = [this](const char* name, auto handler) {
        // A name that is missing or does not belong to a button is skipped without a message, so a
        // window without one of these buttons still works.
        if (auto* b = qobject_cast<QAbstractButton*>(Control(QString::fromLatin1(name))))
            connect(b, &QAbstractButton::clicked, this, handler);
    };
    klick("SBRauf", [this] { SBRaufClick(); });
    klick("SBRunter", [this] { SBRunterClick(); });
    klick("TBAbrMonat", [this] { TBAbrMonatClick(); });
    klick("TBErledigt", [this] { TBErledigtClick(); });
    klick("SBGelb", [this] { SBGelbClick(); });
    klick("TBBar", [this] { TBBarClick(); });
    klick("TBBar1", [this] { TBBarClick(); });
    klick("TBLeistungDetail", [this] { TBLeistungDetailClick(); });
    if (QWidget* w = Control(QStringLiteral("TBLeistungDetail")))
        w->setToolTip(QStringLiteral("Leistungsdetailansicht: Termine, Zuordnung, etc."));
    klick("BtnDeckel", [this] {
        if (TDMObjektLeistung* dm = GetLeistungModule()) try {
                dm->UpdateDeckelung();
            } catch (const std::exception& e) {
                ShowError(e);
            }
    });
}

void TFOObjektLeistung::setOptionFromMenu(int Number, const QVariant& Value)
{
    try {
        // Writing an option can throw; the error is shown here so that the menu handlers need no
        // handling of their own.
        SetOption(Number, Value);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ------------------------------------------------------------------------------------------ schedule row

bool TFOObjektLeistung::KESchemaKeyDown(int Key)
{
    bool taken = true;
    try {
        // Digits 1 to 9 stand for their months, 0 for October, Ü for November and plus for
        // December. The period shifts the schedule one way and the minus key the other. A fills
        // the even months, Q empties the year and W fills it.
        if (Key >= Qt::Key_1 && Key <= Qt::Key_9)
            ToggleMonat(Key - Qt::Key_0);
        else if (Key == Qt::Key_0)
            ToggleMonat(10);
        else if (Key == Qt::Key_Udiaeresis)
            ToggleMonat(11);
        else if (Key == Qt::Key_Plus)
            ToggleMonat(12);
        else if (Key == Qt::Key_Period)
            RotateSchema(false);
        else if (Key == Qt::Key_Minus)
            RotateSchema(true);
        else if (Key == Qt::Key_A)
            SetSchemaBeide(QStringLiteral("FTFTFTFTFTFT"));
        else if (Key == Qt::Key_Q)
            SetSchemaBeide(QStringLiteral("FFFFFFFFFFFF"));
        else if (Key == Qt::Key_W)
            SetSchemaBeide(QStringLiteral("TTTTTTTTTTTT"));
        else
            taken = false;
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Repainted after any key, also one that was not taken or that failed. A failed action still
    // counts as taken, so the key does not travel on to the parent after the error message.
    m_dbSchema->update();
    return taken;
}

// Flips one month in the planned and in the carried-out text. The new code is derived from the
// plan alone and written to both, so they agree afterwards even if they differed before: plan F
// and carried out T both become T. Any plan code other than F turns into F.
void TFOObjektLeistung::ToggleMonat(int Monat)
{
    if (Monat < 1 || Monat > 12) return;
    const QString plan = m_dbSchema->GetPlanText();
    const QString kehr = m_dbSchema->GetKehrText();
    const QChar code = plan.at(Monat - 1) == u'F' ? QLatin1Char('T') : QLatin1Char('F');
    m_dbSchema->SetPlanText(ltMitCode(plan, Monat, code));
    m_dbSchema->SetKehrText(ltMitCode(kehr, Monat, code));
}

// Replaces all twelve months of both texts at once, so the schema has to be twelve characters
// long, one per month.
void TFOObjektLeistung::SetSchemaBeide(const QString& Schema)
{
    m_dbSchema->SetPlanText(Schema);
    m_dbSchema->SetKehrText(Schema);
}

void TFOObjektLeistung::RotateSchema(bool Rechts)
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm || !dm->TALeistung->Active() || dm->TALeistung->IsEmpty()) return;
    try {
        // Shifts the months in the record itself and not through the row's text setters as
        // ToggleMonat does, so the row is repainted explicitly below.
        ShiftKehrungMonate(*dm->TALeistung, Rechts);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    m_dbSchema->update();
}

void TFOObjektLeistung::DBSchemaInputMitarbeiter(QString& Mitarbeiter, bool& Accept)
{
    // A blank entry is accepted without a lookup, which makes it possible to leave the employee
    // empty.
    if (Mitarbeiter.trimmed().isEmpty()) {
        Accept = true;
        return;
    }
    // With option 209 set to 1 the letters are taken as typed and not compared with the employee
    // table.
    if (ReadOptionInt(209) == 1) {
        Accept = true;
        return;
    }
    auto* dm = qobject_cast<TDMObjekt*>(GetDataModule());
    data::DataSet* ma = dm ? dm->TAMitarbeiter : nullptr;
    // Refusal is the starting point: without a table, without a match or after an error the entry
    // stays rejected.
    Accept = false;
    if (!ma) return;
    try {
        if (!ma->Active()) ma->Open();
        // The search ignores case, and the typed text is then replaced by the stored spelling, so
        // "ab" is written as "AB" if the table holds it that way. The table is opened on demand
        // and stays open on the record found.
        if (ma->Locate(QStringLiteral("BEZEICHNUNG"), Mitarbeiter, data::loCaseInsensitive)) {
            Accept = true;
            Mitarbeiter = ltFeldText(ma, "BEZEICHNUNG");
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::GridMouseDown(Qt::MouseButton Button, const QPoint& Pos)
{
    // Each press starts without a drag. The position is stored before the button is checked,
    // because WantEdit needs it for every kind of press.
    m_gridEdit = false;
    m_gridLeistung->setProperty("ltDruck", Pos);
    if (Button != Qt::LeftButton) return;
    QWidget* panel = m_gridLeistung->Panel();
    const QPoint row = m_dbSchema->mapTo(panel, QPoint(0, 0));
    const int rx = row.x();
    // Only a press inside the schedule row goes on; the comparisons are strict, so the outermost
    // left and top pixels do not count.
    if (!(rx < Pos.x() && Pos.x() < rx + m_dbSchema->width())) return;
    // Converts the grid position into the coordinates of the live panel. On panel 3 with a height
    // of 30, a press at y 100 lies at y 10 of the panel.
    const int y = Pos.y() - m_gridLeistung->PanelIndex() * m_gridLeistung->PanelHeight();
    if (!(row.y() < y && y < row.y() + m_dbSchema->height())) return;
    // The row gets a press in its own coordinates. The global position is merely the row's corner,
    // so the row has to work with the local one. sendEvent delivers at once, which allows the
    // event to live on the stack.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(Pos.x() - rx, y - row.y()), m_dbSchema->mapToGlobal(QPoint()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_dbSchema, &press);
    // From now on moves and the release are forwarded as well, until GridMouseUp clears the mark.
    m_gridEdit = true;
}

void TFOObjektLeistung::GridMouseMove(const QPoint& Pos)
{
    if (!m_gridEdit) return;
    // There is no bounds check during a drag: the row also receives positions outside itself, even
    // negative ones, once the pointer leaves it.
    const QPoint row = m_dbSchema->mapTo(m_gridLeistung->Panel(), QPoint(0, 0));
    const int y = Pos.y() - m_gridLeistung->PanelIndex() * m_gridLeistung->PanelHeight() - row.y();
    // By Qt's convention a move names no causing button, and the held left button appears only in
    // the button state.
    QMouseEvent move(QEvent::MouseMove, QPointF(Pos.x() - row.x(), y), m_dbSchema->mapToGlobal(QPoint()),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_dbSchema, &move);
}

void TFOObjektLeistung::GridMouseUp(Qt::MouseButton Button, const QPoint& Pos)
{
    // The release of another button does not end the drag; only the left one does, and only after
    // a press that began on the row.
    if (!m_gridEdit || Button != Qt::LeftButton) return;
    m_gridEdit = false;
    const QPoint row = m_dbSchema->mapTo(m_gridLeistung->Panel(), QPoint(0, 0));
    const int y = Pos.y() - m_gridLeistung->PanelIndex() * m_gridLeistung->PanelHeight() - row.y();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(Pos.x() - row.x(), y), m_dbSchema->mapToGlobal(QPoint()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(m_dbSchema, &release);
}

void TFOObjektLeistung::TypTextWahl()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    QWidget* bezeichnung = Control(QStringLiteral("DBTarBez"));
    if (!dm || !dm->TAEingabe || !dm->TALeistung->Active() || dm->TALeistung->IsEmpty()) return;
    if (bezeichnung) bezeichnung->setFocus();
    data::DataSet* liste = dm->TAEingabe;
    // The pick list is shared with other lookups, so its filter text is kept and put back after
    // the dialog, on the error path too, since the restoring lines stand after the catch block.
    const QString alterFilter = liste->Filter();
    try {
        liste->SetFilter(QStringLiteral("TYP=80"));
        liste->SetFiltered(true);
        // The dialog is destroyed at the end of the try block, before the filter changes back, so
        // it never shows the unfiltered list.
        std::unique_ptr<TDLGBauart> dlg(TFOVater::CreateForm<TDLGBauart>(this));
        dlg->SREingabe->SetDataSet(liste);
        if (dlg->ShowAndWait() == mrOk) {
            dlg->WriteTo(*dm->TALeistung);
            // Posted at once, so the chosen text does not remain as an open edit of the item. Any
            // result other than OK leaves the record as it was.
            dm->TALeistung->Post();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // The pick list serves the other lookups again: its former filter text, not applied.
    liste->SetFilter(alterFilter);
    liste->SetFiltered(false);
    if (bezeichnung) bezeichnung->setFocus();
}

// ------------------------------------------------------------------------------------------ buttons

void TFOObjektLeistung::SBRaufClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    try {
        // True moves the item up and false, in SBRunterClick, moves it down; the change of the
        // numbers is left to MoveRecordLfdNr.
        MoveRecordLfdNr(dm->TALeistung, true);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::SBRunterClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    try {
        MoveRecordLfdNr(dm->TALeistung, false);
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::SBGelbClick()
{
    if (TDMObjektLeistung* dm = GetLeistungModule()) dm->AbrStatusSetzen();
}

void TFOObjektLeistung::TBAbrMonatClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    data::DataSet* ds = dm->TALeistung;
    TMSAbrMonat dlg(this);
    // The fee box needs one of the two price bits and option 95 as well. A mask of 0x20 with the
    // option on shows it; with the option off it stays hidden, and ObjGebMonat then hands an
    // invalid value to ChangeAbrMonat.
    const bool sichtbar = (GetInstallationPreisMask() & (0x08 | 0x20)) != 0 && ltOptionEin(95);
    // Without an item both values arrive as 0, so the dialog opens with month 0 and no tick.
    dlg.Prepare(ltFeldWert(ds, "ABRMONAT").toInt(), ltFeldWert(ds, "OBJGEBMONAT").toInt(), sichtbar);
    if (dlg.exec() != QDialog::Accepted) return;
    try {
        dm->ChangeAbrMonat(dlg.Monat(), dlg.ObjGebMonat());
    } catch (const std::exception& e) {
        ShowError(e);
    }
    m_dbSchema->update();
}

// ------------------------------------------------------------------------------------------ month labels

void TFOObjektLeistung::LMonClick(int Monat)
{
    TDMObjektLeistung* dm = GetLeistungModule();
    // Journeymen get no prices; the same check stands in the other price methods.
    if (!dm || journeyman() || Monat < 1 || Monat > 12) return;
    IPreisEngine* preise = dm->GetPreise();
    if (!preise) return;
    try {
        // The engine is set to the whole year outside trial mode, so that each month can be asked
        // for its amount afterwards.
        preise->SetProbemodus(false);
        preise->SetVonMonat(1);
        preise->SetBisMonat(12);
        // An edit in progress is posted before the summary is calculated, so that the record is
        // saved by the time the prices are read.
        dm->TALeistung->Post();
        // Must come before the lines below, because it empties LblMonPreis and takes the bold type
        // off all month labels; called later, it would wipe out the month just shown.
        ShowPreisUebersicht();
        const Currency betrag = preise->GetMonatsBetrag(Monat);
        // The Austrian locale supplies the month name, so January reads "Jänner: " followed by the
        // amount.
        Label(QStringLiteral("LblMonPreis"))
            ->setText(QLocale(QLocale::German, QLocale::Austria).standaloneMonthName(Monat) + QStringLiteral(": ") +
                      betrag.format(2));
        if (QLabel* l = Label(QStringLiteral("LMon%1").arg(Monat))) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::MENKehrterminClick(int Monat)
{
    TDMObjektLeistung* dm = GetLeistungModule();
    // Months below 1 are refused, which covers a menu entry triggered before any month label has
    // been chosen.
    if (!dm || Monat < 1) return;
    try {
        dm->NeuerTermin(Monat, ltFeldText(dm->TALeistung, "OBJMITARBEITER"));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::MENKehrungEintragenClick(int Monat)
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm || Monat < 1) return;
    try {
        dm->ArbeitEintragen(Monat);
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Date and employee are shown again even after an error, so that the labels match the current
    // settings in either case.
    ShowArbeitsdatum();
}

void TFOObjektLeistung::ShowArbeitsdatum()
{
    if (QLabel* datum = Label(QStringLiteral("LblArbeitsdatum")))
        datum->setText(GetArbeitsdatum().date().toString(QStringLiteral("dd.MM.yyyy")));
    if (QLabel* ma = Label(QStringLiteral("LblMitarbDefault"))) ma->setText(GetStandardMitarbeiter());
}

void TFOObjektLeistung::ArbeitsdatumCtrlClick(bool Caption, bool NurDatum)
{
    TDMObjektLeistung* dm = GetLeistungModule();
    // Previews the prices split by the work date: either only what falls on that date or
    // everything except it. The result overwrites the same labels that ShowPreisUebersicht fills,
    // so the next summary replaces it.
    if (!dm || journeyman()) return;
    const QDate datum = GetArbeitsdatum().date();
    try {
        Currency netto, ust, brutto;
        // Note the order of the amounts: gross, tax, net here, but net, tax, gross in
        // PreisVorschau. All three have the same type, so the compiler does not notice a mix-up. A
        // false result leaves the labels as they were.
        if (!dm->PreisVorschauZeitraum(NurDatum, Caption, brutto, ust, netto, datum)) return;
        const QString tag = datum.toString(QStringLiteral("dd.MM.yyyy"));
        Label(QStringLiteral("LblAbrechnung"))->setText((NurDatum ? QStringLiteral("Nur ") : QStringLiteral("Alles ausser ")) + tag);
        Label(QStringLiteral("LblPauschaleText"))->setText(Caption ? QStringLiteral("Nachverrechnen") : QString());
        Label(QStringLiteral("LblNettoPreis"))->setText(netto.format(2));
        Label(QStringLiteral("LblUstPreis"))->setText(ust.format(2));
        Label(QStringLiteral("LblBruttoPreis"))->setText(brutto.format(2));
        // The percentage belongs to the flat amount of the full summary and would not fit the
        // figures of this preview.
        Label(QStringLiteral("LblPauschProz"))->clear();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::ShowRouteMonate()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    QList<bool> monate;
    try {
        if (dm && dm->TermineModule())
            monate = dm->TermineModule()->GetKehrmonate(ltFeldWert(dm->TALeistung, "ROUTE"),
                                                        ltFeldText(dm->TALeistung, "OBJMITARBEITER"));
    } catch (const std::exception&) {
        // A failed query is not reported; an empty list simply makes all twelve labels white and
        // plain.
        monate.clear();
    }
    for (int m = 1; m <= 12; ++m) {
        QLabel* l = Label(QStringLiteral("LMon%1").arg(m));
        if (!l) continue;
        // The list starts with January at index 0 and may be shorter than twelve; missing months
        // count as not visited.
        const bool an = m <= monate.size() && monate.at(m - 1);
        QPalette p = l->palette();
        // The background becomes visible only because buildLeistungTab switched on automatic
        // filling for these labels.
        p.setColor(QPalette::Window, an ? QColor(Qt::yellow) : QColor(Qt::white));
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(an);
        l->setFont(f);
    }
}

// ------------------------------------------------------------------------------------------ price summary

QString TFOObjektLeistung::PauschProzText(double Prozent)
{
    // The C format always writes a decimal point, which is then turned into a comma. The number is
    // padded to five places, so 12.34 gives "( 12,3%)" and 120 gives "(120,0%)".
    return QString::asprintf("(%5.1f%%)", Prozent).replace(u'.', u',');
}

void TFOObjektLeistung::ShowPreisUebersicht()
{
    // The month price and the bold marks are cleared before any early return, so no month stays
    // highlighted when there is nothing to calculate. The bold type set by ShowRouteMonate goes
    // too, while its yellow background stays.
    Label(QStringLiteral("LblMonPreis"))->clear();
    for (int m = 1; m <= 12; ++m)
        if (QLabel* l = Label(QStringLiteral("LMon%1").arg(m))) {
            QFont f = l->font();
            f.setBold(false);
            l->setFont(f);
        }
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm || journeyman()) return;
    try {
        Currency netto, ust, brutto;
        // Without a preview the method ends here, and the amounts shown before remain in place.
        if (!dm->PreisVorschau(netto, ust, brutto)) return;
        IPreisEngine* preise = dm->GetPreise();
        if (!preise) return;
        // Remembers for which property number the figures on the panel were calculated.
        m_preisObjekt = masterText("NUMMER");
        // The grid on the prices tab reads the engine's own result rows. The source is switched
        // only when the dataset is a different one, which avoids attaching the same rows again at
        // every summary.
        if (data::DataSet* zeilen = ModuleDataSet(preise->EngineObject(), QStringLiteral("TARechnung"));
            zeilen && Source(bitPreise)->DataSet() != zeilen)
            Source(bitPreise)->SetDataSet(zeilen);
        const int von = preise->GetAbrVonMonat(ltOptionEin(86));
        const int bis = preise->GetBisMonat();

        QLabel* txtAnteilig = Label(QStringLiteral("LblTxtAnteilig"));
        QLabel* anteilig = Label(QStringLiteral("LblAnteilig"));
        // The share is shown only when the period covers the whole year, because the formula takes
        // the gross amount as that of twelve months.
        if (von == 1 && bis == 12) {
            const QString modus = masterText("MODUS").trimmed();
            txtAnteilig->setText(QStringLiteral("Für ") + modus + QStringLiteral(" Monate:"));
            // Yearly gross times the months of the mode, divided by twelve: 240 with mode 3 gives
            // 60. A mode that is not a number counts as 0. The value is rounded to four places and
            // shown with two.
            const Currency teil = Currency::fromDouble(brutto.toDouble() * modus.toInt() / 12.0).round(4);
            anteilig->setText(teil.format(2));
        } else {
            txtAnteilig->clear();
            anteilig->clear();
        }

        QLabel* prozent = Label(QStringLiteral("LblPauschProz"));
        prozent->clear();
        Label(QStringLiteral("LblNettoPreis"))->setText(netto.format(2));
        Label(QStringLiteral("LblUstPreis"))->setText(ust.format(2));
        Label(QStringLiteral("LblBruttoPreis"))->setText(brutto.format(2));

        Label(QStringLiteral("LblZeitraum"))
            ->setText(QStringLiteral("%1 - %2 / %3").arg(von).arg(bis).arg(ReadOptionInt(1)));
        // A first month after the last one, such as 7 to 6, means that nothing is due in the
        // period.
        Label(QStringLiteral("LblAbrechnung"))->setText(von <= bis ? QString() : QStringLiteral("Keine Abrechnung fällig"));

        QLabel* pText = Label(QStringLiteral("LblPauschaleText"));
        QLabel* pausch = Label(QStringLiteral("LblPauschale"));
        pText->setVisible(true);
        TZPErrorLog* log = preise->GetErrorLog();
        const Currency flat = preise->GetPauschalAnteil();
        // Engine errors take precedence over the flat amount: the last logged line takes the place
        // of the figure. It is moved to the left edge because its caption is hidden, and the other
        // branches move the label back.
        if (log && log->GetCount() > 0) {
            pText->hide();
            pausch->setText(log->Lines().constLast());
            pausch->move(12, 20);
        } else if (flat.toDouble() > 0) {
            // Prevents a division by zero; the deviation then comes out as 0 percent. The gross
            // label was already filled, so it still shows the real amount.
            if (brutto.isZero()) brutto = flat;
            // The deviation of the flat amount from the calculated gross amount, in percent of the
            // latter: 120 against 100 gives 20, and 90 against 100 gives -10.
            prozent->setText(PauschProzText((flat.toDouble() - brutto.toDouble()) * 100.0 / brutto.toDouble()));
            pText->move(pText->x(), 35);
            pText->setText(QStringLiteral("Aliquote Pauschale: "));
            pausch->move(135, 35);
            pausch->setText(flat.format(2));
        } else {
            pText->move(pText->x(), 20);
            pText->clear();
            pausch->move(12, 35);
            pausch->clear();
        }
        // These labels have just received new texts; those standing in the frame without a layout
        // would otherwise be cut off at their old width.
        for (QLabel* l : {pText, pausch, prozent, txtAnteilig, anteilig}) l->adjustSize();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

// ------------------------------------------------------------------------------------------ colours

void TFOObjektLeistung::PaintLeistungPanel()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    data::DataSet* ds = dm ? dm->TALeistung : nullptr;
    // The item row carries the property's flat amount of the year.
    const QVariant betrag = ltFeldWert(ds, "PAUSCHALBETRAG");
    // Only a missing value means that there is no flat amount; a stored 0 still counts as one.
    const bool pauschale = betrag.isValid() && !betrag.isNull();
    QColor farbe = palette().color(QPalette::WindowText);
    // Deleted or deactivated comes first: such an item is grey even if it is also an extra
    // service. Red is left for an active extra service of a property with a flat amount, and the
    // remaining items use the window's text colour.
    if (ltFeldText(ds, "GELOESCHT") == QLatin1String("J") || ltFeldText(ds, "AKTIVIERT") == QLatin1String("N"))
        farbe = Qt::gray;
    else if (ltFeldText(ds, "EXTRA") == QLatin1String("J") && pauschale)
        farbe = Qt::red;
    for (const char* name : kLtPreisFelder) ltSetzeFarbe(Control(QString::fromLatin1(name)), farbe);
    // The extra mark matters only beside a flat amount, and it stands on the detail line, so it
    // also needs the detail entry of the menu to be checked.
    if (QWidget* extra = Control(QStringLiteral("DBExtra")))
        extra->setVisible(pauschale && Action(QStringLiteral("PopDetail"))->isChecked());
    if (QLabel* aktiv = Label(QStringLiteral("DBAktiviert")))
        aktiv->setText(ltFeldText(ds, "AKTIVIERT") == QLatin1String("N") ? QStringLiteral("Leistung ist deaktiviert!")
                                                                         : QString());
    if (QLabel* weg = Label(QStringLiteral("DBGeloescht")))
        weg->setText(ltFeldText(ds, "GELOESCHT") == QLatin1String("J") ? QStringLiteral("Leistung wurde GELÖSCHT!")
                                                                       : QString());
    // The customer number appears only where the item belongs to a customer other than the
    // property's own; an empty number stays hidden.
    if (QWidget* kunde = Control(QStringLiteral("DBLeistKuNr")))
        kunde->setVisible(!ltFeldText(ds, "KUNDE").isEmpty() && ltFeldText(ds, "KUNDE") != masterText("KUNDE"));
}

void TFOObjektLeistung::UpdateSaldoColor()
{
    QWidget* saldo = Control(QStringLiteral("DBKundeSaldo"));
    if (!saldo) return;
    // With no balance record the value is 0, and the text keeps its normal colour.
    const double wert = ltFeldWert(Source(bitSaldo)->DataSet(), "SALDO").toDouble();
    ltSetzeFarbe(saldo, SaldoFarbe(wert, palette().color(QPalette::WindowText)));
}

QColor TFOObjektLeistung::SaldoFarbe(double Saldo, const QColor& Normal)
{
    // Amounts of up to one cent either way count as balanced: 0.01 stays normal, 0.02 is red and
    // -0.02 is green.
    if (Saldo > 0.01) return Qt::red;
    if (Saldo < -0.01) return Qt::green;
    return Normal;
}

// ======================================================================================= price panel, details

void TFOObjektLeistung::ArbeitsdatumDblClick()
{
    // The dialog comes from another module through its interface. If none is available, the date
    // and the employee stay unchanged.
    std::unique_ptr<IArbeitsdatumDialog> dlg(CreateNeighbour<IArbeitsdatumDialog>(QStringLiteral("TDLGArbeitsdatum"), this));
    if (!dlg) return;
    dlg->SetDatumZeit(GetArbeitsdatum());
    dlg->SetMitarbeiter(GetStandardMitarbeiter());
    dlg->Execute();
    SetArbeitsdatum(dlg->GetDatumZeit());
    SetStandardMitarbeiter(dlg->Mitarbeiter());
    ShowArbeitsdatum();
}

void TFOObjektLeistung::ZeitraumDblClick()
{
    QWidget* optionen = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("TFOSettings")) optionen = w;
    QWidget* feld = optionen ? optionen->findChild<QWidget*>(QStringLiteral("EDVonMonat")) : nullptr;
    if (!feld) {
        ShowNotAvailable();
        return;
    }
    // The page and sub-page that hold the first month come to the front.
    for (QWidget* w = feld; w && w != optionen; w = w->parentWidget()) {
        auto* stapel = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stapel) continue;
        // A QTabWidget keeps its pages in an inner stacked widget. The switch has to go through
        // the tab widget, or its tab bar would still mark the old page.
        if (auto* tabs = qobject_cast<QTabWidget*>(stapel->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stapel->setCurrentWidget(w);
    }
    optionen->show();
    optionen->raise();
    optionen->activateWindow();
    // A disabled widget cannot take the focus, so the field is enabled first.
    feld->setEnabled(true);
    feld->setFocus(Qt::OtherFocusReason);
}

void TFOObjektLeistung::BruttoOptionUmschalten(int Number)
{
    try {
        // Reads the current state and writes the opposite as J or N; the captions pass 97 for the
        // service list and 77 for the price grid.
        SetOption(Number, GetOptionBool(Number) ? QStringLiteral("N") : QStringLiteral("J"));
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

QWidget* TFOObjektLeistung::LeistungDetail() const
{
    // Null until TBLeistungDetailClick has created the window.
    return m_leistungDetail.data();
}

void TFOObjektLeistung::TBLeistungDetailClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    try {
        Source(bitLeistung)->SetActive(true);
        // The detail window is created on first use, owned by this window and shown again on later
        // clicks. It receives the data module only at that moment, before it becomes visible.
        if (!m_leistungDetail) {
            auto* fenster = new TEINLeistung(this);
            fenster->FRLeistung->SetDataModule(dm);
            m_leistungDetail = fenster;
        }
        m_leistungDetail->show();
        m_leistungDetail->raise();
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOObjektLeistung::TBErledigtClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    try {
        dm->ErledigtMarkieren();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    m_dbSchema->update();
}

void TFOObjektLeistung::TBBarClick()
{
    TDMObjektLeistung* dm = GetLeistungModule();
    if (!dm) return;
    try {
        // Open edits are saved first, so that the cash invoice is made from the stored records.
        dm->PostEdits();
        IRechnungObjekt* r = dm->RechnungModule();
        if (!r) {
            ShowNotAvailable();
            return;
        }
        // No invoice was made, so there is nothing to refresh.
        if (!r->CreateBarRechnung()) return;
        ShowArbeitsdatum();
        // Closing and opening reads the items again after the invoice. This happens only while the
        // services tab is in front and its table is open; a closed table is not opened here.
        if (currentPage() == m_tsLeistung && dm->TALeistung->Active()) {
            dm->TALeistung->Close();
            dm->TALeistung->Open();
        }
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

QString TFOObjektLeistung::OrtsklasseText(const QString& ID) const
{
    // The number is looked up without surrounding blanks. An unknown one is returned exactly as it
    // came, so the panel shows the number in place of a name.
    return m_preisklassen.value(ID.trimmed(), ID);
}
