/*
 * Parses the section text into name and statement pairs and builds the empty device database from
 * them. The schema isn't written down anywhere as DDL: each statement is prepared on the Firebird
 * side, its result columns are merged per table, and the merged lists become CREATE TABLE
 * statements in SQLite. The work runs in that order, so a statement Firebird rejects stops it
 * before any file is touched. The new database is built under a temporary name and takes the final
 * name only once it is complete and closed.
 */
#include "programs/pvexa/PVexaSections.h"

#include "programs/pvexa/PVexaLocalDatabase.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <stdexcept>

// Keeps sections in text order and doesn't merge equal names, because each one has its own
// statement. Lines before the first "[", and lines between an end marker and the next "[", are
// skipped.
QList<PVexaSection> ParsePVexaSections(const QStringList& lines, const QString& endMarker)
{
    QList<PVexaSection> sections;
    int i = 0;
    while (i < lines.size()) {
        const QString& line = lines.at(i);
        // The bracket may stand anywhere in the line; text before it is ignored.
        const int open = line.indexOf(QLatin1Char('['));
        if (open < 0) {
            ++i;
            continue;
        }
        PVexaSection section;
        // "[LEISTUNG#]" becomes "LEISTUNG#": the mark stays in the name, and PVexaTableName and
        // PVexaIgnoresRowErrors evaluate it later.
        section.name = line.mid(open + 1).trimmed();
        if (section.name.endsWith(QLatin1Char(']'))) section.name.chop(1);
        QStringList body;
        bool closed = false;
        // Starts by stepping past the header. A further "[" ends the loop without being consumed,
        // so the outer loop still sees it as the next header, and the current section counts as
        // not closed.
        for (++i; i < lines.size() && !lines.at(i).contains(QLatin1Char('[')); ++i) {
            const QString& text = lines.at(i);
            const int end = text.indexOf(endMarker);
            if (end >= 0) {
                // Keeps the text before the marker and drops the marker with whatever follows it
                // on that line.
                body << text.left(end);
                closed = true;
                // The break skips the loop's own increment, so the end line is passed here.
                ++i;
                break;
            }
            body << text;
        }
        // a section without its end marker has no statement, as the container's lookup says
        if (closed) {
            // The line break also separates words: one line ends in "ON" and the next starts with
            // "A.Name", and the lines carry no trailing blank of their own.
            section.sql = body.join(QLatin1Char('\n')).trimmed();
            sections << section;
        }
    }
    return sections;
}

// "LEISTUNG#" gives "LEISTUNG", so marked and unmarked sections lead to the same table.
QString PVexaTableName(const QString& sectionName)
{
    const int hash = sectionName.indexOf(QLatin1Char('#'));
    return hash < 0 ? sectionName : sectionName.left(hash);
}

bool PVexaIgnoresRowErrors(const QString& sectionName)
{
    return sectionName.contains(QLatin1Char('#'));
}

