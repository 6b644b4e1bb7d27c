/*
 * Builds a tree out of the records of several data sets, one TZPDBNodeLink per level, and carries
 * selection, text edits, inserts, deletes and drops back to those data sets. Junctions pair master
 * fields with detail fields; the links turn them into rules with level numbers, and a record finds
 * its parent node by comparing the values the rules name. Rebuild goes from the top level down,
 * and each link reads its records into entries that the tree wraps in nodes. A link lists its
 * entries, but the node owns its entry and removes it when destroyed. Building flags and counters
 * keep the code's own cursor moves and item changes from being answered like the user's.
 */
#include "components/grids/ZPDBTreeView.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Null equals only null: two nulls match, null and 0 do not. The nulls are settled first so that
// the comparison below sees real values only.
bool SameValue(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn) return an && bn;
    return a == b;
}

// Sets a flag for the life of the scope and restores the former value, also when an error leaves.
class FlagScope
{
public:
    // Keeping the old value matters for nested scopes: an inner scope puts back true, so the flag
    // stays set until the outermost scope ends.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// Shows the wait cursor for the life of the scope. Without a QApplication no cursor is set, and
// m_set makes the destructor restore only what this scope pushed.
class CursorScope
{
public:
    CursorScope()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor), m_set = true;
    }
    ~CursorScope()
    {
        if (m_set) QApplication::restoreOverrideCursor();
    }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

private:
    bool m_set = false;
};

// Brings key values into the form Locate is called with: a single value goes bare, several go as a
// list in the order of the field names. {7} becomes 7, while {7, "A"} stays a list.
QVariant ValuesFor(const QVariantList& values)
{
    return values.size() == 1 ? values.first() : QVariant(values);
}

} // namespace

// ---- TRulesStringList ----

QString TRulesStringList::MakeRule(int masterLevel, const QString& masterField, int detailLevel,
                                   const QString& detailField)
{
    // Level 0 with field ID and level 1 with field PARENT_ID give "0_ID=1_PARENT_ID"; Parse reads
    // the same form back.
    return QString::number(masterLevel) + u'_' + masterField + u'=' + QString::number(detailLevel) + u'_' +
           detailField;
}

// Splits at the first "=" and each side at its first "_", so field names may contain underscores:
// "0_ID=1_PARENT_ID" yields 0, ID, 1 and PARENT_ID. A side without "_" has an empty field name.
TRulesStringList::Rule TRulesStringList::Parse(const QString& line)
{
    Rule r;
    const qsizetype eq = line.indexOf(u'=');
    const QString left = eq < 0 ? line : line.left(eq);
    const QString right = eq < 0 ? QString() : line.mid(eq + 1);
    auto side = [](const QString& text, int& level, QString& field) {
        const qsizetype us = text.indexOf(u'_');
        bool ok = false;
        level = (us < 0 ? text : text.left(us)).toInt(&ok);
        // A failed toInt leaves 0, which would pass for the top level, so an unreadable number
        // becomes -1.
        if (!ok) level = -1;
        field = us < 0 ? QString() : text.mid(us + 1);
    };
    side(left, r.MasterLevel, r.MasterField);
    side(right, r.DetailLevel, r.DetailField);
    return r;
}

// ---- TZPNodeData ----

TZPNodeData::TZPNodeData(TZPDBNodeLink* link, int level) : Level(level), Link(link)
{
    // The "*" pair stands in until the first real value replaces it, so the list is not empty even
    // before a record is read.
    Values.append({QStringLiteral("*"), QVariant()});
}

void TZPNodeData::SetValue(const QString& name, const QVariant& value)
{
    if (Values.size() == 1 && Values.first().first == QLatin1String("*")) {
        Values.first() = {name, value};
        return;
    }
    // Names are compared without case and kept once: a field named by several rules stays at its
    // first position and takes the latest value.
    for (auto& pair : Values) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) {
            pair.second = value;
            return;
        }
    }
    Values.append({name, value});
}

// An unknown name gives an invalid variant, which SameValue treats as null.
QVariant TZPNodeData::ValueOf(const QString& name) const
{
    for (const auto& pair : Values)
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0) return pair.second;
    return {};
}

// Level must be set before the call, because it decides which rules apply. Fields are taken in a
// fixed order, master side, detail side, then display field, and SameAs relies on that order.
// Without a link only the "*" pair remains and the entry counts as empty.
void TZPNodeData::ReadFromRecord(data::DataSet& dataSet)
{
    DataSet = &dataSet;
    Values.clear();
    Values.append({QStringLiteral("*"), QVariant()});
    bool allNull = true;
    auto take = [&](const QString& name) {
        data::Field* f = dataSet.FindField(name);
        // A field the data set lacks and a field that is null both end up as an invalid variant.
        const QVariant v = f && !f->IsNull() ? f->Value() : QVariant();
        if (!v.isNull()) allNull = false;
        SetValue(name, v);
    };
    if (Link) {
        for (int i = 0; i < Link->Rules().size(); ++i) {
            const auto r = Link->Rules().RuleAt(i);
            if (r.MasterLevel == Level) take(r.MasterField);
        }
        for (int i = 0; i < Link->Rules().size(); ++i) {
            const auto r = Link->Rules().RuleAt(i);
            if (r.DetailLevel == Level) take(r.DetailField);
        }
        const QString display = Link->DataField();
        data::Field* f = dataSet.FindField(display);
        Text = f ? f->AsString() : QString();
        if (f && !f->IsNull()) allNull = false;
        // The display field comes last; if a rule has already named it, its text replaces the
        // value stored there.
        SetValue(display, Text);
    }
    // An entry whose rule fields and display field are all null is marked empty, and
    // AddCurrentNode makes no node for it.
    Empty = allNull;
}

