#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct sqlite3;

// The device database file through the SQLite 3 C API: one connection, one transaction and one prepared
// INSERT per table. Values are bound by their type: integers, doubles, UTF-8 texts, blobs, date and time
// as "yyyy-MM-dd HH:mm:ss", Null. Errors raise std::runtime_error with SQLite's message.
class PVexaLocalDatabase
{
public:
    PVexaLocalDatabase();
    ~PVexaLocalDatabase();
    PVexaLocalDatabase(const PVexaLocalDatabase&) = delete;
    PVexaLocalDatabase& operator=(const PVexaLocalDatabase&) = delete;

    // Opens an existing file for reading and writing (the template carries the schema).
    void open(const QString& file);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    sqlite3* handle() const { return m_db; }

    void execute(const QString& sql);
    // The table's column names in their stored order (PRAGMA table_info); empty for a missing table.
    QStringList columns(const QString& table);

    // One table at a time: begin starts the transaction and prepares the INSERT over the columns.
    void beginTable(const QString& table, const QStringList& columns);
    // The row's values in the columns' order.
    void insertRow(const QVariantList& values);
    void commitTable();
    void rollbackTable();

    static QString quoteIdentifier(const QString& name);

private:
    void finalizeInsert();
    [[noreturn]] void fail(const QString& what) const;

    sqlite3* m_db = nullptr;
    struct Insert;
    std::unique_ptr<Insert> m_insert;
};
