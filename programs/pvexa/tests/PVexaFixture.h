/*
 * Provides the test base for the synchronisation module and a reader for the SQLite files it
 * makes. PVexaTest fills one Firebird database per suite and writes the template from it; each
 * test then gets a new TDMSyncPVexa with its own registry, temporary and exchange folders. A test
 * drives the module, checks the server side with scalar, and opens the device's file with
 * DeviceFile. Settings, registry roots and environment are process-wide, so TearDown undoes what
 * SetUp changed.
 */
#pragma once

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ConnectionGlobals.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "platform/registry/Registry.h"
#include "programs/pvexa/DatenGrantUser.h"
#include "programs/pvexa/DatenSyncPVexa.h"
#include "programs/pvexa/PVexaSections.h"
#include "shell/core/OptionsRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sqlite3.h>

// One schema database per suite with a year of data, the template "PVexa.db" written from it once,
// and per test the synchronisation module with its own folders and registry.
class PVexaTest : public ModuleDatabaseTest
{
public:
    // Plays the program's folder and holds the template; all tests of a suite share it.
    static inline std::unique_ptr<QTemporaryDir> appDir;

    static void SetUpTestSuite()
    {
        // The base class goes first, as it provides the database in temp that the statements below
        // fill.
        ModuleDatabaseTest::SetUpTestSuite();
        // Rows that others refer to come first. For the year 2025, KEHRBUCH 9201 counts by its own
        // year; 9202 is of 2024 but is tied to appointment 9031 of 2025; 9203 belongs to
        // PLANLEISTUNG 9102 and so to object I1, which is reached only through pool 9301.
        for (const char* sql : {
                 "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, AKTIVIERT) VALUES (9001, 'R1', 'Route "
                 "eins', 'J')",
                 // active with its year row, inactive with a year row, inactive without one
                 "INSERT INTO OBJEKT (ID, NUMMER, ROUTE, AKTIVIERT, JAHR) VALUES (9011, 'A1', 9001, 'J', "
                 "2025)",
                 "INSERT INTO OBJEKT (ID, NUMMER, ROUTE, AKTIVIERT, JAHR) VALUES (9012, 'I1', 9001, 'N', "
                 "2025)",
                 "INSERT INTO OBJEKT (ID, NUMMER, ROUTE, AKTIVIERT, JAHR) VALUES (9013, 'I2', 9001, 'N', "
                 "2024)",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ROUTE, AKTIVIERT) VALUES (9021, 'A1', 2025, "
                 "9001, 'J')",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ROUTE, AKTIVIERT) VALUES (9022, 'I1', 2025, "
                 "9001, 'N')",
                 "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ROUTE, AKTIVIERT) VALUES (9023, 'I2', 2024, "
                 "9001, 'N')",
                 // with a time of day, and at midnight with a time window
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, VONZEIT, BISZEIT, TERMINTYP) "
                 "VALUES (9031, 'A1', 2025, '2025-03-04 09:30:00', 0, 0, 1)",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, DATUM, VONZEIT, BISZEIT, TERMINTYP) "
                 "VALUES (9032, 'A1', 2025, '2025-05-06 00:00:00', 800, 1000, 1)",
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, GELOESCHT) VALUES (9101, 'A1', 'Fang', "
                 "'N')",
                 "INSERT INTO PLANLEISTUNG (ID, OBJEKT, BEZEICHNUNG, GELOESCHT) VALUES (9102, 'I1', 'Fang', "
                 "'N')",
                 // of the year; of the previous year with an appointment in the year and in the pool; of
                 // the previous year only in the pool
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, AKTIVIERT) VALUES (9201, 9101, 2025, 'J')",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, AKTIVIERT) VALUES (9202, 9101, 2024, 'J')",
                 "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, AKTIVIERT) VALUES (9203, 9102, 2024, 'J')",
                 "INSERT INTO KEHRBUCH_TERMIN (KBID, TERMINID) VALUES (9202, 9031)",
                 "INSERT INTO POOL (ID, JAHR, BEZEICHNUNG) VALUES (9301, 2024, 'Pool 2024')",
                 "INSERT INTO POOLOBJEKT (OBJEKT, POOLID) VALUES ('A1', 9301)",
                 "INSERT INTO POOLOBJEKT (OBJEKT, POOLID) VALUES ('I1', 9301)",
                 "INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (1, 'KEHRBUCH')",
                 "INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (2, 'OBJEKT_JAHR')",
                 "INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (3, 'OBJEKT_JAHR_RECH')",
                 "INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (4, 'TERMIN')",
                 "INSERT INTO ANWENDER (NAME, TYP, IDRANGE) VALUES ('SERVER1', '2', 0)",
                 "INSERT INTO KESAKATEGORIE (ID, BEZEICHNUNG) VALUES (1, 'Kategorie')",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
        appDir = std::make_unique<QTemporaryDir>();
        // Once per suite is enough, since the template depends on the statements and the schema,
        // not on what a test does.
        WritePVexaTemplate(temp->db(), appDir->filePath(QStringLiteral("PVexa.db")));
    }
    static void TearDownTestSuite()
    {
        appDir.reset();
        ModuleDatabaseTest::TearDownTestSuite();
    }

    // Declared before sync, so it is destroyed after it: the folder outlives the module that works
    // in it.
    QTemporaryDir work;
    QStringList lines;
    std::unique_ptr<TDMSyncPVexa> sync;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // Both registry roots are moved into the test's folder before any setting is written or
        // the module is created, so the account's real settings are neither read nor changed.
        Registry::setRootFolder(RegistryRoot::CurrentUser,
                                work.filePath(QStringLiteral("user")).toStdString());
        Registry::setRootFolder(RegistryRoot::LocalMachine,
                                work.filePath(QStringLiteral("machine")).toStdString());
        SetProgramSetting(QStringLiteral("DATENBANK"), temp->path());
        // With "*" the module works without a blob database.
        SetProgramSetting(QStringLiteral("BLOBDATA"), QStringLiteral("*"));
        // The embedded engine would let the server's administrator change the machine's security
        // database: here the database's owner manages the devices, who may grant but not make users.
        qputenv("RUVEXA_PVEXA_ADMIN_USER",
                temp->params().user.isEmpty() ? QByteArray("PVEXA_OWNER") : temp->params().user.toUtf8());
        sync.reset(CreateDataModule<TDMSyncPVexa>());
        // The template comes from the suite's folder, while temporary and exchange files stay in
        // the test's own, so no test finds device files of another.
        sync->ApplicationFolder = appDir->path() + QLatin1Char('/');
        sync->TempFolder = work.filePath(QStringLiteral("Temp")) + QLatin1Char('/');
        sync->ExchangeFolder = work.filePath(QStringLiteral("DATA")) + QLatin1Char('/');
        sync->GrantUser()->SetAccountFolder(work.path());
        // The log lines go into a member of this object, so sync must not outlive it.
        sync->OnLog = [this](const QString& line) { lines << line; };
        // The same year as the current rows inserted above; those of 2024 are the previous year.
        sync->SetYear(2025);
    }
    void TearDown() override
    {
        // The module goes first, while its database, settings and folders are still there.
        sync.reset();
        qunsetenv("RUVEXA_PVEXA_ADMIN_USER");
        SetOptionDirect(270, QVariant());
        // The settings are cleared while the registry roots still point into the test's folder.
        SetProgramSetting(QStringLiteral("DATENBANK"), QVariant());
        SetProgramSetting(QStringLiteral("BLOBDATA"), QVariant());
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        Registry::setRootFolder(RegistryRoot::LocalMachine, "");
        ModuleDatabaseTest::TearDown();
    }

    // Reads through a connection of its own, so it sees only what the module has committed.
    // Without a matching row the result is an invalid QVariant, which toInt turns into 0.
    QVariant scalar(const QString& sql)
    {
        auto reader = temp->attachAnother();
        fb::Transaction tr(*reader);
        const QVariantList row = fb::Statement::selectRow(*reader, tr, sql);
        tr.commit();
        return row.value(0);
    }
    // A device row with its key range, made as the window makes it.
    int addDevice(const QString& name)
    {
        sync->AddDevice(QString(), name, QStringLiteral("geheim"));
        // The name goes into the SQL text as it is, so it must not contain an apostrophe. The
        // result is 0 when the device has no row.
        return scalar(QStringLiteral("SELECT IDRANGE FROM ANWENDER WHERE NAME='%1'").arg(name)).toInt();
    }
};

