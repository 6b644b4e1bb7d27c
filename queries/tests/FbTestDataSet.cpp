/*
 * Runs a SELECT through a Firebird statement and buffers its whole result, so that moving,
 * searching and sorting work on the buffered rows without touching the database. Preparing builds
 * the statement with its parameter and field lists; opening binds the stored values and fetches.
 * New SQL discards the statement, and the next open or setParam() prepares again.
 */
#include "FbTestDataSet.h"

#include "foundation/ERuVexaError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <algorithm>

FbTestDataSet::FbTestDataSet(fb::Database& db, fb::Transaction& tr, const QString& sql)
    : m_db(db), m_tr(tr), m_sql(sql)
{
}

FbTestDataSet::~FbTestDataSet() = default;

void FbTestDataSet::setSelectSQL(const QString& sql)
{
    // The old rows belong to the old text. Parameter values go too, so a caller that wants to keep
    // them must read them first and set them again after prepare().
    close();
    m_sql = sql;
    m_stmt.reset();
    m_paramNames.clear();
    m_values.clear();
}

void FbTestDataSet::prepare()
{
    // Prepared in a local first: if the SQL is rejected with an exception, the previous statement,
    // names and values are still in place.
    auto stmt = std::make_unique<fb::Statement>(m_db, m_tr);
    stmt->prepare(m_sql);
    QVariantList values;
    for (const QString& name : stmt->paramNames()) {
        // Values are carried over by name, since positions may shift: from A=1, B=2 to parameters
        // B, C gives 2 and null. Unnamed parameters start as null.
        const qsizetype old = name.isEmpty() ? -1 : m_paramNames.indexOf(name);
        values << (old >= 0 ? m_values.at(old) : QVariant());
    }
    m_fields.clear();
    for (int i = 0; i < stmt->columnCount(); ++i) {
        const fb::ColumnInfo& c = stmt->column(i);
        m_fields << FieldOrigin{c.name, c.relation, c.field, i + 1};
    }
    m_paramNames = stmt->paramNames();
    m_values = values;
    m_stmt = std::move(stmt);
}

void FbTestDataSet::open()
{
    // Opening twice does nothing, so a changed parameter takes effect after close() and open().
    if (m_open) return;
    if (!m_stmt) prepare();
    for (int i = 0; i < m_values.size(); ++i)
        m_stmt->setParam(i, m_values.at(i));
    m_stmt->execute();
    m_rows.clear();
    while (m_stmt->fetch())
        m_rows << m_stmt->row();
    m_recNo = 0;
    // Set after the fetch loop, so a failing execute or fetch leaves the data set closed.
    m_open = true;
    ++m_openCount;
}

void FbTestDataSet::close()
{
    m_open = false;
    m_rows.clear();
    m_recNo = 0;
}

bool FbTestDataSet::isTransactionActive() const
{
    return m_tr.isActive();
}

void FbTestDataSet::setTransactionActive(bool active)
{
    // Switching off commits, it does not roll back.
    if (active)
        m_tr.ensureStarted();
    else if (m_tr.isActive())
        m_tr.commit();
}

QVariant FbTestDataSet::savePosition()
{
    // The invalid key marks "no position", which restorePosition() ignores.
    if (!m_open || m_rows.isEmpty()) return QVariantList{0, QVariant()};
    return QVariantList{m_recNo, m_rows.at(m_recNo).value(0)};
}

void FbTestDataSet::restorePosition(const QVariant& position)
{
    const QVariantList p = position.toList();
    if (!m_open || p.size() != 2 || !p.at(1).isValid()) return;
    const int recNo = p.at(0).toInt();
    // The old record number is tried first, so among duplicate keys the same row wins; otherwise
    // the first row with the key is taken. If none has it, the current record stays.
    if (recNo < m_rows.size() && m_rows.at(recNo).value(0) == p.at(1)) {
        m_recNo = recNo;
        return;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).value(0) == p.at(1)) {
            m_recNo = i;
            return;
        }
    }
}

void FbTestDataSet::sortInMemory(const QStringList& fields, const QList<bool>& ascending)
{
    QList<int> columns;
    for (const QString& f : fields) {
        const int i = fieldIndex(f);
        if (i < 0) throw ERuVexaError(QStringLiteral("Feld '%1' nicht gefunden.").arg(f));
        columns << i;
    }
    const QVariant key = m_rows.isEmpty() ? QVariant() : m_rows.at(m_recNo).value(0);
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const QVariantList& a, const QVariantList& b) {
        for (int k = 0; k < columns.size(); ++k) {
            const auto order = QVariant::compare(a.at(columns[k]), b.at(columns[k]));
            if (order == QPartialOrdering::Equivalent) continue;
            const bool less = order == QPartialOrdering::Less;
            // With equal first columns and a descending second one, 5 against 7 compares as less,
            // becomes false, and 7 comes first.
            return ascending.at(k) ? less : !less;
        }
        return false;
    });
    restorePosition(QVariantList{0, key});
}

void FbTestDataSet::setParam(const QString& name, const QVariant& value)
{
    if (!m_stmt) prepare();
    const qsizetype i = m_paramNames.indexOf(name.toUpper());
    if (i < 0) throw ERuVexaError(QStringLiteral("Parameter %1 fehlt.").arg(name));
    m_values[i] = value;
}

int FbTestDataSet::fieldIndex(const QString& field) const
{
    // Matches without regard to case; the first of several equal names wins.
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool FbTestDataSet::locate(const QString& field, const QVariant& value)
{
    const int c = fieldIndex(field);
    for (int i = 0; c >= 0 && i < m_rows.size(); ++i) {
        if (m_rows.at(i).at(c) == value) {
            m_recNo = i;
            return true;
        }
    }
    return false;
}

QVariant FbTestDataSet::value(const QString& field) const
{
    const int c = fieldIndex(field);
    if (!m_open || c < 0 || m_rows.isEmpty()) return QVariant();
    return m_rows.at(m_recNo).at(c);
}

QVariantList FbTestDataSet::column(const QString& field) const
{
    QVariantList out;
    const int c = fieldIndex(field);
    // An unknown field yields one null per row, so the length still equals the row count.
    for (const QVariantList& row : m_rows)
        out << (c >= 0 ? row.at(c) : QVariant());
    return out;
}
