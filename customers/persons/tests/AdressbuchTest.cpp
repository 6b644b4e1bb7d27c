// The address book against a real database: new entries, the use bits, the person change with its
// history row, the merge of marked entries with the references moved, the filter with quotes in the
// typed text, the merge's refusals and errors in the window, and a picture of "Adressbuch".
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/grids/ZPDBGrid.h"
#include "customers/persons/DatenAdressbuch.h"
#include "customers/persons/FormAdressbuch.h"
#include "customers/persons/MessagePerson.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/TAccessRecord.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Gives each test the same six entries, 9001 to 9006, each with a person of the same key. The
// first three are the candidates for merging, 9004 and 9005 carry quote characters in their names
// for the filter, and 9006 is the only inactive one.
class AdressbuchFixture : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // The window tests make their window by class name, which needs the registration first.
        RegisterPersonClasses();
        // Rows that refer to others are deleted before the rows they refer to, and the inserts run
        // the other way round: persons, entries, then the devices and the employee that name an
        // entry as PRUEFER. Persons outside 9000 to 9899 are left alone.
        for (const char* sql :
             {"DELETE FROM MITARBEITER", "DELETE FROM MESSGERAET", "DELETE FROM PERSONHISTORY", "DELETE FROM ADRESSBUCH",
              "DELETE FROM PERSON WHERE ID >= 9000 AND ID < 9900",
              // Three spellings of one inspector: only the second has a phone, only the first a first name.
              "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9001, 'Karl', 'Prüfstelle Wels')",
              "INSERT INTO PERSON (ID, NAME1, TEL1) VALUES (9002, 'Prüfstelle Wels GmbH', '07242 555')",
              "INSERT INTO PERSON (ID, NAME1, FAX) VALUES (9003, 'Pruefstelle Wels', '07242 556')",
              "INSERT INTO PERSON (ID, NAME1) VALUES (9004, 'O''Reilly')",
              "INSERT INTO PERSON (ID, NAME1) VALUES (9005, 'Der \"Rauchfang\"')",
              "INSERT INTO PERSON (ID, NAME1) VALUES (9006, 'Alt')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9001, 9001, 'PW1', 'Installateure', 9001, 2, 'J')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9002, 9002, 'PW2', 'Prüfer', 9002, 2, 'J')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9003, 9003, 'PW3', 'Prüfer', 9003, 2, 'J')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9004, 9004, 'OR', 'Lieferant', 9004, 16, 'J')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9005, 9005, 'RF', 'Lieferant', 9005, 16, 'J')",
              "INSERT INTO ADRESSBUCH (ID, PERSON, BEZEICHNUNG, EINTRAGSTYP, PERSONHISTORYID, VERWENDUNG, AKTIVIERT) "
              "VALUES (9006, 9006, 'ALT', 'Lieferant', 9006, 16, 'N')",
              // References to the entries that the merge moves.
              "INSERT INTO MESSGERAET (ID, NAME, PRUEFER) VALUES (9101, 'Testo', 9002)",
              "INSERT INTO MESSGERAET (ID, NAME, PRUEFER) VALUES (9102, 'Wöhler', 9003)",
              "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PRUEFER) VALUES (9201, 'K', 9001)"})
            execute(sql);
    }

    // An empty result or a NULL reads as 0 too, because value(0) of an empty list is an invalid
    // QVariant.
    int count(const QString& sql) { return committed(sql).value(0).toInt(); }
};

// Drives the data module without a window. The merge tests collect entries first, then set
// EditMergeRecord to a function that answers in place of a user, and call MergeDuplicates.
class AdressbuchModuleTest : public AdressbuchFixture
{
public:
    // The module is created with this object as its owner, and nothing here deletes dm itself;
    // after the reset in TearDown dm must not be used.
    std::unique_ptr<QObject> owner;
    TDMAdressbuch* dm = nullptr;

    void SetUp() override
    {
        AdressbuchFixture::SetUp();
        owner = std::make_unique<QObject>();
        dm = CreateDataModule<TDMAdressbuch>(owner.get());
        // Fixes the row order by key, on which the comparisons of whole key lists in the filter
        // test rely.
        dm->TAMaster->SetOrderClause(QStringLiteral("AB.ID"));
        dm->TAMaster->Open();
    }
    void TearDown() override
    {
        // The module's owner goes first, while the base fixture has not yet begun its own
        // teardown.
        owner.reset();
        AdressbuchFixture::TearDown();
    }
    // The order of ids matters: a merge takes its values from the first entry and fills only gaps
    // from the later ones. A failed Locate ends just this helper, since ASSERT_TRUE returns from
    // the function it stands in; the calling test runs on.
    void collect(std::initializer_list<int> ids)
    {
        bool first = true;
        for (int id : ids) {
            ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ABID"), id));
            dm->CollectDuplicate(first);
            first = false;
        }
    }
};

