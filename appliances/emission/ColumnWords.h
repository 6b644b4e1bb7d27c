#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringList>

// Column lists of the measurement tables are kept as blank-separated words; "@FREI", "@B" and "@Z" stand for
// the fifteen free columns of their kind (FREI1 … FREI15, B01 … B15, Z01 … Z15).
inline QStringList ColumnWords(const char* list)
{
    QStringList out;
    for (const QString& word : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("@FREI"))
            for (int i = 1; i <= 15; ++i) out << QStringLiteral("FREI%1").arg(i);
        else if (word == QLatin1String("@B") || word == QLatin1String("@Z"))
            for (int i = 1; i <= 15; ++i) out << QStringLiteral("%1%2").arg(word.mid(1)).arg(i, 2, 10, QLatin1Char('0'));
        else
            out << word;
    }
    return out;
}
