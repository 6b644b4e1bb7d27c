// The findings of an object on a schema database: the value lists of the assistant's input fields, the
// working record per object and kind, the list filters of the object window, opening a finding by its
// form type, copying and exporting findings, and the requests to the mobile devices.
#include "documents/modules/tests/WordDocumentFixture.h"

#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/findings/DatenBefund.h"
#include "inspections/findings/FormBefund.h"
#include "inspections/findings/InspectionFindingsClasses.h"
#include "platform/firebird/testing/TempDatabase.h"

#include "components/richtext/ZPRichEdit.h"
#include "documents/windows/RtfEditorKit.h"
#include "platform/data/MemTable.h"
#include "reports/engine/tests/RtfTestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Decodes as UTF-8, because the field names, values and button texts below contain umlauts that
// have to match what the database and the widgets hold.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The name a new finding is filed under is taken as offered.
class BefundOhneNamensfrage : public TDMBefund
{
public:
    using TDMBefund::TDMBefund;

protected:
    bool AskFindingName(QString&) override { return true; }
};

// Runs the findings module against the schema database with scripted dialog answers. A test
// inserts its rows, calls verknuepfe() to link an object, and only then works with the master data
// set, since the module lists and files findings for the linked object.
class BefundTest : public WordDocumentTest
{
public:
    void SetUp() override
    {
        // The base class has to run first: the connection, the temporary database and the folders
        // used below come from it.
        WordDocumentTest::SetUp();
        // The tests insert fixed IDs such as 1, 2 or 5, and several of them count rows or read a
        // whole table, so rows left by an earlier test would collide or be counted.
        execute("DELETE FROM BEFUND");
        execute("DELETE FROM EINGABE");
        execute("DELETE FROM BEFUNDFELD");
        execute("DELETE FROM SCRIPT");
        execute("DELETE FROM ANWENDER");
        // Only the ID range of this fixture is cleared, so other objects in the database stay as
        // they are.
        execute("DELETE FROM OBJEKT WHERE ID BETWEEN 94100 AND 94199");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (94101, 'B1')");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (94102, 'B2')");
        SetProgramSetting(s("TEMP"), tempFolder());
        SetProgramSetting(s("BEFUNDE"), docs());
        QDir().mkpath(tempFolder());
        dm.reset(CreateDataModule<BefundOhneNamensfrage>());
        // Reading and writing share the transaction of the connection. The module therefore sees
        // its own changes before a commit, and gesehen() sees them too.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        // Records the text and the button mask of each message box and answers with the next entry
        // of antworten. With no entry left the answer is mrCancel, so a question a test did not
        // expect counts as cancelled.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int buttons) {
            boxes << text;
            knoepfe << buttons;
            return antworten.isEmpty() ? mrCancel : antworten.takeFirst();
        });
    }
    void TearDown() override
    {
        // The module goes before the object data set, because its MSMaster still refers to that
        // data set.
        dm.reset();
        objekt.reset();
        // Pending changes are dropped before the deletes below, so that row locks of an open
        // transaction cannot stand in their way.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        // An invalid QVariant takes the setting back, so the folders and the server flag of one
        // test do not reach the next one.
        SetProgramSetting(s("TEMP"), QVariant());
        SetProgramSetting(s("BEFUNDE"), QVariant());
        SetProgramSetting(s("ISTSERVER"), QVariant());
        for (const char* table : {"BEFUND", "EINGABE", "BEFUNDFELD", "SCRIPT", "ANWENDER"})
            temp->db().executeImmediate(s("DELETE FROM ") + s(table));
        execute("DELETE FROM OBJEKT WHERE ID BETWEEN 94100 AND 94199");
        WordDocumentTest::TearDown();
    }

    // Makes the object with this number the current one: its row is opened in objekt, handed to
    // MSMaster, and OpenMaster() then opens the findings. The fixture keeps ownership, so objekt
    // has to live as long as the module uses it. The number is put into the SQL text unescaped, so
    // it must not contain an apostrophe.
    void verknuepfe(const QString& nummer)
    {
        objekt = std::make_unique<TZPDataSet>();
        objekt->SetSelectSQL(QStringLiteral("SELECT * FROM OBJEKT WHERE NUMMER = '%1'").arg(nummer));
        objekt->SetDatabase(&connection->DB());
        objekt->SetTransaction(&connection->Transaction());
        objekt->Open();
        dm->MSMaster->SetDataSet(objekt.get());
        dm->OpenMaster();
    }
    // Reads through the module's own connection and transaction, which is why a test can check a
    // change that has not been committed.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
    // Gives the values of a one-column query as text. Queries that need several columns join them
    // with || into one string.
    QStringList texte(const QString& sql)
    {
        QStringList out;
        for (const QVariant& v : gesehen(sql))
            out << v.toString();
        return out;
    }
    // Inserts a finding whose STRINGFELD is "Werte " plus its ID, which lets a test tell from
    // which row a value came. The extra part has the form columns=values and is split at its first
    // equals sign: "NR, JAHR=12, 2023" adds ", NR, JAHR" to the column list and ", 12, 2023" to
    // the values. Text is not escaped, so an apostrophe in a name has to be written twice.
    void befund(int id, const char* objektNr, const char* art, const char* name, const char* datum,
                const char* extra = "")
    {
        // The four strings go into a single arg() call, so a percent sign in one of them is not
        // taken for the marker of another.
        temp->db().executeImmediate(
            s("INSERT INTO BEFUND (ID, OBJEKT, ART, NAME, DATUM, STRINGFELD%1) VALUES (%2, '%3', '%4', '%5', "
              "'%6', 'Werte %2'%7)")
                .arg(*extra ? s(", ") + s(extra).section(u'=', 0, 0) : QString())
                .arg(id)
                .arg(s(objektNr), s(art), s(name), s(datum))
                .arg(*extra ? s(", ") + s(extra).section(u'=', 1) : QString()));
    }
    // Besides returning the values, loading makes this the current list. CurrentListType(),
    // CurrentListExtendable(), CurrentFieldName(), AddFieldValue() and DeleteFieldValue() then
    // refer to it, so some tests call liste() only for that effect.
    QStringList liste(const char* feld)
    {
        QStringList values;
        dm->LoadFieldValues(values, s(feld));
        return values;
    }
    // Walks the master data set in its own order and leaves it at the end, so the current finding
    // is a different one afterwards.
    QStringList namen()
    {
        QStringList out;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            out << NamedText(dm->TAMaster, "NAME");
        return out;
    }
    // Calls the message handler of the module directly instead of sending the message round.
    // Without a target the message is addressed to nobody in particular.
    void sende(int msg, const QVariant& value, QObject* target = nullptr)
    {
        TZPMessage m;
        m.Msg = msg;
        m.Value = value;
        m.Target = target;
        dm->ZPSoruceMessage(m);
    }

    std::unique_ptr<TDMBefund> dm;
    std::unique_ptr<TZPDataSet> objekt;
    // Answers for the coming message boxes, used up from the front. A test that expects two boxes
    // in a row has to put in two values.
    QList<int> antworten;
    // The button mask of each box, in the order in which the boxes came up. It runs parallel to
    // boxes until a test clears one of the two.
    QList<int> knoepfe;
};