// Two entries are the same record when level, field names and values agree position by position;
// the node and the Text member play no part.
bool TZPNodeData::SameAs(const TZPNodeData& other) const
{
    if (Level != other.Level || Values.size() != other.Values.size()) return false;
    for (qsizetype i = 0; i < Values.size(); ++i) {
        if (Values[i].first.compare(other.Values[i].first, Qt::CaseInsensitive) != 0) return false;
        if (!SameValue(Values[i].second, other.Values[i].second)) return false;
    }
    return true;
}

// Every rule between the two levels must match, and there must be at least one, since otherwise
// any two entries would count as joined. With the rule "0_ID=1_PARENT_ID", an entry with ID 5 is
// the parent of a level 1 entry with PARENT_ID 5. A null on both sides matches too.
bool TZPNodeData::IsParentOf(const TZPNodeData& child) const
{
    if (!Link || Level >= child.Level) return false;
    bool joined = false;
    for (int i = 0; i < Link->Rules().size(); ++i) {
        const auto r = Link->Rules().RuleAt(i);
        if (r.MasterLevel != Level || r.DetailLevel != child.Level) continue;
        joined = true;
        if (!SameValue(ValueOf(r.MasterField), child.ValueOf(r.DetailField))) return false;
    }
    return joined;
}

// Gives the names in the same order as FieldValues gives the values; LocateNode passes the two
// together.
QString TZPNodeData::FieldNames() const
{
    QStringList names;
    for (const auto& pair : Values)
        names << pair.first;
    return names.join(u';');
}

QVariant TZPNodeData::FieldValues() const
{
    QVariantList values;
    for (const auto& pair : Values)
        values << pair.second;
    return ValuesFor(values);
}

// Translates this entry's master values into the detail fields a child needs: with the rule
// "0_ID=1_PARENT_ID" and ID 5, level 1 gets PARENT_ID = 5. Inserting under a node and dropping on
// one both use it.
QList<QPair<QString, QVariant>> TZPNodeData::DetailValuesFor(int detailLevel) const
{
    QList<QPair<QString, QVariant>> result;
    if (!Link) return result;
    for (int i = 0; i < Link->Rules().size(); ++i) {
        const auto r = Link->Rules().RuleAt(i);
        if (r.MasterLevel == Level && r.DetailLevel == detailLevel)
            result.append({r.DetailField, ValueOf(r.MasterField)});
    }
    return result;
}

// ---- TZPTreeNode ----

TZPTreeNode::TZPTreeNode(TZPNodeData* nodeData) : Level(nodeData->Level), Data(nodeData)
{
    // The back pointer marks the entry as shown in the tree; FindParentNode passes over entries
    // without one.
    Data->Node = this;
    setText(0, Data->Text);
}

TZPTreeNode::~TZPTreeNode()
{
    // Children first, so that their data leaves their levels while this node still exists.
    qDeleteAll(takeChildren());
    // The entry leaves its link's list before it is deleted, or the list would keep a dangling
    // pointer. Link is null when the link went first.
    if (Data) {
        if (Data->Link) Data->Link->RemoveEntry(Data);
        delete Data;
    }
}

// ---- TZPTreeDataLink ----

void TZPTreeDataLink::RecordChanged(data::Field* field)
{
    // Notes that the record behind the current entry changed during an edit. DataChange uses this
    // later to move the existing node instead of adding a second one.
    if (m_link->m_editing && m_link->m_currentIndex >= 0) m_link->m_editedRecordChanged = true;
    FieldDataLink::RecordChanged(field);
}

void TZPTreeDataLink::EditingChanged()
{
    m_link->EditingChange();
    FieldDataLink::EditingChanged();
}

// ---- TZPDBNodeLink ----

TZPDBNodeLink::TZPDBNodeLink(QObject* parent) : QObject(parent), m_dataLink(this), m_working(this, -1)
{
    m_dataLink.OnDataChange = [this] { DataChange(); };
    m_dataLink.OnActiveChange = [this] { ActiveChange(); };
}

TZPDBNodeLink::~TZPDBNodeLink()
{
    for (const auto& j : m_junctions)
        if (j) j->Detach(this);
    // Leaving the tree deletes the nodes of this level, and their destructors take the entries out
    // of m_entries.
    SetTreeView(nullptr);
    // Entries still listed lose their back pointer, so that a node destroyed later does not call
    // RemoveEntry on a link that is gone.
    for (TZPNodeData* e : std::as_const(m_entries))
        e->Link = nullptr;
}

void TZPDBNodeLink::SetDataSource(data::DataSource* source)
{
    if (source == m_dataLink.DataSource()) return;
    m_dataLink.SetDataSource(source);
    if (source)
        connect(source, &QObject::destroyed, this, [this, source] {
            // The connection to an earlier source stays in place, so the link is cleared only if
            // the dying source is still the one in use.
            if (m_dataLink.DataSource() == source) m_dataLink.SetDataSource(nullptr);
        });
    Rebuild();
}

void TZPDBNodeLink::SetDataField(const QString& name)
{
    m_dataLink.SetFieldName(name);
    Rebuild();
}

void TZPDBNodeLink::SetImageIndex(int index)
{
    if (index == m_imageIndex) return;
    // Icons are given to nodes as they are made, so a new index shows only after a rebuild;
    // SetSelectedIndex rebuilds for the same reason.
    m_imageIndex = index;
    Rebuild();
}

void TZPDBNodeLink::SetSelectedIndex(int index)
{
    if (index == m_selectedIndex) return;
    m_selectedIndex = index;
    Rebuild();
}

void TZPDBNodeLink::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    if (!m_tree) return;
    if (enabled)
        m_tree->Rebuild(NodeIndex());
    else {
        // Deleting from this level also removes the deeper nodes, so these levels are built again.
        // Their records then hang under another junction's master or, when none is found, at the
        // top.
        m_tree->DeleteLevelNodes(NodeIndex());
        m_tree->Rebuild(NodeIndex() + 1);
    }
}

