/*
 * Puts the RewritableDataSet interface on a real Firebird statement, so that code which rewrites a
 * SELECT can be tested against actual rows. The interface half changes SQL, parameters and
 * position; the test half lets a test set up a state and read back what happened. Filter, master
 * flag and control locking are merely recorded here and have no effect on the rows.
 */
#pragma once

#include "queries/RewritableDataSet.h"
#include "queries/SqlConditions.h"

#include <QObject>
#include <memory>

namespace fb {
class Database;
class Statement;
class Transaction;
} // namespace fb

// A small data set over a Firebird statement for the tests: it fetches all rows on open, keeps a
// current record and finds it again by record number and key (its first column).
class FbTestDataSet : public QObject, public RewritableDataSet
{
public:
    FbTestDataSet(fb::Database& db, fb::Transaction& tr, const QString& sql = {});
    ~FbTestDataSet() override;

    QObject* lifetimeObject() override { return this; }
    QString selectSQL() const override { return m_sql; }
    void setSelectSQL(const QString& sql) override;
    DataSetConditions& conditions() override { return m_conditions; }
    bool isOpen() const override { return m_open; }
    void open() override;
    void close() override;
    bool isTransactionActive() const override;
    void setTransactionActive(bool active) override;
    // A counter, not a flag, so nested calls work; it is back at 0 when calls are balanced.
    void disableControls() override { ++m_disabled; }
    void enableControls() override { --m_disabled; }
    QVariant savePosition() override;
    void restorePosition(const QVariant& position) override;
    void prepare() override;
    int paramCount() const override { return int(m_paramNames.size()); }
    QString paramName(int index) const override { return m_paramNames.at(index); }
    QVariant paramValue(int index) const override { return m_values.at(index); }
    // The index must lie below paramCount(), so the statement has to be prepared first. The value
    // reaches the statement at the next open().
    void setParamValue(int index, const QVariant& value) override { m_values[index] = value; }
    QList<FieldOrigin> fieldOrigins() const override { return m_fields; }
    bool hasMasterSource() const override { return m_hasMaster; }
    QString filterText() const override { return m_filter; }
    void setFilterText(const QString& filter) override { m_filter = filter; }
    void setFiltered(bool filtered) override { m_filtered = filtered; }
    void sortInMemory(const QStringList& fields, const QList<bool>& ascending) override;

    // Test access.
    void setParam(const QString& name, const QVariant& value);
    void setHasMaster(bool hasMaster) { m_hasMaster = hasMaster; }
    bool filtered() const { return m_filtered; }
    int controlsDisabled() const { return m_disabled; }
    // Counts completed opens; open() on an open data set does not add to it.
    int openCount() const { return m_openCount; }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_recNo; }
    bool locate(const QString& field, const QVariant& value);
    QVariant value(const QString& field) const;
    QVariantList column(const QString& field) const;

private:
    int fieldIndex(const QString& field) const;

    // Held by reference: database and transaction must outlive this object.
    fb::Database& m_db;
    fb::Transaction& m_tr;
    QString m_sql;
    DataSetConditions m_conditions;
    // Null until prepare() and again after setSelectSQL().
    std::unique_ptr<fb::Statement> m_stmt;
    // Parallel to m_values: same length and order, both replaced together.
    QStringList m_paramNames;
    QVariantList m_values;
    QList<FieldOrigin> m_fields;
    QList<QVariantList> m_rows;
    // Index into m_rows, counted from 0; it is also 0 when there are no rows, so check for that
    // before using it.
    int m_recNo = 0;
    bool m_open = false;
    bool m_hasMaster = false;
    QString m_filter;
    bool m_filtered = false;
    int m_disabled = 0;
    int m_openCount = 0;
};
