#pragma once
// The rows of the defect form's tests: those of the test report (PruefberichtTestRows.h: object "A1"
// with the parties 1 and 2), the active defect catalogue (MangelTestdaten.h), the employee "Z" and the
// object types "W" (Wohnhaus) and "G" (Gewerbe), without inspections.
#include "inspections/forms/tests/PruefberichtTestRows.h"
#include "inspections/records/tests/MangelTestdaten.h"

inline void MaengelTestRows(const std::function<void(const char*)>& execute)
{
    for (const char* sql :
         {"DELETE FROM MANGEL", "DELETE FROM MANGELINHALT", "DELETE FROM MANGELKATALOG",
          "DELETE FROM MANGELGRUPPE", "DELETE FROM TERMIN",
          "DELETE FROM EINGABE WHERE ID >= 1090 AND ID < 1100", "DELETE FROM MITARBEITER WHERE ID = 1008",
          "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (1007, 'Zach', 'Zita')",
          "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (1008, 'Z', 1007, 'J')",
          "INSERT INTO EINGABE (ID, TYP, KENNUNG, WERT) VALUES (1090, 18, 'W', 'Wohnhaus')",
          "INSERT INTO EINGABE (ID, TYP, KENNUNG, WERT) VALUES (1091, 18, 'G', 'Gewerbe')"})
        execute(sql);
    for (const char* sql : kMangelTestZeilen)
        execute(sql);
}
