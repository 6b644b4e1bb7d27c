// The data-aware tree over memory tables: levels, parents by relation rules, following data changes,
// insert, delete, drag and drop, the delayed rebuild of the tree's own field and the remembered
// selection.
#include "ZPControlTestSupport.h"

#include "components/grids/ZPDBTreeView.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QSignalSpy>
#include <stdexcept>

using namespace zptest;

namespace {

// Report types (level 0), templates (level 1) and their fields (level 2).
class TreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        types.FieldDefs().Add(s("ID"), data::FieldType::Integer);
        types.FieldDefs().Add(s("TYPNAME"), data::FieldType::String, 40);
        types.CreateDataSet();
        reps.FieldDefs().Add(s("ID"), data::FieldType::Integer);
        reps.FieldDefs().Add(s("TYP"), data::FieldType::Integer);
        reps.FieldDefs().Add(s("NAME"), data::FieldType::String, 40);
        reps.CreateDataSet();
        fields.FieldDefs().Add(s("ID"), data::FieldType::Integer);
        fields.FieldDefs().Add(s("REPID"), data::FieldType::Integer);
        fields.FieldDefs().Add(s("FNAME"), data::FieldType::String, 40);
        fields.CreateDataSet();
        typeSource.SetDataSet(&types);
        repSource.SetDataSet(&reps);
        fieldSource.SetDataSet(&fields);
        tree = new TZPDBTreeView;
        tree->resize(300, 400);
    }
    // The tree is deleted here, while the links, junctions, sources and tables still exist. They
    // are members and live until the fixture object itself is destroyed, which GoogleTest does
    // after TearDown.
    void TearDown() override { delete tree; }

    // Binds the links and junctions to the tree between BeginUpdate and EndUpdate. A build asked
    // for in between waits for EndUpdate, so the tree is built from the complete set of levels and
    // relations. Tests that append records before this call check the build itself, those that
    // append afterwards check the reaction to data changes.
    void Levels(bool third = false)
    {
        tree->BeginUpdate();
        typeLink.SetTreeView(tree);
        typeLink.SetDataSource(&typeSource);
        typeLink.SetDataField(s("TYPNAME"));
        // With this off the Insert key does nothing at level 0. A test that wants a new type must
        // switch it on again after calling Levels.
        typeLink.InsertEnabled = false;
        repLink.SetTreeView(tree);
        repLink.SetDataSource(&repSource);
        repLink.SetDataField(s("NAME"));
        junction.SetMasterNode(&typeLink);
        junction.SetDetailNode(&repLink);
        junction.SetMasterFields(s("ID"));
        // The blanks around the name are part of the check: the rule is expected as 0_ID=1_TYP, so
        // names have to be trimmed before they go into a rule line.
        junction.SetDetailFields(s(" TYP "));
        if (third) {
            fieldLink.SetTreeView(tree);
            fieldLink.SetDataSource(&fieldSource);
            fieldLink.SetDataField(s("FNAME"));
            junction2.SetMasterNode(&repLink);
            junction2.SetDetailNode(&fieldLink);
            junction2.SetMasterFields(s("ID"));
            junction2.SetDetailFields(s("REPID"));
        }
        tree->EndUpdate();
    }

    // The tree as text: one line per node, indented by depth.
    QStringList Shape() const
    {
        QStringList lines;
        // The expected lists rely on the order of AllNodes: a parent comes first, then its
        // children, then the next parent.
        for (QTreeWidgetItem* n : tree->AllNodes()) {
            int depth = 0;
            for (auto* p = n->parent(); p; p = p->parent())
                ++depth;
            // Two blanks stand for one ancestor, so a field under a template under a type appears
            // as four blanks and its name, while an orphan at the root has no indent.
            lines << QString(depth * 2, u' ') + n->text(0);
        }
        return lines;
    }
    QTreeWidgetItem* Node(const QString& text) const
    {
        // The first node with this text wins, so test data needs distinct names. The tests use
        // nullptr as the sign that a node is gone; a caller that dereferences the result must know
        // that the node exists.
        for (QTreeWidgetItem* n : tree->AllNodes())
            if (n->text(0) == text) return n;
        return nullptr;
    }

    // Members are destroyed in reverse order of declaration: junctions, links, sources and last
    // the tables. What refers to something else therefore goes before the thing it refers to, and
    // this order should be kept when members are added.
    data::MemTable types, reps, fields;
    data::DataSource typeSource, repSource, fieldSource;
    TZPDBTreeView* tree = nullptr;
    TZPDBNodeLink typeLink, repLink, fieldLink;
    TZPDBNodeJunction junction, junction2;
};

