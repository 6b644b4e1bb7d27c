/*
 * Fills a database with one firm and the requested number of customers, each owing one invoice.
 * The firm's rows go in first, one statement each, then a single block on the server loops over
 * the customers. The IDs are fixed, so it expects a fresh database and one call.
 */
#pragma once
// The data of the SEPA benchmarks: a firm with its creditor id and bank account, and N customers, each
// with a mandate and one printed invoice paid by bank collection (IDs from 10001).
#include "platform/firebird/Database.h"

#include <QString>

inline void LastschriftenAnlegen(fb::Database& db, int anzahl)
{
    // Ordered so that a row follows those it refers to: town, address, person and bank account
    // come before the firm that names them.
    const char* rows[] = {
        "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9101, '1010', 'Wien', 'A')",
        "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9101, 'Ring', 9101)",
        "INSERT INTO BANK (BLZ, SWIFT, BANKNAME) VALUES (20111, 'GIBAATWWXXX', 'Erste Bank')",
        "INSERT INTO PERSON (ID, VORNAME, NAME1, ADRESSE, TEL1) VALUES (9101, 'Franz', 'Fang', 9101, "
        "'01234')",
        "INSERT INTO BANKKONTO (ID, BLZ, KTONR, IBAN, AKTIV) VALUES (601, 20111, '12345678901', "
        "'AT611904300234573201', 'J')",
        "INSERT INTO FIRMA (ID, BEZEICHNUNG, PERSON, BANK, CREDITORID) VALUES (9101, 1, 9101, 601, "
        "'AT88ZZZ00000000001')",
    };
    for (const char* row : rows)
        db.executeImmediate(QString::fromLatin1(row));
    // One ID links the four rows of a pass: I = 1 gives person, mandate, customer and invoice
    // 10001, customer number B1 and invoice number 2026/1/1 over 120 (100 net plus 20 tax). With a
    // count of 0 the loop inserts nothing.
    db.executeImmediate(
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE N INTEGER = %1; DECLARE I INTEGER = 1; BEGIN "
            "WHILE (I <= N) DO BEGIN "
            "INSERT INTO PERSON (ID, NAME1) VALUES (10000 + :I, 'Kunde ' || :I); "
            "INSERT INTO SEPAMANDAT (ID, DATUMUNTERSCHRIFT, IBAN, BIC, NAME) VALUES (10000 + :I, "
            "'01.02.2025', "
            "'AT611904300234573201', 'GIBAATWWXXX', 'Kunde ' || :I); "
            "INSERT INTO KUNDE (ID, NUMMER, PERSON, MANDATID, ZAHLUNGSART) VALUES (10000 + :I, 'B' || :I, "
            "10000 + :I, 10000 + :I, '1'); "
            "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, KUNDENAME1, DATUM, FAELLIG, "
            "VONMONAT, "
            "BISMONAT, RECHNUNGSBETRAG, NETTOBETRAG, UST, STATUS, MANDATID, EXTRARECHNUNG, SAMMELRECHNUNG, "
            "ZAHLUNGSART) VALUES (10000 + :I, 2026, 1, :I, '2026/1/' || :I, 'B' || :I, 'Kunde ' || :I, "
            "'10.03.2026', '24.03.2026', 1, 6, 120, 100, 20, '1', 10000 + :I, 'N', 'N', '1'); "
            "I = I + 1; END END")
            .arg(anzahl));
}
