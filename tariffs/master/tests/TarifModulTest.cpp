// The tariff module on a real database: the date a price class's first row is stored with, the price
// fields a type does not use, duplicate dates, a price row of a tariff still being inserted, the price
// copies between classes and tariffs, the unnumbered tariff and the list filter from the options.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "shell/windows/MessageEdit.h"
#include "tariffs/master/DatenTarifArtikel.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Run in this order once for the suite. Filter numbers 1, 2, 3 and 3 with one inactive tariff let
// the list tests tell the number filter from the activation filter, and account 160 carries the 10
// % the gross test calculates with. Price class 0 and account 150 are used by the tests too but
// are not inserted here, so the base data has to hold them.
const char* const kTarifZeilen[] = {
    // The suite's own tariffs only, without the base tariffs of the price cap.
    "DELETE FROM TARIF WHERE ID IN (50, 51)",
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (1, 'Eins')",
    "INSERT INTO PREISKLASSE (ID, NAME) VALUES (2, 'Zwei')",
    "INSERT INTO KONTONAME (ID, NUMMER, BEZEICHNUNG, KONTOART, UST_PROZ) VALUES (160, '4010', 'Erlöse 10', 1, 10)",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, GRUPPENTEXT, AKTIVIERT) "
    "VALUES ('100', 'Kehrung', 150, 1, 'Kehren', 'J')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, GRUPPENTEXT, AKTIVIERT) "
    "VALUES ('200', 'Messung', 150, 2, 'Messen', 'J')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, GRUPPENTEXT, AKTIVIERT) "
    "VALUES ('300', 'Überprüfung', 160, 3, 'O''Brien', 'J')",
    "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, FILTERNR, AKTIVIERT) VALUES ('400', 'Alt', 150, 3, 'N')",
};

// The database is shared by the whole suite, while each test gets its own data module. Tests stay
// independent because their changes remain in the module's transaction and TearDown undoes them.
class TarifModulTest : public ModuleDatabaseTest
{
public:
    // Hides the base function of the same name, so the base has to be called explicitly, and
    // first, because the rows go into the database it sets up.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kTarifZeilen) temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<TDMTarifArtikel> dm;
    // Answers for the input prompt, taken from the front. An empty list makes the prompt report a
    // cancel.
    QStringList eingaben;

    void SetUp() override
    {
        // Option 1 reads as 2026 and any other number as empty text. The reader is installed
        // before the base setup and the module, so both already find it when they start.
        SetOptionTextReader([](int n) { return n == 1 ? QStringLiteral("2026") : QString(); });
        ModuleDatabaseTest::SetUp();
        SetInputQueryFunction([this](const QString&, QString& value) {
            if (eingaben.isEmpty()) return false;
            value = eingaben.takeFirst();
            return true;
        });
        dm.reset(CreateDataModule<TDMTarifArtikel>());
        dm->OpenDataSets();
    }
    void TearDown() override
    {
        // Undo needs the living module, so it comes before the reset. The prompt function captures
        // this fixture and is removed before the fixture goes away.
        if (dm) dm->Undo();
        dm.reset();
        SetInputQueryFunction(nullptr);
        ModuleDatabaseTest::TearDown();
        SetOptionTextReader(nullptr);
    }

    data::Field* master(const char* name) { return dm->TAMaster->FieldByName(QString::fromLatin1(name)); }
    data::Field* preis(const char* name) { return dm->TAPreise->FieldByName(QString::fromLatin1(name)); }
    // ASSERT_TRUE needs a void function and leaves just this helper: after a failed lookup the
    // failure is recorded, but the calling test runs on.
    void aufTarif(const char* nr)
    {
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("TARIFNR"), QString::fromLatin1(nr))) << nr;
    }
    // Adds a price row to the current tariff. An error from Post passes through to the caller;
    // after a successful Post the cursor is on the new row, so tests can read back what was really
    // stored.
    void neuerPreis(int klasse, const QDate& datum, double betrag)
    {
        dm->TAPreise->Append();
        preis("PREISKLASSE")->SetValue(klasse);
        preis("DATUM")->SetValue(datum);
        preis("HAUPTBETRAG")->SetValue(betrag);
        dm->TAPreise->Post();
    }
    // What the module's transaction sees.
    QVariantList sql(const char* text)
    {
        // Reading through the module's own transaction makes unsaved rows visible. The rows of a
        // one-column query come back as one flat list, and an empty list means no row.
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), QString::fromUtf8(text));
    }
    // Leaves the cursor at the end of the list, so a test that needs a certain tariff afterwards
    // has to locate it again. The order is that of the dataset.
    QStringList liste()
    {
        QStringList nummern;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            nummern << master("TARIFNR")->AsString();
        return nummern;
    }
};

