#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace fb {
class Database;
}

// The statements of the device database as the module's text container holds them: "[NAME]" headers,
// each followed by its statement over several lines and closed by ";".
QStringList PVexaSectionLines();

struct PVexaSection
{
    QString name; // as the header gives it, "#" included
    QString sql;  // the statement without its end marker
};

// Every section in stored order, also several of one name (the container's lookup by name would find
// only the first).
QList<PVexaSection> ParsePVexaSections(const QStringList& lines,
                                       const QString& endMarker = QStringLiteral(";"));
// The local table of a section: its name up to the first "#".
QString PVexaTableName(const QString& sectionName);
// True for a section whose failing rows are skipped.
bool PVexaIgnoresRowErrors(const QString& sectionName);

// Writes the empty template of the SQLite device database: one table per section name whose columns
// are the result columns of that name's statements (prepared against the database, the year as
// parameter), and TERMINTEXT in TERMIN. Written under a temporary name and renamed; raises
// std::runtime_error (with a German text) when a statement or the file fails.
void WritePVexaTemplate(fb::Database& db, const QString& file);