TEST_F(BefundTest, IsMadeByItsClassNameBehindBothSeams)
{
    // Creating by class name depends on this registration, so it has to come first.
    RegisterInspectionFindingsClasses();
    std::unique_ptr<TDMModuleVater> made(CreateModuleOfClass(s("TDMBefund"), nullptr));
    ASSERT_NE(made, nullptr);
    // Callers get the base class and reach the findings functions through these two interfaces, so
    // both casts must succeed on the created object.
    EXPECT_NE(dynamic_cast<IBefundModule*>(made.get()), nullptr);
    EXPECT_NE(dynamic_cast<IBefundDateien*>(made.get()), nullptr);
    QString kind, page;
    auto* befund = dynamic_cast<TDMBefund*>(made.get());
    ASSERT_NE(befund, nullptr);
    befund->GetDataSetLocation(befund->TAMaster, kind, page);
    EXPECT_EQ(kind + u'/' + page, s("befund/TABBefund"));
}

// The first field draws on three types at once: of the six rows, types 4, 6 and 7 give Gas, Heizöl
// and Holz in alphabetical order, while type 8 (Pellets) appears in none of the lists.
// CurrentListType() names just one of them, 4. The odd spaces and capitals in the field names
// check that a name is brought to one form before the lookup, including the capital umlaut.
TEST_F(BefundTest, FixedListsOfferTheirTypesAndTheFlueKindsAreBuiltIn)
{
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (1, 'Heizöl', 4)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (2, 'Gas', 6)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (3, 'Holz', 7)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (4, 'Kombi', 9)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (5, 'Gebläse', 10)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (6, 'Pellets', 8)");
    // Field name as a caller may write it, the values in the expected order, and the type reported
    // afterwards.
    struct Fall
    {
        const char* Feld;
        QStringList Werte;
        int Typ;
    };
    const Fall faelle[] = {
        {" Feuerstätte . Brennstoff ", {s("Gas"), s("Heizöl"), s("Holz")}, 4},
        {"FEUERSTÄTTE.KESSELART", {s("Kombi")}, 9},
        {"feuerstätte.brennerlart", {s("Gebläse")}, 10},
        {"Rauchfang.Fangart", {s("FE"), s("FU")}, 11},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.Feld);
        EXPECT_EQ(liste(fall.Feld), fall.Werte);
        EXPECT_EQ(dm->CurrentListType(), fall.Typ);
        EXPECT_FALSE(dm->CurrentListExtendable());
    }
    // The built-in list has no rows, so its key got a field row of its own; the fixed lists did not.
    EXPECT_EQ(texte(s("SELECT ID || ' ' || FELDNAME FROM BEFUNDFELD")),
              QStringList{s("200 rauchfang.fangart")});
}