TEST_F(AdressbuchModuleTest, NewEntryHasPlaceholderCategoryAndItsOwnPerson)
{
    // With no category set a new entry becomes "Prüfer"; a category that is set is taken over as
    // it is.
    for (const auto& [kategorie, erwartet] : {std::pair{"", "Prüfer"}, std::pair{"Lieferant", "Lieferant"}}) {
        dm->SetKategorie(QString::fromUtf8(kategorie));
        dm->NewRecord();
        // The key is read from the new row before the save, so that the committed row can be found
        // by it afterwards.
        const int abid = dm->TAMaster->FieldByName(QStringLiteral("ABID"))->AsInteger();
        dm->Save();
        // Both %2 are filled by the one arg(abid), so PERSON and PERSONHISTORYID must equal the
        // entry's own key: with key 9300 the text is "?|Prüfer|9300|9300". As || with a NULL gives
        // NULL, the comparison also shows that none of the four columns is NULL.
        EXPECT_EQ(committed(QStringLiteral("SELECT BEZEICHNUNG || '|' || EINTRAGSTYP || '|' || PERSON || '|' || "
                                           "PERSONHISTORYID FROM ADRESSBUCH WHERE ID = %1")
                                .arg(abid))
                      .value(0)
                      .toString(),
                  QStringLiteral("?|%1|%2|%2").arg(QString::fromUtf8(erwartet)).arg(abid));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PERSON WHERE ID = %1").arg(abid)), 1);
    }
}

TEST_F(AdressbuchModuleTest, SavedUsesAreTheSumOfTheTickedBits)
{
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ABID"), 9002));
    dm->TAMaster->Edit();
    // The entry starts with VERWENDUNG 2. With that bit cleared and 4 and 64 ticked the sum is 0 +
    // 4 + 64 = 68; if the old bit survived it would be 70.
    dm->TAMaster->FieldByName(QStringLiteral("VW2"))->SetValue(0);
    dm->TAMaster->FieldByName(QStringLiteral("VW4"))->SetValue(4);
    dm->TAMaster->FieldByName(QStringLiteral("VW64"))->SetValue(64);
    dm->TAMaster->Post();
    dm->Save();
    EXPECT_EQ(count(QStringLiteral("SELECT VERWENDUNG FROM ADRESSBUCH WHERE ID = 9002")), 68);
}

