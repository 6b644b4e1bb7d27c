// The findings filter frame over a small table of findings and a fixed appliance explorer selection:
// the six modes, the kind list with " Alle", the name text, the month picked from a date cell, and kinds
// that vanish and come back.
#include "appliances/data/AnlTreeData.h"
#include "foundation/data/NamedFields.h"
#include "inspections/findings/FormFotos.h"
#include "inspections/findings/FrameBefundFilter.h"
#include "platform/data/MemTable.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

QString txt(const char* text)
{
    return QString::fromUtf8(text);
}

struct FilterRow
{
    int id;
    const char* art;
    const char* name;
    QDate datum;
    QVariant referenz;
    QVariant partei;
};

class BefundFilterTest : public ::testing::Test
{
public:
    data::MemTable table;
    TFRBefundfilter frame;
    int changes = 0;

    void SetUp() override
    {
        saved = CurrentAnlTreeData();
        table.FieldDefs().Add(txt("ID"), data::FieldType::Integer);
        table.FieldDefs().Add(txt("ART"), data::FieldType::String, 40);
        table.FieldDefs().Add(txt("NAME"), data::FieldType::String, 80);
        table.FieldDefs().Add(txt("DATUM"), data::FieldType::DateTime);
        table.FieldDefs().Add(txt("REFERENZID"), data::FieldType::Integer);
        table.FieldDefs().Add(txt("PARTEIID"), data::FieldType::Integer);
        table.CreateDataSet();
        frame.OnFilterChanged = [this] { ++changes; };
        // the explorer shows appliance 501 on flue 401 of party 301 in property 100
        TAnlTreeData& tree = CurrentAnlTreeData();
        tree = TAnlTreeData();
        tree.Objekt = txt("F1");
        tree.Ebene = 3;
        tree.ID = 501;
        tree.ObjektID = 100;
        tree.ParteiID = 301;
        tree.FangID = 401;
        tree.FeuerID = 501;
    }
    void TearDown() override { CurrentAnlTreeData() = saved; }

    void fill(const QList<FilterRow>& rows)
    {
        table.EmptyTable();
        for (const FilterRow& r : rows)
            table.AppendRecord(
                {r.id, txt(r.art), txt(r.name), QDateTime(r.datum, QTime(10, 0)), r.referenz, r.partei});
    }
    void standard()
    {
        fill({{1, "FOTO", "Kaminkopf", QDate(2021, 3, 5), 501, {}},
              {2, "Befund", "Dach", QDate(2021, 3, 28), 401, {}},
              {3, "FOTO", "Keller", QDate(2021, 4, 1), 301, 301},
              {4, "Notiz", "Kaminanschluss", QDate(2020, 3, 10), {}, 301},
              {5, "FOTO", "Nachbar", QDate(2021, 3, 12), 999, {}},
              {6, "Befund", "Objekt", QDate(2019, 1, 1), 100, {}}});
        frame.RefreshKinds(table);
    }
    QList<int> passing()
    {
        QList<int> ids;
        for (table.First(); !table.Eof(); table.Next()) {
            bool accept = false;
            frame.FilterRecord(table, accept);
            if (accept) ids << NamedValue(table, "ID").toInt();
        }
        return ids;
    }

private:
    TAnlTreeData saved;
};

} // namespace

TEST_F(BefundFilterTest, TheSixModesAgainstTheExplorersSelection)
{
    standard();
    const struct
    {
        int mode;
        QList<int> ids;
        bool active;
        int height;
    } cases[] = {
        {1, {1, 2, 3, 4, 5, 6}, false, 0},
        {2, {1, 3, 5}, true, 0},
        {3, {2, 4, 6}, true, 0},
        // the flue system: the appliance itself, its flue, its party and its property; no REFERENZID: out
        {4, {1, 2, 3, 6}, true, 0},
        {5, {1}, true, 0},
        {6, {1, 2, 3, 4, 5, 6}, true, 130},
    };
    for (const auto& c : cases) {
        const int before = changes;
        frame.SetMode(c.mode);
        EXPECT_EQ(passing(), c.ids) << c.mode;
        EXPECT_EQ(frame.IsActive(), c.active) << c.mode;
        EXPECT_EQ(frame.height(), c.height) << c.mode;
        EXPECT_EQ(changes, before + 1) << c.mode;
    }
    // a selected party: the rows of that party, by PARTEIID
    TAnlTreeData& tree = CurrentAnlTreeData();
    tree.Ebene = 1;
    tree.ID = 301;
    tree.FangID = tree.FeuerID = QVariant();
    frame.SetMode(4);
    EXPECT_EQ(passing(), (QList<int>{3, 4}));
    frame.SetMode(5);
    EXPECT_EQ(passing(), (QList<int>{3}));
}