// In an extendable list the TYP of a value is the ID of its field row in BEFUNDFELD, so field 17
// owns Vaillant and Buderus, and Schamott belongs to field 18.
TEST_F(BefundTest, AnExtendableListIsFilteredOnItsFieldAndANewFieldGetsID200)
{
    execute("INSERT INTO BEFUNDFELD (ID, FELDNAME) VALUES (17, 'feuerstätte.kesselhersteller')");
    execute("INSERT INTO BEFUNDFELD (ID, FELDNAME) VALUES (18, 'rauchfang.material')");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (11, 'Vaillant', 17)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (12, 'Buderus', 17)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (13, 'Schamott', 18)");

    EXPECT_EQ(liste("Feuerstätte.Kesselhersteller"), (QStringList{s("Buderus"), s("Vaillant")}));
    EXPECT_EQ(dm->CurrentListType(), 17);
    EXPECT_TRUE(dm->CurrentListExtendable());
    // This field has no list of its own but shares that of kesselhersteller. The current field
    // name therefore becomes the shared one, and values added here would be filed under it.
    EXPECT_EQ(liste("feuerstätte.brennerhersteller"), (QStringList{s("Buderus"), s("Vaillant")}));
    EXPECT_EQ(dm->CurrentFieldName(), s("feuerstätte.kesselhersteller"));
    // A name without the part before the dot is a field of its own and does not fall back on
    // rauchfang.material. It gets a new row, numbered 200 although 18 is the highest ID so far.
    EXPECT_EQ(liste("Material"), QStringList());
    EXPECT_EQ(texte(s("SELECT ID FROM BEFUNDFELD WHERE FELDNAME = 'material'")), QStringList{s("200")});
    EXPECT_EQ(dm->CurrentListType(), 200);
    // The next unknown field continues from there with 201, which shows that the numbering follows
    // the rows already present.
    EXPECT_EQ(liste("Heizraum.Tür"), QStringList());
    EXPECT_EQ(dm->CurrentListType(), 201);

    // A plain insert of the field table draws from 1001 on.
    if (!dm->TABefundFeld->Active()) dm->TABefundFeld->Open();
    dm->TABefundFeld->Append();
    EXPECT_EQ(NamedValue(dm->TABefundFeld, "ID").toInt(), 1001);
    // The appended row was needed only for its ID. Cancelling keeps it out of the table.
    dm->TABefundFeld->Cancel();
}

// AddFieldValue() changes the caller's list and the table together, so both are checked after each
// kind of input.
TEST_F(BefundTest, ValuesAreAddedOnceToExtendableListsAndDeletedFromTheirSource)
{
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (1, 'Heizöl', 4)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (2, 'Gas', 6)");
    QStringList werte = liste("raum.boden");
    dm->AddFieldValue(werte, s("Fliesen"));
    // A value already in the list and an empty one are both ignored. Three calls leave one entry
    // in the list and one row in EINGABE.
    dm->AddFieldValue(werte, s("Fliesen"));
    dm->AddFieldValue(werte, QString());
    EXPECT_EQ(werte, QStringList{s("Fliesen")});
    EXPECT_EQ(texte(s("SELECT E.WERT || ' ' || F.FELDNAME FROM EINGABE E JOIN BEFUNDFELD F ON F.ID = E.TYP")),
              QStringList{s("Fliesen raum.boden")});
    EXPECT_EQ(liste("Raum.Boden"), QStringList{s("Fliesen")});

    // A fixed list takes nothing new, but its values can be deleted.
    werte = liste("feuerstätte.brennstoff");
    dm->AddFieldValue(werte, s("Kohle"));
    EXPECT_EQ(werte, (QStringList{s("Gas"), s("Heizöl")}));
    // Gas is stored with type 6 while the list reports type 4. The delete thus has to cover each
    // type the list is drawn from, not only the reported one.
    dm->DeleteFieldValue(s("Gas"));
    EXPECT_EQ(texte(s("SELECT WERT FROM EINGABE WHERE TYP < 11")), QStringList{s("Heizöl")});

    // Loaded again because the last list loaded was the fuel list, and the delete works on the
    // current list.
    liste("raum.boden");
    dm->DeleteFieldValue(s("Fliesen"));
    EXPECT_EQ(liste("raum.boden"), QStringList());
    // The built-in list has no source: nothing to delete.
    liste("rauchfang.fangart");
    // Heizöl does exist in EINGABE with type 4. It must stay, because the current list is the
    // built-in one.
    dm->DeleteFieldValue(s("Heizöl"));
    EXPECT_EQ(texte(s("SELECT WERT FROM EINGABE")), QStringList{s("Heizöl")});
}