TEST_F(AdressbuchModuleTest, PersonChangeKeepsTheEntryAndWritesOneHistoryRow)
{
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ABID"), 9002));
    dm->ChangePerson(QDate(2024, 3, 1));
    const int pid = dm->TAMaster->FieldByName(QStringLiteral("PID"))->AsInteger();
    // The entry started with person 9002, so a different PID shows that a new person took its
    // place.
    EXPECT_NE(pid, 9002);
    dm->Save();
    EXPECT_EQ(committed(QStringLiteral("SELECT ID || '|' || BEZEICHNUNG || '|' || PERSONHISTORYID || '|' || PERSON "
                                       "FROM ADRESSBUCH WHERE ID = 9002"))
                  .value(0)
                  .toString(),
              QStringLiteral("9002|PW2|9002|%1").arg(pid));
    // The history row is filed under the entry's PERSONHISTORYID and holds the person from before
    // the change, with the date given to ChangePerson.
    EXPECT_EQ(committed(QStringLiteral("SELECT ID || '|' || PERSON FROM PERSONHISTORY WHERE DATUM = '2024-03-01'")),
              QVariantList{QStringLiteral("9002|9002")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PERSONHISTORY")), 1);
    // COALESCE tells a nameless person from a missing one: the new person's row gives a list with
    // one empty string, no row would give an empty list.
    EXPECT_EQ(committed(QStringLiteral("SELECT COALESCE(NAME1, '') FROM PERSON WHERE ID = %1").arg(pid)),
              QVariantList{QString()});
}

TEST_F(AdressbuchModuleTest, PersonChangeOfAnEntryWithoutHistoryKeyUsesItsOwnKey)
{
    execute("UPDATE ADRESSBUCH SET PERSONHISTORYID = NULL WHERE ID = 9003");
    // The update went past the open data set, so it is closed and opened again to read the row
    // with its NULL.
    dm->TAMaster->Close();
    dm->TAMaster->Open();
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ABID"), 9003));
    dm->ChangePerson(QDate(2024, 5, 2));
    dm->Save();
    // The missing history key is filled with the entry's own key, and the history row is filed
    // under the same key.
    EXPECT_EQ(count(QStringLiteral("SELECT PERSONHISTORYID FROM ADRESSBUCH WHERE ID = 9003")), 9003);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PERSONHISTORY WHERE ID = 9003 AND PERSON = 9003")), 1);
}

TEST_F(AdressbuchModuleTest, MergeTakesGapsFromLaterEntriesAndMovesTheReferences)
{
    collect({9001, 9002, 9003});
    EXPECT_EQ(dm->CollectedIds(), (QList<int>{9001, 9002, 9003}));
    // Accepts the record unchanged, so the values checked below come from the merge alone.
    dm->EditMergeRecord = [](TARPerson&) { return true; };
    ASSERT_TRUE(dm->MergeDuplicates());
    // After the merge the data set stands on the new entry, whose key is needed for the queries
    // below.
    const int neu = dm->TAMaster->FieldByName(QStringLiteral("ABID"))->AsInteger();
    dm->Save();
    // First name and name come from 9001, the phone from 9002 and the fax from 9003, the first
    // entry that has each. VERWENDUNG is 4 although all three entries had 2: it follows from the
    // merged category "Installateure". The history key is the new entry's own.
    EXPECT_EQ(committed(QStringLiteral("SELECT P.VORNAME || '|' || P.NAME1 || '|' || P.TEL1 || '|' || P.FAX || '|' || "
                                       "A.BEZEICHNUNG || '|' || A.EINTRAGSTYP || '|' || A.VERWENDUNG || '|' || "
                                       "A.PERSONHISTORYID FROM ADRESSBUCH A JOIN PERSON P ON P.ID = A.PERSON "
                                       "WHERE A.ID = %1")
                            .arg(neu))
                  .value(0)
                  .toString(),
              QStringLiteral("Karl|Prüfstelle Wels|07242 555|07242 556|PW1|Installateure|4|%1").arg(neu));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADRESSBUCH WHERE ID IN (9001, 9002, 9003)")), 0);
    // The devices pointed to 9002 and 9003; a single value from DISTINCT shows that both now point
    // to the new entry.
    EXPECT_EQ(committed(QStringLiteral("SELECT DISTINCT PRUEFER FROM MESSGERAET WHERE ID IN (9101, 9102)")),
              QVariantList{neu});
    EXPECT_EQ(count(QStringLiteral("SELECT PRUEFER FROM MITARBEITER WHERE ID = 9201")), neu);
}

TEST_F(AdressbuchModuleTest, CancelledMergeChangesNothing)
{
    collect({9002, 9003});
    dm->EditMergeRecord = [](TARPerson&) { return false; };
    EXPECT_FALSE(dm->MergeDuplicates());
    // With nothing pending, a later save has nothing of the cancelled merge to write.
    EXPECT_FALSE(dm->UpdatesPending());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADRESSBUCH WHERE ID IN (9002, 9003)")), 2);
}

// Needs no database, as the function is static. Singular and plural of "Installateur" share bit 4,
// and both "Fang" categories share bit 8; an invalid QVariant is expected for a category that has
// no use bit, the empty one included.
TEST(AdressbuchKategorie, UseBitsOfMergedCategories)
{
    const std::pair<const char*, QVariant> cases[] = {
        {"Mitarbeiter", 1}, {"Prüfer", 2},        {"Installateur", 4},   {"Installateure", 4}, {"Fangerrichter", 8},
        {"Fanghersteller", 8}, {"Lieferant", 16}, {"Behörde", 32},       {"Gasversorger", QVariant()},
        {"Rauchfangkehrer", QVariant()}, {"", QVariant()}};
    for (const auto& [kategorie, bits] : cases)
        EXPECT_EQ(TDMAdressbuch::VerwendungFuerKategorie(QString::fromUtf8(kategorie)), bits) << kategorie;
}

TEST_F(AdressbuchModuleTest, FilterTextsWithQuotesFindTheirEntries)
{
    // Applies the filter and walks the data set from its first row, so each comparison checks the
    // rows found and their order.
    const auto abids = [this](const TAdressbuchFilter& filter) {
        dm->ApplyFilter(filter);
        QList<int> ids;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            ids << dm->TAMaster->FieldByName(QStringLiteral("ABID"))->AsInteger();
        return ids;
    };
    TAdressbuchFilter filter;
    filter.Name = QStringLiteral("O'Reilly");
    EXPECT_EQ(abids(filter), QList<int>{9004});
    // Only a part of the stored name 'Der "Rauchfang"', so the name filter must also match inside
    // the text.
    filter.Name = QStringLiteral("\"Rauchfang\"");
    EXPECT_EQ(abids(filter), QList<int>{9005});
    filter.Name.clear();
    filter.Kategorie = QStringLiteral("Lieferant");
    EXPECT_EQ(abids(filter), (QList<int>{9004, 9005}));
    // Applying a filter sets the module's category as well.
    EXPECT_EQ(dm->Kategorie(), QStringLiteral("Lieferant"));
    // Three states: the default above gave the active entries only, PartiallyChecked adds the
    // inactive 9006, and Unchecked leaves just the inactive ones.
    filter.NurAktive = Qt::PartiallyChecked;
    EXPECT_EQ(abids(filter), (QList<int>{9004, 9005, 9006}));
    filter.NurAktive = Qt::Unchecked;
    EXPECT_EQ(abids(filter), QList<int>{9006});
    filter = {};
    // Zero is a filter value of its own and finds nothing here; it does not mean "any use".
    filter.Verwendung = 0;
    EXPECT_TRUE(abids(filter).isEmpty());
    filter.Verwendung = 2;
    // Lower case "pw" finds PW1 to PW3: the filter ignores case and needs only a part of the
    // Kennung.
    filter.Kennung = QStringLiteral("pw");
    EXPECT_EQ(abids(filter), (QList<int>{9001, 9002, 9003}));
}

// Works on the window made through its class name and on the module that window holds. What the
// user would be told is checked through boxes, the texts of the message boxes shown.
class AdressbuchWindowTest : public AdressbuchFixture
{
public:
    TFOAdressbuch* window = nullptr;

    void SetUp() override
    {
        AdressbuchFixture::SetUp();
        window = qobject_cast<TFOAdressbuch*>(CreateWindowOfClass(QStringLiteral("TFOAdressbuch"), nullptr));
        // qobject_cast gives nullptr for a missing window or another class. TearDown still runs
        // after this failure, and deleting a null pointer does nothing.
        ASSERT_TRUE(window);
        window->Module()->TAMaster->SetOrderClause(QStringLiteral("AB.ID"));
        window->Module()->TAMaster->Open();
        window->ApplyFilter();
    }
    void TearDown() override
    {
        delete window;
        AdressbuchFixture::TearDown();
    }
    // Locate moves the list's current row and the grid marks that row; earlier marks stay, so the
    // loop builds up a multiple selection.
    void mark(std::initializer_list<int> ids)
    {
        for (int id : ids) {
            ASSERT_TRUE(window->Module()->TAMaster->Locate(QStringLiteral("ABID"), id));
            window->Grid->SetCurrentRowSelected(true);
        }
    }
};

TEST_F(AdressbuchWindowTest, TheListTitlesItsColumnsAsTheWindowNamesThemAndSortsByATitle)
{
    QAbstractItemModel* header = window->Grid->model();
    QStringList titles;
    for (int c = 0; c < header->columnCount(); ++c)
        titles << header->headerData(c, Qt::Horizontal).toString();
    QStringList expected;
    for (const char* title : {"Kennung", "Vorname", "Name 1", "Name 2", "Straße", "Hausnr.", "Zusatz", "PLZ",
                              "Ort", "Name 3", "Telefon 1", "Telefon 2", "Fax", "E-Mail", "Kategorie"})
        expected << QString::fromUtf8(title);
    EXPECT_EQ(titles, expected);
    window->show();
    // The title positions used below are reliable only once the window is laid out and on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QHeaderView* titleRow = window->Grid->horizontalHeader();
    // The middle of the first title in viewport coordinates, away from the edges where a header
    // takes the mouse for resizing.
    const QPoint first(titleRow->sectionViewportPosition(0) + titleRow->sectionSize(0) / 2,
                       titleRow->height() / 2);
    QTest::mouseDClick(titleRow->viewport(), Qt::LeftButton, {}, first);
    // The title of the sorted column gains "(Auf)" for ascending order.
    EXPECT_EQ(header->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Kennung(Auf)"));
    QStringList kennungen;
    data::DataSet* list = window->Module()->TAMaster;
    for (list->First(); !list->Eof(); list->Next())
        kennungen << list->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString();
    QStringList sorted = kennungen;
    // QString compares by code units. The Kennungen are plain capitals and digits, so this order
    // can be compared with the database's.
    std::sort(sorted.begin(), sorted.end());
    // The five active entries must be there; without this check an empty list would pass as
    // sorted.
    EXPECT_GE(kennungen.size(), 5);
    EXPECT_EQ(kennungen, sorted);
}

TEST_F(AdressbuchWindowTest, MergeNeedsTwoMarkedRows)
{
    mark({9002});
    window->BtnZusammenfassen->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Sie müssen vorher die Einträge, die zusammgefasst werden sollen, "
                                                "markieren! (Strg, bzw. Shift-Taste)")});
    // The refusal comes before anything is changed, so there is nothing to save.
    EXPECT_FALSE(window->Module()->UpdatesPending());
}