TEST_F(BefundFilterTest, AlleSortsFirstAndUncheckedListsNothing)
{
    standard();
    frame.SetMode(6);
    ASSERT_EQ(frame.LBBefundtypen->count(), 4);
    EXPECT_EQ(frame.LBBefundtypen->item(0)->text(), txt(" Alle"));
    EXPECT_EQ(frame.CheckedKinds(), txt(";Befund;;FOTO;;Notiz;"));
    frame.SetKindChecked(txt(" Alle"), false);
    for (int i = 0; i < frame.LBBefundtypen->count(); ++i)
        EXPECT_EQ(frame.LBBefundtypen->item(i)->checkState(), Qt::Unchecked) << i;
    EXPECT_TRUE(frame.CheckedKinds().isEmpty());
    EXPECT_TRUE(passing().isEmpty());
    // one kind back; " Alle" stays unchecked
    frame.SetKindChecked(txt("FOTO"), true);
    EXPECT_EQ(passing(), (QList<int>{1, 3, 5}));
    frame.SetKindChecked(txt(" Alle"), true);
    EXPECT_EQ(passing().size(), 6);
    // unchecking one kind unchecks " Alle"
    frame.SetKindChecked(txt("Notiz"), false);
    EXPECT_EQ(frame.LBBefundtypen->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(passing(), (QList<int>{1, 2, 3, 5, 6}));
}

TEST_F(BefundFilterTest, TheNameTextFiltersWithoutRegardToCase)
{
    standard();
    frame.SetMode(6);
    frame.EDFilter->setText(txt("kamin"));
    EXPECT_EQ(passing(), (QList<int>{1, 4})); // Kaminkopf, Kaminanschluss; not Dach
    frame.EDFilter->setText(txt("KOPF"));
    EXPECT_EQ(passing(), (QList<int>{1}));
    // the text belongs to this property's rows: the next refresh clears it
    frame.RefreshKinds(table);
    EXPECT_TRUE(frame.EDFilter->text().isEmpty());
    EXPECT_EQ(passing().size(), 6);
}

TEST_F(BefundFilterTest, TheSpecialFieldComparesMonthYearOrText)
{
    standard();
    frame.SetMode(6);
    frame.SetSpecialFilter(txt("MONAT"), txt("03.2021"));
    EXPECT_TRUE(frame.CBSpezialfilter->isChecked());
    EXPECT_EQ(passing(), (QList<int>{1, 2, 5})); // not April, not March 2020
    frame.SetSpecialFilter(txt("JAHR"), txt("2021"));
    EXPECT_EQ(passing(), (QList<int>{1, 2, 3, 5}));
    frame.SetSpecialFilter(txt("ART"), txt("Notiz"));
    EXPECT_EQ(passing(), (QList<int>{4}));
    // a column the rows do not have cannot be compared: every row stays
    frame.SetSpecialFilter(txt("GIBTSNICHT"), txt("x"));
    EXPECT_EQ(passing().size(), 6);
    // unchecking the box drops the special filter
    frame.SetSpecialFilter(txt("ART"), txt("Notiz"));
    frame.CBSpezialfilter->click();
    EXPECT_TRUE(frame.SpecialField().isEmpty());
    EXPECT_EQ(passing().size(), 6);
}

TEST_F(BefundFilterTest, AVanishedKindKeepsItsStateForTheNextRefresh)
{
    standard();
    frame.SetKindChecked(txt("Notiz"), false);
    // the next property has no notes, but a new kind, which comes checked
    fill({{7, "FOTO", "a", QDate(2022, 1, 1), {}, {}}, {8, "Skizze", "b", QDate(2022, 1, 1), {}, {}}});
    frame.RefreshKinds(table);
    QStringList listed;
    for (int i = 0; i < frame.LBBefundtypen->count(); ++i)
        listed << frame.LBBefundtypen->item(i)->text();
    EXPECT_EQ(listed, (QStringList{txt(" Alle"), txt("FOTO"), txt("Skizze")}));
    QMap<QString, int> states;
    for (const auto& [kind, state] : frame.Kinds())
        states[kind] = state;
    EXPECT_EQ(states.value(txt("Notiz")), int(TFRBefundfilter::KnownUnchecked));
    EXPECT_EQ(states.value(txt("Befund")), int(TFRBefundfilter::KnownChecked));
    EXPECT_EQ(states.value(txt("Skizze")), int(TFRBefundfilter::PresentChecked));
    // back on the first property: the note comes back unchecked, the rest checked
    standard();
    for (int i = 0; i < frame.LBBefundtypen->count(); ++i) {
        QListWidgetItem* item = frame.LBBefundtypen->item(i);
        EXPECT_EQ(item->checkState(),
                  item->text() == txt("Notiz") || item->text() == txt(" Alle") ? Qt::Unchecked : Qt::Checked)
            << item->text().toStdString();
    }
    frame.SetMode(6);
    EXPECT_EQ(passing(), (QList<int>{1, 2, 3, 5, 6}));
}

TEST_F(BefundFilterTest, RowsAreColouredAgainstTheExplorersSelection)
{
    const TAnlTreeData& tree = CurrentAnlTreeData();
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor yellow(0xFF, 0xFF, 0x00), info(0xFF, 0xFF, 0xE1), sky(0xA6, 0xCA, 0xF0);
    const struct
    {
        FilterRow row;
        QColor color;
        bool remember;
    } cases[] = {
        // a photo of the selected appliance is remembered
        {{1, "FOTO", "a", {}, 501, {}}, yellow, true},  {{2, "Befund", "b", {}, 501, {}}, yellow, false},
        {{3, "FOTO", "c", {}, 401, {}}, info, false}, // the flue above it
        {{4, "FOTO", "d", {}, 100, {}}, info, false}, // the property
        {{5, "FOTO", "e", {}, {}, 301}, sky, false},  // a row of the selection's party
        {{6, "FOTO", "f", {}, 999, {}}, window, false}, {{7, "Notiz", "g", {}, {}, {}}, window, false},
    };
    for (const auto& c : cases) {
        fill({c.row});
        bool remember = !c.remember;
        EXPECT_EQ(FotoRowColor(table, tree, remember), c.color) << c.row.id;
        EXPECT_EQ(remember, c.remember) << c.row.id;
    }
    // a selected party: its rows sky blue, whatever they refer to; others not
    CurrentAnlTreeData().Ebene = 1;
    CurrentAnlTreeData().ID = 301;
    bool remember = true;
    fill({{8, "FOTO", "h", {}, 501, 301}});
    EXPECT_EQ(FotoRowColor(table, tree, remember), sky);
    EXPECT_FALSE(remember);
    fill({{9, "FOTO", "i", {}, 301, {}}});
    EXPECT_EQ(FotoRowColor(table, tree, remember), window);
}