void TZPDBNodeLink::SetTreeView(TZPDBTreeView* tree)
{
    if (tree == m_tree) return;
    if (m_tree) m_tree->Unregister(this);
    m_tree = tree;
    if (tree) {
        // Registering comes before the rules, because the link has no level number until it stands
        // in the tree's list.
        tree->Register(this);
        RebuildRules();
    }
}

// The level is the link's position in the tree's list, looked up at each call, and -1 without a
// tree. It shifts when links are moved or removed, which is why the rules are rebuilt then.
int TZPDBNodeLink::NodeIndex() const
{
    return m_tree ? int(m_tree->m_levels.indexOf(const_cast<TZPDBNodeLink*>(this))) : -1;
}

void TZPDBNodeLink::SetNodeIndex(int index)
{
    if (m_tree) m_tree->Move(this, index);
}

// Writes the rules of all junctions anew with the current level numbers, then has the link at each
// other end do the same. The guard ends the mutual calls: A calls B, B calls A, and A returns at
// once.
void TZPDBNodeLink::RebuildRules()
{
    if (m_rulesGuard) return;
    FlagScope guard(m_rulesGuard);
    m_rules.clear();
    QList<TZPDBNodeLink*> others;
    for (const auto& j : std::as_const(m_junctions)) {
        if (!j || !j->m_master || !j->m_detail) continue;
        const QStringList mf = TZPDBNodeJunction::SplitFields(j->m_masterFields);
        const QStringList df = TZPDBNodeJunction::SplitFields(j->m_detailFields);
        const int ml = j->m_master->NodeIndex(), dl = j->m_detail->NodeIndex();
        // Fields are paired by position up to the shorter list: "A;B" against "X" gives a rule for
        // A and X only. The two field lists can therefore be set one after the other.
        for (qsizetype i = 0; i < std::min(mf.size(), df.size()); ++i)
            m_rules.append(TRulesStringList::MakeRule(ml, mf[i], dl, df[i]));
        TZPDBNodeLink* other = j->m_master == this ? j->m_detail.data() : j->m_master.data();
        if (other != this && !others.contains(other)) others << other;
    }
    for (TZPDBNodeLink* o : others)
        o->RebuildRules();
}

void TZPDBNodeLink::Rebuild()
{
    if (m_tree) m_tree->Rebuild(NodeIndex());
}

// Called as a node dies. The current index follows its entry: with 5 current, removing 2 makes it
// 4, and removing 5 makes it -1.
void TZPDBNodeLink::RemoveEntry(TZPNodeData* entry)
{
    const qsizetype i = m_entries.indexOf(entry);
    if (i < 0) return;
    m_entries.removeAt(i);
    if (m_currentIndex == i)
        m_currentIndex = -1;
    else if (m_currentIndex > i)
        --m_currentIndex;
    // This position is only where the next parent search starts, so falling back to 0 costs time
    // but changes no match.
    if (m_lastParentPos >= m_entries.size()) m_lastParentPos = 0;
}

// The current entry is tried first: it is the likeliest match, and it wins when several entries
// hold equal values. The rest is a linear search; -1 means not found.
int TZPDBNodeLink::FindEntry(const TZPNodeData& nodeData) const
{
    if (m_currentIndex >= 0 && m_currentIndex < m_entries.size() &&
        m_entries[m_currentIndex]->SameAs(nodeData))
        return m_currentIndex;
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->SameAs(nodeData)) return int(i);
    return -1;
}

// Makes a node for each record of the data set that is not empty. When building is not possible,
// for instance with the data set closed, the nodes of this level and of the deeper ones are
// removed instead.
void TZPDBNodeLink::BuildNodes()
{
    const int level = NodeIndex();
    data::DataSet* ds = m_dataLink.DataSet();
    const bool build = m_enabled && m_tree && m_tree->MayBuild() && m_dataLink.Active() && ds;
    if (!build) {
        if (m_tree) m_tree->DeleteLevelNodes(level);
        return;
    }
    if (m_tree->OnStartBuildNodes) m_tree->OnStartBuildNodes(level);
    ++m_tree->m_building;
    m_tree->setUpdatesEnabled(false);
    // The walk below moves the data set's cursor, so the place is kept and the controls are
    // disabled; m_building makes DataChange ignore the moves.
    const data::Bookmark mark = ds->GetBookmark();
    ds->DisableControls();
    m_building = true;
    CursorScope cursor;
    // The order counts: controls are enabled while m_building still holds, so DataChange ignores a
    // notification sent then. The return to the bookmark comes after the flag is cleared, so that
    // DataChange can make that record's entry the current one.
    auto finish = [&] {
        ds->EnableControls();
        m_building = false;
        if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
        if (m_tree->OnFinishBuildNodes) m_tree->OnFinishBuildNodes(level);
        m_tree->setUpdatesEnabled(true);
        --m_tree->m_building;
    };
    try {
        m_tree->DeleteLevelNodes(level);
        m_working.Level = level;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            m_working.ReadFromRecord(*ds);
            AddCurrentNode();
        }
    } catch (...) {
        // The cleanup must run on an error too, or the data set's controls would stay disabled and
        // the tree would stop repainting.
        finish();
        throw;
    }
    finish();
}

void TZPDBNodeLink::ApplyImages(TZPTreeNode* node, data::DataSet& dataSet)
{
    // The link's own indexes are the defaults, and the handler may change them for each record.
    // The node starts with the normal image; SelectionChange swaps in the selected one.
    int selected = m_selectedIndex, image = m_imageIndex;
    if (OnGetImageIndex) OnGetImageIndex(this, &dataSet, selected, image);
    node->ImageIndex = image;
    node->SelectedIndex = selected;
    if (m_tree && image >= 0 && image < m_tree->Images.size()) node->setIcon(0, m_tree->Images[image]);
}

