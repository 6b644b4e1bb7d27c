/*
 * Cuts a text into lines and finds sections and values by scanning those lines anew on each call;
 * ReadValue searches what ReadSection collects.
 */
#include "foundation/texts/TSectionStringList.h"

#include <QRegularExpression>

TSectionStringList TSectionStringList::fromText(const QString& text)
{
    // CR LF has to stand before the single CR, or each CR LF would split twice and leave an empty
    // line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast(); // the final line break ends no line
    return TSectionStringList(lines);
}

bool TSectionStringList::ReadSection(const QString& section, QStringList& target) const
{
    target.clear();
    QString header = section;
    if (!header.startsWith(u'[')) header.prepend(u'[');
    if (!header.endsWith(u']')) header.append(u']');
    bool found = false;
    bool inside = false;
    for (const QString& line : *this) {
        // Tested before the general bracket check, because the header starts with "[" too and
        // would otherwise end its own section.
        if (line.startsWith(header)) {
            found = inside = true;
        } else if (line.startsWith(u'[')) {
            inside = false;
        } else if (inside) {
            target << line;
        }
    }
    return found;
}

QString TSectionStringList::ReadValue(const QString& section, const QString& name, const QString& def) const
{
    QStringList lines;
    if (!ReadSection(section, lines)) return def;
    for (const QString& line : lines) {
        const int eq = line.indexOf(u'=');
        // Lines without "=", such as blank lines or remarks, have no name part to compare.
        if (eq < 0) continue;
        if (line.left(eq).compare(name, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).trimmed();
    }
    return def;
}