// The working record starts with the values of the newest finding of the same object and kind. For
// B1 and Abgas these are rows 1 and 2, and row 2 has the later date. Row 4 is later still but
// belongs to B2.
TEST_F(BefundTest, TheWorkingRecordFollowsTheKindAndGoesIntoAPostedFinding)
{
    befund(1, "B1", "Abgas", "alt", "2024-01-01");
    befund(2, "B1", "Abgas", "neu", "2024-03-01");
    befund(3, "B1", "Kehrung", "k", "2024-02-01");
    befund(4, "B2", "Abgas", "anderes", "2024-05-01");
    verknuepfe(s("B1"));
    // The kind is set before opening, since it decides which finding the working record is filled
    // from.
    dm->BefundArt = s("Abgas");
    dm->TABefund->Open();
    ASSERT_EQ(dm->TABefund->RecordCount(), 1);
    EXPECT_EQ(NamedText(dm->TABefund, "STRINGFELD"), s("Werte 2"));
    EXPECT_EQ(NamedText(dm->TABefund, "OBJEKT"), s("B1"));
    // The date is not taken over from row 2 (2024-03-01): a working record carries the current
    // program date.
    EXPECT_EQ(NamedValue(dm->TABefund, "DATUM").toDate(), ProgramNow().date());

    dm->TABefund->Edit();
    // Changing the kind during the edit loads the values of the newest finding of that kind, here
    // row 3. This replaces STRINGFELD, so an own value has to be set after the kind.
    SetNamed(dm->TABefund, "ART", s("Kehrung"));
    EXPECT_EQ(NamedText(dm->TABefund, "STRINGFELD"), s("Werte 3"));
    SetNamed(dm->TABefund, "STRINGFELD", s("frisch"));
    dm->TABefund->Post();
    // The record already exists and is posted. A further call must find it again instead of adding
    // a second row.
    dm->InitMergeRecord();
    EXPECT_EQ(dm->TABefund->RecordCount(), 1) << "one row per object";

    // Only the name is set here. STRINGFELD reaches the stored finding from the working record,
    // which shows that posting the master carries those values over.
    dm->TAMaster->Append();
    SetNamed(dm->TAMaster, "NAME", s("Kehrbefund"));
    dm->TAMaster->Post();
    EXPECT_EQ(texte(s("SELECT STRINGFELD FROM BEFUND WHERE NAME = 'Kehrbefund'")), QStringList{s("frisch")});
}

// Each filter message replaces the one before it. Row 1 has no party and appears under OBJEKT,
// rows 2 and 3 carry party 7 and appear under PARTEI.
TEST_F(BefundTest, FiltersListPartyObjectOrTextFindings)
{
    befund(1, "B1", "A", "Ohne Partei", "2024-01-01");
    befund(2, "B1", "A", "Partei 7", "2024-01-02", "PARTEIID=7");
    befund(3, "B1", "A", "O''Brien", "2024-01-03", "PARTEIID=7");
    verknuepfe(s("B1"));
    sende(MSG_LEISTUNG_FILTER, QVariantList{s("OBJEKT"), QVariant()});
    EXPECT_EQ(namen(), QStringList{s("Ohne Partei")});
    sende(MSG_LEISTUNG_FILTER, QVariantList{s("PARTEI"), 7});
    EXPECT_EQ(namen(), (QStringList{s("O'Brien"), s("Partei 7")}));
    sende(MSG_LEISTUNG_FILTER, QVariantList{s("TEXT"), s("O'Br")});
    EXPECT_EQ(namen(), QStringList{s("O'Brien")}) << "the party condition is gone, the apostrophe quoted";
    // The quote and the bracket must stay part of the search text. If they ended the condition,
    // the OR would make it true for every row and the list would not be empty.
    sende(MSG_LEISTUNG_FILTER, QVariantList{s("TEXT"), s("x') OR (1=1")});
    EXPECT_EQ(namen(), QStringList());
}

