/*
 * Turns the text of a dataset definition into blocks, parameters and flags in one pass over its
 * lines. WSQLines cuts the text, and ReadWSQDefinition walks the lines with a small state: the
 * block being filled, the section open in it and the SELECT lines gathered so far. The SELECT is
 * stored only when the block ends, after CleanSelect has tidied it.
 */
#include "shell/search/WSQDefinition.h"

#include <QRegularExpression>

namespace {

enum class WsqSection
{
    None,
    Sql,
    Filter,
    Order
};

QStringList CleanSelect(const QStringList& lines)
{
    QString text = lines.join(QLatin1Char('\n')).trimmed();
    // Repeated, since a blank may stand between semicolons: "SELECT 1 ; ;" becomes "SELECT 1 ;"
    // and then "SELECT 1".
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    // Splitting an empty text would give a list of one empty line, not an empty list.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

QStringList WSQLines(const QString& Text)
{
    // "\r\n" stands first, or a line end of that kind would be cut twice and leave an empty line
    // between.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    return Text.split(lineEnd);
}

TWSQDefinition ReadWSQDefinition(const QStringList& Lines)
{
    TWSQDefinition definition;
    TWSQBlock* block = nullptr;
    bool inParams = false;
    WsqSection section = WsqSection::None;
    QStringList sql;

    for (const QString& raw : Lines) {
        if (!block) {
            // Tested before the parameter section, so a new block also ends a section that has no
            // "(END)".
            if (raw.contains(QLatin1Char('['))) {
                const qsizetype open = raw.indexOf(QLatin1Char('['));
                const qsizetype close = raw.indexOf(QLatin1Char(']'), open + 1);
                TWSQBlock started;
                started.Name = close < 0 ? raw.mid(open + 1) : raw.mid(open + 1, close - open - 1);
                definition.Blocks << started;
                // The pointer into the list stays valid because no other block is appended until
                // "[END]" has set it to null.
                block = &definition.Blocks.last();
                inParams = false;
                section = WsqSection::None;
                sql.clear();
            } else if (inParams) {
                if (raw.toUpper().contains(QLatin1String("(END)")))
                    inParams = false;
                else if (!raw.trimmed().isEmpty())
                    definition.Params << raw.trimmed();
            } else if (raw.contains(QLatin1String("(Parameter)"))) {
                inParams = true;
                definition.Params.clear();
            }
            continue;
        }

        const QString line = raw.trimmed();
        const QString upper = line.toUpper();
        bool intoSection = false;
        if (upper.startsWith(QLatin1String("(FILTER)"))) {
            block->FilterLines.clear();
            section = WsqSection::Filter;
        } else if (upper.startsWith(QLatin1String("(ORDER)"))) {
            block->SortFields.clear();
            section = WsqSection::Order;
        } else if (upper.startsWith(QLatin1String("SELECT"))) {
            section = WsqSection::Sql;
            // Added without emptying sql, so a further SELECT line, as after a UNION, continues
            // the same statement.
            sql << line;
        } else if (upper.startsWith(QLatin1String("MASTERSOURCE"))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            block->MasterSource = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
            block->HasMasterSource = true;
            section = WsqSection::None;
        } else if (upper.startsWith(QLatin1String("FILTER"))) {
            block->FilterOn = upper.contains(QLatin1String("ON"));
            section = WsqSection::None;
        } else if (upper.startsWith(QLatin1String("ORDER="))) {
            block->OrderOn = upper.contains(QLatin1String("ON"));
            section = WsqSection::None;
        } else if (upper.startsWith(QLatin1String("FENSTER"))) {
            if (upper.contains(QLatin1String("OFF"))) block->Minimized = true;
            intoSection = true;
        } else if (upper.startsWith(QLatin1String("AKTIV"))) {
            if (upper.contains(QLatin1String("OFF"))) block->Aktiv = false;
            intoSection = true;
        } else if (upper.startsWith(QLatin1String("OBJEKTAUSWAHL"))) {
            definition.ObjectSelection = true;
            intoSection = true;
        } else if (upper.contains(QLatin1String("[END]"))) {
            block->SQL = CleanSelect(sql);
            block->Ended = true;
            block = nullptr;
            section = WsqSection::None;
        } else if (upper.contains(QLatin1String("(END)"))) {
            section = WsqSection::None;
        } else {
            intoSection = true;
        }
        if (!intoSection) continue;
        switch (section) {
        case WsqSection::Sql:
            if (!line.isEmpty()) sql << line;
            break;
        case WsqSection::Filter:
            if (!line.isEmpty()) block->FilterLines << line;
            break;
        case WsqSection::Order:
            block->SortFields = line;
            break;
        case WsqSection::None:
            break;
        }
    }
    return definition;
}