namespace {

// Picks the declared SQLite type for a Firebird result column. Types not listed end up as TEXT.
QString sqliteType(const fb::ColumnInfo& c)
{
    switch (c.type) {
    case fb::ColumnType::SmallInt:
    case fb::ColumnType::Integer:
    case fb::ColumnType::BigInt:
        // Firebird keeps NUMERIC and DECIMAL as scaled integers with a negative scale:
        // NUMERIC(9,2) has scale -2, so 1250 means 12.50 and needs REAL. With scale 0 the value is
        // a whole number.
        return c.scale < 0 ? QStringLiteral("REAL") : QStringLiteral("INTEGER");
    case fb::ColumnType::Boolean:
        return QStringLiteral("INTEGER");
    case fb::ColumnType::Float:
    case fb::ColumnType::Double:
        return QStringLiteral("REAL");
    case fb::ColumnType::Date:
    case fb::ColumnType::Time:
    case fb::ColumnType::Timestamp:
        // SQLite has no date type of its own; this name gives the column numeric affinity, under
        // which a text such as "2024-03-01 08:00:00" stays text because it doesn't read as a
        // number.
        return QStringLiteral("DATETIME");
    case fb::ColumnType::BinaryBlob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

} // namespace

// Creates or replaces the file at the given path. Failures surface as exceptions; one raised
// before the final swap leaves an existing file as it was.
void WritePVexaTemplate(fb::Database& db, const QString& file)
{
    struct Table
    {
        // Upper case, as are the column names, so the comparisons below don't depend on how a
        // statement spells them.
        QString name;
        QStringList columns;
        // Runs parallel to columns: entry i is the type of column i, so both lists must grow
        // together.
        QStringList types;
    };
    QList<Table> tables;
    // Holds positions in tables rather than pointers, since appending to the list may move its
    // elements.
    QHash<QString, int> byName;
    {
        // One read-only transaction covers all the prepares, and its block ends before the file
        // work starts.
        fb::Transaction tr(db, fb::TransactionOptions::readOnlyCommitted());
        for (const PVexaSection& section : ParsePVexaSections(PVexaSectionLines())) {
            const QString name = PVexaTableName(section.name).toUpper();
            if (!byName.contains(name)) {
                // The size before the append is the index the new entry will get, so these two
                // lines can't be swapped.
                byName.insert(name, int(tables.size()));
                tables.append(Table{name, {}, {}});
            }
            // Taken after a possible append and used only within this pass, because the next
            // append could invalidate the reference.
            Table& table = tables[byName.value(name)];
            fb::Statement st(db, tr);
            try {
                // Prepared but not executed: the column descriptions are known after this step, so
                // :JAHR needs no value and no rows are read.
                st.prepare(section.sql);
            } catch (const fb::Error& e) {
                // Adds the section name, since the database message alone wouldn't tell which of
                // the many statements was rejected.
                throw std::runtime_error(
                    QStringLiteral("Abschnitt %1: %2").arg(section.name, e.message()).toStdString());
            }
            for (int i = 0; i < st.columnCount(); ++i) {
                const fb::ColumnInfo& c = st.column(i);
                const QString column = c.name.toUpper();
                // The first occurrence decides position and type. The second ERSCHWERNIS section,
                // with ID, Kennung and Text, therefore adds nothing to the five columns of the
                // first. This also covers a name occurring twice in one result, which CREATE TABLE
                // would refuse.
                if (table.columns.contains(column)) continue;
                table.columns << column;
                table.types << sqliteType(c);
            }
            // No statement names this column explicitly, so it is added by hand, after those of
            // the TERMIN result. The check keeps it single if T.* already delivers it.
            if (name == QLatin1String("TERMIN") && !table.columns.contains(QLatin1String("TERMINTEXT"))) {
                table.columns << QStringLiteral("TERMINTEXT");
                table.types << QStringLiteral("TEXT");
            }
        }
        tr.commit();
    }

    // Next to the target, so the final rename stays within one directory and needs no copy across
    // drives.
    const QString temporary = file + QStringLiteral(".tmp");
    // The result is ignored because normally there is nothing to remove.
    QFile::remove(temporary);
    {
        // an empty file is a valid SQLite database for sqlite3_open_v2 without the create flag
        QFile create(temporary);
        // The inner block closes this handle before SQLite opens the same file.
        if (!create.open(QIODevice::WriteOnly))
            throw std::runtime_error(
                QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(temporary).toStdString());
    }
    // The connection object lives inside the try block, so it is already destroyed when the
    // handler deletes the file.
    try {
        PVexaLocalDatabase local;
        local.open(temporary);
        // SQLite can create tables within a transaction; without this, each CREATE TABLE would be
        // committed to disk on its own.
        local.execute(QStringLiteral("BEGIN"));
        // KBID takes precedence over ID as the key. A table with neither, such as FIRMA, gets no
        // primary key and accepts repeated rows.
        for (const Table& table : tables) {
            QStringList defs;
            for (int i = 0; i < table.columns.size(); ++i)
                defs << PVexaLocalDatabase::quoteIdentifier(table.columns.at(i)) + QLatin1Char(' ') +
                            table.types.at(i);
            // The device's tables are keyed like their sources; that is what a "#" section's repeated rows
            // run into.
            if (table.columns.contains(QLatin1String("KBID")))
                defs << QStringLiteral("PRIMARY KEY (\"KBID\")");
            else if (table.columns.contains(QLatin1String("ID")))
                defs << QStringLiteral("PRIMARY KEY (\"ID\")");
            // For BEARBSTATUS with a whole-number ID and two text columns, the definitions are ID
            // INTEGER, KURZ TEXT, BEZ TEXT and then the primary key on ID. The key must come last,
            // as SQLite expects table constraints after the columns.
            local.execute(QStringLiteral("CREATE TABLE ") + PVexaLocalDatabase::quoteIdentifier(table.name) +
                          QStringLiteral(" (") + defs.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        local.execute(QStringLiteral("COMMIT"));
        // Closed before the rename below, because Windows doesn't rename a file that is still held
        // open.
        local.close();
    } catch (...) {
        // Removes the half-built file and passes the original exception on unchanged.
        QFile::remove(temporary);
        throw;
    }
    // QFile::rename doesn't overwrite, so the old file has to go first. The result isn't checked:
    // a missing file is normal, and one that can't be removed makes the rename fail.
    QFile::remove(file);
    if (!QFile::rename(temporary, file)) {
        QFile::remove(temporary);
        throw std::runtime_error(
            QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(file).toStdString());
    }
}