void TZPDBNodeLink::AddCurrentNode()
{
    if (!m_enabled || !m_tree || !m_tree->isEnabled() || m_working.Empty || !m_dataLink.DataSet()) return;
    auto* entry = new TZPNodeData(m_working);
    // The copy brings along the Node pointer of m_working. Until the tree has made the node, this
    // entry must not look like one that is shown.
    entry->Node = nullptr;
    m_entries.append(entry);
    m_currentIndex = int(m_entries.size() - 1);
    // Looking for the parent may locate and add master records, so the current index is taken
    // again from the entry afterwards.
    QTreeWidgetItem* parent = FindParentNode();
    // The entry is current, so the node takes it over as its data.
    m_currentIndex = int(m_entries.indexOf(entry));
    if (TZPTreeNode* node = m_tree->AddNode(this, parent, *entry)) ApplyImages(node, *m_dataLink.DataSet());
}

// Finds the parent of the record in m_working in two steps: first among the master entries already
// shown, then by locating the master record in its data set and adding its node. A null result
// puts the record at the top of the tree.
QTreeWidgetItem* TZPDBNodeLink::FindParentNode()
{
    const int level = NodeIndex();
    for (const auto& j : std::as_const(m_junctions)) {
        if (!j || j->m_detail != this || !j->m_master) continue;
        TZPDBNodeLink* master = j->m_master;
        const qsizetype n = master->m_entries.size();
        for (qsizetype k = 0; k < n; ++k) {
            // The search runs in a ring from the last parent found, because neighbouring detail
            // records often share a master. With 5 entries and a last position of 3 the order is
            // 3, 4, 0, 1, 2.
            const qsizetype pos = (master->m_lastParentPos + k) % n;
            TZPNodeData* candidate = master->m_entries[pos];
            if (candidate->Node && candidate->IsParentOf(m_working)) {
                master->m_lastParentPos = int(pos);
                return candidate->Node;
            }
        }
    }
    if (level <= 0) return nullptr;
    for (const auto& j : std::as_const(m_junctions)) {
        if (!j || j->m_detail != this || !j->m_master) continue;
        TZPDBNodeLink* master = j->m_master;
        const QStringList mf = TZPDBNodeJunction::SplitFields(j->m_masterFields);
        const QStringList df = TZPDBNodeJunction::SplitFields(j->m_detailFields);
        const qsizetype count = std::min(mf.size(), df.size());
        if (count == 0 || !master->m_dataLink.Active()) continue;
        QVariantList values;
        for (qsizetype i = 0; i < count; ++i)
            values << m_working.ValueOf(df[i]);
        data::DataSet* mds = master->m_dataLink.DataSet();
        // Locate moves the master's cursor, and the flag keeps the master's DataChange from
        // answering. The master data set stays on the located record afterwards.
        FlagScope building(master->m_building);
        if (!mds->Locate(mf.mid(0, count).join(u';'), ValuesFor(values))) continue;
        TZPNodeData found(master, master->NodeIndex());
        found.ReadFromRecord(*mds);
        const int at = master->FindEntry(found);
        if (at >= 0 && master->m_entries[at]->Node) return master->m_entries[at]->Node;
        // The master adds its own node through the same route, so missing ancestors are created
        // upwards, level by level, before this record gets its node.
        master->m_working = found;
        master->AddCurrentNode();
        const int added = master->m_currentIndex;
        if (added >= 0 && master->m_entries[added]->Node) return master->m_entries[added]->Node;
    }
    return nullptr;
}

// Brings the tree in line with the data set's current record. During an edit the current entry is
// overwritten in place; otherwise a known record becomes current, an edited one has its node
// moved, and an unknown one gets a new node.
void TZPDBNodeLink::DataChange()
{
    if (m_building || !m_enabled || !m_dataLink.Field() || !m_tree) return;
    data::DataSet* ds = m_dataLink.DataSet();
    if (!ds) return;
    // A change of the tree's own field rebuilds the whole tree through the tree's link.
    if (m_tree->OwnValueChanged()) return;
    {
        FlagScope building(m_building);
        m_working.Level = NodeIndex();
        m_working.ReadFromRecord(*ds);
        const bool editing =
            ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert;
        if (editing) {
            // During an insert there is no current entry, because EditingChange cleared the index;
            // the node appears once the record has left the insert state.
            if (m_currentIndex >= 0 && m_currentIndex < m_entries.size()) {
                TZPNodeData* entry = m_entries[m_currentIndex];
                QTreeWidgetItem* node = entry->Node;
                *entry = m_working;
                // The assignment also copied the Node pointer of m_working, so the entry's own
                // node is put back.
                entry->Node = node;
                // The entry must hold the new text before the node shows it: NodeTextEdited then
                // finds both equal and writes nothing back to the record.
                if (node) node->setText(0, entry->Text);
            }
        } else {
            const int at = FindEntry(m_working);
            if (at >= 0) {
                m_currentIndex = at;
            } else if (m_editedRecordChanged && m_currentIndex >= 0 && m_currentIndex < m_entries.size()) {
                // No entry matches, but the current one was edited, so this is the same record
                // with new values. Its node is kept, with its children, and moved under the parent
                // the new values lead to.
                m_editedRecordChanged = false;
                TZPNodeData* entry = m_entries[m_currentIndex];
                QTreeWidgetItem* node = entry->Node;
                QTreeWidgetItem* parent = FindParentNode();
                if (node) {
                    // Taking the node out of the tree makes another item current, so the selection
                    // is noted here and restored after the move.
                    const bool wasCurrent = m_tree->currentItem() == node;
                    ++m_tree->m_building;
                    if (node->parent())
                        node->parent()->takeChild(node->parent()->indexOfChild(node));
                    else
                        m_tree->takeTopLevelItem(m_tree->indexOfTopLevelItem(node));
                    if (parent)
                        parent->insertChild(0, node);
                    else
                        m_tree->insertTopLevelItem(0, node);
                    --m_tree->m_building;
                    if (wasCurrent) m_tree->SetSelected(node);
                }
                *entry = m_working;
                entry->Node = node;
                if (node) node->setText(0, entry->Text);
            } else {
                AddCurrentNode();
            }
        }
    }
    if (m_tree->AutoSelect && !m_tree->Building() && m_currentIndex >= 0 && m_currentIndex < m_entries.size())
        m_tree->SetSelected(m_entries[m_currentIndex]->Node);
}

