/*
 * Checks the helpers that watch one field of a data set and report through callbacks, and a timer
 * that can fire once. The tests bind a watcher to a small memory table by data source and field
 * name, move or edit the table, and compare what the callbacks wrote into a list. The last two
 * tests wait in real time and need a running Qt event loop.
 */
#include "components/controls/ZPDBComponent.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct WatchedTable
{
    explicit WatchedTable(const QStringList& names)
    {
        table.FieldDefs().Add(QStringLiteral("NAME"), data::FieldType::String, 20);
        table.FieldDefs().Add(QStringLiteral("ORT"), data::FieldType::String, 20);
        table.CreateDataSet();
        for (const QString& n : names)
            table.AppendRecord({n, QStringLiteral("Wien")});
        // Done before a watcher is bound, so the first value it sees is the first name.
        table.First();
        source.SetDataSet(&table);
    }
    data::MemTable table;
    data::DataSource source;
};

TEST(TZPDBComponent, ReportsAFieldChangeOnlyWhenTheValueDiffers)
{
    WatchedTable t({s("Anna"), s("Anna"), s("Berta")});
    TZPDBComponent watcher;
    QStringList seen;
    watcher.OnFieldChanged = [&](QObject* sender, data::DataSet* ds, const QVariant& v) {
        EXPECT_EQ(sender, &watcher);
        EXPECT_EQ(ds, &t.table);
        // A null variant would turn into an empty string, so it gets a mark of its own.
        seen << (v.isNull() ? s("<null>") : v.toString());
    };
    watcher.SetDataField(s("NAME"));
    watcher.SetDataSource(&t.source); // the first value seen differs from null
    // The steps build on each other: the edits run on the third record, so Cancel turns Carla back
    // into Berta and First then gives Anna. The bound step is empty because its event came with
    // SetDataSource.
    const struct
    {
        const char* step;
        std::function<void()> action;
        QStringList expected;
    } steps[] = {
        {"bound", [] {}, {s("Anna")}},
        {"next record, same name", [&] { t.table.Next(); }, {}},
        {"next record, other name", [&] { t.table.Next(); }, {s("Berta")}},
        {"another field changes",
         [&] {
             t.table.Edit();
             t.table.FieldByName(s("ORT"))->SetAsString(s("Graz"));
         },
         {}},
        {"the field changes", [&] { t.table.FieldByName(s("NAME"))->SetAsString(s("Carla")); }, {s("Carla")}},
        {"cancel brings the old value back", [&] { t.table.Cancel(); }, {s("Berta")}},
        {"first record", [&] { t.table.First(); }, {s("Anna")}},
        {"closed", [&] { t.table.Close(); }, {s("<null>")}},
    };
    qsizetype done = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        step.action();
        // Compares just the events this step added: once Anna and Berta are seen, done is 2, and
        // mid(2) is empty if the step reported nothing.
        EXPECT_EQ(seen.mid(done), step.expected);
        done = seen.size();
    }
}

