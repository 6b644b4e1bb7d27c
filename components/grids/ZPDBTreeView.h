#pragma once

#include "platform/data/DataSource.h"

#include <QIcon>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QVariant>
#include <exception>
#include <functional>

class QTimer;
class TZPDBTreeView;
class TZPDBNodeLink;
class TZPDBNodeJunction;

namespace data {
class DataSet;
}

// The relation rules of one level, one line per joined field pair: "<master level>_<master field>=
// <detail level>_<detail field>".
class TRulesStringList : public QStringList
{
public:
    struct Rule
    {
        int MasterLevel = -1;
        QString MasterField;
        int DetailLevel = -1;
        QString DetailField;
    };
    static QString MakeRule(int masterLevel, const QString& masterField, int detailLevel,
                            const QString& detailField);
    // Splits at the first "=" and each side at its first "_", so field names may hold "_" and "=".
    static Rule Parse(const QString& line);
    Rule RuleAt(int index) const { return Parse(at(index)); }
};

// The values of one record as one node shows them.
class TZPNodeData
{
public:
    TZPNodeData(TZPDBNodeLink* link, int level);

    int Level;
    TZPDBNodeLink* Link;
    QList<QPair<QString, QVariant>> Values;
    QString Text;
    bool Empty = true;
    data::DataSet* DataSet = nullptr;
    QTreeWidgetItem* Node = nullptr;

    // Reads the relation fields and the display field of the data set's current record.
    void ReadFromRecord(data::DataSet& dataSet);
    void SetValue(const QString& name, const QVariant& value);
    QVariant ValueOf(const QString& name) const;
    // The same record: same level, same pairs in the same order, equal values.
    bool SameAs(const TZPNodeData& other) const;
    bool IsParentOf(const TZPNodeData& child) const;
    // The names of all pairs joined by ";" and their values, for a locate.
    QString FieldNames() const;
    QVariant FieldValues() const;

    // The values this record hands to a record of the level below as its detail fields.
    QList<QPair<QString, QVariant>> DetailValuesFor(int detailLevel) const;
};

// A tree node that knows its level and owns its node data; freeing it takes the data out of its
// level's entries.
class TZPTreeNode : public QTreeWidgetItem
{
public:
    explicit TZPTreeNode(TZPNodeData* nodeData);
    ~TZPTreeNode() override;

    int Level;
    TZPNodeData* Data;
    int ImageIndex = -1;
    int SelectedIndex = -1;
};

// The data link of a level: a change of any field of an edited record that has a node is noted, so
// that the node moves when the record's relation fields changed.
class TZPTreeDataLink : public data::FieldDataLink
{
public:
    explicit TZPTreeDataLink(TZPDBNodeLink* link) : m_link(link) {}

protected:
    void RecordChanged(data::Field* field) override;
    void EditingChanged() override;

private:
    TZPDBNodeLink* m_link;
};

// One level of the tree: its data source, display field, images and events.
class TZPDBNodeLink : public QObject
{
    Q_OBJECT

public:
    explicit TZPDBNodeLink(QObject* parent = nullptr);
    ~TZPDBNodeLink() override;

    data::DataSource* DataSource() const { return m_dataLink.DataSource(); }
    void SetDataSource(data::DataSource* source);
    QString DataField() const { return m_dataLink.FieldName(); }
    void SetDataField(const QString& name);
    QString TextOnNew = QStringLiteral("Neu");
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TZPDBTreeView* TreeView() const { return m_tree; }
    void SetTreeView(TZPDBTreeView* tree);
    int NodeIndex() const;
    void SetNodeIndex(int index);
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int index);
    bool InsertEnabled = true;
    bool DragEnabled = true;

    std::function<void(TZPDBNodeLink* link, data::DataSet* dataSet)> AfterInsertNode;
    std::function<void(TZPDBNodeLink* link, data::DataSet* dataSet)> BeforeDeleteNode;
    std::function<void(QTreeWidgetItem* dragged, QTreeWidgetItem* target, data::DataSet* dataSet)> OnMoveNode;
    std::function<void(TZPDBNodeLink* link, data::DataSet* dataSet, int& selectedIndex, int& imageIndex)>
        OnGetImageIndex;

    // The data-link query of data-aware controls.
    data::FieldDataLink* DataLink() { return &m_dataLink; }
    const TRulesStringList& Rules() const { return m_rules; }
    const QList<TZPNodeData*>& Entries() const { return m_entries; }
    int CurrentIndex() const { return m_currentIndex; }
    bool Building() const { return m_building; }

    // Builds the nodes of this level from its data set.
    void BuildNodes();
    // Inserts a record at this level below the parent node (none: level 0 style, without values).
    void InsertRecord(QTreeWidgetItem* parentNode);
    // Deletes the node's record with those of its subtree, deepest first, then the node.
    void DeleteNodeWithSubtree(QTreeWidgetItem* node);
    // Locates the node's record in this level's data set.
    bool LocateNode(const TZPNodeData& nodeData);
    void RebuildRules();