// Templates 10 and 12 belong to type 1 with template 11 of type 2 between them, so correct
// grouping cannot come from the record order. Type 3 has no templates. Template 13 has a Null
// type, 14 names type 99, which does not exist, and 15 has neither type nor name.
void Standard(data::MemTable& types, data::MemTable& reps)
{
    types.AppendRecord({1, s("Rechnungen")});
    types.AppendRecord({2, s("Mahnungen")});
    types.AppendRecord({3, s("Leer")});
    reps.AppendRecord({10, 1, s("Rechnung A")});
    reps.AppendRecord({11, 2, s("Mahnung 1")});
    reps.AppendRecord({12, 1, s("Rechnung B")});
    reps.AppendRecord({13, QVariant(), s("Ohne Typ")});
    reps.AppendRecord({14, 99, s("Fremder Typ")});
    reps.AppendRecord({15, QVariant(), QVariant()});
}

} // namespace

TEST(TRulesStringList, LinesSplitAtTheFirstSeparators)
{
    // The detail field contains an underscore itself. Parsing takes the level up to the first
    // underscore on either side of the equals sign and the whole rest as the field; a split at the
    // last underscore would give NR instead of TYP_NR.
    const QString line = TRulesStringList::MakeRule(0, s("ID"), 1, s("TYP_NR"));
    EXPECT_EQ(line, s("0_ID=1_TYP_NR"));
    const auto r = TRulesStringList::Parse(line);
    EXPECT_EQ(r.MasterLevel, 0);
    EXPECT_EQ(r.MasterField, s("ID"));
    EXPECT_EQ(r.DetailLevel, 1);
    EXPECT_EQ(r.DetailField, s("TYP_NR"));
}

TEST_F(TreeFixture, JunctionsGiveRuleLinesToBothLevels)
{
    Levels();
    ASSERT_EQ(typeLink.Rules(), QStringList{s("0_ID=1_TYP")});
    EXPECT_EQ(repLink.Rules(), QStringList{s("0_ID=1_TYP")});
    // Pairs are formed by position; an unpaired name adds nothing.
    junction.SetMasterFields(s("ID; TYPNAME"));
    EXPECT_EQ(repLink.Rules(), QStringList{s("0_ID=1_TYP")});
    // The second name pairs TYPNAME with NAME and adds the second rule line. The list before had a
    // blank after its semicolon and this one has none, yet both give clean names.
    junction.SetDetailFields(s("TYP;NAME"));
    EXPECT_EQ(typeLink.Rules(), (QStringList{s("0_ID=1_TYP"), s("0_TYPNAME=1_NAME")}));
}

TEST_F(TreeFixture, TwoLevelsHangTemplatesUnderTheirTypesAndOrphansAtTheRoot)
{
    // Templates 13 and 14 find no parent, one through its Null type and one through the unknown
    // type 99. They are expected at the root behind the types instead of being left out.
    Standard(types, reps);
    Levels();
    EXPECT_EQ(Shape(), (QStringList{s("Rechnungen"), s("  Rechnung A"), s("  Rechnung B"), s("Mahnungen"),
                                    s("  Mahnung 1"), s("Leer"), s("Ohne Typ"), s("Fremder Typ")}));
    // The record whose display and relation fields are all Null has no node.
    EXPECT_EQ(repLink.Entries().size(), 5);
    // Without a remembered selection the first node at the root becomes the current one after a
    // build.
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
}