// Each new edit starts without the changed mark. An insert clears the current index, because
// otherwise the values typed for the new record would overwrite the entry of the record left
// behind.
void TZPDBNodeLink::EditingChange()
{
    m_editing = m_dataLink.Editing();
    if (m_editing) m_editedRecordChanged = false;
    data::DataSet* ds = m_dataLink.DataSet();
    if (ds && ds->State() == data::DataSetState::Insert) m_currentIndex = -1;
}

// Opening builds this level and the deeper ones; closing removes the nodes of all of them.
void TZPDBNodeLink::ActiveChange()
{
    if (!m_tree) return;
    if (m_dataLink.Active()) {
        if (m_enabled) m_tree->Rebuild(NodeIndex());
    } else {
        m_tree->DeleteLevelNodes(NodeIndex());
    }
}

// Searches by every name and value the entry holds, not by a key alone, and moves the data set's
// cursor to the record. False when the data set is closed or has no such record.
bool TZPDBNodeLink::LocateNode(const TZPNodeData& nodeData)
{
    data::DataSet* ds = m_dataLink.DataSet();
    if (!m_dataLink.Active() || !ds) return false;
    return ds->Locate(nodeData.FieldNames(), nodeData.FieldValues());
}

// Fields the data set lacks are skipped. Both callers ask the data set for an insert or edit
// first.
void TZPDBNodeLink::WriteDetailValues(data::DataSet& dataSet, const TZPNodeData& parent)
{
    for (const auto& pair : parent.DetailValuesFor(NodeIndex()))
        if (data::Field* f = dataSet.FindField(pair.first)) f->SetValue(pair.second);
}

// Starts a new record and leaves it open for the user; nothing is posted here.
void TZPDBNodeLink::InsertRecord(QTreeWidgetItem* parentNode)
{
    data::DataSet* ds = m_dataLink.DataSet();
    if (!m_dataLink.Active() || m_dataLink.ReadOnly() || !ds) return;
    ds->Insert();
    if (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert) {
        // TextOnNew fills the display field only when it is empty, so a value already set in the
        // new record stays.
        if (data::Field* f = m_dataLink.Field(); f && f->AsString().isEmpty()) f->SetAsString(TextOnNew);
    }
    // The parent's key values go into the new record, so that it finds this node as its parent
    // later. Without a parent node there is nothing to write.
    if (auto* parent = dynamic_cast<TZPTreeNode*>(parentNode); parent && parent->Data)
        WriteDetailValues(*ds, *parent->Data);
    if (AfterInsertNode) AfterInsertNode(this, ds);
}

// Deletes the records from the leaves upwards, each through the link of its own level, so that
// detail records go before the master they refer to.
void TZPDBNodeLink::DeleteNodeWithSubtree(QTreeWidgetItem* node)
{
    auto* tn = dynamic_cast<TZPTreeNode*>(node);
    if (!tn || m_dataLink.ReadOnly()) return;
    FlagScope building(m_building);
    // The children are listed first, because each deletion below changes the node's child count
    // and indexes.
    const QList<QTreeWidgetItem*> children = [&] {
        QList<QTreeWidgetItem*> list;
        for (int i = 0; i < node->childCount(); ++i)
            list << node->child(i);
        return list;
    }();
    for (QTreeWidgetItem* child : children) {
        auto* c = dynamic_cast<TZPTreeNode*>(child);
        if (c && c->Data && c->Data->Link)
            c->Data->Link->DeleteNodeWithSubtree(child);
        else
            delete child;
    }
    // A record that cannot be located is not deleted, but its node still leaves the tree.
    if (tn->Data && LocateNode(*tn->Data)) {
        data::DataSet* ds = m_dataLink.DataSet();
        if (BeforeDeleteNode) BeforeDeleteNode(this, ds);
        ds->Delete();
    }
    delete node;
}

// ---- TZPDBNodeJunction ----

TZPDBNodeJunction::TZPDBNodeJunction(QObject* parent) : QObject(parent) {}

TZPDBNodeJunction::~TZPDBNodeJunction()
{
    TZPDBNodeLink* m = m_master;
    TZPDBNodeLink* d = m_detail;
    // Both ends are cleared before the rules are rebuilt, so that RebuildRules passes over this
    // junction while it is being destroyed.
    m_master = nullptr;
    m_detail = nullptr;
    if (m) Detach(m), m->RebuildRules();
    if (d && d != m) Detach(d), d->RebuildRules();
}

// Blanks around names and empty parts are dropped: " A; B;;" gives A and B. Positions are counted
// after that, which matters for pairing the two lists.
QStringList TZPDBNodeJunction::SplitFields(const QString& fields)
{
    QStringList result;
    for (const QString& part : fields.split(u';')) {
        const QString name = part.trimmed();
        if (!name.isEmpty()) result << name;
    }
    return result;
}

// A link serving as both master and detail is listed once, or its rules would be doubled.
void TZPDBNodeJunction::Attach(TZPDBNodeLink* link)
{
    if (link && !link->m_junctions.contains(this)) link->m_junctions.append(this);
}

void TZPDBNodeJunction::Detach(TZPDBNodeLink* link)
{
    if (link) link->m_junctions.removeAll(this);
}

void TZPDBNodeJunction::Changed()
{
    if (m_master) m_master->RebuildRules();
    if (m_detail) m_detail->RebuildRules();
}

