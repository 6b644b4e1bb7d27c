/*
 * Sets up a database with the tour test data and one module of the given type, connected to a
 * property list through its master source. Tests prepare rows with run(), call the module, and
 * check the result with gesehen() or eins(), which read in the module's own transaction and so see
 * its changes before a commit. Options come from a map that a test may change at any time.
 */
#pragma once

// The tour module on the tours and properties of TourTestdaten.h, on the test's transaction as its owners
// give it, with a property list as its master module's rows.
#include "planning/tours/tests/TourTestdaten.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QMap>
#include <memory>

template <class Modul> class TourFixture : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        optionen = {{1, QStringLiteral("2024")}, {58, QStringLiteral("06:00")}, {59, QStringLiteral("0")}};
        // The reader looks the map up on each call, so a later change of optionen takes effect
        // without a new registration.
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        for (const QString& sql : TourTestdaten())
            temp->db().executeImmediate(sql);
        objekte = std::make_unique<TZPDataSet>();
        objekte->SetDatabase(&connection->DB());
        objekte->SetTransaction(&tr());
        objekte->SetSelectSQL(
            QStringLiteral("SELECT NUMMER FROM OBJEKT WHERE NUMMER STARTING WITH 'TT' ORDER BY NUMMER"));
        dm.reset(CreateDataModule<Modul>(nullptr));
        dm->SetTransaction(&tr());
        dm->MSMaster->SetDataSet(objekte.get());
    }
    void TearDown() override
    {
        // The module goes first, because its master source points to objekte; both use the
        // connection that the base class gives up last.
        dm.reset();
        objekte.reset();
        SetOptionTextReader(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    TZPTransaction& tr() { return connection->Transaction(); }
    void run(const QString& sql) { temp->db().executeImmediate(sql); }
    QVariantList gesehen(const QString& sql) { return fb::testing::seenIn(connection->DB(), tr(), sql); }
    // A query without rows gives an invalid QVariant, not an error.
    QVariant eins(const QString& sql) { return gesehen(sql).value(0); }
    // The module's tour tab on that property.
    void zeigeObjekt(const QString& nummer)
    {
        if (!objekte->Active()) objekte->Open();
        ASSERT_TRUE(objekte->Locate(QStringLiteral("NUMMER"), nummer));
        dm->OpenTouren(true);
        ASSERT_TRUE(dm->TAObjektTour->Active());
        ASSERT_EQ(NamedText(dm->TAObjektTour, "NUMMER"), nummer);
    }

    QMap<int, QString> optionen;
    std::unique_ptr<TZPDataSet> objekte;
    std::unique_ptr<Modul> dm;
};