TEST_F(TreeFixture, ThreeLevelsNestTemplatesAndTheirFields)
{
    Standard(types, reps);
    fields.AppendRecord({100, 10, s("Betrag")});
    fields.AppendRecord({101, 12, s("Datum")});
    fields.AppendRecord({102, 10, s("Kunde")});
    // The fields are already in the table, so this build does the nesting: 100 and 102 go under
    // template 10, and 101 goes under 12. The record appended further down takes the other way,
    // through the data change.
    Levels(true);
    EXPECT_EQ(Shape(), (QStringList{s("Rechnungen"), s("  Rechnung A"), s("    Betrag"), s("    Kunde"),
                                    s("  Rechnung B"), s("    Datum"), s("Mahnungen"), s("  Mahnung 1"),
                                    s("Leer"), s("Ohne Typ"), s("Fremder Typ"), s("")}));
    // The template without name and type keeps a node here: its ID joins the third level.
    // A detail record added later finds its parent among the entries.
    fields.AppendRecord({103, 11, s("Stufe")});
    EXPECT_EQ(Node(s("Stufe"))->parent(), Node(s("Mahnung 1")));
}

TEST_F(TreeFixture, InsertFollowsTheLevelBelowTheSelection)
{
    Standard(types, reps);
    Levels();
    int inserted = 0;
    // The handler runs while the new record is still unposted, so it can fill in what the tree
    // does not know, here the key 20.
    repLink.AfterInsertNode = [&](TZPDBNodeLink* link, data::DataSet* ds) {
        ++inserted;
        EXPECT_EQ(link, &repLink);
        EXPECT_EQ(ds, &reps);
        ds->FieldByName(s("ID"))->SetValue(20);
    };
    // Nothing selected: level 0, which forbids inserts.
    tree->setCurrentItem(nullptr);
    QTest::keyClick(tree, Qt::Key_Insert);
    EXPECT_EQ(types.State(), data::DataSetState::Browse);
    EXPECT_EQ(types.RecordCount(), 3);
    // A template selected: there is no level below it.
    tree->SetSelected(Node(s("Rechnung A")));
    QTest::keyClick(tree, Qt::Key_Insert);
    EXPECT_EQ(reps.State(), data::DataSetState::Browse);
    // A type selected: a template of that type, with the new-node text, not posted.
    tree->SetSelected(Node(s("Mahnungen")));
    QTest::keyClick(tree, Qt::Key_Insert);
    ASSERT_EQ(reps.State(), data::DataSetState::Insert);
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(reps.FieldByName(s("TYP"))->Value().toInt(), 2);
    // Neu is the text for a new node when TextOnNew has not been set.
    EXPECT_EQ(reps.FieldByName(s("NAME"))->AsString(), s("Neu"));
    // An inserted record has no node until it is posted, so cancelling it would leave nothing to
    // remove from the tree.
    EXPECT_EQ(Node(s("Neu")), nullptr);
    reps.Post();
    ASSERT_NE(Node(s("Neu")), nullptr);
    EXPECT_EQ(Node(s("Neu"))->parent(), Node(s("Mahnungen")));
}

TEST_F(TreeFixture, InsertAtLevelZeroWhenAllowed)
{
    Levels();
    // This must follow Levels, which switches inserts off for types. The tables are empty here, so
    // no node is selected and the key aims at level 0.
    typeLink.InsertEnabled = true;
    typeLink.TextOnNew = s("Neuer Typ");
    QTest::keyClick(tree, Qt::Key_Insert);
    ASSERT_EQ(types.State(), data::DataSetState::Insert);
    EXPECT_EQ(types.FieldByName(s("TYPNAME"))->AsString(), s("Neuer Typ"));
}

