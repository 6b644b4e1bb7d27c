#pragma once

#include "foundation/errors/ERuVexaError.h"
#include "interfaces/UnitZPStreams.h"

#include <QDate>

// Conversion errors of ZIV values: the text names the key.
class EZIVException : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// The ZIV text format of flue-gas measuring devices: one line per value, a seven-digit key followed by
// the value. A header of keys beginning with "00" (decimal separator, date format) comes first, then one
// record per appliance. The record key is the key of the first line beginning with "53000"; every line
// with that key starts a new record. Record 0 holds the header and the first appliance.
class TZPZIVStream : public TZPTextFileStream
{
public:
    void Clear() override;
    void First() override;

    // --- header
    const QString& Header0000000() const { return m_header0000000; }
    const QString& Header0040000() const { return m_header0040000; }
    // The first character of "0010001"; a comma when the file gives none.
    QChar DecimalSeparator() const { return m_decimalSeparator; }
    // The value of "0010100"; "tt.mm.jjjj" when the file gives none.
    const QString& DateFormat() const { return m_dateFormat; }
    const QString& RecordKey() const { return m_recordKey; }

    // --- values of the current record
    // The trimmed text after the key (or its alternate key); empty when neither is present.
    QString GetValue(const QString& key) const;
    // Empty or "-" give 0; otherwise the number written with the file's decimal separator.
    double GetFloat(const QString& key) const;
    // Empty or "-" give a null date; otherwise the date cut from the value by the file's date format.
    QDate GetDate(const QString& key) const;
    int IndexOfKey(const QString& key) const;
    static QString GetAlternateKey(const QString& key);
    // Field 0 is the appliance id ("5300002").
    bool MatchField(int index, const QString& value) const;

    // The lines of one appliance for the device export.
    static QStringList AddZIVAnlageLines(QStringList list, const QString& objekt, const QString& anlagenId,
                                         const QString& brennstoff, const QString& ort, const QString& plz,
                                         const QString& adresse, const QString& name);

protected:
    void ReadRecord() override;
    bool IsRecordComplete() override { return true; }
    void ParseRecord() override;

private:
    int lineOfKey(const QString& key) const;

    QString m_header0000000;
    QString m_header0040000;
    QChar m_decimalSeparator = QLatin1Char(',');
    QString m_dateFormat = QStringLiteral("tt.mm.jjjj");
    QString m_recordKey;
    QString m_heldBack; // the record-key line that starts the next record
    bool m_hasHeldBack = false;
};