TEST_F(TarifModulTest, FirstRowOfAClassMovesToNewYearLaterRowsKeepTheirDate)
{
    aufTarif("100");
    // Class 1 has no row for this tariff yet, so 1 March 2026 is stored as 1 January 2026. That
    // leaves 1 March free, and the second row with the same input keeps it without a date clash.
    neuerPreis(1, QDate(2026, 3, 1), 10);
    EXPECT_EQ(preis("DATUM")->AsDateTime().date(), QDate(2026, 1, 1));
    neuerPreis(1, QDate(2026, 3, 1), 12);
    EXPECT_EQ(preis("DATUM")->AsDateTime().date(), QDate(2026, 3, 1));
    // the stored date is the next row's default, without time of day
    dm->TAPreise->Append();
    EXPECT_EQ(preis("DATUM")->AsDateTime(), QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    dm->TAPreise->Cancel();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = '100' AND PREISKLASSE = 1").value(0).toInt(), 2);
}

TEST_F(TarifModulTest, UnusedPriceFieldsOfTheTypeAreStoredAsZero)
{
    struct Fall
    {
        int typ;
        // Fields listed here must keep their 5.0 after Post; those of the resettable list that are
        // missing here must come back as 0.
        QStringList behalten; // of the resettable fields
    };
    // For type 17, OBJEKTBETRAG, EINZELZUSCHLAG and PREIS4 are zeroed; type 24 keeps all seven,
    // and type 2 keeps just ZUSATZBETRAG.
    const Fall faelle[] = {
        {17, {s("ZUSATZBETRAG"), s("PREIS1"), s("PREIS2"), s("PREIS3")}},
        {24,
         {s("ZUSATZBETRAG"), s("OBJEKTBETRAG"), s("EINZELZUSCHLAG"), s("PREIS1"), s("PREIS2"), s("PREIS3"),
          s("PREIS4")}},
        {2, {s("ZUSATZBETRAG")}},
    };
    const char* const resetbar[] = {"ZUSATZBETRAG", "OBJEKTBETRAG", "EINZELZUSCHLAG", "PREIS1",
                                    "PREIS2",       "PREIS3",       "PREIS4"};
    aufTarif("200");
    int tag = 1;
    for (const Fall& f : faelle) {
        dm->TAPreise->Append();
        // Gives 1, 2 and 3 February 2025, so the three rows do not run into the duplicate date
        // check.
        preis("DATUM")->SetValue(QDate(2025, 2, tag++));
        preis("TARIFTYP")->SetValue(f.typ);
        // Each resettable field starts at 5.0, so a 0 read afterwards can only come from the
        // reset. The two amounts below lie outside that list and must survive for all three types.
        for (const char* name : resetbar) preis(name)->SetValue(5.0);
        preis("MINDESTBETRAG")->SetValue(7.0);
        preis("NEBENBETRAG")->SetValue(3.0);
        dm->TAPreise->Post();
        for (const char* name : resetbar)
            EXPECT_EQ(preis(name)->AsFloat(), f.behalten.contains(QString::fromLatin1(name)) ? 5.0 : 0.0)
                << f.typ << " " << name;
        EXPECT_EQ(preis("MINDESTBETRAG")->AsFloat(), 7.0) << f.typ;
        EXPECT_EQ(preis("NEBENBETRAG")->AsFloat(), 3.0) << f.typ;
    }
}

TEST_F(TarifModulTest, DuplicateDateWarnsAndCancelDropsTheRow)
{
    aufTarif("100");
    // A first row as well, yet it keeps its date: only with 1 January 2025 really stored can the
    // next row clash with it.
    neuerPreis(2, QDate(2025, 1, 1), 10);
    const int vorher = dm->TAPreise->RecordCount();

    // Sets the button the warning is answered with. On cancel the post still throws, but the row
    // is already gone: the dataset is back in browse with the old row count.
    answer = mrCancel;
    EXPECT_ANY_THROW(neuerPreis(2, QDate(2025, 1, 1), 11));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(s("Zum angegebenen Datum ist bereits ein Datensatz angelegt.")));
    EXPECT_EQ(dm->TAPreise->State(), data::DataSetState::Browse);
    EXPECT_EQ(dm->TAPreise->RecordCount(), vorher);

    // OK hands the error on: the row stays in insert with its values
    answer = mrOk;
    boxes.clear();
    EXPECT_THROW(neuerPreis(2, QDate(2025, 1, 1), 11), ERVDataSetError);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(dm->TAPreise->State(), data::DataSetState::Insert);
    // The refused row is still open for editing and has to be dropped by hand.
    dm->TAPreise->Cancel();
}