TEST_F(TreeFixture, DragOntoATypeMovesTheTemplateOntoATemplateIsRefused)
{
    Standard(types, reps);
    Levels();
    QTreeWidgetItem* a = Node(s("Rechnung A"));
    // Three pairs are refused: a template on another template, a type on another type, and a drop
    // on no node at all.
    EXPECT_FALSE(tree->CanDropOn(a, Node(s("Mahnung 1"))));
    EXPECT_FALSE(tree->CanDropOn(Node(s("Leer")), Node(s("Mahnungen"))));
    EXPECT_FALSE(tree->CanDropOn(a, nullptr));
    // DropOn makes the check itself. A refused pair passed to it directly changes nothing.
    tree->DropOn(a, Node(s("Mahnung 1")));
    EXPECT_EQ(a->parent(), Node(s("Rechnungen")));

    ASSERT_TRUE(tree->CanDropOn(a, Node(s("Leer"))));
    QTreeWidgetItem* moved = nullptr;
    repLink.OnMoveNode = [&](QTreeWidgetItem* dragged, QTreeWidgetItem*, data::DataSet*) { moved = dragged; };
    tree->DropOn(a, Node(s("Leer")));
    EXPECT_EQ(moved, a);
    // Unlike the Insert key, a drop also posts: the record is back in Browse state with its TYP
    // changed from 1 to 3.
    EXPECT_EQ(reps.State(), data::DataSetState::Browse);
    ASSERT_TRUE(reps.Locate(s("ID"), 10));
    EXPECT_EQ(reps.FieldByName(s("TYP"))->Value().toInt(), 3);
    ASSERT_NE(Node(s("Rechnung A")), nullptr);
    // The node is looked up again by its text, so the check does not depend on the pointer from
    // before the move.
    EXPECT_EQ(Node(s("Rechnung A"))->parent(), Node(s("Leer")));
    EXPECT_EQ(Node(s("Rechnungen"))->childCount(), 1);

    // The flag is read at the time of the check and needs no rebuild to take effect.
    repLink.DragEnabled = false;
    EXPECT_FALSE(tree->CanDropOn(Node(s("Rechnung B")), Node(s("Leer"))));
}

TEST_F(TreeFixture, DeleteRemovesTheSubtreeDeepestFirst)
{
    Standard(types, reps);
    fields.AppendRecord({100, 10, s("Betrag")});
    fields.AppendRecord({101, 12, s("Datum")});
    Levels(true);
    QStringList order;
    auto note = [&](TZPDBNodeLink* link, data::DataSet* ds) {
        // The handler runs before the record goes and with the data set standing on it, so the
        // display field can still be read.
        order << ds->FieldByName(link->DataField())->AsString();
    };
    typeLink.BeforeDeleteNode = note;
    repLink.BeforeDeleteNode = note;
    fieldLink.BeforeDeleteNode = note;
    tree->SetSelected(Node(s("Rechnungen")));
    QTest::keyClick(tree, Qt::Key_Delete);
    // Children go before their parent: field 100, then its template 10, field 101, then its
    // template 12, and the type last. Deleting the type first would leave detail records pointing
    // at a missing master.
    EXPECT_EQ(order,
              (QStringList{s("Betrag"), s("Rechnung A"), s("Datum"), s("Rechnung B"), s("Rechnungen")}));
    EXPECT_EQ(types.RecordCount(), 2);
    // Six templates less the two of the deleted type.
    EXPECT_EQ(reps.RecordCount(), 4);
    EXPECT_EQ(fields.RecordCount(), 0);
    EXPECT_EQ(Node(s("Rechnungen")), nullptr);
    EXPECT_EQ(typeLink.Entries().size(), 2);
}