// The message carries the ID of the changed document, which is also the ID of the finding. Only
// the module named as target may react, so the first message leaves ARCHIVID at 3 and the second
// sets it to 0.
TEST_F(BefundTest, AChangedDocumentMarksItsFindingAsCurrentStoreAndChangedNow)
{
    befund(5, "B1", "A", "Doc", "2024-01-01", "ARCHIVID=3");
    verknuepfe(s("B1"));
    sende(MSG_BLOB_CHANGED, 5, nullptr);
    EXPECT_EQ(texte(s("SELECT ARCHIVID FROM BEFUND WHERE ID = 5")), QStringList{s("3")})
        << "not addressed to it";
    sende(MSG_BLOB_CHANGED, 5, dm.get());
    EXPECT_EQ(texte(s("SELECT ARCHIVID FROM BEFUND WHERE ID = 5")), QStringList{s("0")});
    // Only the day is compared, because the time of the change and the time of the check differ.
    EXPECT_EQ(gesehen(s("SELECT LETZTEAENDERUNG FROM BEFUND WHERE ID = 5")).value(0).toDateTime().date(),
              ProgramNow().date());
}

// With FORMULARTYP 200 OpenBefund() shows the NOTIZ column in a message box and hands nothing to
// the desktop.
TEST_F(BefundTest, ANoteShowsItsTextAndOtherFindingsOpenTheirStoreRow)
{
    befund(1, "B1", "A", "Notiz", "2024-01-03", "FORMULARTYP, NOTIZ='200', 'Kamin prüfen'");
    verknuepfe(s("B1"));
    dm->OpenBefund();
    EXPECT_EQ(boxes, QStringList{s("Kamin prüfen")});
    EXPECT_TRUE(shell.opened.isEmpty());
}

// The finding and its DATEN row share the ID 31, and that is how the document is found. It is
// written to a file in the folder of the object and this file is opened.
TEST_F(BefundTest, APlainFindingAndASerialLetterOpenTheirOwnStoreRows)
{
    execute(
        "INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (31, 'Bericht.rtf', 'rtf', '{\\rtf1 eigen}')");
    befund(31, "B1", "A", "Eigen", "2024-01-03");
    verknuepfe(s("B1"));
    dm->OpenBefund();
    // An assertion rather than an expectation, since first() must not be called on an empty list.
    ASSERT_EQ(shell.opened.size(), 1);
    QFile eigen(shell.opened.first());
    ASSERT_TRUE(eigen.open(QIODevice::ReadOnly)) << shell.opened.first().toStdString();
    EXPECT_EQ(eigen.readAll(), QByteArray("{\\rtf1 eigen}"));
    EXPECT_TRUE(shell.opened.first().startsWith(docs() + s("B1/")));
    EXPECT_TRUE(boxes.isEmpty());
}

// The source belongs to B2 while B1 is linked. The copy takes its object from the linked one and
// the name, kind, number and year from the source.
TEST_F(BefundTest, ACopyTakesNameKindAndDocumentIntoTheCurrentObject)
{
    execute(
        "INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (41, 'Abgas.rtf', 'rtf', '{\\rtf1 kopie}')");
    befund(41, "B2", "Abgas", "Messung", "2024-01-03", "NR, JAHR=12, 2023");
    verknuepfe(s("B1"));
    dm->CopyBefund(41, 0);
    const QVariantList neu = gesehen(s("SELECT ID FROM BEFUND WHERE OBJEKT = 'B1'"));
    ASSERT_EQ(neu.size(), 1);
    EXPECT_EQ(
        texte(s("SELECT NAME || ' ' || ART || ' ' || NR || ' ' || JAHR FROM BEFUND WHERE OBJEKT = 'B1'")),
        QStringList{s("Messung Abgas 12 2023")});
    // Read under the ID of the new finding, which proves that the copy has its own document row
    // and does not depend on row 41.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT DATA FROM BLOB_GET_DATEN(%1, 0)").arg(neu.first().toInt()))
                  .value(0)
                  .toByteArray(),
              QByteArray("{\\rtf1 kopie}"));
    // A missing source copies nothing.
    dm->CopyBefund(4711, 0);
    // Two rows are the source and its one copy. The call with the unknown ID 4711 added none.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM BEFUND")).value(0).toInt(), 2);
}

