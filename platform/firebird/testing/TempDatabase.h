#pragma once

#include "platform/firebird/Database.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace fb::testing {

// A fresh database with the embedded engine in a temporary folder, dropped with the object.
class TempDatabase
{
public:
    explicit TempDatabase(const QString& fileName = QStringLiteral("test.fdb"));
    ~TempDatabase();

    const QString& path() const { return m_path; }
    QString folder() const { return m_dir.path(); }
    ConnectionParams params() const;
    Database& db() { return *m_db; }
    // A second attachment to the same file, for tests of concurrent work.
    std::unique_ptr<Database> attachAnother() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<Database> m_db;
};

} // namespace fb::testing