TEST_F(TreeFixture, ARefusedDeleteKeepsTheNode)
{
    Standard(types, reps);
    Levels();
    types.BeforeDelete = [](data::DataSet&) { throw std::runtime_error("refused"); };
    EXPECT_THROW(typeLink.DeleteNodeWithSubtree(Node(s("Mahnungen"))), std::runtime_error);
    ASSERT_NE(Node(s("Mahnungen")), nullptr);
    // Nothing is rolled back. The template was deleted before the refusal of its type came, so the
    // type stays as a node without children.
    EXPECT_EQ(Node(s("Mahnungen"))->childCount(), 0);
    EXPECT_EQ(Node(s("Mahnung 1")), nullptr);
    EXPECT_EQ(types.RecordCount(), 3);
    // The building flag has to be reset on the way out by exception too; otherwise the tree would
    // look as if a build were still running.
    EXPECT_FALSE(typeLink.Building());
    // Through the keyboard the error goes to the tree's handler, not through Qt's event loop.
    QStringList errors;
    tree->OnError = [&](const std::exception& e) { errors << QString::fromUtf8(e.what()); };
    tree->SetSelected(Node(s("Rechnungen")));
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(errors, QStringList{s("refused")});
    EXPECT_NE(Node(s("Rechnungen")), nullptr);
    EXPECT_EQ(Node(s("Rechnung A")), nullptr);
    EXPECT_EQ(reps.RecordCount(), 3); // Mahnung 1, Rechnung A and B went with their types' deletes
}

TEST_F(TreeFixture, SelectionLocatesTheRecordAndItsMasters)
{
    Standard(types, reps);
    Levels();
    QList<QTreeWidgetItem*> seen;
    tree->OnSelectionChanged = [&](QObject*, QTreeWidgetItem* node) { seen << node; };
    // The cursor starts on type 1, so the 2 expected below can come from the selection and from
    // nothing else.
    types.First();
    tree->SetSelected(Node(s("Mahnung 1")));
    // The event comes once for the selection, although the cursors of two data sets move with it.
    EXPECT_EQ(seen, QList<QTreeWidgetItem*>{Node(s("Mahnung 1"))});
    EXPECT_EQ(reps.FieldByName(s("ID"))->Value().toInt(), 11);
    EXPECT_EQ(types.FieldByName(s("ID"))->Value().toInt(), 2);
    EXPECT_EQ(tree->currentItem(), Node(s("Mahnung 1")));
    tree->LocateAllSources = false;
    tree->SetSelected(Node(s("Rechnung B")));
    EXPECT_EQ(reps.FieldByName(s("ID"))->Value().toInt(), 12);
    // Rechnung B belongs to type 1, but with LocateAllSources off the master table stays on 2 and
    // just the template's own table is moved.
    EXPECT_EQ(types.FieldByName(s("ID"))->Value().toInt(), 2);
}

TEST_F(TreeFixture, EditingANodeTextEditsTheRecordWithoutPosting)
{
    Standard(types, reps);
    Levels();
    QTreeWidgetItem* b = Node(s("Rechnung B"));
    // Selecting the node puts the data set on template 12, the record that receives the new text.
    tree->SetSelected(b);
    b->setText(0, s("Rechnung Neu"));
    ASSERT_EQ(reps.State(), data::DataSetState::Edit);
    EXPECT_EQ(reps.FieldByName(s("NAME"))->AsString(), s("Rechnung Neu"));
    EXPECT_EQ(reps.FieldByName(s("ID"))->Value().toInt(), 12);
    reps.Post();
    // Post keeps the node: the same pointer carries the new text and the number of entries stays
    // at five.
    EXPECT_EQ(Node(s("Rechnung Neu")), b);
    EXPECT_EQ(repLink.Entries().size(), 5);
}