TEST_F(AdressbuchWindowTest, MergeOfMarkedRowsIsReportedAndWaitsForTheSave)
{
    // Marked against the list's order on purpose, for the check of the first entry's Bezeichnung
    // below.
    mark({9003, 9002});
    window->Module()->EditMergeRecord = [](TARPerson& rec) {
        // Rows are taken in the list's order, not in the order they were marked.
        EXPECT_EQ(rec.Bezeichnung, QStringLiteral("PW2"));
        return true;
    };
    window->BtnZusammenfassen->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Vorgang erfolgreich abgeschlossen! - Bitte jetzt speichern!")});
    EXPECT_TRUE(window->Module()->UpdatesPending());
    // The database still holds both old entries, as their deletion is only pending until the save.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ADRESSBUCH WHERE ID IN (9002, 9003)")), 2);
}

TEST_F(AdressbuchWindowTest, FailedMergeIsShownAndItsChangesStayPending)
{
    mark({9002, 9003});
    // A name longer than the column lets the entry's insert fail after the person was stored.
    window->Module()->EditMergeRecord = [](TARPerson& rec) {
        rec.Bezeichnung = QString(60, u'x');
        return true;
    };
    window->BtnZusammenfassen->click();
    ASSERT_EQ(boxes.size(), 1);
    // The wording of the error is left open; it only has to differ from the success message.
    EXPECT_NE(boxes.first(), QStringLiteral("Vorgang erfolgreich abgeschlossen! - Bitte jetzt speichern!"));
    EXPECT_TRUE(window->Module()->UpdatesPending());
}

