#pragma once

#include "database/SchemaBuilder.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "platform/firebird/Database.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The schema database of the module tests plus, once per suite, a findings database made from the
// findings schema folder; registerFindings() makes it the current store (ARCHIVDB row 0), TearDown
// makes the main database's own tables the store again.
class BlobStoreTest : public ModuleDatabaseTest
{
public:
    static inline std::unique_ptr<QTemporaryDir> findingsDir;
    static inline QString findingsPath;

    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        findingsDir = std::make_unique<QTemporaryDir>();
        findingsPath = findingsDir->filePath(QStringLiteral("befunde.fdb"));
        fb::ConnectionParams p = temp->params();
        p.database = findingsPath;
        schema::createDatabaseFromSchema(p, schema::testing::SchemaTestDatabase::schemaDir() +
                                                QStringLiteral("/blobdata"));
    }
    static void TearDownTestSuite()
    {
        findingsDir.reset();
        ModuleDatabaseTest::TearDownTestSuite();
    }

    QTemporaryDir files;

    void TearDown() override
    {
        execute("UPDATE ARCHIVDB SET SERVER = NULL, PFAD = NULL WHERE ID = 0");
        execute("DELETE FROM ARCHIVDB WHERE ID > 0");
        execute("DELETE FROM DATEN");
        execute("DELETE FROM DATEN_EPEN");
        findings([](fb::Database& db) {
            db.executeImmediate(QStringLiteral("DELETE FROM DATEN"));
            db.executeImmediate(QStringLiteral("DELETE FROM DATEN_EPEN"));
        });
        ModuleDatabaseTest::TearDown();
    }

    static void registerArchive(int id, const QString& path)
    {
        temp->db().executeImmediate(
            QStringLiteral(
                "UPDATE OR INSERT INTO ARCHIVDB (ID, PFAD, ISDB) VALUES (%1, '%2', 'J') MATCHING (ID)")
                .arg(id)
                .arg(path));
    }
    static void registerFindings() { registerArchive(0, findingsPath); }

    // Work on the findings database in a connection of its own.
    template <class F> static void findings(F work)
    {
        fb::ConnectionParams p = temp->params();
        p.database = findingsPath;
        fb::Database db(p);
        db.attach();
        work(db);
        db.detach();
    }

    QString writeFile(const QString& name, const QByteArray& content)
    {
        const QString path = files.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    QString dir() const { return files.path() + u'/'; }
};