TEST_F(TreeFixture, DataChangesFollowTheRecords)
{
    Standard(types, reps);
    Levels();
    // Renaming edits the node in place.
    ASSERT_TRUE(reps.Locate(s("ID"), 11));
    reps.Edit();
    reps.FieldByName(s("NAME"))->SetValue(s("Mahnung 2"));
    // The node shows the new name before the record is posted.
    EXPECT_NE(Node(s("Mahnung 2")), nullptr);
    reps.Post();
    // Changing the relation field moves the node under its new parent as first child.
    ASSERT_TRUE(reps.Locate(s("ID"), 12));
    reps.Edit();
    reps.FieldByName(s("TYP"))->SetValue(2);
    reps.Post();
    EXPECT_EQ(Node(s("Rechnung B"))->parent(), Node(s("Mahnungen")));
    EXPECT_EQ(Node(s("Mahnungen"))->child(0), Node(s("Rechnung B")));
    EXPECT_EQ(repLink.Entries().size(), 5);
    // Closing the data set removes its nodes.
    reps.Close();
    // Ohne Typ and Fremder Typ go as well. They stood at the root, but they belong to the level of
    // the closed data set.
    EXPECT_EQ(Shape(), (QStringList{s("Rechnungen"), s("Mahnungen"), s("Leer")}));
    EXPECT_TRUE(repLink.Entries().isEmpty());
}

TEST_F(TreeFixture, UpdatesAndDisablingPostponeTheBuild)
{
    Standard(types, reps);
    Levels();
    int builds = 0;
    tree->OnStartBuildNodes = [&](int) { ++builds; };
    tree->BeginUpdate();
    tree->Rebuild(0);
    EXPECT_EQ(builds, 0);
    tree->EndUpdate();
    // The event comes once per level built, so one rebuild from level 0 counts two. The request
    // made during the update is kept and carried out here.
    EXPECT_EQ(builds, 2);
    tree->setEnabled(false);
    tree->Rebuild(0);
    EXPECT_EQ(builds, 2);
    tree->setEnabled(true);
    // The request made while the tree was disabled is caught up on enabling: two more levels, 2 +
    // 2 = 4.
    EXPECT_EQ(builds, 4);
    // A disabled level loses its nodes.
    repLink.SetEnabled(false);
    EXPECT_EQ(Shape(), (QStringList{s("Rechnungen"), s("Mahnungen"), s("Leer")}));
    repLink.SetEnabled(true);
    EXPECT_EQ(Node(s("Rechnung A"))->parent(), Node(s("Rechnungen")));
}

TEST_F(TreeFixture, TheOwnFieldRebuildsAfterTheDelay)
{
    Standard(types, reps);
    Levels();
    data::MemTable filter;
    filter.FieldDefs().Add(s("AKTIV"), data::FieldType::String, 1);
    filter.CreateDataSet();
    filter.AppendRecord({s("N")});
    data::DataSource filterSource;
    filterSource.SetDataSet(&filter);
    tree->DelayOnDataChange = 50;
    tree->SetDataSource(&filterSource);
    tree->SetDataField(s("AKTIV"));
    int builds = 0;
    tree->OnStartBuildNodes = [&](int level) {
        // Counting level 0 alone gives one per rebuild, however many levels follow.
        if (level == 0) ++builds;
    };
    // The waits of 120 ms leave room beyond the delay of 50 ms, so a slow event loop does not
    // decide the result.
    QTest::qWait(120); // the first value arms the timer once
    builds = 0;
    filter.Edit();
    filter.FieldByName(s("AKTIV"))->SetValue(s("J"));
    EXPECT_EQ(builds, 0);
    QTest::qWait(120);
    EXPECT_EQ(builds, 1);
    // Changing back and forth within the delay rebuilds nothing.
    filter.FieldByName(s("AKTIV"))->SetValue(s("N"));
    // When the timer fires the value is J again, the one of the last rebuild, and the count stays
    // at 1.
    filter.FieldByName(s("AKTIV"))->SetValue(s("J"));
    QTest::qWait(120);
    EXPECT_EQ(builds, 1);
    // Without delay the tree rebuilds at once.
    tree->DelayOnDataChange = 0;
    filter.FieldByName(s("AKTIV"))->SetValue(s("N"));
    EXPECT_EQ(builds, 2);
    // The filter source is a local and ends with this function, before TearDown deletes the tree,
    // so it has to be detached first.
    tree->SetDataSource(nullptr);
}