TEST_F(TarifModulTest, PriceRowOfATariffStillBeingInsertedStoresTheTariffFirst)
{
    dm->TAMaster->Insert();
    master("TARIFNR")->SetAsString(s("NEU1"));
    master("KONTONAME")->SetValue(150);
    // The tariff has not been posted yet. Appending the price row posts it first, which shows in
    // the master's change to browse, and the new row then takes over the key NEU1.
    dm->TAPreise->Append();
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(preis("TARIF")->AsString(), s("NEU1"));
    preis("DATUM")->SetValue(QDate(2026, 1, 1));
    preis("HAUPTBETRAG")->SetValue(20.0);
    dm->TAPreise->Post();
    EXPECT_EQ(sql("SELECT HAUPTBETRAG FROM TARIFPREIS WHERE TARIF = 'NEU1'").value(0).toDouble(), 20.0);
}

TEST_F(TarifModulTest, CopyToClassesLeavesExistingRowsAlone)
{
    aufTarif("300");
    dm->CopyPreisToKlassen(); // no price row: nothing
    EXPECT_TRUE(sql("SELECT ID FROM TARIFPREIS WHERE TARIF = '300'").isEmpty());

    neuerPreis(2, QDate(2025, 1, 1), 40);
    // Posted last, so the cursor stands on the class 0 row when the copy starts. Class 1 has no
    // row and receives 30, class 2 keeps its own 40, which gives 30, 30, 40 in class order.
    neuerPreis(0, QDate(2025, 1, 1), 30);
    dm->CopyPreisToKlassen();
    EXPECT_EQ(sql("SELECT HAUPTBETRAG FROM TARIFPREIS WHERE TARIF = '300' ORDER BY PREISKLASSE"),
              (QVariantList{30.0, 30.0, 40.0}));
}

TEST_F(TarifModulTest, ClipboardTakesTheNewestDateOfElevenClassesAndPastes)
{
    aufTarif("200");
    EXPECT_FALSE(dm->CopyPreise());
    for (const TTarifPreisSlot& slot : dm->Clipboard()) EXPECT_FALSE(slot.Gefuellt);

    // in the module's transaction, which the test's undo rolls back
    for (int k = 3; k <= 11; ++k)
        sql(QStringLiteral("INSERT INTO PREISKLASSE (ID, NAME) VALUES (%1, 'K%1')").arg(k).toUtf8().constData());
    // The classes were inserted past the dataset, so it has to read again before it shows them: 0
    // to 2 plus the nine new ones make 12.
    dm->TAPreisklasse->FullRefresh();
    ASSERT_EQ(dm->TAPreisklasse->RecordCount(), 12);
    // The amount encodes the class, 50 for class 0 up to 61 for class 11, so a slot filled from
    // the wrong class is noticed below.
    for (int k = 0; k <= 11; ++k) neuerPreis(k, QDate(2024, 6, 1), 50 + k);
    neuerPreis(0, QDate(2023, 6, 1), 1); // older date: not copied
    ASSERT_TRUE(dm->CopyPreise());
    for (int i = 0; i < TDMTarif::kClipboardSlots; ++i) {
        ASSERT_TRUE(dm->Clipboard()[size_t(i)].Gefuellt) << i;
        EXPECT_EQ(dm->Clipboard()[size_t(i)].Werte.value(s("HAUPTBETRAG")).toDouble(), 50.0 + i);
    }

    aufTarif("100");
    // Same class and date as a row on the clipboard. Pasting has to replace the 99 with 50 and
    // must not add a second row, so the count is 11 for classes 0 to 10.
    neuerPreis(0, QDate(2024, 6, 1), 99);
    dm->PastePreise();
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = '100' AND DATUM = '2024-06-01'").value(0).toInt(),
              11);
    EXPECT_EQ(sql("SELECT HAUPTBETRAG FROM TARIFPREIS WHERE TARIF = '100' AND DATUM = '2024-06-01' AND "
                  "PREISKLASSE = 0"),
              (QVariantList{50.0}));
    // the twelfth class was never copied
    EXPECT_TRUE(
        sql("SELECT ID FROM TARIFPREIS WHERE TARIF = '100' AND DATUM = '2024-06-01' AND PREISKLASSE = 11").isEmpty());
}

