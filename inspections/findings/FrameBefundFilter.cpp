/*
 * Turns the user's filter settings into a yes or no for each findings row. Clicks, typed text, a
 * picked cell value and explorer messages change the state and then go through Apply, which
 * gathers the checked kinds into one string and calls OnFilterChanged, so that the owner can have
 * the rows asked again through FilterRecord. RefreshKinds rebuilds the kind list from a new set of
 * rows and has to run before mode 6 can let rows through, since only kinds found there can be
 * checked. The explorer's selection is shared program state, read afresh for each row and not kept
 * here.
 */
#include "inspections/findings/FrameBefundFilter.h"

#include "appliances/data/AnlTreeData.h"
#include "foundation/data/NamedFields.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "inspections/findings/DatenFotos.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Lower case makes "Foto" and "FOTO" share one entry, shown in the spelling met first. The leading
// blank of " Alle" survives and sorts it before the letters.
QString sortKey(const QString& kind)
{
    return kind.toLower();
}

bool checkedState(int state)
{
    return state == TFRBefundfilter::KnownChecked || state == TFRBefundfilter::PresentChecked;
}

} // namespace

// The selection's own key is left out because the loop stops below Ebene: with Ebene 3, property
// 100, party 301, flue 401 and appliance 501 the result is 100, 301, 401. A level deeper than the
// path is capped at its seven keys.
QList<int> ExplorerIDsAbove(const TAnlTreeData& Tree)
{
    // the path's keys by level: property, party, flue, appliance, measurement, defect, done record
    const QVariant path[] = {Tree.ObjektID,   Tree.ParteiID, Tree.FangID,    Tree.FeuerID,
                             Tree.EmissionID, Tree.MangelID, Tree.ErledigtID};
    QList<int> ids;
    for (int level = 0; level < Tree.Ebene && level < int(std::size(path)); ++level)
        if (!path[level].isNull() && path[level].toInt() != 0) ids << path[level].toInt();
    return ids;
}

TFRBefundfilter::TFRBefundfilter(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    PAFilter = new QFrame(this);
    PAFilter->setObjectName(QStringLiteral("PAFilter"));
    outer->addWidget(PAFilter);
    auto* layout = new QVBoxLayout(PAFilter);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    PATop = new QFrame(PAFilter);
    PATop->setObjectName(QStringLiteral("PATop"));
    auto* top = new QHBoxLayout(PATop);
    top->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Befundfilter:"), PATop);
    caption->setObjectName(QStringLiteral("LBBefundfilter"));
    LBFilterText = new QLabel(PATop);
    LBFilterText->setObjectName(QStringLiteral("LBFilterText"));
    LBFilterText->setStyleSheet(QStringLiteral("font-weight: bold"));
    CBSpezialfilter = new QCheckBox(QStringLiteral("Spezialfilter"), PATop);
    CBSpezialfilter->setObjectName(QStringLiteral("CBSpezialfilter"));
    CBSpezialfilter->setToolTip(
        QStringLiteral("Zur Filterung Text in Befundanzeige anklicken.\n(alternativ: Strg-Taste gedrückt "
                       "halten und Text in Befundanzeige anklicken)"));
    EDFilter = new QLineEdit(PATop);
    EDFilter->setObjectName(QStringLiteral("EDFilter"));
    EDFilter->setToolTip(QStringLiteral("Zur Filterung hier Text eingeben"));
    EDFilter->setClearButtonEnabled(true);
    top->addWidget(caption);
    top->addWidget(LBFilterText, 1);
    top->addWidget(CBSpezialfilter);
    top->addWidget(EDFilter, 1);
    layout->addWidget(PATop);

    LBBefundtypen = new QListWidget(PAFilter);
    LBBefundtypen->setObjectName(QStringLiteral("LBBefundtypen"));
    LBBefundtypen->setFlow(QListView::TopToBottom);
    LBBefundtypen->setWrapping(true);
    LBBefundtypen->setResizeMode(QListView::Adjust);
    layout->addWidget(LBBefundtypen, 1);

    // Check states set by the code also raise itemChanged; m_filling keeps those from being
    // handled as clicks.
    connect(LBBefundtypen, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (!m_filling) LBBefundtypenClickCheck(item);
    });
    // The signal is clicked, not toggled, so setChecked in RefreshKinds and SetSpecialFilter does
    // not run the handler.
    connect(CBSpezialfilter, &QCheckBox::clicked, this, [this] { CBSpezialfilterClick(); });
    connect(EDFilter, &QLineEdit::textChanged, this, [this] { EDFilterChange(); });

    m_source = new TZPMessageSource(this, ProgramMessageHandler());
    m_source->setObjectName(QStringLiteral("ZPSource"));
    m_source->SetOnMessage(this, &TFRBefundfilter::ZPSourceMessage);

    // The " Alle" entry exists from the start and is never demoted to a Known state, so later code
    // can look it up without a check.
    m_kinds.insert(sortKey(Alle), {Alle, PresentChecked});
    fillList();
    // Matches the initial mode 1, in which the filter area is hidden.
    setFixedHeight(0);
}

