#pragma once

#include "interfaces/UnitZPStreams.h"

#include <QList>
#include <QPair>

// A separator-delimited stream whose field names and values a small configuration file rewrites, so
// that files of outside programs are read under the program's own field names and codes.
//
// Configuration (every blank removed, empty lines ignored; a line holding ";" ends its block):
//   "Ansi"                     values are converted from the OEM code page
//   "Kleinbuchstaben"          every value gets the lower-case rule
//   <file column>=<field>      the program reads the column under that name; the block's further
//                              lines map its values: <value>=<replacement>, ELSE=<replacement>,
//                              Format=<start>,<length> or Format=<start>,L, Kleinbuchstaben
class TZPAsciiFileStream : public TZPCSVFileStream
{
public:
    void Clear() override;
    // Needs the header: load it from the OnHeaderRead event. An empty name does nothing.
    void LoadConfig(const QString& fileName);
    void LoadConfigText(const QString& text);
    // Appends the text and CR LF (Windows-1252).
    void WriteLine(const QString& text);

    // Every letter that does not begin a word becomes lower case; words are separated by a blank, "-",
    // ".", "/" or ";".
    static QString LowerCaseRule(const QString& value);

protected:
    QString NormalizeFieldName(const QString& name) const override;
    QString FormatFieldValue(const QString& value, int column) const override;

private:
    QStringList m_nameMap; // program field name "=" file column
    QList<QList<QPair<QString, QString>>> m_pairs; // per header column
    bool m_ansi = false;
    bool m_lowerCase = false;
};