// The file name is built from the stored name and the finding ID, so Abgas.rtf of finding 51
// becomes Abgas_51.rtf and equal document names do not overwrite each other.
TEST_F(BefundTest, AnExportOfOneKindWritesOnlyThatKindIntoItsSubfolder)
{
    execute("INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (51, 'Abgas.rtf', 'rtf', 'a')");
    execute("INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (52, 'Kehr.rtf', 'rtf', 'k')");
    befund(51, "B1", "Abgas", "A", "2024-01-03");
    befund(52, "B1", "Kehrung", "K", "2024-01-04");
    verknuepfe(s("B1"));
    const QString dir = dm->ExportToObjektDir(s("Abgas"));
    EXPECT_EQ(dir, docs() + s("B1/Abgas/"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), QStringList{s("Abgas_51.rtf")});
    EXPECT_EQ(shell.opened, QStringList{dir});

    // An empty kind means all kinds. The listing takes files only, so a subfolder left by the
    // first export would not show up in it.
    const QString alle = dm->ExportToObjektDir(QString());
    EXPECT_EQ(QDir(alle).entryList(QDir::Files), (QStringList{s("Abgas_51.rtf"), s("Kehr_52.rtf")}));
}

// At the server the request goes out as one command row per user, here with TYP 20 and 21.
// Elsewhere a single row with TYP 20 is written.
TEST_F(BefundTest, RequestsAtTheServerAndElsewhereGoToTheCommandRows)
{
    execute("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Zentrale', 'J', '2', 0)");
    execute("INSERT INTO ANWENDER (NAME, AKTIV, TYP, IDRANGE) VALUES ('Handy1', 'J', '1', 1)");
    // Name and file name contain the characters that separate the parts of a command. Each must
    // arrive as a blank: the semicolon, the carriage return and the line feed become three blanks.
    // Otherwise the name would add a part or start a second command.
    befund(9, "B1", "A", "Name;\r\nResendData:X", "2024-01-03", "DATEINAME='bef;1.rtf'");
    verknuepfe(s("B1"));
    // DATA is cast to text so that it can be joined with TYP, and sorting by TYP gives the
    // comparison a fixed order.
    auto rows = [this] {
        QStringList out;
        for (const QVariant& v :
             committed(s("SELECT TYP || ' ' || CAST(DATA AS VARCHAR(4000)) FROM SCRIPT ORDER BY TYP")))
            out << v.toString();
        return out;
    };

    SetProgramSetting(s("ISTSERVER"), s("ja"));
    // Cancelling the first box must leave SCRIPT empty. The button mask checked below shows that
    // this box also offers the choice of all findings.
    antworten = {mrCancel};
    dm->RequestFromDevice();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(knoepfe.value(0), mbOK | mbCancel | mbAll);

    // The first OK requests the current finding alone, the second answers the box that reports the
    // request.
    antworten = {mrOk, mrOk};
    dm->RequestFromDevice();
    EXPECT_EQ(rows(), (QStringList{s("20 RequestData:Befund;B1;9;bef 1.rtf;Name   ResendData:X"),
                                   s("21 RequestData:Befund;B1;9;bef 1.rtf;Name   ResendData:X")}));
    EXPECT_EQ(boxes.last(), s("Daten werden nun neu angefordert!"));

    execute("DELETE FROM SCRIPT");
    // With mrAll the command names the object instead of one finding, so everything filed under B1
    // is sent again.
    antworten = {mrAll, mrOk};
    dm->RequestFromDevice();
    EXPECT_EQ(rows(),
              (QStringList{s("20 ResendData:BEFUND;Objekt;B1"), s("21 ResendData:BEFUND;Objekt;B1")}));

    execute("DELETE FROM SCRIPT");
    SetProgramSetting(s("ISTSERVER"), s("NEIN"));
    boxes.clear();
    // The queue of answers is empty here, so the box returns mrCancel. The row is written all the
    // same, because this box only informs.
    dm->RequestFromDevice();
    const QStringList r = rows();
    ASSERT_EQ(r.size(), 1);
    // Only the start of the command and the finding ID at its end are compared, not the part
    // between them.
    EXPECT_TRUE(r.first().startsWith(s("20 RequestBefund:"))) << r.first().toStdString();
    EXPECT_TRUE(r.first().endsWith(s(";9")));
    EXPECT_EQ(boxes, QStringList{s("Befund/Foto wird neu angefordert!")});
}

