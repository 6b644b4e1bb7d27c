#pragma once

#include "platform/firebird/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace schema::testing {

// A fresh database with the whole schema of database/, in a temporary folder, for tests that need
// the real tables. The schema is built once into a template file under the build folder, keyed by
// the contents of the scripts, and every instance gets a copy of that file; so only the first test
// after a change of the scripts pays for building it. The copy is attached as the service account,
// which owns every object, and removed with the object.
//
//   schema::testing::SchemaTestDatabase temp;
//   fb::Transaction tr(temp.db());
//   ... statements on temp.db() ...
class SchemaTestDatabase
{
public:
    explicit SchemaTestDatabase(const QString& fileName = QStringLiteral("ruvexa.fdb"));
    ~SchemaTestDatabase();
    SchemaTestDatabase(const SchemaTestDatabase&) = delete;
    SchemaTestDatabase& operator=(const SchemaTestDatabase&) = delete;

    const QString& path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    fb::ConnectionParams params() const;
    fb::Database& db() { return *m_db; }
    // A second attachment to the same file, for tests of concurrent work or of other users and roles.
    std::unique_ptr<fb::Database> attachAnother(const QString& user = {}, const QString& role = {}) const;

    // The schema folder the template is built from (the source tree's database/ unless the
    // environment variable RUVEXA_SCHEMA_DIR names another) and the template file itself.
    static QString schemaDir();
    static QString templatePath();

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<fb::Database> m_db;
};

} // namespace schema::testing
