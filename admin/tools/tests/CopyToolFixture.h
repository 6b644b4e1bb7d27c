/*
 * Prepares the database and the copy tool for the tests and gives them helpers to drive it and
 * look at its result. SetUp lets the base fixture build the connection and the module, adds the
 * rows and only then asks the module for the tool. The tool works in the module's transaction,
 * which seen reads and nobody commits. TearDown has to end that transaction before it deletes the
 * rows.
 */
#pragma once

// The appliance module on property "A1" with a flue "1", a fireplace "F1" on it with a measurement, a
// planned service with its sweep-book rows, and a second property "B1" with a party; the real copy tool
// made by the appliance module.
#include "admin/tools/AdminToolsClasses.h"
#include "admin/tools/DatenCopyTool.h"
#include "appliances/data/AnlTreeData.h"
#include "appliances/tests/AnlageModuleFixture.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/modules/ModuleRegistry.h"

#include <gtest/gtest.h>

class CopyToolTest : public AnlageModuleTest
{
public:
    TDMCopyTool* tool = nullptr;

    void SetUp() override
    {
        AnlageModuleTest::SetUp();
        // The order follows the references: party 1110 names both object B1 and person 1101.
        execute("INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1101, 'Berger', 'Karl')");
        execute(
            "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR) VALUES (1103, 'B1', 'K1', 1101, 2024)");
        execute(
            "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, STIEGE, GESCHOSS) VALUES (1110, 'B1', '7', 1101, "
            "'2', 'EG')");
        execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG, FANGART) VALUES (2001, "
                "'A1', '1', "
                "'Schiedel', 'FE')");
        execute("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, TYPBEZEICHNUNG, RAUCHFANG, "
                "BRENNSTOFFART) VALUES "
                "(2002, 'A1', 'F1', 'Ölkessel', '1', 'Ö')");
        execute(
            "INSERT INTO EMISSION (ID, OBJEKT, FEUERSTAETTE, DATUM) VALUES (2003, 'A1', 'F1', '2024-03-01')");
        execute(
            "INSERT INTO PLANLEISTUNG (ID, OBJEKT, KUNDE, RAUCHFANG, LFDNR, BEZEICHNUNG) VALUES (2004, 'A1', "
            "'K1', '1', 1, 'Kehrung')");
        // This row is marked as billed and carries a sweep day, so that a test can see both reset
        // in the copy.
        execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG, KEHRTAG, ABRSTATUS) VALUES "
                "(2005, "
                "2004, 2024, 'T10', 'FFTFFFFFFFFF', '+0503', 1)");
        // A row of an earlier year, which a copy of the 2024 services must leave behind.
        execute("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF) VALUES (2006, 2004, 2023, 'T09')");
        // The module makes the tool by its class name, so the class has to be registered before
        // GetCopyTool.
        RegisterAdminToolsClasses();
        tool = dynamic_cast<TDMCopyTool*>(dm->GetCopyTool());
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        UnregisterModuleClass(s("TDMCopyTool"));
        // dm may be missing when SetUp stopped early.
        if (dm && dm->Transaction()->Active()) dm->Transaction()->Rollback();
        // KEHRBUCH rows point at a PLANLEISTUNG and are therefore deleted first.
        for (const char* sql : {"UPDATE KEHRBUCH SET ABRSTATUS = 0, KEHRTAG = NULL", "DELETE FROM KEHRBUCH",
                                "DELETE FROM PLANLEISTUNG", "DELETE FROM OBJEKT_JAHR_RECH"})
            execute(sql);
        AnlageModuleTest::TearDown();
    }

    // What the copy tool's own transaction sees (nothing of it is committed).
    QVariantList seen(const QString& sql)
    {
        TZPQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(dm->Transaction());
        q.SetSQL(sql);
        q.ExecQuery();
        QVariantList row;
        // Only the first row is returned; without one the list is empty, and seenCount then gives
        // 0.
        if (!q.Eof())
            for (int i = 0; i < q.FieldCount(); ++i)
                row << q.Fields(i).Value();
        q.Close();
        return row;
    }
    int seenCount(const QString& sql) { return seen(sql).value(0).toInt(); }

    // The message carries only its number, and the module takes the selected node from the shared
    // tree data. That is set for the one call and put back afterwards.
    void explorerSends(int msg, int ebene, int id)
    {
        const TAnlTreeData saved = CurrentAnlTreeData();
        CurrentAnlTreeData().Ebene = ebene;
        CurrentAnlTreeData().ID = id;
        TZPMessage m;
        m.Msg = msg;
        dm->ZPSoruceMessage(m);
        CurrentAnlTreeData() = saved;
    }
    void chooseFlueAndFireplace()
    {
        // The source comes first, because a change of source clears the choice and the target.
        tool->SetQuelle(s("A1"));
        tool->AddFang(2001);
        tool->AddFeuer(2002);
        tool->SetZiel(s("B1"), 1110);
    }
};
