// The catalogue editor's module on a real database: the active catalogue, moving an entry into it, the
// checklist text following the title, the search, what a save makes permanent, and the control file's
// bytes as the word processor reads them.
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "inspections/records/DatenMangelkatalog.h"
#include "inspections/records/tests/MangelTestdaten.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Exercises the catalogue editor's module: its entry list follows the current catalogue, so most
// tests first pick a catalogue and then read or change the entries below it. Changes stay in the
// module's transaction until Save; the fixture undoes what a test leaves open. A few tests do
// commit, and they put the shared rows back themselves, because the test data is loaded only once.
// The control file tests set the separators as options, write the file and compare raw bytes.
QString ks(const char* text)
{
    return QString::fromUtf8(text);
}

class MangelkatalogTest : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kMangelTestZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    std::unique_ptr<TDMMangelkatalog> dm;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        dm.reset(CreateDataModule<TDMMangelkatalog>());
        dm->OpenDataSets();
    }
    void TearDown() override
    {
        // Open changes are dropped before the module is released, so that they never reach the
        // next test.
        if (dm) dm->Undo();
        dm.reset();
        ModuleDatabaseTest::TearDown();
    }
    // ASSERT_TRUE leaves only this helper. A test goes on after a failed search, still on the
    // previous catalogue.
    void zeigeKatalog(int id) { ASSERT_TRUE(dm->TAKatalog->Locate(ks("ID"), id)); }
    // Moves the cursor through the whole list, so a test has to position it again before it works
    // on a certain entry.
    QStringList nummern()
    {
        QStringList n;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            n << dm->TAMaster->FieldByName(ks("NUMMER"))->AsString();
        return n;
    }
};

TEST_F(MangelkatalogTest, ListsNewestCatalogueFirstAndItsEntriesByNumber)
{
    EXPECT_EQ(dm->TAKatalog->FieldByName(ks("ID"))->AsInteger(), 300);
    // The editor also lists the inactive entry 3. The numbers sort as text: 12, 120, 2, 3.
    EXPECT_EQ(nummern(), (QStringList{ks("12"), ks("120"), ks("2"), ks("3")}));
}

TEST_F(MangelkatalogTest, FindsTheCatalogueActiveAndInUseAndKeepsTheCurrentOne)
{
    zeigeKatalog(100);
    EXPECT_EQ(dm->FindAktivKatalog(), 300);
    // Finding the active catalogue must not move the editor's selection.
    EXPECT_EQ(dm->TAKatalog->FieldByName(ks("ID"))->AsInteger(), 100);
    EXPECT_FALSE(dm->IstAktivKatalog());
    zeigeKatalog(300);
    EXPECT_TRUE(dm->IstAktivKatalog());
}

TEST_F(MangelkatalogTest, MovesTheCurrentEntryIntoTheActiveCatalogue)
{
    zeigeKatalog(200);
    ASSERT_EQ(nummern(), QStringList{ks("12")});
    // The current entry is the one that gets moved, and nummern has just run the cursor to the
    // end.
    dm->TAMaster->First();
    dm->MoveToAktivKatalog();
    // The entry now belongs to catalogue 300 and so drops out of the list of 200.
    EXPECT_TRUE(nummern().isEmpty());
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), *dm->Transaction(),
                                  ks("SELECT KATALOGID FROM MANGELINHALT WHERE ID = 201")),
              QVariantList{300});
    // Not yet permanent: another user still sees the old catalogue.
    EXPECT_EQ(committed(ks("SELECT KATALOGID FROM MANGELINHALT WHERE ID = 201")), QVariantList{200});
}

TEST_F(MangelkatalogTest, MoveWithoutAnActiveCatalogueChangesNothing)
{
    // Catalogue 300 keeps AKTIV = J. Being taken out of use is enough for it not to count as the
    // active one.
    execute("UPDATE MANGELKATALOG SET INVERWENDUNG = 'N' WHERE ID = 300");
    // The fixture's module opened its lists before this update, so a new one is needed to read the
    // changed row.
    dm.reset(CreateDataModule<TDMMangelkatalog>());
    dm->OpenDataSets();
    zeigeKatalog(200);
    dm->MoveToAktivKatalog();
    // 0 stands for no active catalogue.
    EXPECT_EQ(dm->AktivKatalog(), 0);
    EXPECT_EQ(nummern(), QStringList{ks("12")});
    EXPECT_FALSE(dm->UpdatesPending());
    // The suite's tests share the catalogue rows, so the flag is put back.
    execute("UPDATE MANGELKATALOG SET INVERWENDUNG = 'J' WHERE ID = 300");
}

