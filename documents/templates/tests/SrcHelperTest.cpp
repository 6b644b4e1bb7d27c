// The municipality address of a property against the schema: its own municipality, else that of its
// occupant's town, in the keys of the list.
#include "documents/templates/DatenSrcHelper.h"

#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPTransaction.h"

#include <gtest/gtest.h>

namespace {

QString h(const char* text)
{
    return QString::fromUtf8(text);
}

class SrcHelper : public ModuleDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : {
                 "INSERT INTO BANK (BLZ, BANKNAME) VALUES (20111, 'Sparkasse')",
                 // the municipalities with their office (person 900, 901) and its address
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (800, '8010', 'Graz')",
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (801, '8054', 'Seiersberg')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (810, 'Hauptplatz', 800)",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (811, 'Dorfstraße', 801)",
                 "INSERT INTO PERSON (ID, ANREDE, TITEL, VORNAME, NAME1, NAME2, ADRESSE, HNR, HNRTXT, BLZ, "
                 "KTONR, "
                 "TEL1) VALUES (900, 'An das', NULL, NULL, 'Magistrat Graz', '  Baurechtsamt ', 810, 1, 'a', "
                 "20111, "
                 "'  123 ', '0316 872')",
                 "INSERT INTO PERSON (ID, ANREDE, NAME1, ADRESSE, HNR) VALUES (901, 'An die', 'Gemeinde "
                 "Seiersberg', 811, "
                 "12)",
                 "INSERT INTO GEMEINDE (NR, GEMEINDE, PERSON) VALUES (1, 'Graz', 900)",
                 "INSERT INTO GEMEINDE (NR, GEMEINDE, PERSON) VALUES (2, 'Seiersberg', 901)",
                 // the occupants' towns: one with municipality 2, one without
                 "INSERT INTO ORT (ID, PLZ, ORT, GEMEINDENR) VALUES (802, '8055', 'Pirka', 2)",
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (803, '9999', 'Nirgendwo')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (812, 'Weg', 802)",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (813, 'Pfad', 803)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (910, 'Bewohner Pirka', 812)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (911, 'Bewohner Nirgendwo', 813)",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, GEMEINDENR) VALUES (920, 'EIGEN', 910, 1)",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER) VALUES (921, 'ORT', 910)",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER) VALUES (922, 'KEINE', 911)",
                 "INSERT INTO OBJEKT (ID, NUMMER, GEMEINDENR) VALUES (923, 'LEER', 1)",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        transaction = new TZPTransaction(&owner);
        helper = new TDMSrcHelper(&owner);
        helper->SetTransaction(transaction);
        helper->AfterConstruction();
    }

    QString text(const char* objekt, const char* list)
    {
        QString out = h("alt");
        helper->GetAddressText(h(objekt), h(list), out);
        return out;
    }
    QString sql(const char* statement) { return committed(h(statement)).value(0).toString(); }

    QObject owner;
    TZPTransaction* transaction = nullptr;
    TDMSrcHelper* helper = nullptr;
};

} // namespace

TEST_F(SrcHelper, AddressLinesOfTheMunicipality)
{
    const QString grazName = sql("SELECT U_STR2NAME(NULL, NULL, 'Magistrat Graz') FROM RDB$DATABASE");
    const QString grazAdresse = sql("SELECT U_STR2ADRESSE('Hauptplatz', 1, 'a') FROM RDB$DATABASE");
    const QString seiersbergAdresse = sql("SELECT U_STR2ADRESSE('Dorfstraße', 12, NULL) FROM RDB$DATABASE");
    struct Case
    {
        const char* objekt;
        const char* list;
        QString text;
    } const cases[] = {
        // the default list; the property's own municipality comes first
        {"EIGEN", "",
         h("An das\r\n") + grazName.trimmed() + h("\r\nBaurechtsamt\r\n") + grazAdresse.trimmed() +
             h("\r\n8010 Graz\r\n")},
        // else that of the occupant's town
        {"ORT", "",
         h("An die\r\nGemeinde Seiersberg\r\n") + seiersbergAdresse.trimmed() + h("\r\n8054 Seiersberg\r\n")},
        // keys anywhere in the list, in their fixed order, upper-cased
        {"EIGEN", "ort;gemeinde;GEMNR", h("1\r\nGraz\r\nGraz\r\n")},
        // HNRTEXT also holds HNR
        {"EIGEN", "HNRTEXT", h("1\r\na\r\n")},
        {"EIGEN", "PLZ;BLZ;KTONR", h("8010 20111   123  ")},
        {"EIGEN", "TEL1;TEL2;FAX", h("0316 872\r\n")},
        // no municipality: the keys give nothing, postcode, bank code and account a lone blank each
        {"KEINE", "", h(" ")},
        {"KEINE", "PLZ;BLZ;KTONR;NAME2", h("   ")},
        // a property without occupant has no row
        {"LEER", "", h(" ")},
        {"FEHLT", "", h(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.objekt) + " " + c.list);
        EXPECT_EQ(text(c.objekt, c.list), c.text);
    }
}
