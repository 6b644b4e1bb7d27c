/*
 * Sets up the explorer's data module and a tree view on a freshly filled database for each test,
 * and gives the tests helpers to inspect both. SetUp clears the tables, inserts rows with fixed
 * keys, installs the option reader, creates loader, module and view, and switches the tree on
 * last, so that the first build finds everything in place. Tests then act through the module or
 * change rows with SQL and rebuild. They check the tree with node, shape and parentOf, and the
 * database with count and committedInModule, which share the module's transaction. TearDown
 * releases the objects in reverse order.
 */
#pragma once

// The explorer module on a fixture property "A1": two parties, a flue of party 1 that the appliances of
// both parties share, an unused old flue with a live appliance on it, an old appliance, measurements,
// defects of both sources and special works (one signed).
#include "appliances/data/DatenAnlage.h"
#include "appliances/explorer/DatenAnlagenExplorer.h"
#include "components/grids/ZPTreeView.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMLoadDefault.h"
#include "foundation/texts/ProgramValues.h"
#include "foundation/texts/TNodeData.h"

#include <QMap>
#include <QTreeWidgetItemIterator>
#include <memory>

// Keys of the fixture.
enum AnlexKey
{
    // The INSERT statements in SetUp repeat these numbers as literals, so change both together.
    // Each table has its own range, so a key alone names one node unless a test adds a collision
    // on purpose.
    kObjekt = 1003,
    kPartei1 = 2001,
    kPartei2 = 2002,
    kFang1 = 3001,
    kFangAlt = 3002,
    kFeuer1 = 4001,   // gas, party 1, on flue 1
    kFeuer2 = 4002,   // oil, party 2, on flue 1 (shared)
    kFeuerAlt = 4003, // old, on flue 1
    kFeuerLive = 4004, // solid, no party, on the old flue
    kMessung1 = 5001,
    kMessung2 = 5002,
    kMessungAlt = 5003,
    kCheck = 6001,      // special work of appliance 2
    kSigniert = 6002,   // signed check of party 2
    kMangel1 = 8001,    // defect of appliance 1
    kMangelCheck = 8002, // defect found at the check, record appliance 2
    // Resolved because BEHEBUNGSDATUM is set; the initial switches hide it.
    kMangelBehoben = 8003,
};

class ExplorerTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    std::unique_ptr<TDMLoadDefault> loader;
    std::unique_ptr<TZPTreeView> view;
    // Created with owner and released through it, so nothing deletes dm directly and it must not
    // be used after TearDown.
    TDMAnlagenexplorer* dm = nullptr;
    // Option number to text. A number that is not in the map reads as an empty string.
    QMap<int, QString> options;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The defect 8999 is renamed first because AnotherDeleteErrorIsShownAndChangesNothing
        // leaves a trigger that refuses to delete that key. LOCKED is set to 'N' because signed
        // checks are protected against deletion. After that, dependent rows go before the rows
        // they refer to. The property '_Vorlage' and persons below 1000 stay.
        for (const char* sql :
             {"UPDATE MANGEL SET ID = 8998 WHERE ID = 8999", "DELETE FROM MANGEL", "DELETE FROM AUFGABEN", "UPDATE TERMINERLEDIGT SET LOCKED = 'N'",
              "DELETE FROM TERMINERLEDIGT", "DELETE FROM EMISSION", "DELETE FROM FEUERSTAETTE", "DELETE FROM RAUCHFANG",
              "DELETE FROM PARTEI", "DELETE FROM OBJEKT_JAHR", "DELETE FROM OBJEKT WHERE NUMMER <> '_Vorlage'",
              "DELETE FROM TERMINTYPEN", "DELETE FROM PERSON WHERE ID >= 1000",
              // New keys above the fixture's, so that a new row never shares a key with one of them.
              "SET GENERATOR G$ID TO 100000"})
            execute(sql);
        // Appliances name their flue, and measurements their appliance, by BEZEICHNUNG within the
        // property, while parties, checks and defects are linked by ID. So appliance 4004 with
        // RAUCHFANG '2' stands on flue 3002. In MANGEL, TABELLE tells which table DATENSATZ points
        // into: 100012 for FEUERSTAETTE, 100011 for RAUCHFANG. Category 8 has ANZEIGE 'N', so
        // checks of that type get no node.
        for (const char* sql : {
                 "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1001, 'Huber', 'Anna')",
                 "INSERT INTO PERSON (ID, NAME1) VALUES (1002, 'Berger')",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, JAHR) VALUES (1003, 'A1', 1001, 2024)",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) VALUES (2001, 'A1', 'Top 1', 1001)",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON) VALUES (2002, 'A1', 'Top 2', 1002)",
                 "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, PARTEIID, FTYP, TYPBEZEICHNUNG) VALUES "
                 "(3001, 'A1', '1', 2001, 0, 'Hauptfang')",
                 "INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, FTYP, TYPBEZEICHNUNG) VALUES "
                 "(3002, 'A1', '2', 4, 'Alter Fang')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, PARTEIID, BRENNSTOFFART, TYPBEZEICHNUNG) "
                 "VALUES (4001, 'A1', '1', '1', 2001, 'G', 'Therme')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, PARTEIID, BRENNSTOFFART, TYPBEZEICHNUNG) "
                 "VALUES (4002, 'A1', '2', '1', 2002, 'Ö', 'Ölkessel')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, BRENNSTOFFART, ALTANLAGE, TYPBEZEICHNUNG) "
                 "VALUES (4003, 'A1', '3', '1', 'F', 'J', 'Alter Ofen')",
                 "INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, RAUCHFANG, BRENNSTOFFART, TYPBEZEICHNUNG) "
                 "VALUES (4004, 'A1', '4', '2', 'F', 'Kachelofen')",
                 "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES (5001, 'A1', '1', '2024-03-05')",
                 "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES (5002, 'A1', '1', '2024-09-10')",
                 "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES (5003, 'A1', '3', '2020-01-02')",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, ANZEIGE) VALUES (1, 'Kehrung', 'J')",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, ANZEIGE) VALUES (3, 'Messung', 'J')",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, ANZEIGE) VALUES (7, 'Sonderarbeit', 'J')",
                 "INSERT INTO TERMINTYPEN (ID, KATEGORIE, ANZEIGE) VALUES (8, 'Versteckt', 'N')",
                 "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG, REFERENZID, PARTEIID) VALUES "
                 "(6001, 'A1', '2024-04-01', 7, 'Reinigung', 4002, 2002)",
                 "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, DATUM, TERMINTYP, BEZEICHNUNG, PARTEIID, UNTERSCHRIFT) VALUES "
                 "(6002, 'A1', '2024-05-02', 7, 'Prüfung', 2002, 'signiert')",
                 "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, STATUS) VALUES "
                 "(8001, 'A1', 100012, 4001, 1, 'Abgasrohr undicht', 2)",
                 "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, STATUS, ERLEDIGTID) VALUES "
                 "(8002, 'A1', 100012, 4002, 2, 'Putztür fehlt', 1, 6001)",
                 "INSERT INTO MANGEL (ID, OBJEKT, TABELLE, DATENSATZ, LFDNR, TEXT, STATUS, BEHEBUNGSDATUM) VALUES "
                 "(8003, 'A1', 100011, 3001, 3, 'Rußtür klemmt', 3, '2024-06-01')"})
            execute(sql);
        // Installed before the module is created, so that options it reads while starting come
        // from the map too.
        SetOptionTextReader([this](int number) { return options.value(number); });
        loader = std::make_unique<TDMLoadDefault>(connection->DB());
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMAnlagenexplorer>(owner.get());
        // The select text takes the property from this parameter, so it has to be set before the
        // tree is switched on.
        dm->TAMaster->ParamByName(QStringLiteral("NUMMER")).SetValue(QStringLiteral("A1"));
        view = std::make_unique<TZPTreeView>();
        view->setSortingEnabled(true);
        view->sortByColumn(0, Qt::AscendingOrder);
        dm->SetTreeView(view.get());
        // The frame's initial switches: parties, measurements, special works, defects of checks.
        dm->SetFilter(true, true, false, false, true, false, true);
        // The first build happens with the switches already set and gives the 13 nodes listed as
        // base in SwitchesGiveTheseTrees.
        dm->SetTreeActive(true);
    }
    void TearDown() override
    {
        // The view goes before the module and the loader after it. The reader is removed because
        // its lambda holds this fixture, which is gone after the test.
        view.reset();
        owner.reset();
        loader.reset();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }

    // Callers pass the parent of a root node, which is null, and rely on getting null back.
    static TNodeData* data(QTreeWidgetItem* n) { return TNodeData::FromNode(n); }
    // Walks the tree from the top and returns the first match, or null if the key has no node, for
    // instance because a switch hides it. A negative level accepts any level.
    QTreeWidgetItem* node(const QVariant& key, int level = -1)
    {
        for (QTreeWidgetItemIterator it(view.get()); *it; ++it)
            if (const TNodeData* d = data(*it); d && d->Key == key && (level < 0 || d->Level == level)) return *it;
        return nullptr;
    }
    // "level key < parent key" per node, in tree order; the parent "-" for a root node.
    QStringList shape()
    {
        QStringList out;
        for (QTreeWidgetItemIterator it(view.get()); *it; ++it) {
            const TNodeData* d = data(*it);
            const TNodeData* p = data((*it)->parent());
            out << QStringLiteral("%1 %2 < %3").arg(d->Level).arg(d->Key.toString(), p ? p->Key.toString() : QStringLiteral("-"));
        }
        return out;
    }
    // Tells three cases apart: the parent's key, "-" for a root node and "(fehlt)" when the node
    // itself does not exist.
    QString parentOf(const QVariant& key, int level = -1)
    {
        QTreeWidgetItem* n = node(key, level);
        if (!n) return QStringLiteral("(fehlt)");
        const TNodeData* p = data(n->parent());
        return p ? p->Key.toString() : QStringLiteral("-");
    }
    int count(const char* sql) { return committedInModule(sql).toInt(); }
    // Reads through the module's own transaction, which sees what the module wrote before a save.
    QVariant committedInModule(const char* sql)
    {
        TZPQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(dm->Transaction());
        q.SetSQL(QString::fromUtf8(sql));
        q.ExecQuery();
        // No row and a NULL column both come back as a null QVariant, so a test that expects null
        // cannot tell them apart.
        const QVariant v = q.Eof() ? QVariant() : q.Fields(0).Value();
        q.Close();
        return v;
    }
};