TEST_F(TarifModulTest, DuplicateToNewExistingAndEmptyNumber)
{
    aufTarif("100");
    neuerPreis(0, QDate(2025, 1, 1), 10);
    // The blanks around the number are trimmed, and afterwards the cursor stands on the copy.
    eingaben = {s(" 110 ")};
    dm->Duplizieren();
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(master("TARIFNR")->AsString(), s("110"));
    EXPECT_EQ(sql("SELECT COUNT(*) FROM TARIFPREIS WHERE TARIF = '110'").value(0).toInt(), 1);
    // another user does not see the copy before the save
    auto other = temp->attachAnother();
    EXPECT_TRUE(fb::testing::firstColumn(*other, s("SELECT TARIFNR FROM TARIF WHERE TARIFNR = '110'")).isEmpty());

    // A number already taken and an empty one end in the same message.
    for (const QString& nummer : {s("200"), s("")}) {
        boxes.clear();
        eingaben = {nummer};
        dm->Duplizieren();
        EXPECT_EQ(boxes, QStringList{s("Fehler beim Duplizieren: Tarifnummer schon vorhanden?")}) << nummer.toStdString();
    }
    // cancel asks nothing more
    boxes.clear();
    // Both answers have been used up, so the prompt now reports a cancel.
    dm->Duplizieren();
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(TarifModulTest, UnnumberedTariffIsRefusedOnSaveAndASecondOneByTheKey)
{
    dm->NewRecord();
    EXPECT_EQ(master("TARIFNR")->AsString(), s("?"));
    EXPECT_EQ(master("KONTONAME")->AsInteger(), 150);
    EXPECT_EQ(master("KEHRSCHEMA")->AsString(), s("FFFFFFFFFFFF"));
    EXPECT_EQ(master("AKTIVIERT")->AsString(), s("J"));
    // The first unnumbered tariff is already stored under the key "?", so the second one collides
    // with it.
    EXPECT_THROW(dm->NewRecord(), ERVDataSetError);
    // The failed call may leave the master in an open insert, which has to be closed before
    // another tariff is located.
    if (dm->TAMaster->State() != data::DataSetState::Browse) dm->TAMaster->Cancel();

    aufTarif("?");
    dm->Save();
    EXPECT_EQ(boxes.last(), s("Tarifnummer ? ist nicht erlaubt! - Änderung wird nicht gespeichert!"));
    EXPECT_TRUE(sql("SELECT TARIFNR FROM TARIF WHERE TARIFNR = '?'").isEmpty());
}

TEST_F(TarifModulTest, NamesFillEachOtherAndTheNextNewTariffTakesTheLastOnesValues)
{
    aufTarif("200");
    dm->TAMaster->Edit();
    master("NAME")->SetAsString(s("Abgasmessung"));
    // Both texts are emptied so that Post has to fill them from the name.
    master("NAMEKEHRBUCH")->Clear();
    master("NAMERECH")->Clear();
    master("TARIFTYP")->SetValue(17);
    dm->TAMaster->Post();
    EXPECT_EQ(master("NAMEKEHRBUCH")->AsString(), s("Abgasmessung"));
    EXPECT_EQ(master("NAMERECH")->AsString(), s("Abgasmessung"));
    dm->NewRecord();
    EXPECT_EQ(master("TARIFTYP")->AsInteger(), 17);
    EXPECT_EQ(master("NAME")->AsString(), s("Abgasmessung"));
    EXPECT_EQ(master("TARIFNR")->AsString(), s("?"));
}

// The next tariff proposes the last one's name, but its sweep-book and invoice texts come from the name
// it is stored with, whether the clerk types another name or keeps the proposal.
TEST_F(TarifModulTest, NextNewTariffTakesItsTextsFromItsOwnName)
{
    aufTarif("100");
    dm->TAMaster->Edit();
    master("NAME")->SetAsString(s("Kehrung Wohnhaus"));
    dm->TAMaster->Post();
    // The order matters: the first round types a name and stores T1, and the second keeps the
    // proposal, which by then is T1's "Kehrung Gewerbe" and no longer "Kehrung Wohnhaus".
    for (const QString& name : {s("Kehrung Gewerbe"), QString()}) {
        dm->NewRecord();
        EXPECT_TRUE(master("NAMEKEHRBUCH")->AsString().isEmpty()) << name.toStdString();
        EXPECT_TRUE(master("NAMERECH")->AsString().isEmpty()) << name.toStdString();
        dm->TAMaster->Edit();
        // Replacing the "?" also frees that key for the next round's new tariff.
        master("TARIFNR")->SetAsString(name.isEmpty() ? s("T2") : s("T1"));
        if (!name.isEmpty()) master("NAME")->SetAsString(name);
        dm->TAMaster->Post();
        const QString erwartet = name.isEmpty() ? s("Kehrung Gewerbe") : name;
        EXPECT_EQ(master("NAMEKEHRBUCH")->AsString(), erwartet);
        EXPECT_EQ(master("NAMERECH")->AsString(), erwartet);
    }
}

TEST_F(TarifModulTest, FilterFromOptionAndGroupMessagesReachTheSqlOnlyAsValues)
{
    EXPECT_EQ(liste(), (QStringList{s("100"), s("200"), s("300")})); // activated only
    // The option text is split at the commas and the part that is not a number is dropped, leaving
    // 1 and 3. Tariff 200 with filter number 2 disappears from the list.
    SendProgramMessage(MSG_OPTION_CHANGED, MakeOptionPayload(22, s("1,x;DROP,3")), nullptr);
    EXPECT_EQ(dm->FilterNummern(), s("1,3"));
    EXPECT_EQ(liste(), (QStringList{s("100"), s("300")}));
    // 2 lists active and inactive tariffs, 0 the inactive ones and 1 the active ones. The number
    // filter stays in force throughout, and tariff 400 passes it with number 3.
    dm->SetAktivFilter(2);
    EXPECT_EQ(liste(), (QStringList{s("100"), s("300"), s("400")}));
    dm->SetAktivFilter(0);
    EXPECT_EQ(liste(), (QStringList{s("400")}));
    dm->SetAktivFilter(1);
    // The message carries the group text in quotes. Only the outer pair is removed, so the
    // apostrophe inside O'Brien survives and matches tariff 300.
    SendProgramMessage(MSG_TARIFGRUPPE, s("'O'Brien'"), nullptr);
    EXPECT_EQ(liste(), (QStringList{s("300")}));
    // Compared as one plain text, this matches no group and the list is empty. As part of the
    // statement it would have made the condition true for other tariffs.
    SendProgramMessage(MSG_TARIFGRUPPE, s("Kehren') OR ('1'='1"), nullptr);
    EXPECT_TRUE(liste().isEmpty());
}

TEST_F(TarifModulTest, GrossDisplayUsesTheTariffsAccount)
{
    aufTarif("300"); // 10 % account
    neuerPreis(0, QDate(2024, 1, 1), 100);
    // Switches the price fields to gross: the stored 100 is shown as 100 * 1.10 = 110.
    dm->OptionChanged(77, s("J"));
    aufTarif("300");
    ASSERT_TRUE(dm->TAPreise->Locate(s("PREISKLASSE"), 0));
    EXPECT_DOUBLE_EQ(preis("HAUPTBETRAG")->AsFloat(), 110.0);
    dm->TAPreise->Edit();
    // Entered as gross and converted back on the way to the database: 121 / 1.10 = 110 is stored.
    preis("HAUPTBETRAG")->SetValue(121.0);
    dm->TAPreise->Post();
    EXPECT_DOUBLE_EQ(sql("SELECT HAUPTBETRAG FROM TARIFPREIS WHERE TARIF = '300' AND PREISKLASSE = 0")
                         .value(0)
                         .toDouble(),
                     110.0);
    dm->OptionChanged(77, s("N"));
}

} // namespace