// The finding has ID 62, but its document is stored under 61, the value of REFERENZID. With
// FORMULARTYP 100 the reference decides, and no DATEN row 62 is inserted that could be opened
// instead.
TEST_F(BefundTest, ASerialLetterFindingOpensTheLetterDocumentOfItsReference)
{
    execute(
        "INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (61, 'Brief.rtf', 'rtf', '{\\rtf1 brief}')");
    befund(62, "B1", "Serienbrief", "Brief", "2024-01-03", "FORMULARTYP, REFERENZID=100, 61");
    verknuepfe(s("B1"));
    dm->OpenBefund();
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(contentOf(shell.opened.first()), QByteArray("{\\rtf1 brief}"));
    EXPECT_TRUE(boxes.isEmpty());
}

// The returned path is the file that was written. Its content is compared with the stored
// document, so a path alone would not be enough.
TEST_F(BefundTest, TheCurrentFindingIsWrittenIntoTheObjectsFolderAndShownThere)
{
    execute(
        "INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (71, 'Abgas.rtf', 'rtf', '{\\rtf1 abgas}')");
    befund(71, "B1", "Abgas", "A", "2024-01-03");
    verknuepfe(s("B1"));
    const QString datei = dm->BefundAlsDatei();
    EXPECT_TRUE(datei.startsWith(docs() + s("B1/"))) << datei.toStdString();
    EXPECT_EQ(contentOf(datei), QByteArray("{\\rtf1 abgas}"));
    EXPECT_FALSE(shell.opened.isEmpty());
}

// The assistant on the findings module of object B1, whose findings folder has a dot in its name.
class AssistentTest : public BefundTest
{
public:
    void SetUp() override
    {
        // The base class creates the module and sets BEFUNDE to its own folder, which is replaced
        // below.
        BefundTest::SetUp();
        befunde = path("first.last") + u'/';
        QDir().mkpath(befunde);
        SetProgramSetting(s("BEFUNDE"), befunde);
        verknuepfe(s("B1"));
        fenster.reset(TFOVater::CreateForm<TFOBefund>());
        fenster->SetDataModule(dm.get());
        fenster->SetTemplateName(path("Vorlagen/Kehrbefund.rtf"));
        fenster->ResetDocument();
        *fenster->DataStream(true) = "Name;Ort\r\nHuber;Wien\r\n";
        // The text holds a merge field, which has to survive saving, and a DATA field with an old
        // path, which saving has to replace with the name of the new data file.
        fenster->SetDocumentText(
            s("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Sehr geehrter "
              "{\\field{\\*\\fldinst { MERGEFIELD Name }}{\\fldrslt Name}}\\par "
              "{\\field{\\*\\fldinst {\\lang1031 DATA C:\\\\alt\\\\Daten.txt }}{\\fldrslt }}Befund vom "
              "Mai\\par }"));
        dm->BefundArt = s("Kehrbefund");
    }
    void TearDown() override
    {
        // The window refers to the module, so it goes before the base class releases the module.
        fenster.reset();
        BefundTest::TearDown();
    }

    QString befunde;
    std::unique_ptr<TFOBefund> fenster;
};

// The editor's save command runs the callback, which calls MergeTemplate(). That call files the
// finding, stores 77 as its reference and writes the path of the document into datei.
TEST_F(AssistentTest, ASavedDocumentIsFiledWithItsDataFileBesideItInAFolderWithADot)
{
    QString datei;
    fenster->SetSaveRequest(
        [&] { fenster->MergeTemplate(path("Vorlagen/Kehrbefund.rtf"), false, datei, 77); });
    // the editor's save command
    fenster->show();
    fenster->Kit()->Action(s("FileSave"))->trigger();
    EXPECT_TRUE(fenster->Saved);
    const QVariantList ids = gesehen(s("SELECT ID FROM BEFUND WHERE OBJEKT = 'B1'"));
    ASSERT_EQ(ids.size(), 1);
    const QString id = ids.first().toString();
    EXPECT_EQ(texte(s("SELECT NAME || ' ' || ART || ' ' || REFERENZID FROM BEFUND")),
              QStringList{s("Kehrbefund Kehrbefund 77")});
    EXPECT_EQ(datei, befunde + s("B1/Kehrbefund_") + id + s(".rtf"));
    const QString daten = befunde + s("B1/Kehrbefund_") + id + s(".txt");
    EXPECT_EQ(contentOf(daten), QByteArray("Name;Ort\r\nHuber;Wien\r\n"));
    // Cutting the path at the dot in the folder name first.last would put the data file here,
    // outside the findings folder.
    EXPECT_FALSE(QFile::exists(path("first.txt")));
    const QByteArray rtf = contentOf(datei);
    // The field names the data file without a folder, since it lies beside the document. Both can
    // then be moved together.
    EXPECT_TRUE(rtf.contains("{\\lang1024  DATA  \"Kehrbefund_" + id.toLatin1() + ".txt\" }"))
        << rtf.toStdString();
    EXPECT_FALSE(rtf.contains("Daten.txt"));
    EXPECT_TRUE(rtf.contains("MERGEFIELD Name"));
    EXPECT_EQ(rtftest::UnrtfText(QString::fromLatin1(rtf)), s("Sehr geehrter Name\nBefund vom Mai"));
    // the store holds what was written
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT DATA FROM BLOB_GET_DATEN(%1, 0)").arg(id)).value(0).toByteArray(),
        rtf);
    // the data file is written once per document
    QFile::remove(daten);
    // The file was removed just before, so a second write for the same document would bring it
    // back.
    fenster->SaveDataFile(datei);
    EXPECT_FALSE(QFile::exists(daten));
    // the filed finding opens in the word processor (here: the desktop's program)
    shell.opened.clear();
    fenster->OpenInWord(datei);
    EXPECT_EQ(shell.opened, QStringList{datei});
}