TEST_F(MangelkatalogTest, NewEntryBelongsToTheShownCatalogueAndSaveMakesItPermanent)
{
    zeigeKatalog(200);
    dm->TAMaster->Append();
    dm->TAMaster->FieldByName(ks("NUMMER"))->SetAsString(ks("77"));
    dm->TAMaster->FieldByName(ks("TITEL"))->SetAsString(ks("Neu"));
    // Append fills in the catalogue from the current row of the catalogue list; the test never
    // sets it.
    EXPECT_EQ(dm->TAMaster->FieldByName(ks("KATALOGID"))->AsInteger(), 200);
    dm->Save();
    EXPECT_EQ(committed(ks("SELECT KATALOGID FROM MANGELINHALT WHERE NUMMER = '77'")), QVariantList{200});
    // The lists are open again after the save.
    EXPECT_TRUE(dm->TAKatalog->Active());
    EXPECT_TRUE(dm->TAMaster->Active());
    // The save was permanent, and the undo in the teardown cannot remove the entry.
    execute("DELETE FROM MANGELINHALT WHERE NUMMER = '77'");
}

TEST_F(MangelkatalogTest, ChecklistTextFollowsTheTitleOnlyWhileItEqualledIt)
{
    struct Fall
    {
        const char* liste;
        const char* erwartet;
    } faelle[] = {{"Rauchrohr undicht", "Rauchrohr schadhaft"}, {"Eigener Text", "Eigener Text"}};
    for (const Fall& f : faelle) {
        ASSERT_TRUE(dm->TAMaster->Locate(ks("NUMMER"), ks("12")));
        dm->TAMaster->Edit();
        // Set before the title, because the comparison is made with the title as it stands when it
        // changes: equal in the first case, different in the second.
        dm->TAMaster->FieldByName(ks("TEXTCHKLISTE"))->SetAsString(ks(f.liste));
        dm->TAMaster->FieldByName(ks("TITEL"))->SetAsString(ks("Rauchrohr schadhaft"));
        EXPECT_EQ(dm->TAMaster->FieldByName(ks("TEXTCHKLISTE"))->AsString(), ks(f.erwartet)) << f.liste;
        // Brings back the stored title, which the next case needs as its starting point.
        dm->TAMaster->Cancel();
    }
}

TEST_F(MangelkatalogTest, SearchFiltersOnTheTextInAnyCase)
{
    dm->SetSuche(ks("RAUCHROHR"));
    EXPECT_EQ(nummern(), QStringList{ks("12")});
    dm->SetSuche(ks("halber"));
    // The word is only in the text of entry 2, not in its title.
    EXPECT_EQ(nummern(), QStringList{ks("2")});
    dm->SetSuche(QString());
    EXPECT_EQ(nummern().size(), 4);
}