TEST_F(TreeFixture, RememberSelectionSelectsTheFormerNodeAfterARebuild)
{
    Standard(types, reps);
    Levels();
    tree->SetSelected(Node(s("Mahnung 1")));
    tree->Rebuild(0);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));
    tree->RememberSelection = true;
    tree->SetSelected(Node(s("Mahnung 1")));
    tree->Rebuild(0);
    EXPECT_EQ(tree->currentItem(), Node(s("Mahnung 1")));
    // The remembered position now holds a node of another level: the last template passed before it.
    tree->SetSelected(Node(s("Ohne Typ")));
    ASSERT_TRUE(reps.Locate(s("ID"), 13));
    reps.Delete();
    types.AppendRecord({4, s("Neu")});
    tree->Rebuild(0);
    // Ohne Typ stood at position 6 counted from 0. With its record deleted and type 4 added,
    // position 6 holds the type Neu, which is of level 0. The last template before it is Mahnung 1
    // at position 4.
    EXPECT_EQ(tree->currentItem(), Node(s("Mahnung 1")));
}

TEST_F(TreeFixture, ImagesComeFromTheLevelOrItsEventAndAlwaysExpandOpensTheTree)
{
    Standard(types, reps);
    QPixmap red(8, 8), green(8, 8), blue(8, 8);
    red.fill(Qt::red);
    green.fill(Qt::green);
    blue.fill(Qt::blue);
    tree->Images = {QIcon(red), QIcon(green), QIcon(blue)};
    repLink.SetImageIndex(1);
    repLink.SetSelectedIndex(1);
    repLink.OnGetImageIndex = [](TZPDBNodeLink*, data::DataSet* ds, int& selected, int& image) {
        // The event receives the level's indexes by reference and may change them. Template 12
        // gets 1 + 1 = 2 as its selected image; the others keep 1.
        if (ds->FieldByName(s("ID"))->Value().toInt() == 12) selected = image + 1;
    };
    tree->SetAlwaysExpand(true);
    Levels();
    auto* a = static_cast<TZPTreeNode*>(Node(s("Rechnung A")));
    auto* b = static_cast<TZPTreeNode*>(Node(s("Rechnung B")));
    EXPECT_EQ(a->ImageIndex, 1);
    EXPECT_EQ(a->SelectedIndex, 1);
    EXPECT_EQ(b->ImageIndex, 1);
    EXPECT_EQ(b->SelectedIndex, 2);
    EXPECT_EQ(static_cast<TZPTreeNode*>(Node(s("Rechnungen")))->ImageIndex, -1);
    // The selected node shows its selected image, the former one its image again.
    tree->SetSelected(b);
    // Image 2 is blue and image 1 green. The pixel lies inside the plain coloured area, so its
    // colour tells which icon the node shows.
    EXPECT_EQ(b->icon(0).pixmap(8, 8).toImage().pixel(2, 2), QColor(Qt::blue).rgb());
    tree->SetSelected(a);
    EXPECT_EQ(b->icon(0).pixmap(8, 8).toImage().pixel(2, 2), QColor(Qt::green).rgb());
    EXPECT_TRUE(Node(s("Rechnungen"))->isExpanded());
    EXPECT_TRUE(Node(s("Mahnungen"))->isExpanded());
}

// A master record without a node (filtered away while the tree was built) is located in its data set
// and gets its node when a detail record needs it as parent.
TEST_F(TreeFixture, AMissingMasterNodeIsAddedFromItsDataSet)
{
    Standard(types, reps);
    types.SetFilter(s("ID <> 3"));
    types.SetFiltered(true);
    Levels();
    EXPECT_EQ(Node(s("Leer")), nullptr);
    types.SetFiltered(false);
    // The cursor is put on type 1, so type 3 has to be searched for when the new template asks for
    // its parent.
    types.First();
    reps.AppendRecord({16, 3, s("Leer-Vorlage")});
    ASSERT_NE(Node(s("Leer")), nullptr);
    EXPECT_EQ(Node(s("Leer-Vorlage"))->parent(), Node(s("Leer")));
    EXPECT_EQ(typeLink.Entries().size(), 3);
}
