// The person module against a real database: how a person is saved with its street, place and bank,
// the house number and the e-mail bits, the name keys, the address record, copies, and the messages of
// records still in use.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/persons/DatenPerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/texts/TAccessRecord.h"
#include "platform/data/Field.h"

#include <gtest/gtest.h>

namespace {

class PersonTest : public CustomerDatabaseTest
{
public:
    std::unique_ptr<QObject> owner;
    TZPTransaction* trans = nullptr;
    TDMPerson* dm = nullptr;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : {"DELETE FROM PERSON", "DELETE FROM ADRESSE", "DELETE FROM ORT",
                                "DELETE FROM BANK",
                                "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (5, '4600', 'Wels', 'A')",
                                "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (50, 'Stadtplatz', 5)",
                                "INSERT INTO BANK (BLZ, BANKNAME, SWIFT) VALUES (20320, 'Sparkasse', 'ASPKAT2L')"})
            execute(sql);
        owner = std::make_unique<QObject>();
        trans = new TZPTransaction(owner.get());
        dm = CreateDataModule<TDMPerson>(owner.get());
        dm->SetTransaction(trans);
        trans->StartTransaction();
        dm->OpenDataSets();
    }
    void TearDown() override
    {
        owner.reset();
        CustomerDatabaseTest::TearDown();
    }

    data::Field* field(const char* name) const { return dm->TAMaster->FieldByName(QString::fromLatin1(name)); }
    void set(const char* name, const QVariant& value) const { field(name)->SetValue(value); }
    // A new person being typed in.
    void newPerson(const char* name1)
    {
        dm->TAMaster->Insert();
        set("NAME1", QString::fromUtf8(name1));
    }
    void save()
    {
        dm->PostEdits();
        trans->Commit();
        trans->StartTransaction();
    }
    int count(const char* sql) { return committed(QString::fromUtf8(sql)).value(0).toInt(); }
    QVariantList personColumn(const char* column, const char* name1)
    {
        return committed(QStringLiteral("SELECT %1 FROM PERSON WHERE NAME1 = '%2'").arg(column, name1));
    }
};

// ---- street, place and address key

TEST_F(PersonTest, AddressRowsAreMadeOnlyForACompleteNewAddress)
{
    struct Case
    {
        const char* what;
        const char* strasse;
        const char* plz;
        const char* ort;
        bool hasAddress;
        int adressen; // rows of ADRESSE afterwards (one was there)
        int orte;     // rows of ORT afterwards (one was there)
    };
    const Case cases[] = {
        {"street without postcode", "Ringstraße", "", "Wels", false, 1, 1},
        {"street without place", "Ringstraße", "4600", "", false, 1, 1},
        {"known street and place", "Stadtplatz", "4600", "Wels", true, 1, 1},
        {"new street in a known place", "Ringstraße", "4600", "Wels", true, 2, 1},
        {"new street in a new place", "Hauptstraße", "4020", "Linz", true, 2, 2},
    };
    for (const Case& c : cases) {
        newPerson("Huber");
        set("STRASSE", QString::fromUtf8(c.strasse));
        set("PLZ", QString::fromUtf8(c.plz));
        set("ORT", QString::fromUtf8(c.ort));
        save();
        EXPECT_EQ(!personColumn("ADRESSE", "Huber").value(0).isNull(), c.hasAddress) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ADRESSE"), c.adressen) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM ORT"), c.orte) << c.what;
        if (c.hasAddress) {
            EXPECT_EQ(committed(QStringLiteral("SELECT A.STRASSE || '/' || O.PLZ || '/' || O.ORT FROM PERSON P "
                                               "JOIN ADRESSE A ON A.ID = P.ADRESSE JOIN ORT O ON O.ID = A.ORT")),
                      QVariantList{QStringLiteral("%1/%2/%3").arg(QString::fromUtf8(c.strasse),
                                                                   QString::fromUtf8(c.plz),
                                                                   QString::fromUtf8(c.ort))})
                << c.what;
        }
        TearDown();
        SetUp();
    }
}

TEST_F(PersonTest, TwoPersonsInOneNewStreetShareOneRow)
{
    for (const char* name : {"Huber", "Maier"}) {
        newPerson(name);
        set("STRASSE", QStringLiteral("Ringstraße"));
        set("PLZ", QStringLiteral("4600"));
        set("ORT", QStringLiteral("Wels"));
        save();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ADRESSE WHERE STRASSE = 'Ringstraße'"), 1);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT ADRESSE) FROM PERSON"), 1);
}

TEST_F(PersonTest, NewStreetLiesInThePersonsPlaceWhateverThePlaceListShows)
{
    execute("INSERT INTO ORT (ID, PLZ, ORT) VALUES (6, '4020', 'Linz')");
    dm->TAOrt->Close();
    dm->TAOrt->Open();
    ASSERT_TRUE(dm->TAOrt->Locate(QStringLiteral("PLZ"), QStringLiteral("4020")));
    newPerson("Huber");
    set("STRASSE", QStringLiteral("Ringstraße"));
    set("PLZ", QStringLiteral("4600"));
    set("ORT", QStringLiteral("Wels"));
    save();
    EXPECT_EQ(committed(QStringLiteral("SELECT ORT FROM ADRESSE WHERE STRASSE = 'Ringstraße'")), QVariantList{5});
}

