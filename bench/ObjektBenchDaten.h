/*
 * Fills a database with places, then streets, then person, customer and property together per loop
 * step, so that each row refers only to rows already inserted. Keys are fixed offsets plus the
 * loop counter, which lets references be computed instead of looked up; a second call on the same
 * database would repeat the same IDs.
 */
#pragma once

// The 100,000 properties of the property benchmarks, each with its occupant, customer and an address of
// 2,000 streets in 100 places.
#include "bench/BenchSize.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QString>

const int kObjekte = BenchSize(100000, 500);

inline void fuelleDatenbank(fb::Database& db)
{
    fb::testing::execute(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100) DO BEGIN "
                                "INSERT INTO ORT (ID, PLZ, ORT) VALUES (10000 + :I, 4000 + :I, 'Ort ' || :I); "
                                "I = I + 1; END END"));
    // Street 150 goes to place 10050, which gives each place 20 streets.
    fb::testing::execute(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 2000) DO BEGIN "
                                "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (20000 + :I, 'Gasse ' || :I, "
                                "10000 + MOD(:I, 100)); I = I + 1; END END"));
    // Multiplying by 7919 modulo 100003 scatters the names against the numbers: I = 13 gives
    // number 000013 but Name2944.
    fb::testing::execute(db, QStringLiteral(
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE N VARCHAR(10); BEGIN WHILE (I < %1) DO BEGIN "
                     "N = LPAD(:I, 6, '0'); "
                     "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (1000000 + :I, "
                     "'Name' || MOD(:I * 7919, 100003), 'Vorname' || MOD(:I, 97), 20000 + MOD(:I, 2000), MOD(:I, 200)); "
                     "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (2000000 + :I, :N, 1000000 + :I); "
                     "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, BESITZER, KEHRKUNDE, MODUS, SAMMELNR) VALUES "
                     "(3000000 + :I, :N, :N, 1000000 + :I, 1000000 + :I, 'J', 6, '0'); "
                     "I = I + 1; END END")
                     .arg(kObjekte));
}
