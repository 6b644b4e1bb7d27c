/*
 * Offers radio buttons, a tickable type list and a status box, and translates their state into
 * values for the owner's query. User input from all of them ends in RBGeplantClick, which first
 * brings the ticks and the open-step panel into line and then reports through OnChange and
 * Changed. Row 0 of the type list is the "Alle" item, so loops that collect types start at row 1.
 * Setters that change ticks block the list's signals, because a changed item would otherwise count
 * as user input.
 */
#include "shell/wizards/FrameTermintyp.h"

#include "foundation/modules/TDMFIBVater.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/wizards/DatenLoadTermintypen.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <array>
#include <exception>
#include <initializer_list>

namespace {

// In the order of the first four RBOffenSchritt buttons; GetOffenStatusCondition picks the bit by
// the button's index, so both must be changed together.
const int kOffenBits[] = {2, 4, 8, 16};

} // namespace

TFRTermintyp::TFRTermintyp(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRTermintyp"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* filter = new QWidget(this);
    filter->setObjectName(QStringLiteral("PAFilter"));
    auto* fv = new QVBoxLayout(filter);
    fv->setContentsMargins(0, 0, 0, 0);
    auto* filterGroup = new QButtonGroup(filter);
    // One radio button per row: component name, caption, hint.
    const auto radios = [](std::initializer_list<std::array<const char*, 3>> rows, QWidget* panel,
                           QBoxLayout* box, QButtonGroup* group, QList<QRadioButton*>& list) {
        for (const auto& row : rows) {
            auto* rb = new QRadioButton(QString::fromUtf8(row[1]), panel);
            rb->setObjectName(QString::fromLatin1(row[0]));
            rb->setToolTip(QString::fromUtf8(row[2]));
            // The button's id equals its position in the list. GetTerminFilterIndex returns that
            // position, so reordering the rows changes the meaning of the filter numbers.
            group->addButton(rb, int(list.size()));
            box->addWidget(rb);
            list << rb;
        }
    };
    radios({{"RBGeplant", "Geplant (P)", "Alle geplanten Kehrtermine"},
            {"RBDurchgefuehrt", "Durchgeführt (D)", "Nur durchgeführte Kehrtermine"},
            {"RBOffen", "Offene Termine (O)", "Noch nicht besuchte Objekte"},
            {"RBUnerledigt", "Unerledigte Termine", "Noch nicht durchgeführte Kehrungen"},
            {"RBErledigt", "Erledigte", "Nur positiv erledigte Kehrungen"},
            {"RBKehrversuche", "Kehrversuche", "Nur Kehrversuche"},
            {"RBVerweigerungen", "Verweigerungen", "Nur Kehrverweigerungen"}},
           filter, fv, filterGroup, RBFilter);
    RBFilter.first()->setChecked(true);
    layout->addWidget(filter, 0, 0, 2, 1);

    PAOffen = new QWidget(this);
    PAOffen->setObjectName(QStringLiteral("PAOffen"));
    auto* ov = new QHBoxLayout(PAOffen);
    ov->setContentsMargins(0, 0, 0, 0);
    ov->addWidget(new QLabel(QStringLiteral("Offen:"), PAOffen));
    // A group of its own, so that choosing an open step does not release the chosen filter.
    auto* offenGroup = new QButtonGroup(PAOffen);
    radios({{"RBOffenD", "D", "Termine mit unvollständigen Daten"},
            {"RBOffenK", "K", "Noch nicht kontrollierte Termine"},
            {"RBOffenB", "B", "Noch kein Befund erstellt"},
            {"RBOffenR", "R", "noch keine Rechnung erstellt"},
            {"RBOffenKeine", "-", "Keine weitere Filterung"}},
           PAOffen, ov, offenGroup, RBOffenSchritt);
    RBOffenSchritt.last()->setChecked(true);
    // Fits the initial filter 0; only the filters 1 and 4 show this panel.
    PAOffen->setVisible(false);
    layout->addWidget(PAOffen, 2, 0, 1, 2);

    LBTermintyp = new QListWidget(this);
    LBTermintyp->setObjectName(QStringLiteral("LBTermintyp"));
    // Two columns: the items flow downwards and wrap into the next column.
    LBTermintyp->setFlow(QListView::TopToBottom);
    LBTermintyp->setWrapping(true);
    LBTermintyp->setResizeMode(QListView::Adjust);
    layout->addWidget(LBTermintyp, 0, 1);

    PAStatus = new QWidget(this);
    PAStatus->setObjectName(QStringLiteral("PAStatus"));
    auto* sv = new QHBoxLayout(PAStatus);
    sv->setContentsMargins(0, 0, 0, 0);
    sv->addWidget(new QLabel(QStringLiteral("Status:"), PAStatus));
    CBStatus = new QComboBox(PAStatus);
    CBStatus->setObjectName(QStringLiteral("CBStatus"));
    sv->addWidget(CBStatus, 1);
    CBStatusNicht = new QCheckBox(QStringLiteral("Nicht"), PAStatus);
    CBStatusNicht->setObjectName(QStringLiteral("CBStatusNicht"));
    sv->addWidget(CBStatusNicht);
    layout->addWidget(PAStatus, 1, 1);

    QStringList typen{QStringLiteral("Alle")}, status;
    QVariantList typIDs{0}, statusIDs;
    try {
        m_loader = CreateDataModule<TDMLoadTermintypen>(this);
        m_loader->LoadTermintypen(typen, typIDs);
        m_loader->LoadStatus(status, statusIDs);
    } catch (const std::exception&) {
        // Without a database (or without the tables) the frame offers no types and no states; the
        // owners then restrict nothing.
        typen = QStringList{QStringLiteral("Alle")};
        typIDs = QVariantList{0};
        status.clear();
        statusIDs.clear();
    }
    SetTermintypen(typen, typIDs);
    SetStatusList(status, statusIDs);

    // These four signals come from user actions only, so setters can change buttons and boxes
    // silently. The itemChanged signal of the list also fires for changes made in code. It is
    // connected last, after the list has been filled.
    connect(filterGroup, &QButtonGroup::idClicked, this, [this] { RBGeplantClick(); });
    connect(offenGroup, &QButtonGroup::idClicked, this, [this] { RBGeplantClick(); });
    connect(CBStatus, &QComboBox::activated, this, [this] { RBGeplantClick(); });
    connect(CBStatusNicht, &QCheckBox::clicked, this, [this] { RBGeplantClick(); });
    connect(LBTermintyp, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { itemChanged(item); });
}