// Reads the file back in binary mode, so that line ends and single-byte characters are compared
// exactly as written.
QByteArray steuerdatei(TDMMangelkatalog& dm, const QString& datei)
{
    dm.WriteSteuerdatei(datei);
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

TEST_F(MangelkatalogTest, ControlFileWithTabAndReturnSeparators)
{
    QTemporaryDir dir;
    // Option 118 is the field separator and 119 the record separator.
    SetOption(118, ks("(TAB)"), true);
    SetOption(119, ks("(Return)"), true);
    // Text is quoted, numbers are not, and an empty number leaves nothing between two tabs. Double
    // quotes become single ones in the title but a blank in the text, line breaks become one
    // blank, and the RTF text of entry 302 comes out empty. Umlauts are one byte each. The literal
    // is split after \xa7 because the following 7 would otherwise be read as part of the hex
    // escape. The inactive entry is written too.
    const QByteArray expected =
        "\"ID\"\t\"NUMMER\"\t\"GRUPPE\"\t\"FRIST\"\t\"TITEL\"\t\"INHALT\"\t\"VORSCHLAG\"\t\"GESETZ\"\t"
        "\"FEUERBESCHAU\"\t\"SORTNR\"\t\"KATALOGID\"\t\"MOBILE\"\t\"KATEGORIE\"\t\"BEFUND\"\t\"HINWEIS\"\t"
        "\"ZUORDNUNG\"\t\"TEXTCHKLISTE\"\t\"FILTERCHKLISTE\"\t\"SORTIERUNG\"\t\"AKTIV\"\t\"\"\t\r\n"
        "301\t\"12\"\t1\t30\t\"Rauchrohr undicht\"\t\"Das Rauchrohr ist undicht.\"\t\"Abdichten\"\t\"FPVO "
        "\xa7"
        "7\"\t\"J\"\t\"A1\"\t300\t\"J\"\t\"\"\t\"N\"\t\"N\"\t\"\"\t\"Rauchrohr "
        "undicht\"\t\"\"\t1\t\"J\"\t\"\"\t\r\n"
        "302\t\"120\"\t2\t\t\"Putzt\xfcr fehlt\"\t\"\"\t\"Zeile eins zwei drei "
        "vier\"\t\"\"\t\"N\"\t\"O'1\"\t300\t"
        "\"\"\t\"\"\t\"J\"\t\"\"\t\"\"\t\"\"\t\"\"\t\t\"J\"\t\"\"\t\r\n"
        "303\t\"2\"\t1\t7\t\"Zugang 'schmal'\"\t\"Ein  halber "
        "Satz\"\t\"\xd6sterreich\"\t\"\"\t\"J\"\t\"B2\"\t300\t"
        "\"\"\t\"\"\t\"J\"\t\"\"\t\"\"\t\"\"\t\"\"\t\t\"J\"\t\"\"\t\r\n"
        "304\t\"3\"\t1\t\t\"Inaktiv\"\t\"\"\t\"\"\t\"\"\t\"J\"\t\"A0\"\t300\t\"\"\t\"\"\t\"J\"\t\"\"\t\"\"\t"
        "\"\"\t"
        "\"\"\t\t\"N\"\t\"\"\t\r\n";
    EXPECT_EQ(steuerdatei(*dm, dir.filePath(ks("steuer.txt"))), expected);
}

TEST_F(MangelkatalogTest, ControlFileWithReturnAsFieldSeparatorTurnsItIntoBlanksInEntryLines)
{
    QTemporaryDir dir;
    SetOption(118, ks("(Return)"), true);
    SetOption(119, ks(";"), true);
    // Leaves one entry, so the file ends with the line of entry 301 and the check below can cover
    // it completely.
    dm->SetSuche(ks("rauchrohr"));
    const QByteArray text = steuerdatei(*dm, dir.filePath(ks("steuer.txt")));
    // The header keeps the real carriage returns; only the entry lines get blanks instead.
    EXPECT_TRUE(text.startsWith("\"ID\"\r\"NUMMER\"\r")) << text.left(40).toStdString();
    EXPECT_TRUE(text.endsWith(
        "\r\n301 \"12\" 1 30 \"Rauchrohr undicht\" \"Das Rauchrohr ist undicht.\" \"Abdichten\" "
        "\"FPVO \xa7"
        "7\" \"J\" \"A1\" 300 \"J\" \"\" \"N\" \"N\" \"\" \"Rauchrohr undicht\" \"\" 1 \"J\" \"\" ;\r\n"))
        << text.toStdString();
}

TEST_F(MangelkatalogTest, ControlFileWithoutFieldSeparatorIsRefusedAndWritesNothing)
{
    QTemporaryDir dir;
    SetOption(118, QString(), true);
    SetOption(119, ks("(Return)"), true);
    const QString datei = dir.filePath(ks("steuer.txt"));
    // Caught by hand because the message text is checked as well. The ADD_FAILURE makes the test
    // fail if nothing is thrown.
    try {
        dm->WriteSteuerdatei(datei);
        ADD_FAILURE() << "no error";
    } catch (const ERuVexaError& e) {
        EXPECT_EQ(e.message(), ks("Kein Feld-Trennzeichen angegeben"));
    }
    // The separator has to be checked before the file is created, or an empty file would be left
    // behind.
    EXPECT_FALSE(QFile::exists(datei));
}

} // namespace