TFRBefundfilter::~TFRBefundfilter() = default;

void TFRBefundfilter::FreeNotification(QObject* Component)
{
    // the module detaches itself when this frame goes (it watches GetComponent)
    Q_UNUSED(Component);
}

// Apply runs in every mode, also when the mode stays the same, so the owner is told exactly once
// per call.
void TFRBefundfilter::SetMode(int Mode)
{
    m_mode = Mode;
    setFixedHeight(m_mode == 6 ? m_filterHeight : 0);
    Apply();
}

// Outside mode 6 the height is just stored and takes effect at the next switch to that mode. The
// accepted rows do not depend on it, so no Apply follows.
void TFRBefundfilter::SetFilterHeight(int Height)
{
    m_filterHeight = Height;
    if (m_mode == 6) setFixedHeight(m_filterHeight);
}

void TFRBefundfilter::Apply()
{
    QString text;
    for (int i = 0; i < LBBefundtypen->count(); ++i) {
        QListWidgetItem* item = LBBefundtypen->item(i);
        if (item->text() == Alle || item->checkState() != Qt::Checked) continue;
        // Each kind carries its own pair of semicolons, as in ";Befund;;FOTO;", so that the search
        // in FilterRecord matches whole kinds and not parts of longer names.
        text += u';' + item->text() + u';';
    }
    m_checkedKinds = text;
    if (OnFilterChanged) OnFilterChanged();
}

QList<QPair<QString, int>> TFRBefundfilter::Kinds() const
{
    QList<QPair<QString, int>> out;
    for (const auto& entry : m_kinds)
        out << entry;
    return out;
}

// Shows " Alle" and the kinds present in the current rows; kinds that are merely known stay in
// m_kinds unseen. m_filling is held meanwhile, or building an unchecked item would count as a
// click and uncheck " Alle".
void TFRBefundfilter::fillList()
{
    m_filling = true;
    LBBefundtypen->clear();
    for (const auto& [kind, state] : std::as_const(m_kinds)) {
        if (kind != Alle && state < PresentUnchecked) continue;
        auto* item = new QListWidgetItem(kind, LBBefundtypen);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(state == PresentUnchecked || (kind == Alle && !checkedState(state))
                                ? Qt::Unchecked
                                : Qt::Checked);
    }
    m_filling = false;
}

void TFRBefundfilter::RefreshKinds(data::DataSet& DataSet)
{
    // the text filter and the special filter belong to the rows of the previous property
    const QSignalBlocker blockEdit(EDFilter);
    EDFilter->clear();
    CBSpezialfilter->setChecked(false);
    m_specialField.clear();
    m_specialValue.clear();
    LBFilterText->clear();

    // Every kind first drops from Present to Known with its check kept; the pass over the rows
    // then lifts those it finds. A kind unchecked earlier goes 2, 0 and, once it turns up again,
    // back to 2.
    for (auto it = m_kinds.begin(); it != m_kinds.end(); ++it) {
        if (it->first == Alle) continue;
        if (it->second == PresentUnchecked) it->second = KnownUnchecked;
        if (it->second == PresentChecked) it->second = KnownChecked;
    }
    // Reads past the current filter, since otherwise kinds that are filtered out would vanish from
    // the list and could not be checked again. A new kind starts checked even if " Alle" is not;
    // further rows of a kind already lifted change nothing.
    ForEachUnfilteredRecord(DataSet, [&] {
        const QString kind = NamedText(DataSet, "ART").trimmed();
        if (kind.isEmpty()) return;
        auto it = m_kinds.find(sortKey(kind));
        if (it == m_kinds.end())
            m_kinds.insert(sortKey(kind), {kind, PresentChecked});
        else if (it->second == KnownUnchecked)
            it->second = PresentUnchecked;
        else if (it->second == KnownChecked)
            it->second = PresentChecked;
    });
    fillList();
    Apply();
}

