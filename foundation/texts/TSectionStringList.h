#pragma once

#include <QStringList>

// A string list holding an ini-like text, one line per item, that reads whole sections: every line
// between the header (exact, case-sensitive, at the line's start) and the next line starting with "[",
// empty lines included, also when the header occurs more than once.
class TSectionStringList : public QStringList
{
public:
    TSectionStringList() = default;
    explicit TSectionStringList(const QStringList& lines) : QStringList(lines) {}
    // The lines of a text (CR LF, LF or CR separated).
    static TSectionStringList fromText(const QString& text);

    // Fills `target` (cleared first) with the section's lines; the name may be given with or without
    // its brackets. Returns whether the header occurred.
    bool ReadSection(const QString& section, QStringList& target) const;
    // The value part, trimmed of blanks, of the first section line "name=value" whose name part equals
    // the name without regard to case; otherwise the default.
    QString ReadValue(const QString& section, const QString& name, const QString& def) const;
};