void TZPDBNodeJunction::SetMasterNode(TZPDBNodeLink* link)
{
    if (link == m_master) return;
    TZPDBNodeLink* old = m_master;
    // The old link stays attached while it is still the detail end of this junction; SetDetailNode
    // keeps the same rule for the master end.
    if (old && old != m_detail) Detach(old);
    m_master = link;
    Attach(link);
    // The old link rebuilds after m_master has changed, so the rules of this junction drop out of
    // its list.
    if (old) old->RebuildRules();
    Changed();
}

void TZPDBNodeJunction::SetDetailNode(TZPDBNodeLink* link)
{
    if (link == m_detail) return;
    TZPDBNodeLink* old = m_detail;
    if (old && old != m_master) Detach(old);
    m_detail = link;
    Attach(link);
    if (old) old->RebuildRules();
    Changed();
}

void TZPDBNodeJunction::SetMasterFields(const QString& fields)
{
    m_masterFields = fields;
    Changed();
}

void TZPDBNodeJunction::SetDetailFields(const QString& fields)
{
    m_detailFields = fields;
    Changed();
}

// ---- TZPDBTreeView ----

TZPDBTreeView::TZPDBTreeView(QWidget* parent) : QTreeWidget(parent), m_delay(new QTimer(this))
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // No click or key opens the editor by itself; keyPressEvent starts editing with the space bar.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delay->setSingleShot(true);
    connect(m_delay, &QTimer::timeout, this, &TZPDBTreeView::DelayTimeout);
    connect(this, &QTreeWidget::currentItemChanged, this, &TZPDBTreeView::SelectionChange);
    // This signal also comes for changes the program makes, so NodeTextEdited has to tell them
    // from typed text.
    connect(this, &QTreeWidget::itemChanged, this, &TZPDBTreeView::NodeTextEdited);
    m_ownLink.OnDataChange = [this] { OwnDataChange(); };
}

TZPDBTreeView::~TZPDBTreeView()
{
    m_updateCount = 1; // nothing builds while the tree goes
    // Signals are cut before the nodes go, so that SelectionChange does not run for a tree being
    // destroyed. The links keep their tree pointer until after clear(), while the nodes remove
    // their entries.
    disconnect(this, nullptr, this, nullptr);
    clear();
    for (TZPDBNodeLink* link : std::as_const(m_levels))
        link->m_tree = nullptr;
}

void TZPDBTreeView::SetDataSource(data::DataSource* source)
{
    m_ownLink.SetDataSource(source);
}

void TZPDBTreeView::SetDataField(const QString& name)
{
    m_ownLink.SetFieldName(name);
}

void TZPDBTreeView::SetAlwaysExpand(bool on)
{
    m_alwaysExpand = on;
    if (on) expandAll();
}

TZPDBNodeLink* TZPDBTreeView::Level(int index) const
{
    return index >= 0 && index < m_levels.size() ? m_levels[index] : nullptr;
}

// The order of registration is the order of levels: the first link becomes level 0, the next level
// 1.
void TZPDBTreeView::Register(TZPDBNodeLink* link)
{
    if (!m_levels.contains(link)) m_levels.append(link);
}

void TZPDBTreeView::Unregister(TZPDBNodeLink* link)
{
    const int at = int(m_levels.indexOf(link));
    if (at < 0) return;
    // The nodes are deleted while the level numbers still fit them. After the removal the deeper
    // links move up by one, so all rules are written anew.
    DeleteLevelNodes(at);
    m_levels.removeAt(at);
    for (TZPDBNodeLink* l : std::as_const(m_levels))
        l->RebuildRules();
}

void TZPDBTreeView::Move(TZPDBNodeLink* link, int index)
{
    const int from = int(m_levels.indexOf(link));
    if (from < 0 || index < 0 || index >= m_levels.size() || from == index) return;
    m_levels.move(from, index);
    // All rules need the new level numbers before the rebuild, since parents are found through
    // them.
    for (TZPDBNodeLink* l : std::as_const(m_levels))
        l->RebuildRules();
    Rebuild(0);
}

void TZPDBTreeView::BeginUpdate()
{
    ++m_updateCount;
}

// Any number of rebuilds asked for in between come down to one full rebuild when the outermost
// level ends. A surplus call leaves the counter at 0.
void TZPDBTreeView::EndUpdate()
{
    if (m_updateCount > 0) --m_updateCount;
    if (m_updateCount == 0 && m_buildPending) {
        m_buildPending = false;
        Rebuild(0);
    }
}

void TZPDBTreeView::changeEvent(QEvent* event)
{
    // A disabled tree counts as one open BeginUpdate. Comparing with the last state keeps the
    // calls paired when an event brings no real change.
    if (event->type() == QEvent::EnabledChange && isEnabled() != m_wasEnabled) {
        m_wasEnabled = isEnabled();
        if (m_wasEnabled)
            EndUpdate();
        else
            BeginUpdate();
    }
    QTreeWidget::changeEvent(event);
}

// Builds the given level and all below it, top down, so that parents exist before their children
// are placed. When building is not allowed, the request is only noted for EndUpdate; a call during
// a running rebuild is dropped.
void TZPDBTreeView::Rebuild(int fromLevel)
{
    if (m_rebuilding) return;
    if (!MayBuild()) {
        m_buildPending = true;
        return;
    }
    {
        FlagScope rebuilding(m_rebuilding);
        for (int i = std::max(0, fromLevel); i < m_levels.size(); ++i)
            m_levels[i]->BuildNodes();
        if (m_alwaysExpand) expandAll();
    }
    // Selecting happens after the flag is cleared, because SelectionChange stops early while
    // m_rebuilding is set and would not locate the record.
    SelectAfterRebuild();
}

