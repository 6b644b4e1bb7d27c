#pragma once

// The invoice templates of the template tests on a schema database, shared by the module's and the
// windows' tests: a tariff with a current, a future and a price-class-1 row, a tariff with no current
// class-0 price, and three templates.
#include "database/testing/ModuleDatabaseTest.h"

// Template 9601 "Kamin" (revenue group 2): line 9611 of tariff MS1 (type 0, a minimum price; its main
// price 0.009 below the tariff's, its secondary price 0.01 below, its purchase secondary price above) and
// the free line 9612. Template 9602 "Wartung" (group 3): line 9621 of tariff MS2, which has no class-0
// price dated today or earlier. Template 9603 "kamin klein" (group 2): no lines.
inline const char* const kSchemaZeilen[] = {
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Klasse 1')",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, EKPREIS, EKNEBENPREIS, AKTIVIERT) VALUES ('MS1', "
    "'Kehrung', 0, 164, 10, 2, 'J')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG, "
    "MINDESTBETRAG) VALUES (9651, 'MS1', 0, '01.01.2024', 2, 50, 5, 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG, "
    "MINDESTBETRAG) VALUES (9652, 'MS1', 0, '01.01.2099', 2, 99, 9, 30)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, TARIFTYP, HAUPTBETRAG, NEBENBETRAG, "
    "MINDESTBETRAG) VALUES (9653, 'MS1', 1, '01.06.2024', 2, 77, 7, 30)",
    "INSERT INTO TARIF (TARIFNR, NAME, TARIFTYP, KONTONAME, EKPREIS, AKTIVIERT) VALUES ('MS2', 'Wartung', "
    "5, 164, 1, 'J')",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9654, 'MS2', 0, "
    "'01.01.2099', 66)",
    "INSERT INTO TARIFPREIS (ID, TARIF, PREISKLASSE, DATUM, HAUPTBETRAG) VALUES (9655, 'MS2', 1, "
    "'01.01.2024', 55)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, TEXT, FUSSTEXT, BEITEXT, ERTRAGSGRUPPE, SKONTO) VALUES "
    "(9601, 'Kamin', 'Kopf für [ObjektName]', 'Fuß', 'Bei', 2, 3)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, ERTRAGSGRUPPE) VALUES (9602, 'Wartung', 3)",
    "INSERT INTO MUSTERRECHNUNG (ID, BEZEICHNUNG, ERTRAGSGRUPPE) VALUES (9603, 'kamin klein', 2)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, "
    "RECHNUNGSTEXT, HLPREIS, NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, EINHEITHL, LFDNR, EKPREIS, "
    "EKNEBENPREIS) VALUES (9611, 9601, 164, 'MS1', 'Kehrung', 0, 0, 'Rechnungstext', 49.991, 4.99, 80, 1, "
    "10, 1, 2, 'Stk', 1, 10, 2.5)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9612, 9601, 164, "
    "'Anfahrt', 5, 1, 20, 0, 0, 2, 0, 1, 0, 2, 5, 0)",
    "INSERT INTO MUSTER_PREIS (ID, MUSTERRECHNUNG, KONTONAME, TARIF, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, "
    "NLPREIS, MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, EKPREIS, EKNEBENPREIS) VALUES (9621, 9602, "
    "164, "
    "'MS2', 'Wartung', 5, 0, 12, 0, 0, 1, 0, 1, 0, 1, 3, 0)",
};

class SchemaDatabaseTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kSchemaZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
};
