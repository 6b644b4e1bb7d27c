#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Named text blocks in one list of lines, mostly the statements of a data module:
//
//   [Tagesliste]
//   SELECT ... ;
//
// A block runs from the character after its header's "]" (so it starts with the header line's line
// break) up to, not including, the next end marker.
class TZPStringContainer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPStringContainer)

public:
    explicit TZPStringContainer(QObject* owner = nullptr);

    const QStringList& Strings() const { return m_strings; }
    void SetStrings(const QStringList& lines);
    // ";" unless set otherwise.
    const QString& EndKennung() const { return m_endKennung; }
    void SetEndKennung(const QString& marker) { m_endKennung = marker; }

    // The block under "[Name]" (the header found ignoring case); empty when there is no such header
    // or no end marker after it.
    QString GetSection(const QString& Name) const;
    // For every line holding "[": the text after the "[" without the line's last character.
    void GetSectionNames(QStringList& List) const;
    // The number of lines holding "[".
    int Count() const { return m_count; }

private:
    QStringList m_strings;
    QString m_endKennung = QStringLiteral(";");
    int m_count = 0;
};