// The device database read back through the C API.
class DeviceFile
{
public:
    explicit DeviceFile(const QString& file)
    {
        // Opened for reading only, a missing file is an error; SQLite would otherwise create an
        // empty database in its place.
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) !=
            SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails, and it has to be closed
            // too. Setting it to null makes isOpen return false.
            sqlite3_close(m_db);
            m_db = nullptr;
        }
    }
    // Closing a null handle does nothing, so a failed open needs no special case.
    ~DeviceFile() { sqlite3_close(m_db); }
    bool isOpen() const { return m_db != nullptr; }
    // The first column of every row, as text.
    QStringList column(const QString& sql) const
    {
        QStringList values;
        sqlite3_stmt* st = nullptr;
        // A statement that can't be prepared gives the text "<error>", so a wrong query is not
        // taken for one without rows.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            return {QStringLiteral("<error>")};
        while (sqlite3_step(st) == SQLITE_ROW) {
            // SQLite owns this text only until the next step, so it is copied at once. A null
            // pointer means SQL NULL and becomes "<null>", which keeps it apart from an empty
            // string.
            const unsigned char* text = sqlite3_column_text(st, 0);
            values << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text))
                            : QStringLiteral("<null>"));
        }
        sqlite3_finalize(st);
        return values;
    }
    // A missing table also gives 0, because "<error>" is no number; to tell it from an empty
    // table, use column.
    int count(const QString& table) const
    {
        return column(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).value(0).toInt();
    }

private:
    sqlite3* m_db = nullptr;
};
