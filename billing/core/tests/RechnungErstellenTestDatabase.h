#pragma once

// The invoice writer's tests: a schema database per suite with priced properties of the working year 2024,
// the real price engine inside the writer, and the writer working in a transaction of the test.
#include "billing/core/DatenRechnungErstellen.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/prices/Leistungsfilter.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/IExecRechnung.h"
#include "tariffs/engine/DatenPreise.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <memory>
#include <vector>

// One service item of a fixture property: its tariff, its customer and its schedule.
struct FixtureLeistung
{
    const char* tarif;
    const char* kunde;
    const char* kehrung = "TFFFFFFFFFFF";
    // The employee code of each month (12 characters) and the sweep days ("ddmm" joined by "+"), none when
    // null.
    const char* mitarbeiter = nullptr;
    const char* kehrtag = nullptr;
};

// A fixture property of 2024 with the customer of its year and its items; keys of its items are its id
// times 10 plus the item's place.
struct FixtureObjekt
{
    const char* nummer;
    const char* kunde;
    std::vector<FixtureLeistung> leistungen;
};

// Customers K1 and K2; revenue tariffs on account 150 (20 % VAT), firm 1 unless the name says F2: T10
// (10.00), T10F2 (10.00, firm 2), T1003 (10.03), T999 (9.99), T12 (12.00), T5 (5.00), TM5 (-5.00), TX
// (10.00; the database refuses every line of it) and TOHNE (no price).
inline const char* const kRechnungFixtureZeilen[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (7001, 'Hans', 'Huber')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (7002, 'Karl', 'Koch')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (7011, 'K1', 7001, '0')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (7012, 'K2', 7002, '0')",
    "EXECUTE BLOCK AS BEGIN "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T10', 'Kehrung', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T10F2', 'Kehrung Firma 2', 150, 2); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T1003', 'Kehrung krumm', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T999', 'Kehrung klein', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T12', 'Kehrung groß', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('T5', 'Überprüfung', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TM5', 'Gutschrift', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TX', 'Abgewiesen', 150, 1); "
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FIRMA) VALUES ('TOHNE', 'Ohne Preis', 150, 1); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7101, 'T10', 0, "
    "'2024-01-01', 10); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7102, 'T10F2', 0, "
    "'2024-01-01', 10); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7103, 'T1003', 0, "
    "'2024-01-01', "
    "10.03); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7104, 'T999', 0, "
    "'2024-01-01', 9.99); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7105, 'T12', 0, "
    "'2024-01-01', 12); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7106, 'T5', 0, "
    "'2024-01-01', 5); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7107, 'TM5', 0, "
    "'2024-01-01', -5); "
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (7108, 'TX', 0, "
    "'2024-01-01', 10); "
    "END",
    "CREATE EXCEPTION TEST_ZEILE_ABGEWIESEN 'Zeile abgewiesen'",
    "CREATE TRIGGER TEST_ZEILE_ABWEISEN FOR LEISTUNGSABRECHNUNG BEFORE INSERT AS BEGIN "
    "IF (NEW.TARIF = 'TX') THEN EXCEPTION TEST_ZEILE_ABGEWIESEN; END",
};

// Writes the property, its year, its items and their sweep-book rows, committed.
inline void FixtureObjektAnlegen(fb::Database& db, const FixtureObjekt& o, int id)
{
    const QString nr = QString::fromLatin1(o.nummer);
    fb::testing::execute(
        db,
        QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, SAMMELNR, AKTIVIERT) "
                       "VALUES (?, ?, ?, 7001, '0', 'J')"),
        {id, nr, QString::fromLatin1(o.kunde)});
    fb::testing::execute(
        db,
        QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, KUNDE, QUITTIERUNG, MODUS) "
                       "VALUES (?, ?, 2024, ?, 'N', 0)"),
        {id, nr, QString::fromLatin1(o.kunde)});
    int platz = 0;
    for (const FixtureLeistung& l : o.leistungen) {
        const int kbid = id * 10 + ++platz;
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, LFDNR, KUNDE) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {kbid, nr, QStringLiteral("Leistung %1").arg(kbid), platz, QString::fromLatin1(l.kunde)});
        fb::testing::execute(
            db,
            QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, STK, GM, "
                           "KEHRUNG, MITARBEITER, KEHRTAG) VALUES (?, ?, 2024, ?, 1, 0, ?, ?, ?)"),
            {kbid, kbid, QString::fromLatin1(l.tarif), QString::fromLatin1(l.kehrung),
             l.mitarbeiter ? QVariant(QString::fromLatin1(l.mitarbeiter)) : QVariant(),
             l.kehrtag ? QVariant(QString::fromLatin1(l.kehrtag)) : QVariant()});
    }
}

// A test of the writer: the working year 2024 in Vienna on 17 May 2024, options as each test sets them
// before it makes the module (the engine takes its options when it is made).
class RechnungErstellenTestBasis : public ModuleDatabaseTest
{
public:
    QObject owner;
    TZPTransaction* trans = nullptr;
    std::unique_ptr<TDMRechnungErstellen> dm;
    TZPDataSet* objektDS = nullptr;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        ClearOptions();
        SetOption(1, 2024, true);
        SetConfiguredLand(0);
        Leistungsfilter() = {};
        SetPreiseUhr([] { return QDate(2024, 5, 17); });
        trans = new TZPTransaction(connection->DB(), &owner, RechnungTransactionOptions());
        objektDS = new TZPDataSet(&owner);
        objektDS->SetDatabase(&connection->DB());
        objektDS->SetTransaction(trans);
        objektDS->SetSelectSQL(QStringLiteral(
            "SELECT O.NUMMER, O.BEWOHNER AS PID, O.SAMMELNR, OJ.KUNDE FROM OBJEKT O "
            "JOIN OBJEKT_JAHR OJ ON OJ.OBJEKT = O.NUMMER AND OJ.JAHR = 2024 WHERE O.NUMMER = :NUMMER"));
    }
    void TearDown() override
    {
        dm.reset();
        if (trans && trans->Active()) trans->Rollback();
        delete objektDS;
        delete trans;
        SetPreiseUhr(nullptr);
        Leistungsfilter() = {};
        ClearOptions();
        SetConfiguredLand(-1);
        ModuleDatabaseTest::TearDown();
    }

    // The writer, made after the test's options, in the test's transaction.
    void erstellen()
    {
        dm.reset(CreateDataModule<TDMRechnungErstellen>());
        dm->SetTransaction(trans);
        dm->SetReadTransaction(trans);
    }
    // The object data set on the property.
    data::DataSet& objekt(const char* nummer)
    {
        objektDS->Close();
        objektDS->ParamByName(QStringLiteral("NUMMER")).SetValue(QString::fromLatin1(nummer));
        if (!trans->Active()) trans->StartTransaction();
        objektDS->Open();
        return *objektDS;
    }
    QVariantList seen(const QString& sql)
    {
        if (!trans->Active()) trans->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *trans, sql);
    }
    QVariant seenOne(const QString& sql) { return seen(sql).value(0); }

    static QDateTime tag(int jahr, int monat, int t) { return QDateTime(QDate(jahr, monat, t), QTime(0, 0)); }
};
