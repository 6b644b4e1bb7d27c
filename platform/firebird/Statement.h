#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace data {
class PackedRecords;
struct PackedRecord;
} // namespace data

namespace fb {

class Database;
class Transaction;

enum class StatementType
{
    Unknown,
    Select,
    SelectForUpdate,
    Insert,
    Update,
    Delete,
    Ddl,
    ExecProcedure,
    StartTransaction,
    Commit,
    Rollback,
    SetGenerator,
    Savepoint,
    GetSegment,
    PutSegment
};

enum class ColumnType
{
    Unknown,
    Char,
    VarChar,
    SmallInt,
    Integer,
    BigInt,
    Float,
    Double,
    Date,
    Time,
    Timestamp,
    TextBlob,
    BinaryBlob,
    Boolean
};

struct ColumnInfo
{
    QString name;     // alias as the statement names the column
    QString field;    // underlying field, empty for expressions
    QString relation; // underlying table or view
    ColumnType type = ColumnType::Unknown;
    int scale = 0;  // negative for NUMERIC/DECIMAL kept as scaled integers
    int length = 0; // characters for texts, bytes otherwise
    int subType = 0;
    int charSet = 0;
    bool nullable = true;
};

// One SQL statement: prepared once, executed many times. Parameters are written ":NAME" (also
// ":OLD_NAME" and master-field names) or "?"; a name used twice is one parameter.
//
// Values come back as QVariant: null as an invalid QVariant; SMALLINT and
// INTEGER as int, BIGINT as qlonglong, scaled integers and floating point as double, CHAR/VARCHAR
// and text blobs as QString (CHAR without its padding; octets as QByteArray), DATE of dialect 1 and TIMESTAMP
// as QDateTime, dialect-3 DATE as QDate, TIME as QTime, BOOLEAN as bool, binary blobs as QByteArray.
class Statement
{
public:
    Statement(Database& db, Transaction& tr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const QString& sql);
    bool isPrepared() const;
    const QString& sql() const;
    StatementType type() const;
    Transaction& transaction() const;
    void setTransaction(Transaction& tr);

    // Parameters, in the order of their first use; unnamed "?" ones have an empty name.
    int paramCount() const;
    const QStringList& paramNames() const;
    int paramIndex(const QString& name) const; // -1 when the statement has no such parameter
    ColumnInfo paramInfo(int index) const;
    void setParam(int index, const QVariant& value);
    void setParam(const QString& name, const QVariant& value); // throws when unknown
    bool trySetParam(const QString& name, const QVariant& value);
    QVariant param(int index) const;
    void clearParams();

    // Runs the statement; a select (or selectable procedure) opens its cursor, EXECUTE PROCEDURE
    // and "RETURNING" fill the one output row. The transaction is started when it is not active.
    void execute();
    bool fetch(); // next row of the cursor; false at the end, which closes the cursor
    void close();
    bool isOpen() const;
    qint64 rowsAffected() const;

    int columnCount() const;
    const ColumnInfo& column(int index) const;
    int columnIndex(const QString& name) const; // case-insensitive on the alias, -1 when missing
    QVariant value(int index) const;
    QVariant value(const QString& name) const;
    bool isNull(int index) const;
    QVariantList row() const;
    // Hands the current row over without copying it; value() and row() are empty until the next fetch.
    QVariantList takeRow();
    // Fetches the next row straight into a packed record of the store (the values the row would hold,
    // blobs read at once); null at the end, which closes the cursor. value() and row() are empty after it.
    const data::PackedRecord* fetchRecord(data::PackedRecords& records);

    // Convenience: prepare, bind by name, execute and fetch the first row.
    static QVariantList selectRow(Database& db, Transaction& tr, const QString& sql,
                                  const QVariantMap& params = {});

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

// Splits a statement into the text the server gets ("?" for every parameter) and the parameter
// name of each "?" in order; ":NAME" and "?NAME" name the same parameter. Names inside string
// literals, quoted identifiers and comments are left alone. Exposed for the script runner and the SQL rewriting, which must agree with it.
struct ParsedParams
{
    QString sql;
    QStringList positions; // name per "?", empty for an unnamed "?"
};
ParsedParams parseParams(const QString& sql);

} // namespace fb
