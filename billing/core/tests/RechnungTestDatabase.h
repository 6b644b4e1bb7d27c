#pragma once

#include "billing/core/BillingCoreClasses.h"
#include "billing/core/DatenExecRechnung.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>

// The invoicing procedures' tests: one schema database per suite with two customers, their objects and
// object years, and the invoice procedure module made by its class name, working in a transaction of
// the options invoice creation uses. Every test rolls its transaction back at the end; what a test
// commits it keeps apart from the others by its own year.
//
// Base rows: customer "K1" (person 5003 "Hans Huber", Hauptstraße 12, 1010 Wien, e-mail permission 1,
// account 12345, payment type 1, cash discount 3) with the objects "O1" (occupant 5013 "Eva Berger",
// collective number "S7"), "O2" (occupant 5003, collective number "S7") and "O3" (no collective
// number); customer "K2" (person 5023) with object "O4". Each object has a year row for 2024 and 2025.
class RechnungTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kBaseRows)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    QObject owner;
    TZPTransaction* trans = nullptr;
    IExecRechnung* exec = nullptr;
    TDMExecRechnung* dm = nullptr;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        RegisterBillingCoreClasses();
        trans = new TZPTransaction(connection->DB(), &owner, RechnungTransactionOptions());
        exec = CreateExecRechnung(&owner);
        ASSERT_NE(exec, nullptr);
        dm = qobject_cast<TDMExecRechnung*>(exec->ExecModule());
        ASSERT_NE(dm, nullptr);
        dm->SetTransaction(trans);
    }
    void TearDown() override
    {
        if (trans && trans->Active()) trans->Rollback();
        delete dm;
        delete trans;
        ModuleDatabaseTest::TearDown();
    }

    // What the module's transaction sees: every value of every row.
    QVariantList seen(const QString& sql)
    {
        if (!trans->Active()) trans->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *trans, sql);
    }
    QVariant seenOne(const QString& sql) { return seen(sql).value(0); }
    void run(const QString& sql) { seen(sql); }

    // A new invoice header for the object and its customer: ordinary, 2025, firm 1, months 1 to 3.
    int erstellen(const QString& Objekt, const QString& Kunde, int Kreis = 5, bool NewNumber = true,
                  int Jahr = 2025, int Firma = 1, const QVariant& SammelNr = QVariant(), int AbrMonat = 3)
    {
        QVariant id;
        exec->ExecRechnungErstellen(
            Objekt, Kunde, QVariant(), Jahr, 1, AbrMonat, Firma, QDateTime(QDate(2025, 3, 12), QTime(0, 0)),
            QDateTime(QDate(2025, 3, 26), QTime(0, 0)), 0, 0, SammelNr, Kreis, NewNumber, id);
        return id.toInt();
    }

    // The database error a call raises; a failing expectation when it raises none.
    static fb::Error errorOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const fb::Error& e) {
            return e;
        }
        ADD_FAILURE() << "kein Datenbankfehler";
        return fb::Error(QStringLiteral("kein Fehler"));
    }

    // The base rows above, also for window tests on a database of their own.
    static constexpr const char* kBaseRows[] = {
        "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (5001, '1010', 'Wien', 'A')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5002, 'Hauptstraße', 5001)",
        "INSERT INTO PERSON (ID, ANREDE, VORNAME, NAME1, ADRESSE, HNR, EMAIL, EMAILPERMISSION, BLZ, KTONR) "
        "VALUES (5003, 'Herr', 'Hans', 'Huber', 5002, 12, 'huber@example.at', 1, NULL, '12345')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, SKONTO) VALUES (5004, 'K1', 5003, '1', 3)",
        "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (5011, '8010', 'Graz', 'A')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (5012, 'Murgasse', 5011)",
        "INSERT INTO PERSON (ID, ANREDE, VORNAME, NAME1, ADRESSE, HNR, HNRTXT) "
        "VALUES (5013, 'Frau', 'Eva', 'Berger', 5012, 3, 'a')",
        "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (5023, 'Karl', 'Koch')",
        "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (5024, 'K2', 5023, '0')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
        "VALUES (5031, 'O1', 'K1', 5013, 'S7', 'J')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
        "VALUES (5032, 'O2', 'K1', 5003, 'S7', 'J')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
        "VALUES (5033, 'O3', 'K1', 5003, '0', 'J')",
        "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
        "VALUES (5034, 'O4', 'K2', 5023, '0', 'J')",
        "EXECUTE BLOCK AS DECLARE O VARCHAR(10); DECLARE J INTEGER; BEGIN "
        "FOR SELECT NUMMER FROM OBJEKT WHERE NUMMER IN ('O1', 'O2', 'O3', 'O4') INTO :O DO "
        "FOR SELECT 2024 FROM RDB$DATABASE UNION ALL SELECT 2025 FROM RDB$DATABASE INTO :J DO "
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR) VALUES (GEN_ID(G$ID, 1), :O, :J); END",
    };
};