// Picks the node at the remembered position if its level fits, else the last node of that level
// before it, else the next one at that level or deeper, else the first node. If position 5 on
// level 1 now holds a level 0 node and position 4 a level 1 node, position 4 is chosen.
void TZPDBTreeView::SelectAfterRebuild()
{
    if (topLevelItemCount() == 0) return;
    if (RememberSelection && m_rememberedPos > 0) {
        QTreeWidgetItem* lastOfLevel = nullptr;
        QTreeWidgetItem* atPos = nullptr;
        int pos = 0;
        QTreeWidgetItemIterator it(this);
        for (; *it; ++it) {
            ++pos;
            if (NodeLevel(*it) == m_rememberedLevel) lastOfLevel = *it;
            if (pos == m_rememberedPos) {
                atPos = *it;
                break;
            }
        }
        QTreeWidgetItem* pick = nullptr;
        if (atPos && NodeLevel(atPos) == m_rememberedLevel)
            pick = atPos;
        else if (lastOfLevel)
            pick = lastOfLevel;
        else {
            // The iterator stands on the rejected node, or at the end when the tree has become
            // shorter, so it steps on only if there is a node.
            if (*it) ++it;
            for (; *it; ++it)
                if (NodeLevel(*it) >= m_rememberedLevel) {
                    pick = *it;
                    break;
                }
        }
        if (pick) {
            SetSelected(pick);
            return;
        }
    }
    SetSelected(topLevelItem(0));
}

TZPTreeNode* TZPDBTreeView::Selected() const
{
    return dynamic_cast<TZPTreeNode*>(currentItem());
}

void TZPDBTreeView::SetSelected(QTreeWidgetItem* node)
{
    setCurrentItem(node);
}

// Null and items of another class give -1, which makes DeleteLevelNodes look inside such items
// instead of deleting them.
int TZPDBTreeView::NodeLevel(const QTreeWidgetItem* node)
{
    if (auto* tn = dynamic_cast<const TZPTreeNode*>(node)) return tn->Level;
    return -1;
}

// Counts from 1 in depth-first order, collapsed branches included; 0 means not found, which
// SelectAfterRebuild takes as nothing remembered.
int TZPDBTreeView::AbsoluteIndex(const QTreeWidgetItem* node) const
{
    int pos = 0;
    for (QTreeWidgetItemIterator it(const_cast<TZPDBTreeView*>(this)); *it; ++it) {
        ++pos;
        if (*it == node) return pos;
    }
    return 0;
}

QList<QTreeWidgetItem*> TZPDBTreeView::AllNodes() const
{
    QList<QTreeWidgetItem*> list;
    for (QTreeWidgetItemIterator it(const_cast<TZPDBTreeView*>(this)); *it; ++it)
        list << *it;
    return list;
}

TZPTreeNode* TZPDBTreeView::AddNode(TZPDBNodeLink* link, QTreeWidgetItem* parent, const TZPNodeData& nodeData)
{
    if (nodeData.Empty) return nullptr;
    // The level's entry is the node's data: the node owns it from here.
    TZPNodeData* data = nullptr;
    // When nodeData is the link's current entry itself, the node takes that very object, as
    // AddCurrentNode intends. Anything else is copied and entered in the link's list, so that the
    // node owns an entry in both cases.
    if (link && link->m_currentIndex >= 0 && link->m_currentIndex < link->m_entries.size() &&
        link->m_entries[link->m_currentIndex] == &nodeData)
        data = const_cast<TZPNodeData*>(&nodeData);
    if (!data) {
        data = new TZPNodeData(nodeData);
        if (link) {
            link->m_entries.append(data);
            link->m_currentIndex = int(link->m_entries.size() - 1);
        }
    }
    TZPTreeNode* node = OnCreateNodeClass ? OnCreateNodeClass(data) : new TZPTreeNode(data);
    // The pointers are set here as well, because a node made by the handler need not have set
    // them.
    node->Data = data;
    data->Node = node;
    node->Level = link ? link->NodeIndex() : data->Level;
    node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    ++m_building;
    if (parent) {
        parent->addChild(node);
        if (m_alwaysExpand) parent->setExpanded(true);
    } else {
        addTopLevelItem(node);
    }
    --m_building;
    return node;
}

void TZPDBTreeView::DeleteLevelNodes(int fromLevel)
{
    if (fromLevel < 0) return;
    ++m_building;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* parent) {
        // Runs backwards, since deleting a child shifts those after it. Deleting a node takes its
        // whole subtree along; shallower nodes are kept but searched for deeper ones.
        for (int i = parent->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* child = parent->child(i);
            if (NodeLevel(child) >= fromLevel)
                delete child;
            else
                walk(child);
        }
    };
    walk(invisibleRootItem());
    --m_building;
}

void TZPDBTreeView::SelectionChange(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    if (auto* p = dynamic_cast<TZPTreeNode*>(previous);
        p && p->ImageIndex >= 0 && p->ImageIndex < Images.size())
        p->setIcon(0, Images[p->ImageIndex]);
    auto* node = dynamic_cast<TZPTreeNode*>(current);
    if (node && node->SelectedIndex >= 0 && node->SelectedIndex < Images.size())
        node->setIcon(0, Images[node->SelectedIndex]);
    // During a rebuild the remembered level and position stay untouched, so SelectAfterRebuild can
    // still use them after the old nodes are gone.
    if (m_rebuilding || !node) return;
    m_rememberedLevel = node->Level;
    m_rememberedPos = AbsoluteIndex(node);
    if (OnSelectionChanged && !Building()) OnSelectionChanged(this, node);
    {
        // Moving the data sets can ask for rebuilds and other selections; with the flag set, both
        // end early.
        FlagScope rebuilding(m_rebuilding);
        // Locates the record of the selected node and, with LocateAllSources, those of its
        // ancestors from the bottom up.
        for (QTreeWidgetItem* n = node; n; n = LocateAllSources ? n->parent() : nullptr) {
            auto* tn = dynamic_cast<TZPTreeNode*>(n);
            if (tn && tn->Data && tn->Data->Link) tn->Data->Link->LocateNode(*tn->Data);
        }
    }
    // A data set's answer to Locate may have selected another node, so the user's choice is
    // restored.
    if (currentItem() != node) setCurrentItem(node);
}

