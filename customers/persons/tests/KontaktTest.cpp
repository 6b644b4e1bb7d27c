// The contacts module on a real database: the persons of a ranking with their country, the property
// and party taken from a linked row, and the contact list filter of the property window.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/persons/DatenKontakt.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "platform/firebird/Transaction.h"

#include <gtest/gtest.h>

namespace {

class KontaktTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9601, '6020', 'Innsbruck', 'A')",
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9602, '83435', 'Bad Reichenhall', 'D')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9603, 'Maria-Theresien-Straße', 9601)",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9604, 'Ludwigstraße', 9602)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9611, 'Gruber', 'Eva', 9603, 3)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9612, 'Huber', 'Max', 9604, 7)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9613, 'O''Brien', 9603)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE) VALUES (9614, 'Mieter', 9603)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9621, 'KT1', 9612)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9622, 'KT2', 9613)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9631, 'OT1', 'KT1', 9611)",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, PERSON, KUNDE) VALUES (9641, 'OT1', '1', 9614, 'KT2')",
                 "INSERT INTO PARTEI (ID, OBJEKT, WGSNR) VALUES (9642, 'OT1', '2')",
                 "INSERT INTO KONTAKTART (ID, BEZEICHNUNG) VALUES (3, 'Hausverwaltung')",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PERSONID, INFO) VALUES (9651, 'OT1', 3, 9612, 'Büro')",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PARTEIID, PERSONID) VALUES (9652, 'OT1', 3, 9641, 9613)",
                 "INSERT INTO KONTAKT (ID, OBJEKT, KONTAKTART, PARTEIID, PERSONID, KUNDE) "
                 "VALUES (9653, 'OT1', 3, 9642, 9614, 'KT1')"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<QObject> owner = std::make_unique<QObject>();

    void TearDown() override
    {
        owner.reset();
        CustomerDatabaseTest::TearDown();
    }

    static QStringList ids(data::DataSet* ds)
    {
        QStringList out;
        for (ds->First(); !ds->Eof(); ds->Next()) out << NamedText(ds, "ID");
        return out;
    }
};

} // namespace

TEST_F(KontaktTest, PersonsWithAddressAndCountryName)
{
    auto* dm = CreateDataModule<TDMKontakt>(owner.get());
    dm->TAMaster->ParamByName(s("OBJEKT")).SetValue(s("OT1"));
    data::DataSet* ds = dm->GetKontakte(5, 1, 2, 3, 0, 0);
    ASSERT_EQ(ids(ds), (QStringList{"9611", "9612"})) << "the customer who is also a contact comes once";
    ds->First();
    EXPECT_EQ(NamedText(ds, "TITELNAME"), s("Eva Gruber"));
    EXPECT_EQ(NamedText(ds, "STAAT"), s("A"));
    EXPECT_EQ(NamedText(ds, "LAND"), QString()) << "Austria shows no country";
    EXPECT_EQ(NamedValue(ds, "KONTAKTART").toInt(), 1);
    ds->Next();
    EXPECT_EQ(NamedText(ds, "LAND"), s("Deutschland"));
    EXPECT_EQ(NamedText(ds, "ORT"), s("Bad Reichenhall"));
    EXPECT_EQ(NamedValue(ds, "KONTAKTART").toInt(), 2);

    // A new ranking reopens with the same property.
    ds = dm->GetKontakte(1, 3, 0, 0, 0, 0);
    EXPECT_EQ(ids(ds), (QStringList{"9612"}));
    EXPECT_EQ(NamedText(ds, "KONTAKTINFO"), s("Büro"));
}

// The property input module links its property row: NUMMER (or OBJEKT) is the property, PARTEIID the
// party, Null when the row has none.
TEST_F(KontaktTest, PropertyAndPartyComeFromTheLinkedRow)
{
    const struct
    {
        const char* select;
        QStringList expected;
    } cases[] = {
        {"SELECT NUMMER FROM OBJEKT WHERE NUMMER = 'OT1'", {s("9611"), s("9612")}},
        {"SELECT NUMMER AS OBJEKT FROM OBJEKT WHERE NUMMER = 'OT1'", {s("9611"), s("9612")}},
        {"SELECT W.OBJEKT AS NUMMER, W.ID AS PARTEIID FROM PARTEI W WHERE W.ID = 9641",
         {s("9614"), s("9612"), s("9613")}},
        {"SELECT W.OBJEKT AS NUMMER, CAST(NULL AS INTEGER) AS PARTEIID FROM PARTEI W WHERE W.ID = 9641",
         {s("9611"), s("9612")}},
    };
    for (const auto& c : cases) {
        fb::Transaction tr(temp->db());
        TZPDataSet master;
        master.SetDatabase(&temp->db());
        master.SetTransaction(&tr);
        master.SetSelectSQL(QString::fromUtf8(c.select));
        master.Open();
        auto* dm = CreateDataModule<TDMKontakt>(owner.get());
        dm->MSMaster->SetDataSet(&master);
        EXPECT_EQ(ids(dm->GetKontakte(9, 1, 3, 0, 0, 0)), c.expected) << c.select;
        delete dm;
    }
}

TEST_F(KontaktTest, KindsAreListedByID)
{
    auto* dm = CreateDataModule<TDMKontaktart>(owner.get());
    dm->TAMaster->Open();
    QStringList names;
    for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
        names << NamedText(dm->TAMaster, "BEZEICHNUNG");
    EXPECT_EQ(names, (QStringList{"Objekt", "Kunde", "Hausverwaltung"}));
}

// The contact list of the property window as its module reads it, under the service filter.
TEST_F(KontaktTest, ContactFilterKindsAndTypedNames)
{
    fb::Transaction tr(temp->db());
    TZPDataSet ds;
    ds.SetDatabase(&temp->db());
    ds.SetTransaction(&tr);
    ds.SetSelectSQL(s("SELECT K.ID, P.NAME1 FROM KONTAKT K LEFT JOIN KONTAKTART KA ON KA.ID = K.KONTAKTART "
                      "LEFT JOIN PERSON P ON P.ID = K.PERSONID LEFT JOIN PARTEI W ON W.ID = K.PARTEIID "
                      "WHERE K.OBJEKT = 'OT1' ORDER BY K.ID"));
    ds.Open();
    TZPFilter filter;
    filter.SetDataSet(&ds);
    const auto filtered = [&](const char* art, const char* wert) {
        ApplyKontaktFilter(&filter, s(art), QString::fromUtf8(wert));
        if (!ds.Active()) ds.Open();
        return ids(&ds);
    };

    EXPECT_EQ(filtered("TEXT", "Huber"), (QStringList{"9651"}));
    // The customer filter replaces the name filter instead of adding to it.
    EXPECT_EQ(filtered("KUNDE", "KT2"), (QStringList{"9652"}));
    EXPECT_EQ(filtered("KUNDE", "KT1"), QStringList()) << "party 9642 has no customer";
    EXPECT_EQ(filtered("TEXT", "O'Brien"), (QStringList{"9652"})) << "an apostrophe is a character, not SQL";
    EXPECT_EQ(filtered("TEXT", "x') OR (1=1"), QStringList());
    EXPECT_EQ(filtered("PARTEI", "9641"), (QStringList{"9652"}));
    EXPECT_EQ(filtered("OBJEKT", ""), (QStringList{"9651"}));
    EXPECT_EQ(filtered("", ""), (QStringList{"9651", "9652", "9653"})) << "switched off";
}
