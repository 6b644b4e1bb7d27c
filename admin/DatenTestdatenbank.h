#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QString>
#include <functional>
#include <memory>

class TZPQuery;
class TZPTransaction;
namespace fb {
class Database;
}

// The test database: a copy of the live database made through a backup that leaves out logs,
// signatures, archived years, updates, mobile changes and printed reports, registered as the second
// configuration "Testdatenbank" with its own program ini, so that the next year's planning can be tried
// out there; and the way back, which takes that year's planning over into the live database.
//
// The planning taken over stays in the module's transaction until the window saves it.
class TDMTestdatenbank : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTestdatenbank)

public:
    using TProgressEvent = std::function<void(quint8 Kind, const QString& Line)>;

    explicit TDMTestdatenbank(QObject* owner = nullptr);
    ~TDMTestdatenbank() override;

    fb::Database* DBTest = nullptr;
    TZPTransaction* TestTransaction = nullptr;
    // Points row 0 of ARCHIVDB of the test database at its findings database.
    TZPQuery* SPPrepare = nullptr;
    TZPQuery* SPNoLogging = nullptr;
    TZPQuery* SPRPImport = nullptr;
    TZPTransaction* Trans = nullptr;

    TProgressEvent OnProgress;

    // Registers and fills the test configuration on first use, then replaces the test database by a
    // copy of the live one. False when the test ini names another file than "TestDB.fb3" or the copy
    // failed; raises ERuVexaError when the test ini names the live database.
    bool CreateTestDatabase();
    // Replaces the planning of the year in the live database by the test database's; marks the module
    // modified. Database errors propagate.
    void ImportPlanning(int Jahr);

    // Reads DATENBANK and BLOBDATA of the test configuration's program ini, copying the program ini
    // there first when it has none. The configuration in use is the same afterwards, also after an error.
    void ReadTestIni();
    const QString& TestDatabase() const { return m_testDatabase; }
    const QString& TestBlobDatabase() const { return m_testBlobDatabase; }

    // Copies the program ini into the folder as "Ruvexa.ini" unless one is there, pointing its database
    // entries at "TestDB.fb3" and "TestBlob.fb3" and its title at the test; an existing one is never
    // touched. False (after the message) when there is no ini in the folder afterwards.
    static bool CopyProgramIni(const QString& Source, const QString& TargetFolder);
    // The database string with the first occurrence of its file name replaced.
    static QString WithFileName(const QString& Database, const QString& FileName);

    void BindDatabase() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    bool makeTestDatabase();
    void prepareTestDatabase();

    std::unique_ptr<fb::Database> m_testDb;
    QString m_testDatabase;
    QString m_testBlobDatabase;
};