TFRTermintyp::~TFRTermintyp() = default;

void TFRTermintyp::StackParts()
{
    // The cast relies on the constructor having installed a grid layout.
    auto* grid = static_cast<QGridLayout*>(layout());
    QWidget* filter = findChild<QWidget*>(QStringLiteral("PAFilter"));
    for (QWidget* w : {filter, static_cast<QWidget*>(PAOffen), static_cast<QWidget*>(LBTermintyp),
                       static_cast<QWidget*>(PAStatus)})
        grid->removeWidget(w);
    grid->addWidget(filter, 0, 0);
    grid->addWidget(PAOffen, 1, 0);
    grid->addWidget(LBTermintyp, 2, 0);
    grid->addWidget(PAStatus, 3, 0);
    // a long state name shows in the open list, not in the width of the closed box
    CBStatus->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBStatus->setMinimumContentsLength(8);
}

void TFRTermintyp::SetTermintypen(const QStringList& Names, const QVariantList& IDs)
{
    // Without the block, once the list is connected, each setCheckState below would run the click
    // handler and report a change.
    const QSignalBlocker block(LBTermintyp);
    LBTermintyp->clear();
    for (int i = 0; i < Names.size(); ++i) {
        auto* item = new QListWidgetItem(Names.at(i), LBTermintyp);
        // With fewer IDs than names, value() gives the remaining items an invalid ID instead of
        // failing.
        item->setData(Qt::UserRole, IDs.value(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Everything starts ticked, which GetTermintypenIn reports as no restriction.
        item->setCheckState(Qt::Checked);
    }
}

void TFRTermintyp::SetStatusList(const QStringList& Names, const QVariantList& IDs)
{
    CBStatus->clear();
    // The blank first entry stands for no chosen status; GetStatus relies on it being at index 0.
    CBStatus->addItem(QString());
    for (int i = 0; i < Names.size(); ++i)
        CBStatus->addItem(Names.at(i), IDs.value(i));
}

QListWidgetItem* TFRTermintyp::typItem(int Row) const
{
    return LBTermintyp->item(Row);
}

void TFRTermintyp::itemChanged(QListWidgetItem* Item)
{
    if (m_inChange) return;
    const QSignalBlocker block(LBTermintyp);
    // RBGeplantClick decides by the current row, and ticking a box need not move that row. The
    // changed item is therefore made current first.
    LBTermintyp->setCurrentItem(Item);
    RBGeplantClick();
}

void TFRTermintyp::RBGeplantClick()
{
    // Keeps the tick changes made below from entering the handler again.
    if (m_inChange) return;
    m_inChange = true;
    {
        const QSignalBlocker block(LBTermintyp);
        const int current = LBTermintyp->currentRow();
        if (current == 0) {
            // Read before the loop, which overwrites row 0 as well. "Alle" passes its own state to
            // every type; in single choice it clears all rows, itself included.
            const bool alle = typItem(0)->checkState() == Qt::Checked && !m_single;
            for (int i = 0; i < LBTermintyp->count(); ++i)
                typItem(i)->setCheckState(alle ? Qt::Checked : Qt::Unchecked);
        } else if (current > 0 && m_single) {
            // Remembered before everything is cleared: ticking type 3 while type 1 is ticked
            // leaves only 3, and unticking 3 leaves none.
            const bool on = typItem(current)->checkState() == Qt::Checked;
            for (int i = 0; i < LBTermintyp->count(); ++i)
                typItem(i)->setCheckState(Qt::Unchecked);
            if (on) typItem(current)->setCheckState(Qt::Checked);
        }
    }
    const int filter = GetTerminFilterIndex();
    // Only "Durchgeführt (D)" (1) and "Erledigte" (4) can be narrowed by an open step.
    PAOffen->setVisible(filter == 1 || filter == 4);
    // Released before the report, so that a handler may call back into the frame.
    m_inChange = false;
    if (OnChange) OnChange(this);
    emit Changed();
}

int TFRTermintyp::GetTerminFilterIndex() const
{
    for (int i = 0; i < RBFilter.size(); ++i)
        if (RBFilter.at(i)->isChecked()) return i;
    return -1;
}

int TFRTermintyp::GetTerminFilter()
{
    // Turns -1, no button chosen, into 0.
    const int filter = std::max(0, GetTerminFilterIndex());
    try {
        SetRunParameter(PARA_TERMINFILTER, filter);
    } catch (const std::exception&) {
        // The run parameter only informs the reports; a list without the options registry still filters.
    }
    return filter;
}

void TFRTermintyp::SetTerminFilterIndex(int Index)
{
    // An index outside 1..6, such as 7 or -1, falls back to button 0 instead of running past the
    // list.
    RBFilter.at(Index >= 1 && Index <= 6 ? Index : 0)->setChecked(true);
    const int filter = GetTerminFilterIndex();
    // Checking a button in code does not raise idClicked, so the panel is updated here as in the
    // click handler. No change is reported.
    PAOffen->setVisible(filter == 1 || filter == 4);
}

QString TFRTermintyp::GetTermintypenIn()
{
    QStringList ids;
    int typen = 0;
    for (int i = 1; i < LBTermintyp->count(); ++i) {
        ++typen;
        if (typItem(i)->checkState() == Qt::Checked) ids << typItem(i)->data(Qt::UserRole).toString();
    }
    // With the types 3, 7 and 9, ticking the first two gives "(3,7)". Ticking all three gives an
    // empty text, since three IDs equal three types. Ticking none does the same and avoids an
    // invalid "()".
    if (ids.isEmpty() || ids.size() == typen) return QString();
    return u'(' + ids.join(u',') + u')';
}

QString TFRTermintyp::GetCheckedTermintypen() const
{
    QString stored;
    // Unlike GetTermintypenIn, this keeps "all" and "none" apart: all types are written out, none
    // gives an empty text.
    for (int i = 1; i < LBTermintyp->count(); ++i)
        if (typItem(i)->checkState() == Qt::Checked)
            stored += typItem(i)->data(Qt::UserRole).toString() + u';';
    return stored;
}

void TFRTermintyp::SetCheckedTermintypen(const QString& Stored)
{
    const QSignalBlocker block(LBTermintyp);
    const QStringList ids = Stored.split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < LBTermintyp->count(); ++i) {
        bool on;
        if (Stored == QLatin1String(">1"))
            on = i > 0;
        else
            on = i > 0 && ids.contains(typItem(i)->data(Qt::UserRole).toString());
        typItem(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void TFRTermintyp::SetTermintypChecked(const QVariant& ID, bool Checked)
{
    const QSignalBlocker block(LBTermintyp);
    // Row 0 takes part too, so its own ID ticks or unticks "Alle" without touching the types.
    for (int i = 0; i < LBTermintyp->count(); ++i)
        if (typItem(i)->data(Qt::UserRole) == ID)
            typItem(i)->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

void TFRTermintyp::SetTermintypEnabled(const QVariant& ID, bool Enabled)
{
    for (int i = 0; i < LBTermintyp->count(); ++i) {
        QListWidgetItem* item = typItem(i);
        if (item->data(Qt::UserRole) != ID) continue;
        item->setFlags(Enabled ? item->flags() | Qt::ItemIsEnabled : item->flags() & ~Qt::ItemIsEnabled);
    }
}

void TFRTermintyp::UncheckAllTermintypen()
{
    const QSignalBlocker block(LBTermintyp);
    for (int i = 0; i < LBTermintyp->count(); ++i)
        typItem(i)->setCheckState(Qt::Unchecked);
}

void TFRTermintyp::CheckFirstTermintyp(bool Only)
{
    {
        // The inner block ends the signal blocking before the report, so the owner hears of one
        // change instead of one per item.
        const QSignalBlocker block(LBTermintyp);
        for (int i = 0; i < LBTermintyp->count(); ++i) {
            const bool first = i == 1;
            // With types in rows 1 to 4, Only ticks row 1, otherwise rows 2 to 4. "Alle" ends
            // unticked in both cases.
            const bool on = i > 0 && (Only ? first : !first);
            typItem(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (OnChange) OnChange(this);
    emit Changed();
}

QVariant TFRTermintyp::GetSingleTermintyp() const
{
    QVariant single;
    for (int i = 1; i < LBTermintyp->count(); ++i) {
        if (typItem(i)->checkState() != Qt::Checked) continue;
        // A second ticked type makes the answer ambiguous, so the search ends with an invalid
        // value.
        if (single.isValid()) return QVariant();
        single = typItem(i)->data(Qt::UserRole);
    }
    return single;
}

QVariant TFRTermintyp::GetStatus()
{
    // isHidden tells whether the panel itself was switched off; isVisible would also be false
    // while the window is not yet shown. Index 0 is the blank entry and -1 means no entry.
    if (PAStatus->isHidden() || CBStatus->currentIndex() <= 0) return QVariant();
    return CBStatus->currentData();
}

bool TFRTermintyp::StatusNicht()
{
    return CBStatusNicht->isChecked();
}

void TFRTermintyp::SetStatusVisible(bool Visible)
{
    PAStatus->setVisible(Visible);
}

QString TFRTermintyp::GetOffenStatusCondition() const
{
    // Keeps a step chosen earlier from restricting the list after the filter has changed and the
    // panel is hidden.
    if (PAOffen->isHidden()) return QString();
    // Stops before the fifth button, "-", which has no bit and leads to the empty text.
    for (int i = 0; i < 4; ++i)
        if (RBOffenSchritt.at(i)->isChecked())
            return QStringLiteral("bin_and(BEARBEITUNGSSTATUS, %1) IS DISTINCT FROM %1").arg(kOffenBits[i]);
    return QString();
}

void RegisterTermintypFrame()
{
    // Whoever requests the frame must use exactly this name. The parent passed to the creator owns
    // the new frame.
    ClassRegistry<TTermintypFrameCreator>::Register(QStringLiteral("TFRTermintyp"),
                                                    [](QWidget* parent) { return new TFRTermintyp(parent); });
}
