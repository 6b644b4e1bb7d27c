#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class DataSetConditions;
class QObject;

// What the SQL-rewriting filter and order need of a data set: its select text and named-condition
// list, closing and reopening with its parameters and position, its fields' origins, its client-side
// filter and its in-memory sort. The program's data set provides it; the components only ever talk
// to a data set through this.
class RewritableDataSet
{
public:
    virtual ~RewritableDataSet() = default;

    // The object whose destruction means the data set is gone (the filter then forgets it).
    virtual QObject* lifetimeObject() = 0;

    virtual QString selectSQL() const = 0;
    // Changing the text unprepares the statement; parameter values are not kept.
    virtual void setSelectSQL(const QString& sql) = 0;
    virtual DataSetConditions& conditions() = 0;

    virtual bool isOpen() const = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    // False when the data set has no transaction.
    virtual bool isTransactionActive() const = 0;
    // Starts or ends (commits) the data set's transaction; nothing without one.
    virtual void setTransactionActive(bool active) = 0;
    virtual void disableControls() = 0;
    virtual void enableControls() = 0;

    // The current record in a form the data set can find again after a reopen (record number and
    // key for the program's data sets, a bookmark for others).
    virtual QVariant savePosition() = 0;
    virtual void restorePosition(const QVariant& position) = 0;

    // Parameters of the statement, in order of first use; unnamed "?" ones have an empty name.
    virtual void prepare() = 0;
    virtual int paramCount() const = 0;
    virtual QString paramName(int index) const = 0;
    virtual QVariant paramValue(int index) const = 0;
    virtual void setParamValue(int index, const QVariant& value) = 0;

    // A field of the data set and where the server says its values come from; relation and column
    // stay empty for expressions and for fields of the data set's own (calculated, lookup).
    struct FieldOrigin
    {
        QString name;
        QString relation;
        QString column;
        int columnNumber = 0; // 1-based position in the select list, 0 when not from the server
    };
    // In field order.
    virtual QList<FieldOrigin> fieldOrigins() const = 0;

    // True when the data set follows a master data source.
    virtual bool hasMasterSource() const = 0;

    // Client-side filter expression and its switch.
    virtual QString filterText() const = 0;
    virtual void setFilterText(const QString& filter) = 0;
    virtual void setFiltered(bool filtered) = 0;

    // Sorts the fetched rows by the fields (with their ascending flags) without asking the server;
    // raises the data set's field-not-found error for a name that is no field.
    virtual void sortInMemory(const QStringList& fields, const QList<bool>& ascending) = 0;
};