TEST_F(AdressbuchWindowTest, FilterGroupAndPicture)
{
    window->EDName->setText(QStringLiteral("O'Reilly"));
    window->BtnFilter->click();
    EXPECT_EQ(window->Module()->TAMaster->RecordCount(), 1);
    EXPECT_EQ(window->Module()->TAMaster->FieldByName(QStringLiteral("ABID"))->AsInteger(), 9004);
    window->EDName->clear();
    window->CBNurAktive->setCheckState(Qt::PartiallyChecked);
    window->BtnFilter->click();
    // All six entries, the inactive 9006 included, now that the name is cleared and both states
    // are shown.
    EXPECT_EQ(window->Module()->TAMaster->RecordCount(), 6);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();

    // Goes back to the active entries with 9001 as the current row, so that the picture shows a
    // settled state.
    window->CBNurAktive->setCheckState(Qt::Checked);
    window->BtnFilter->click();
    ASSERT_TRUE(window->Module()->TAMaster->Locate(QStringLiteral("ABID"), 9001));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // The folder must exist first: save() creates no directories and would just return false.
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/adressbuch.png")));
}

TEST(AdressbuchDialog, MergeRecordRoundTripsThroughTheEdits)
{
    TARPerson rec;
    rec.Name1 = QStringLiteral("Huber");
    rec.Hnr = QStringLiteral("12");
    rec.HnrTxt = QStringLiteral("a");
    rec.Bezeichnung = QStringLiteral("HU");
    TMSPerson dialog;
    dialog.LoadRecord(rec);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Adressdaten"));
    EXPECT_EQ(dialog.Edit(QStringLiteral("HAUSNR"))->text(), QStringLiteral("12a"));
    // This edit was empty after the load, so the number found in the stored record can only come
    // from the edit.
    dialog.Edit(QStringLiteral("TEL1"))->setText(QStringLiteral("0664 1"));
    // A fresh record, so that each value checked below must have come through the edits and cannot
    // be left over from rec.
    TARPerson back;
    dialog.StoreRecord(back);
    EXPECT_EQ(back.Name1, QStringLiteral("Huber"));
    EXPECT_EQ(back.Tel1, QStringLiteral("0664 1"));
    // Compares the two fields joined, which holds for "12a" kept whole in Hnr as well as for "12"
    // and "a" apart.
    EXPECT_EQ(back.Hnr + back.HnrTxt, QStringLiteral("12a"));
    EXPECT_EQ(back.Bezeichnung, QStringLiteral("HU"));
}

} // namespace