void TZPDBTreeView::NodeTextEdited(QTreeWidgetItem* item, int column)
{
    auto* node = dynamic_cast<TZPTreeNode*>(item);
    if (Building() || column != 0 || !node || !node->Data || !node->Data->Link) return;
    const QString text = item->text(0);
    // An empty text is not written to the record, and an unchanged one means the program set it or
    // nothing was typed.
    if (text.isEmpty() || text == node->Data->Text) return;
    TZPDBNodeLink* link = node->Data->Link;
    data::DataSet* ds = link->m_dataLink.DataSet();
    if (!ds || !link->m_dataLink.Active()) return;
    // The record must be the current one before Edit, or the text would go into another record. It
    // stays in edit state; nothing is posted here.
    if (!link->LocateNode(*node->Data)) return;
    ds->Edit();
    if (data::Field* f = link->m_dataLink.Field()) f->SetAsString(text);
}

void TZPDBTreeView::InsertAtSelection()
{
    QTreeWidgetItem* sel = currentItem();
    // The new record goes one level below the selected node: with a level 0 node selected it
    // belongs to level 1, without a selection to level 0.
    const int level = sel ? NodeLevel(sel) + 1 : 0;
    TZPDBNodeLink* link = Level(level);
    if (!link || !link->InsertEnabled) return;
    link->InsertRecord(sel);
}

void TZPDBTreeView::DeleteSelected()
{
    auto* sel = Selected();
    if (!sel || !sel->Data || !sel->Data->Link) return;
    sel->Data->Link->DeleteNodeWithSubtree(sel);
}

// A node may go only to a shallower level that a rule joins directly with its own. A level 2 node
// can thus be dropped on level 0 only if a rule leads from 0 to 2.
bool TZPDBTreeView::CanDropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const
{
    auto* d = dynamic_cast<TZPTreeNode*>(dragged);
    auto* t = dynamic_cast<TZPTreeNode*>(target);
    if (!d || !t || !d->Data || !d->Data->Link || !d->Data->Link->DragEnabled) return false;
    if (t->Level >= d->Level) return false;
    const TRulesStringList& rules = d->Data->Link->Rules();
    for (int i = 0; i < rules.size(); ++i) {
        const auto r = rules.RuleAt(i);
        if (r.MasterLevel == t->Level && r.DetailLevel == d->Level) return true;
    }
    return false;
}

// Changes only the record: it receives the key values of the target node and is posted. The item
// is moved by DataChange, not here.
void TZPDBTreeView::DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    m_dragged = nullptr;
    if (!CanDropOn(dragged, target)) return;
    auto* d = static_cast<TZPTreeNode*>(dragged);
    auto* t = static_cast<TZPTreeNode*>(target);
    TZPDBNodeLink* link = d->Data->Link;
    if (!link->m_entries.contains(d->Data) || !link->LocateNode(*d->Data)) return;
    data::DataSet* ds = link->m_dataLink.DataSet();
    ds->Edit();
    // The data set may refuse the edit, and then nothing may be written or posted.
    if (ds->State() != data::DataSetState::Edit) return;
    link->WriteDetailValues(*ds, *t->Data);
    if (link->OnMoveNode) link->OnMoveNode(dragged, target, ds);
    ds->Post();
}

void TZPDBTreeView::keyPressEvent(QKeyEvent* event)
{
    // While a text is being edited the keys belong to the editor, so Enter, Insert and Delete must
    // not act on the tree.
    if (ReadOnly || state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (QTreeWidgetItem* sel = currentItem()) sel->setExpanded(!sel->isExpanded());
        return;
    case Qt::Key_Space:
        if (QTreeWidgetItem* sel = currentItem()) editItem(sel, 0);
        return;
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // Data errors are caught here, because an exception must not leave a Qt event handler.
        try {
            if (event->key() == Qt::Key_Insert)
                InsertAtSelection();
            else
                DeleteSelected();
        } catch (const std::exception& e) {
            if (OnError)
                OnError(e);
            else
                qWarning("%s", e.what());
        }
        return;
    default:
        QTreeWidget::keyPressEvent(event);
    }
}

void TZPDBTreeView::startDrag(Qt::DropActions supportedActions)
{
    m_dragged = currentItem();
    // This call returns only when the drag is over, so m_dragged is valid for the move and drop
    // events in between.
    QTreeWidget::startDrag(supportedActions);
    m_dragged = nullptr;
}

void TZPDBTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (event->source() == this && CanDropOn(m_dragged, target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TZPDBTreeView::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    // Kept in a local variable, since DropOn clears the member first.
    QTreeWidgetItem* dragged = m_dragged;
    // The tree follows the record; the view must not move the item by itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (event->source() == this) DropOn(dragged, target);
}

void TZPDBTreeView::OwnDataChange()
{
    data::Field* f = m_ownLink.Field();
    const QVariant value = f ? f->Value() : QVariant();
    if (SameValue(value, m_ownValue)) return;
    if (DelayOnDataChange <= 0) {
        m_ownValue = value;
        Rebuild(0);
    } else {
        // Each change starts the timer again: with a delay of 300 and changes every 100
        // milliseconds, one rebuild follows 300 after the last. m_ownValue keeps the old value
        // until then, so OwnValueChanged holds the links' DataChange back.
        m_delay->start(DelayOnDataChange);
    }
}

// True while the tree's field differs from the value the tree was last built for; a tree without
// such a field never holds its links back.
bool TZPDBTreeView::OwnValueChanged() const
{
    data::Field* f = m_ownLink.Field();
    return f && !SameValue(f->Value(), m_ownValue);
}

void TZPDBTreeView::DelayTimeout()
{
    data::Field* f = m_ownLink.Field();
    const QVariant value = f ? f->Value() : QVariant();
    // The value is read afresh, so a field that has returned to its former value in the meantime
    // causes no rebuild.
    if (SameValue(value, m_ownValue)) return;
    m_ownValue = value;
    Rebuild(0);
}