// The action called FileNew carries a different text here and opens the word processor. The
// document is written to a file of the object and the window closes, but no row is added to
// BEFUND.
TEST_F(AssistentTest, OpeningTheDocumentInTheWordProcessorStoresNoFinding)
{
    fenster->show();
    fenster->Kit()->Action(s("FileNew"))->trigger();
    EXPECT_EQ(fenster->Kit()->Action(s("FileNew"))->text(), s("&Word öffnen"));
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM BEFUND")).value(0).toInt(), 0);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_TRUE(shell.opened.first().startsWith(befunde + s("B1/Kehrbefund_")))
        << shell.opened.first().toStdString();
    EXPECT_TRUE(QFile::exists(shell.opened.first()));
    EXPECT_FALSE(fenster->isVisible());
    EXPECT_EQ(fenster->Result, IBefundEditor::ResultClosed);
}

// Kind 3 is the question with a value list. Its field name finds BEFUNDFELD row 200, whose stored
// values come sorted into the combo box with the prepared value chosen.
TEST_F(AssistentTest, AListQuestionOffersTheStoredChoicesAndKeepsANewAnswer)
{
    execute("INSERT INTO BEFUNDFELD (ID, FELDNAME) VALUES (200, 'rauchfang.material')");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (5001, 'Ziegel', 200)");
    execute("INSERT INTO EINGABE (ID, WERT, TYP) VALUES (5002, 'Edelstahl', 200)");
    fenster->StartFieldInput(s("Rauchfang.Material"), s("Ziegel"), 3, s("Material"), QString());
    QStringList items;
    for (int i = 0; i < fenster->EDCombo->count(); ++i)
        items << fenster->EDCombo->itemText(i);
    EXPECT_EQ(items, (QStringList{s("Edelstahl"), s("Ziegel")}));
    EXPECT_EQ(fenster->EDCombo->currentText(), s("Ziegel"));
    fenster->EDCombo->setEditText(s("Schamott"));
    // Confirming does two things: it gives the answer and adds the unknown value Schamott to the
    // stored list.
    fenster->BtnOK->click();
    EXPECT_EQ(fenster->Value(), s("Schamott"));
    EXPECT_EQ(texte(s("SELECT WERT FROM EINGABE WHERE TYP = 200 ORDER BY WERT")),
              (QStringList{s("Edelstahl"), s("Schamott"), s("Ziegel")}));
    // the delete key in the list deletes a stored choice
    fenster->StartFieldInput(s("rauchfang.material"), QString(), 3, s("Material"), QString());
    // After sorting, row 0 is Edelstahl, so this is the value the key removes. The key goes to the
    // list view, not to the edit field of the combo box.
    fenster->EDCombo->view()->setCurrentIndex(fenster->EDCombo->model()->index(0, 0));
    QTest::keyClick(fenster->EDCombo->view(), Qt::Key_Delete);
    EXPECT_EQ(texte(s("SELECT WERT FROM EINGABE WHERE TYP = 200 ORDER BY WERT")),
              (QStringList{s("Schamott"), s("Ziegel")}));
    EXPECT_EQ(fenster->EDCombo->count(), 2);
    // a text field with a value list is asked as a list
    data::MemTable table;
    table.FieldDefs().Add(s("MATERIAL"), data::FieldType::String, 30);
    table.CreateDataSet();
    QString format;
    // The column is the same both times. Only rauchfang.material has a row in BEFUNDFELD, so it is
    // asked as a list, while the other name stays a text question.
    EXPECT_EQ(fenster->DetermineKind(&table, s("rauchfang.material"), format), 3);
    EXPECT_EQ(fenster->DetermineKind(&table, s("feuerstätte.material"), format), 1);
}

} // namespace