// ---- house number, bits

TEST_F(PersonTest, HouseNumberIsSplitIntoNumberAndRest)
{
    struct Case
    {
        const char* hausnr;
        QVariant hnr;
        QVariant hnrtxt;
    };
    const Case cases[] = {
        {"12a", 12, QStringLiteral("a")},
        {"a12", QVariant(), QStringLiteral("a12")},
        {"7/3", 7, QStringLiteral("/3")},
        {" 15 ", 15, QVariant()},
        {"", QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        newPerson("Huber");
        set("HAUSNR", QString::fromUtf8(c.hausnr));
        save();
        const QVariantList row = committed(QStringLiteral("SELECT HNR FROM PERSON"));
        EXPECT_EQ(row.value(0).isNull(), c.hnr.isNull()) << c.hausnr;
        if (!c.hnr.isNull()) {
            EXPECT_EQ(row.value(0).toInt(), c.hnr.toInt()) << c.hausnr;
        }
        EXPECT_EQ(personColumn("HNRTXT", "Huber").value(0), c.hnrtxt) << c.hausnr;
        // Read back, the two parts give the typed house number again.
        dm->TAMaster->Close();
        dm->TAMaster->ParamByName(QStringLiteral("ID")).SetValue(committed(QStringLiteral("SELECT ID FROM PERSON")).value(0));
        dm->TAMaster->Open();
        EXPECT_EQ(field("HAUSNR")->AsString(), QString::fromUtf8(c.hausnr).trimmed()) << c.hausnr;
        TearDown();
        SetUp();
    }
}

TEST_F(PersonTest, EmailBitsAreStoredOnlyWithAnAtSign)
{
    struct Case
    {
        const char* email;
        QList<const char*> boxes;
        QVariant permission;
    };
    const Case cases[] = {
        {"huber@example.at", {"E1", "E8"}, 129},
        {"huber.example.at", {"E1", "E2"}, QVariant()},
        {"huber@example.at", {}, QVariant()},
    };
    for (const Case& c : cases) {
        newPerson("Huber");
        set("EMAIL", QString::fromUtf8(c.email));
        for (const char* box : c.boxes)
            set(box, box == QByteArray("E1") ? 1 : box == QByteArray("E2") ? 2 : 128);
        set("S1", 1);
        set("S4", 8);
        save();
        const QVariant stored = personColumn("EMAILPERMISSION", "Huber").value(0);
        EXPECT_EQ(stored.isNull(), c.permission.isNull()) << c.email;
        if (!c.permission.isNull()) {
            EXPECT_EQ(stored.toInt(), c.permission.toInt()) << c.email;
        }
        EXPECT_EQ(personColumn("SMSINDEX", "Huber"), QVariantList{9}) << c.email;
        TearDown();
        SetUp();
    }
}

// ---- name parts

TEST_F(PersonTest, NameKeysMoveAWordBetweenSurnameAndFirstName)
{
    struct Case
    {
        bool toFirstName;
        const char* name1;
        const char* vorname;
        const char* newName1;
        const char* newVorname;
    };
    const Case cases[] = {
        {false, "Huber", "Anna Maria", "Huber Anna", "Maria"},     // Ctrl+N
        {false, "Huber ", "", "Huber", ""},                        // Ctrl+N, empty first name: trimmed
        {true, "Huber Anna", "Maria", "Huber", "Anna Maria"},      // Ctrl+B
        {true, "van der Berg", "", "van der", "Berg"},             // Ctrl+B: from the last blank
        {true, "Huber", "Anna", "Huber", "Anna"},                  // Ctrl+B without a blank
    };
    for (const Case& c : cases) {
        newPerson(c.name1);
        set("VORNAME", QString::fromUtf8(c.vorname));
        dm->TAMaster->Post();
        dm->MoveNamePart(c.toFirstName);
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Edit);
        EXPECT_EQ(field("NAME1")->AsString(), QString::fromUtf8(c.newName1)) << c.name1;
        EXPECT_EQ(field("VORNAME")->AsString(), QString::fromUtf8(c.newVorname)) << c.name1;
        dm->CancelEdits();
    }
}

// ---- reading, copying, inserting