// The changed check state raises itemChanged, which leads to LBBefundtypenClickCheck and Apply. A
// kind not in the list is ignored.
void TFRBefundfilter::SetKindChecked(const QString& Kind, bool Checked)
{
    const auto found = LBBefundtypen->findItems(Kind, Qt::MatchExactly);
    if (found.isEmpty()) return;
    found.first()->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

// Brings m_kinds and the other check boxes in line with the clicked one, under m_filling so that
// these changes do not re-enter, and applies once at the end.
void TFRBefundfilter::LBBefundtypenClickCheck(QListWidgetItem* Item)
{
    if (!Item) return;
    const bool checked = Item->checkState() == Qt::Checked;
    m_filling = true;
    if (Item->text() == Alle) {
        for (auto it = m_kinds.begin(); it != m_kinds.end(); ++it) {
            if (it->first == Alle)
                it->second = checked ? PresentChecked : PresentUnchecked;
            else if (it->second >= PresentUnchecked)
                it->second = checked ? PresentChecked : PresentUnchecked;
        }
        for (int i = 0; i < LBBefundtypen->count(); ++i)
            LBBefundtypen->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    } else {
        auto it = m_kinds.find(sortKey(Item->text()));
        if (it != m_kinds.end()) it->second = checked ? PresentChecked : PresentUnchecked;
        // Unchecking one kind also unchecks " Alle", but checking the last open kind does not
        // check it again.
        if (!checked) {
            m_kinds[sortKey(Alle)].second = PresentUnchecked;
            const auto alle = LBBefundtypen->findItems(Alle, Qt::MatchExactly);
            if (!alle.isEmpty()) alle.first()->setCheckState(Qt::Unchecked);
        }
    }
    m_filling = false;
    Apply();
}

// Field is a column name or one of the derived names MONAT and JAHR; Value must have the form
// passesSpecial compares with, such as "03.2021" for a month.
void TFRBefundfilter::SetSpecialFilter(const QString& Field, const QString& Value)
{
    m_specialField = Field;
    m_specialValue = Value;
    LBFilterText->setText(Value);
    CBSpezialfilter->setChecked(true);
    Apply();
}

void TFRBefundfilter::CBSpezialfilterClick()
{
    // Checking the box alone filters nothing; a field and value arrive through SetSpecialFilter.
    if (CBSpezialfilter->isChecked()) return;
    m_specialField.clear();
    m_specialValue.clear();
    LBFilterText->clear();
    Apply();
}

void TFRBefundfilter::EDFilterChange()
{
    Apply();
}

bool TFRBefundfilter::IsActive() const
{
    return m_mode != 1;
}

bool TFRBefundfilter::passesSpecial(data::DataSet& DataSet) const
{
    if (m_specialField.isEmpty()) return true;
    try {
        // MONAT and JAHR are worked out from DATUM: 5 March 2021 gives "03.2021" and "2021". A row
        // without a valid date fails both.
        if (m_specialField == QLatin1String("MONAT")) {
            const QDateTime datum = NamedValue(DataSet, "DATUM").toDateTime();
            return datum.isValid() && datum.toString(QStringLiteral("MM.yyyy")) == m_specialValue;
        }
        if (m_specialField == QLatin1String("JAHR")) {
            const QDateTime datum = NamedValue(DataSet, "DATUM").toDateTime();
            return datum.isValid() && QString::number(datum.date().year()) == m_specialValue;
        }
        data::Field* field = DataSet.FindField(m_specialField);
        // a column the set does not have cannot be compared: the row stays
        if (!field) return true;
        return field->AsString() == m_specialValue;
    } catch (...) {
        // A value that cannot be read does not hide its row.
        return true;
    }
}

// Modes without a case here, such as 1, keep the initial Accept of true. The kind is trimmed just
// as in RefreshKinds, so both sides compare alike.
void TFRBefundfilter::FilterRecord(data::DataSet& DataSet, bool& Accept)
{
    Accept = true;
    const QString art = NamedText(DataSet, "ART").trimmed();
    switch (m_mode) {
    case 2:
        Accept = art == QLatin1String("FOTO");
        return;
    case 3:
        Accept = art != QLatin1String("FOTO");
        return;
    case 4: {
        const TAnlTreeData& tree = CurrentAnlTreeData();
        // With a party selected, rows are matched by PARTEIID and not by what they refer to.
        if (tree.Ebene == 1) {
            const QVariant partei = NamedValue(DataSet, "PARTEIID");
            Accept = !partei.isNull() && partei.toInt() == tree.ID;
            return;
        }
        const QVariant ref = NamedValue(DataSet, "REFERENZID");
        if (ref.isNull()) {
            Accept = false;
            return;
        }
        const int id = ref.toInt();
        // Accepts a reference to the selection or to a record above it: with appliance 501 on flue
        // 401 of party 301 in property 100, those four keys pass and 999 does not.
        Accept = id == tree.ID || (!tree.ParteiID.isNull() && id == tree.ParteiID.toInt()) ||
                 ExplorerIDsAbove(tree).contains(id);
        return;
    }
    // Narrower than mode 4: the row must refer to the selected record itself.
    case 5: {
        const QVariant ref = NamedValue(DataSet, "REFERENZID");
        Accept = !ref.isNull() && ref.toInt() == CurrentAnlTreeData().ID;
        return;
    }
    case 6: {
        // Kind, name text and special filter must all agree. The kinds come from the string Apply
        // built, while the text is read live from the edit field.
        Accept = m_checkedKinds.contains(u';' + art + u';');
        if (!Accept) return;
        const QString text = EDFilter->text().toLower();
        if (!text.isEmpty() && !NamedText(DataSet, "NAME").toLower().contains(text)) {
            Accept = false;
            return;
        }
        Accept = passesSpecial(DataSet);
        return;
    }
    default:
        return;
    }
}

void TFRBefundfilter::ZPSourceMessage(TZPMessage& Mess)
{
    // Only modes 4 and 5 depend on the explorer's selection, so in the others a new selection
    // needs no refiltering.
    if (Mess.Msg == MSG_ANLAGE_SELECT && (m_mode == 4 || m_mode == 5)) Apply();
}