private:
    friend class TZPDBTreeView;
    friend class TZPDBNodeJunction;
    friend class TZPTreeNode;
    friend class TZPTreeDataLink;

    void DataChange();
    void EditingChange();
    void ActiveChange();
    void AddCurrentNode();
    QTreeWidgetItem* FindParentNode();
    int FindEntry(const TZPNodeData& nodeData) const;
    void RemoveEntry(TZPNodeData* entry);
    void WriteDetailValues(data::DataSet& dataSet, const TZPNodeData& parent);
    void ApplyImages(TZPTreeNode* node, data::DataSet& dataSet);
    void Rebuild();

    TZPTreeDataLink m_dataLink;
    bool m_enabled = true;
    QPointer<TZPDBTreeView> m_tree;
    int m_imageIndex = -1;
    int m_selectedIndex = -1;
    TRulesStringList m_rules;
    QList<QPointer<TZPDBNodeJunction>> m_junctions;
    TZPNodeData m_working;
    QList<TZPNodeData*> m_entries;
    int m_currentIndex = -1;
    int m_lastParentPos = 0;
    bool m_building = false;
    bool m_editing = false;
    bool m_editedRecordChanged = false;
    bool m_rulesGuard = false;
};

// A master/detail relation between two levels by field lists ("A;B" against "C;D", by position).
class TZPDBNodeJunction : public QObject
{
    Q_OBJECT

public:
    explicit TZPDBNodeJunction(QObject* parent = nullptr);
    ~TZPDBNodeJunction() override;

    TZPDBNodeLink* MasterNode() const { return m_master; }
    void SetMasterNode(TZPDBNodeLink* link);
    TZPDBNodeLink* DetailNode() const { return m_detail; }
    void SetDetailNode(TZPDBNodeLink* link);
    QString MasterFields() const { return m_masterFields; }
    void SetMasterFields(const QString& fields);
    QString DetailFields() const { return m_detailFields; }
    void SetDetailFields(const QString& fields);

    static QStringList SplitFields(const QString& fields);

private:
    friend class TZPDBNodeLink;
    void Attach(TZPDBNodeLink* link);
    void Detach(TZPDBNodeLink* link);
    void Changed();

    QPointer<TZPDBNodeLink> m_master;
    QPointer<TZPDBNodeLink> m_detail;
    QString m_masterFields;
    QString m_detailFields;
};

// A tree whose levels come from data sets (see TZPDBNodeLink and TZPDBNodeJunction).
class TZPDBTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TZPDBTreeView(QWidget* parent = nullptr);
    ~TZPDBTreeView() override;

    data::DataSource* DataSource() const { return m_ownLink.DataSource(); }
    void SetDataSource(data::DataSource* source);
    QString DataField() const { return m_ownLink.FieldName(); }
    void SetDataField(const QString& name);
    bool LocateAllSources = true;
    bool AutoSelect = false;
    bool AlwaysExpand() const { return m_alwaysExpand; }
    void SetAlwaysExpand(bool on);
    int DelayOnDataChange = 300;
    bool RememberSelection = false;
    bool ReadOnly = false;
    // The pictures the image indexes of the levels refer to.
    QList<QIcon> Images;

    std::function<void(QObject* sender, QTreeWidgetItem* node)> OnSelectionChanged;
    std::function<void(int level)> OnStartBuildNodes;
    std::function<void(int level)> OnFinishBuildNodes;
    // Errors of the keyboard's insert and delete (a refused delete, say): they must not leave through
    // Qt's event handler, so the window gets them here; without a handler they are logged.
    std::function<void(const std::exception& error)> OnError;
    // Gives the class of the nodes; TZPTreeNode when unset.
    std::function<TZPTreeNode*(TZPNodeData* nodeData)> OnCreateNodeClass;

    const QList<TZPDBNodeLink*>& Levels() const { return m_levels; }
    TZPDBNodeLink* Level(int index) const;

    void Rebuild(int fromLevel = 0);
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const { return m_updateCount > 0; }
    bool Building() const { return m_building > 0; }

    TZPTreeNode* Selected() const;
    void SetSelected(QTreeWidgetItem* node);
    static int NodeLevel(const QTreeWidgetItem* node);
    // The node's position in the walk of all nodes from the first, counted from 1.
    int AbsoluteIndex(const QTreeWidgetItem* node) const;
    QList<QTreeWidgetItem*> AllNodes() const;

    TZPTreeNode* AddNode(TZPDBNodeLink* link, QTreeWidgetItem* parent, const TZPNodeData& nodeData);
    void DeleteLevelNodes(int fromLevel);

    // Insert key: a record at the level below the selected node (level 0 without a selection).
    void InsertAtSelection();
    void DeleteSelected();
    bool CanDropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target) const;
    void DropOn(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class TZPDBNodeLink;

    bool MayBuild() const { return m_updateCount == 0 && isEnabled(); }
    void Register(TZPDBNodeLink* link);
    void Unregister(TZPDBNodeLink* link);
    void Move(TZPDBNodeLink* link, int index);
    void SelectionChange(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void NodeTextEdited(QTreeWidgetItem* item, int column);
    void OwnDataChange();
    void DelayTimeout();
    bool OwnValueChanged() const;
    void SelectAfterRebuild();

    data::FieldDataLink m_ownLink;
    QVariant m_ownValue;
    QTimer* m_delay;
    QList<TZPDBNodeLink*> m_levels;
    bool m_alwaysExpand = false;
    int m_updateCount = 0;
    bool m_buildPending = false;
    bool m_rebuilding = false;
    int m_building = 0;
    bool m_wasEnabled = true;
    int m_rememberedLevel = -1;
    int m_rememberedPos = 0;
    QTreeWidgetItem* m_dragged = nullptr;
};