TEST_F(PersonTest, AddressRecordAndCopyOfAPerson)
{
    execute("INSERT INTO PERSON (ID, ANREDE, TITEL, VORNAME, NAME1, ADRESSE, HNR, HNRTXT, BLZ, IBAN, EMAIL) "
            "VALUES (70, 'Frau', 'Dr.', 'Eva', 'Huber', 50, 3, 'b', 20320, 'AT611904300234573201', 'e@h.at')");
    TAdrRec rec;
    rec[8] = QStringLiteral("bleibt");
    dm->ReadAdrRec(70, rec);
    EXPECT_EQ(rec[0], QStringLiteral("Frau"));
    EXPECT_EQ(rec[3], QStringLiteral("Huber"));
    EXPECT_EQ(rec[6], QStringLiteral("Stadtplatz"));
    EXPECT_EQ(rec[7], QStringLiteral("Stadtplatz 3b"));
    EXPECT_EQ(rec[8], QStringLiteral("bleibt"));
    EXPECT_EQ(rec[10], QStringLiteral("4600"));
    EXPECT_EQ(rec[11], QStringLiteral("Wels"));
    EXPECT_EQ(rec[17], QStringLiteral("e@h.at"));
    EXPECT_EQ(rec[20], QStringLiteral("ASPKAT2L"));
    EXPECT_EQ(rec[21], QStringLiteral("20320"));
    EXPECT_EQ(rec[23], QStringLiteral("Sparkasse"));

    const int copy = dm->CopyPerson(70);
    EXPECT_NE(copy, 70);
    EXPECT_TRUE(dm->UpdatesPending());
    trans->Commit();
    EXPECT_EQ(committed(QStringLiteral("SELECT NAME1 || ADRESSE || BLZ FROM PERSON WHERE ID = %1").arg(copy)),
              QVariantList{"Huber5020320"});
}

TEST_F(PersonTest, InsertFromRecordGivesTheNewIdOrMinusOne)
{
    // The database refuses a row named "Nein" (as it would refuse a locked or invalid one).
    execute("CREATE OR ALTER TRIGGER RVT_PERSON_NEIN FOR PERSON BEFORE INSERT AS BEGIN "
            "IF (NEW.NAME1 = 'Nein') THEN EXCEPTION FEHLER_ADRESSE; END");
    TearDown();
    SetUp();
    TARPerson rec;
    rec.Name1 = QStringLiteral("Berger");
    rec.Strasse = QStringLiteral("Stadtplatz");
    rec.Plz = QStringLiteral("4600");
    rec.Ort = QStringLiteral("Wels");
    rec.Hnr = QStringLiteral("4");
    rec.HnrTxt = QStringLiteral("c");
    const int id = dm->InsertFromRecord(rec);
    ASSERT_GT(id, 0);
    trans->Commit();
    EXPECT_EQ(committed(QStringLiteral("SELECT ADRESSE || '/' || HNR || HNRTXT FROM PERSON WHERE ID = %1").arg(id)),
              QVariantList{"50/4c"});

    trans->StartTransaction();
    rec.Name1 = QStringLiteral("Nein");
    EXPECT_EQ(dm->InsertFromRecord(rec), -1);
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
}

// ---- errors

TEST_F(PersonTest, RecordsInUseAreNotDeleted)
{
    execute("INSERT INTO PERSON (ID, NAME1, ADRESSE, BLZ) VALUES (70, 'Huber', 50, 20320)");
    struct Case
    {
        TZPDataSet* TDMPerson::*dataSet;
        const char* message;
    };
    const Case cases[] = {
        {&TDMPerson::TAAdresse, "Die Adresse wird noch verwendet und kann daher nicht gelöscht werden"},
        {&TDMPerson::TAOrt, "Der Ort wird noch verwendet und kann daher nicht gelöscht werden"},
        {&TDMPerson::TABank, "Die Bank wird noch verwendet und kann daher nicht gelöscht werden"},
    };
    for (const Case& c : cases) {
        TZPDataSet* ds = dm->*c.dataSet;
        ds->First();
        try {
            ds->Delete();
            ADD_FAILURE() << c.message;
        } catch (const ERVDeleteError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM ADRESSE") + count("SELECT COUNT(*) FROM ORT") +
                  count("SELECT COUNT(*) FROM BANK"),
              3);
}

TEST_F(PersonTest, PendingBankIsPostedOnceBeforeThePersonIsPostedAgain)
{
    dm->TABank->Insert();
    dm->TABank->FieldByName(QStringLiteral("BLZ"))->SetAsInteger(12000);
    dm->TABank->FieldByName(QStringLiteral("BANKNAME"))->SetAsString(QStringLiteral("Bank Austria"));
    newPerson("Huber");
    set("BLZ", 12000);
    dm->TAMaster->Post(); // as the frame's controls post it, before the module's order
    EXPECT_EQ(dm->TABank->State(), data::DataSetState::Browse);
    save();
    EXPECT_EQ(personColumn("BLZ", "Huber"), QVariantList{12000});

    // Another bank that nobody is entering: the reference message, no retry.
    newPerson("Maier");
    set("BLZ", 99999);
    dm->SetErrorSeen(false);
    try {
        dm->TAMaster->Post();
        ADD_FAILURE() << "stored";
    } catch (const ERVDataSetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Bankleitzahl ist ungültig"));
    }
}

} // namespace