TEST(TZPDBComponent, SetValueWritesOnlyWhenTheDataSetCanEdit)
{
    const struct
    {
        const char* name;
        bool autoEdit;
        const char* value;
        const char* expected;
        data::DataSetState state;
    } cases[] = {
        {"auto edit puts the record into edit", true, "Dora", "Dora", data::DataSetState::Edit},
        {"without auto edit nothing happens", false, "Dora", "Anna", data::DataSetState::Browse},
        {"the same value does not edit", true, "Anna", "Anna", data::DataSetState::Browse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh table per case, since the first case leaves its record in Edit with Dora not
        // posted.
        WatchedTable t({s("Anna")});
        t.source.SetAutoEdit(c.autoEdit);
        TZPDBComponent watcher;
        watcher.SetDataSource(&t.source);
        watcher.SetDataField(s("NAME"));
        watcher.SetValue(QString::fromUtf8(c.value));
        EXPECT_EQ(watcher.GetValue().toString(), QString::fromUtf8(c.expected));
        EXPECT_EQ(t.table.State(), c.state);
    }
    TZPDBComponent unbound;
    EXPECT_TRUE(unbound.GetValue().isNull());
}

TEST(TDBField, StateSourceAndActiveEvents)
{
    WatchedTable t({s("Anna")});
    WatchedTable other({s("Emil")});
    TDBField field;
    QStringList events;
    field.OnStateChange = [&](data::DataSet* ds) { events << s("state %1").arg(int(ds->State())); };
    // Writes 1 when the new source belongs to other and 0 otherwise, so the first binding gives
    // "source 0".
    field.OnDataSourceChange = [&](data::DataSet* ds) { events << s("source %1").arg(ds == &other.table); };
    field.OnActiveChange = [&](QObject*) { events << s("active"); };
    field.OnDataChange = [&](QObject*, data::DataSet*, const QVariant& v) {
        events << s("data ") + v.toString();
    };
    field.OnUpdateData = [&](QObject*, data::DataSet*, const QVariant& v) {
        events << s("update ") + v.toString();
    };
    field.SetDataField(s("NAME"));
    field.SetDataSource(&t.source);
    // Binding is compared as a whole list, order included; the checks after Edit and Post look for
    // single events and leave room for others.
    EXPECT_EQ(events, QStringList({s("source 0"), s("data Anna"), s("active")}));
    events.clear();
    t.table.Edit();
    t.table.Post();
    EXPECT_TRUE(events.contains(s("state %1").arg(int(data::DataSetState::Edit))));
    EXPECT_TRUE(events.contains(s("update Anna")));
    EXPECT_TRUE(events.contains(s("state %1").arg(int(data::DataSetState::Browse))));
    events.clear();
    field.SetDataSource(&other.source);
    EXPECT_EQ(events.first(), s("source 1"));
    EXPECT_TRUE(events.contains(s("data Emil")));
}

// A burst of changes gives one delayed event after its last change. The timings are scaled down;
// the count is asserted, never a time.
TEST(TDBField, TenQuickChangesGiveOneDelayedEvent)
{
    WatchedTable t({s("Anna")});
    TDBField field;
    field.SetDataSource(&t.source);
    field.SetDataField(s("NAME"));
    field.SetDelay(50);
    int changed = 0; // counted from here: binding has seen the first value
    QStringList delayed;
    field.OnFieldChanged = [&](QObject*, data::DataSet*, const QVariant&) { ++changed; };
    field.OnDelayedFieldChange = [&](QObject* sender, data::DataSet*, const QVariant& v) {
        EXPECT_EQ(sender, &field);
        delayed << v.toString();
    };
    t.table.Edit();
    QElapsedTimer clock;
    // Longest pause between two changes. A pause of 50 ms or more lets the delay run out inside
    // the burst and rightly gives a further event, so from 45 ms on the test is skipped.
    qint64 longestGap = 0;
    clock.start();
    for (int i = 1; i <= 10; ++i) {
        t.table.FieldByName(s("NAME"))->SetAsString(s("Name %1").arg(i));
        longestGap = std::max(longestGap, clock.restart());
        // Nine waits of 10 ms make the burst about 90 ms long, more than the delay of 50, so a
        // timer that did not restart with each change would fire before Name 10.
        if (i < 10) QTest::qWait(10);
    }
    longestGap = std::max(longestGap, clock.elapsed());
    EXPECT_EQ(changed, 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !delayed.isEmpty(); }, 5000));
    QTest::qWait(120); // a second delayed event would come within this time
    if (longestGap >= 45) GTEST_SKIP() << "the machine paused " << longestGap << " ms inside the burst";
    EXPECT_EQ(delayed, QStringList({s("Name 10")}));
    EXPECT_FALSE(field.Timer().Enabled());
}

TEST(TZPTimer, OneShotStopsItselfAndStopEndsIt)
{
    TZPTimer timer;
    timer.SetInterval(5);
    int ticks = 0;
    timer.OnTimer = [&](QObject*) { ++ticks; };
    timer.StartOnce();
    EXPECT_TRUE(timer.OneShot());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
    // Six intervals long, enough for a repeating timer to tick again.
    QTest::qWait(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.Enabled());
    timer.StartOnce();
    // Comes before the event loop runs again, so the new shot had no chance to tick and the count
    // stays 1. OneShot is false again after it.
    timer.Stop();
    QTest::qWait(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(timer.OneShot());
}

} // namespace
