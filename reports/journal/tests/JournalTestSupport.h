#pragma once

// A bookkeeping of two firms (clients 1 and 2), booked through MACHE_BUCHUNG:
//   B1  10.03.2024 firm 1  AR  Kunden 2000 an Erlöse 4000  100,00 + 20,00 VAT (tax on the credit side)
//                          invoice 8001 "2024-10001" (100,00/120,00, due in 14 days, 2 % discount)
//   B2  20.03.2024 firm 1  ZE  Bank 2800 an Kunden 2000    120,00, text with a semicolon, invoice 8001
//   B3  15.03.2024 firm 2  ER  Büro 7600 an Bank 2800      50,00 + 10,00 input VAT (tax on the debit side)
//   B4  01.01.2024 firm 1  EB  Eröffnungsbilanz 9800 an Kunden 2000  33,33
//   B5  25.03.2024 firm 1  AR  Kunden 2000 an Erlöse 4000, VAT 20,004 written directly, invoice 8002
//                          (100,00/115,00)
//   B6  05.04.2024 firm 1  ZE  Bank 2800 an Kunden 2000    10,00 (after March)
//   February, firm 1, one booking for each remaining rule of the BMD sides:
//   B7  05.02.2024  Kassa 2700 an Erlöse 4000            10,00 + 2,00 VAT on the credit side
//   B8  06.02.2024  Büro 7600 an Kassa 2700              20,00 + 4,00 input VAT on the debit side
//   B9  07.02.2024  Büro 7600 an Erlöse 4010             30,00 + 6,00 input VAT on the debit side
//   B10 08.02.2024  Erlösberichtigung 4410 an Erlöse 4010 40,00 + 8,00 VAT on the credit side
#include "database/testing/ModuleDatabaseTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace journaltest {

constexpr int kBank = 7001;
constexpr int kBuero = 7002;

inline const char* const kJournalRows[] = {
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (7001, '2800', 'Bank', "
    "6, 0)",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ, USTKONTO, UVACODE) VALUES "
    "(7002, '7600', 'Büro; Material', 3, 20, 157, 0)",
    "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (1, 1)",
    "INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (2, 2)",
    "INSERT INTO PERSON (ID, TITEL, VORNAME, NAME1) VALUES (7101, 'Dr.', 'Anna', 'Äpfel')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, UIDNR) VALUES (7101, 'K1', 7101, 'ATU12345678')",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (7301, 1, 7101)",
    "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON) VALUES (7302, 2, 7101)",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, NETTOBETRAG, UST, "
    "RECHNUNGSBETRAG, STATUS, SKONTO, KUNDETITEL, KUNDEVORNAME, KUNDENAME1) VALUES (8001, 2024, 1, "
    "10001, "
    "'2024-10001', 'K1', '10.03.2024', '24.03.2024', 100, 20, 120, '9', 2, 'Dr.', 'Anna', 'Äpfel')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, NETTOBETRAG, UST, "
    "RECHNUNGSBETRAG, STATUS) VALUES (8002, 2024, 1, 10002, '2024-10002', 'K1', '25.03.2024', "
    "'08.04.2024', 100, 15, 115, '9')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('AR', 159, 150, '10.03.2024', 1, 100, 20, '2024-10001', "
    "'Rechnung 10001', 'Kehrung', 'K1', NULL, 8001, 'S')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('ZE', 7001, 159, '20.03.2024', 1, 120, 0, 'KA-17', "
    "'Zahlung; Bank', 'Eingang', 'K1', NULL, 8001, 'S')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('ER', 7002, 7001, '15.03.2024', 2, 50, 10, 'B-4711/Büro', "
    "'Papier', 'Einkauf', NULL, NULL, NULL, 'H')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('EB', 173, 159, '01.01.2024', 1, 33.33, 0, 'EB', "
    "'Eröffnung', NULL, 'K1', NULL, NULL, 'S')",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, "
    "BETRAG, UST, "
    "BRUTTO, RECHNUNG, ISTUST) VALUES (7205, '25.03.2024', 1, 'AR', '2024-10002', 'Rechnung 10002', "
    "'K1', "
    "159, 150, 100, 20.004, 120, 8002, 'N')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('ZE', 7001, 159, '05.04.2024', 1, 10, 0, 'KA-18', 'April', NULL, "
    "'K1', NULL, NULL, 'S')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('KA', 153, 150, '05.02.2024', 1, 10, 2, 'K-7', 'Barverkauf', NULL, "
    "NULL, NULL, NULL, 'S')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('KA', 7002, 153, '06.02.2024', 1, 20, 4, 'K-8', 'Barkauf', NULL, "
    "NULL, NULL, NULL, 'H')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('UB', 7002, 164, '07.02.2024', 1, 30, 6, 'U-9', 'Umbuchung', NULL, "
    "NULL, NULL, NULL, 'H')",
    "EXECUTE PROCEDURE MACHE_BUCHUNG('UB', 162, 164, '08.02.2024', 1, 40, 8, 'U-10', 'Berichtigung', "
    "NULL, "
    "NULL, NULL, NULL, 'S')",
};

// Invoice 8003 of 2023 (firm 1, 1234,50) for property O1 with one service line "Kehrung", not booked.
inline const char* const kRechnung2023Rows[] = {
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, NETTOBETRAG, UST, "
    "RECHNUNGSBETRAG, STATUS) VALUES (8003, 2023, 1, 10003, '2023-10003', 'K1', '20.12.2023', '03.01.2024', "
    "1028.75, 205.75, 1234.5, '9')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, AKTIVIERT) VALUES (8201, 'O1', 'K1', 'J')",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG) VALUES ('O1', 8003, 1028.75)",
    "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, TARIFBEZ, ANZAHL, STK) VALUES (8103, 'O1', 8003, "
    "'Kehrung', 1, 1)",
};

inline void Rechnung2023(schema::testing::SchemaTestDatabase& temp)
{
    for (const char* row : kRechnung2023Rows)
        temp.db().executeImmediate(QString::fromUtf8(row));
}

inline void BucheJournal(schema::testing::SchemaTestDatabase& temp)
{
    for (const char* row : kJournalRows)
        temp.db().executeImmediate(QString::fromUtf8(row));
}

// The field count of every line of a ";" file as python3's csv module reads it (Windows-1252); the
// values of the lines, joined with "|", follow each count after a tab. Empty when python3 is missing.
inline QStringList CsvZeilen(const QString& Datei)
{
    QString python = QStandardPaths::findExecutable(s("python3"), {s("/usr/bin")});
    if (python.isEmpty()) python = QStandardPaths::findExecutable(s("python3"));
    if (python.isEmpty()) return {};
    QProcess p;
    p.start(python, {s("-c"),
                     s("import csv, sys\n"
                       "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                       "    for row in csv.reader(f, delimiter=';'):\n"
                       "        print(str(len(row)) + '\\t' + '|'.join(row))\n"),
                     Datei});
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

inline QByteArray DateiInhalt(const QString& Datei)
{
    QFile f(Datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace journaltest
