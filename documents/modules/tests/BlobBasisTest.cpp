// The documents base of an object on a schema database: the folder an object's documents go to, the
// reserved key of a prepared document, filing a finding under a name (new, overwritten, cancelled) with
// its content in the store, deleting a record with its store row, and the sketches module's list.
#include "documents/modules/tests/WordDocumentFixture.h"

#include "documents/modules/DatenBlobBasis.h"
#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "documents/modules/DatenOLE.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Literals pass through UTF-8 because some hold umlauts, such as "Prüfbericht" and
// "Überschreiben"; read as Latin-1, each umlaut would turn into two characters and the comparisons
// with database text would fail.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// The module and the object row share the connection's one transaction, which stays uncommitted
// unless a test commits it. gesehen() reads inside that transaction and committed() shows what has
// left it, so a test can tell written from saved.
class BlobBasisTest : public WordDocumentTest
{
public:
    // The base class comes first because it provides the connection used below. The deletes run
    // before the inserts, so rows left by an aborted run cannot collide with the fixed IDs 93101
    // to 93103.
    void SetUp() override
    {
        WordDocumentTest::SetUp();
        execute("DELETE FROM OLE");
        execute("DELETE FROM OBJEKT WHERE ID BETWEEN 93100 AND 93199");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (93101, 'G1')");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (93102, '12/3')");
        // J1 has SUBDIRCREATED set but no SUBDIR. If the module wrote this row again, SUBDIR would
        // be filled, so the expected "- J" proves that it was left alone.
        execute("INSERT INTO OBJEKT (ID, NUMMER, SUBDIRCREATED) VALUES (93103, 'J1', 'J')");
        SetProgramSetting(s("TEMP"), tempFolder());
        SetProgramSetting(s("BEFUNDE"), docs());
        // Option 1 supplies the year that the filing test finds again in JAHR; the other options
        // read as empty.
        SetOptionTextReader([](int number) { return number == 1 ? s("2024") : QString(); });
        // The last finding number outlives a test, so it is cleared here and again in TearDown;
        // otherwise the 17 of the filing test would reach the tests after it.
        SetLastFindingNumber(QVariant());
        QDir().mkpath(tempFolder());
        dm.reset(CreateDataModule<TDMBlobBasis>());
        // Reading and writing use the same transaction, so the module sees its own uncommitted
        // rows.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        // Message boxes never appear: the text is recorded in boxes and the answer is taken from
        // the front of antworten. With no answer left the result is Cancel, so an unexpected
        // question cannot overwrite anything.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            boxes << text;
            return antworten.isEmpty() ? mrCancel : antworten.takeFirst();
        });
    }
    void TearDown() override
    {
        // The module goes before the dataset its MSMaster points to. Left to the destructor, the
        // order would be the reverse, because objekt is declared after dm.
        dm.reset();
        objekt.reset();
        // Uncommitted changes to OBJEKT must be gone before the deletes below touch the same rows.
        // The check is needed because a test may have ended the transaction itself, as the filing
        // test does with its commit.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        SetLastFindingNumber(QVariant());
        SetOptionTextReader(nullptr);
        SetProgramSetting(s("TEMP"), QVariant());
        SetProgramSetting(s("BEFUNDE"), QVariant());
        execute("DELETE FROM OLE");
        execute("DELETE FROM OBJEKT WHERE ID BETWEEN 93100 AND 93199");
        WordDocumentTest::TearDown();
    }

    // The object window's current row: the object of that number.
    void verknuepfe(const QString& nummer)
    {
        objekt = std::make_unique<TZPDataSet>();
        objekt->SetSelectSQL(QStringLiteral("SELECT * FROM OBJEKT WHERE NUMMER = '%1'").arg(nummer));
        objekt->SetDatabase(&connection->DB());
        objekt->SetTransaction(&connection->Transaction());
        objekt->Open();
        // MSMaster only borrows the dataset; the fixture's objekt keeps it alive until the next
        // call or TearDown.
        dm->MSMaster->SetDataSet(objekt.get());
    }
    // Returns the values as one flat list: a query with one column gives one entry per row, in the
    // order of the query.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), sql);
    }
    // Joins both columns into one text, such as "G1 J". COALESCE is needed because in SQL a single
    // NULL would make the whole joined text NULL; it shows as "-" instead.
    QVariant subdir(const char* nummer)
    {
        return gesehen(
                   QStringLiteral("SELECT COALESCE(SUBDIR, '-') || ' ' || COALESCE(SUBDIRCREATED, '-') FROM "
                                  "OBJEKT WHERE NUMMER = '%1'")
                       .arg(s(nummer)))
            .value(0);
    }
    // The content of a document as the store delivers it in this transaction; empty when it has none.
    QByteArray inhalt(int id)
    {
        // An empty result stands for a missing row as well as for empty DATA, so a test that
        // expects emptiness after a deletion first has to show that content was there.
        const QVariantList rows =
            gesehen(QStringLiteral("SELECT DATA FROM BLOB_GET_DATEN(%1, 0) WHERE ID = %1").arg(id));
        return rows.isEmpty() ? QByteArray() : rows.first().toByteArray();
    }
    // Counts the whole table, uncommitted rows included, so the exact numbers in the tests hold
    // only if BEFUND was empty at the start.
    int befunde() { return gesehen(s("SELECT COUNT(*) FROM BEFUND")).value(0).toInt(); }
    // A prepared temporary document with that content and a reserved key, as the findings module makes it.
    void vorbereiten(const QByteArray& content)
    {
        dm->PrepareTempFile(path("prog/Vorlagen/Bericht.rtf"));
        // The key has to be reserved before the file name is asked for, because the name contains
        // it: "Bericht_<ID>.rtf".
        dm->ReservedID = dm->NewID();
        dm->TempIDDrawn = true;
        QFile f(dm->GetTempFileName());
        // A failed ASSERT leaves this helper only; the calling test carries on. The file is
        // closed, and so fully written, when f goes out of scope at the end.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << dm->GetTempFileName().toStdString();
        f.write(content);
    }

    std::unique_ptr<TDMBlobBasis> dm;
    std::unique_ptr<TZPDataSet> objekt;
    // Answers for the message boxes in the order they are asked; each box uses up one.
    QList<int> antworten;
};

TEST_F(BlobBasisTest, AnObjectsFolderIsNamedByItsNumberOrByItsIDAndNotedOnTheObjectRow)
{
    struct Fall
    {
        const char* Nummer;
        const char* Verknuepft; // the object window's row, nullptr for none
        const char* Ordner;     // below the base folder
        const char* Subdir;     // SUBDIR and SUBDIRCREATED of the row afterwards
    };
    // "12/3" would make two folder levels, so the ID 93102 names its folder although the row is
    // linked. The three G1 cases differ only in the linked row: G1 itself and J1 both give "G1/",
    // none gives "93101/".
    const Fall faelle[] = {
        {"G1", "G1", "G1/", "G1 J"},
        {"12/3", "12/3", "93102/", "93102 J"},
        // already noted: the row is not written again
        {"J1", "J1", "J1/", "- J"},
        // without the linked row the ID names the folder
        {"G1", nullptr, "93101/", "93101 J"},
        // another object is current: the number still decides
        {"G1", "J1", "G1/", "G1 J"},
        // no such object: the base folder itself
        {"X/9", nullptr, "", nullptr},
        {"X/9", "G1", "", nullptr},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.Nummer) + " / " + (fall.Verknuepft ? fall.Verknuepft : "-"));
        // Takes back the SUBDIR that the previous case noted. G1 occurs three times and ends as
        // "G1 J" or "93101 J", so each case has to start from the untouched row.
        connection->Transaction().Rollback();
        connection->Transaction().StartTransaction();
        objekt.reset();
        dm->MSMaster->SetDataSet(nullptr);
        if (fall.Verknuepft) verknuepfe(s(fall.Verknuepft));
        QString dir;
        dm->GetObjektDir(docs(), s(fall.Nummer), dir, QString());
        EXPECT_EQ(dir, docs() + s(fall.Ordner));
        // The call must also have created the folder, not just put its name together.
        EXPECT_TRUE(QDir(dir).exists());
        // An unknown number such as "X/9" has no object row on which anything could be noted.
        if (fall.Subdir) EXPECT_EQ(subdir(fall.Nummer).toString(), s(fall.Subdir));
    }
    // A commit inside GetObjektDir would have survived the rollbacks at the head of the loop and
    // would show up here.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM OBJEKT WHERE SUBDIR IS NOT NULL")).value(0).toInt(), 0)
        << "the row is written in the module's transaction";
}

TEST_F(BlobBasisTest, ASubFolderGoesBelowTheObjectsFolder)
{
    verknuepfe(s("G1"));
    QString dir;
    // The sub folder comes after the object's own folder, and the result again ends with a slash,
    // so a file name can be appended directly.
    dm->GetObjektDir(docs(), s("G1"), dir, s("Fotos"));
    EXPECT_EQ(dir, docs() + s("G1/Fotos/"));
    EXPECT_TRUE(QDir(dir).exists());
}

TEST_F(BlobBasisTest, APreparedDocumentGivesItsReservedKeyToTheNextNewRecordOnly)
{
    verknuepfe(s("G1"));
    vorbereiten("{\\rtf1 a}");
    // The name consists of the template's base name, an underscore and the reserved key, below the
    // folder of the linked object.
    EXPECT_EQ(dm->GetTempFileName(), docs() + s("G1/Bericht_") + dm->ReservedID.toString() + s(".rtf"));
    const int reserviert = dm->ReservedID.toInt();
    dm->TAMaster->Append();
    EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), reserviert);
    EXPECT_EQ(NamedValue(dm->TAMaster, "OBJEKT").toString(), s("G1"));
    EXPECT_EQ(NamedValue(dm->TAMaster, "DATUM").toDate(), ProgramNow().date());
    // Cancelling the record does not give the key back. The second Append must draw a fresh one,
    // or two records could claim the same key and file.
    dm->TAMaster->Cancel();
    dm->TAMaster->Append();
    EXPECT_NE(NamedValue(dm->TAMaster, "ID").toInt(), reserviert);
    EXPECT_GT(NamedValue(dm->TAMaster, "ID").toInt(), 0);
    dm->TAMaster->Cancel();
}

TEST_F(BlobBasisTest, AFindingIsFiledNewThenOverwrittenAfterNoAndYesAndCancelChangesNothing)
{
    verknuepfe(s("G1"));
    SetLastFindingNumber(17);

    vorbereiten("{\\rtf1 erste}");
    // The answers have to be in place before SaveAsFinding, which runs the modal dialog itself and
    // returns only after it has closed.
    AnswerModalDialogs({{s("BtnOK"), QString()}});
    dm->SaveAsFinding(s("Befund"), nullptr, QVariant(), false);
    ASSERT_EQ(befunde(), 1);
    const int id = gesehen(s("SELECT ID FROM BEFUND")).value(0).toInt();
    // No name was typed, so "Bericht" comes from Bericht.rtf. 17 is the last finding number set
    // above and 2024 the text of option 1.
    EXPECT_EQ(gesehen(s("SELECT NAME || ' ' || ART || ' ' || NR || ' ' || JAHR || ' ' || OBJEKT FROM BEFUND"))
                  .value(0)
                  .toString(),
              s("Bericht Befund 17 2024 G1"))
        << "the name offered is the template's";
    EXPECT_EQ(inhalt(id), QByteArray("{\\rtf1 erste}"));
    EXPECT_TRUE(boxes.isEmpty());

    // The same name today: No asks for the name again, Yes overwrites that finding.
    vorbereiten("{\\rtf1 zweite}");
    // The sequence is dialog, No, dialog again, Yes, so two dialog answers and two box answers are
    // needed. With one box answer too few, the second question would be cancelled and nothing
    // overwritten.
    antworten = {mrNo, mrYes};
    AnswerModalDialogs({{s("BtnOK"), s("Bericht")}, {s("BtnOK"), s("Bericht")}});
    dm->SaveAsFinding(s("Befund"), nullptr, QVariant(), false);
    EXPECT_EQ(boxes, QStringList(2, s("Befund schon vorhanden !\n\rÜberschreiben ?")));
    // Overwriting keeps the finding's row and ID: the count stays at 1 and the new content is
    // found under the ID of the first filing.
    EXPECT_EQ(befunde(), 1);
    EXPECT_EQ(inhalt(id), QByteArray("{\\rtf1 zweite}"));

    // Another name files a second finding under the template's default name.
    vorbereiten("{\\rtf1 dritte}");
    // A default name takes precedence over the template's name, which would have offered "Bericht"
    // again and led back to the overwrite question.
    dm->DefaultName = s("Protokoll");
    QString angeboten;
    AnswerModalDialog(s("BtnOK"), nullptr, &angeboten);
    // The third argument ends up in REFERENZID of the new finding.
    dm->SaveAsFinding(s("Befund"), nullptr, 4711, false);
    EXPECT_EQ(angeboten, s("Protokoll"));
    EXPECT_EQ(befunde(), 2);
    EXPECT_EQ(gesehen(s("SELECT REFERENZID FROM BEFUND WHERE NAME = 'Protokoll'")).value(0).toInt(), 4711);

    // Cancel: no row, no document.
    vorbereiten("{\\rtf1 vierte}");
    // A new finding would get the reserved key as its ID, so looking in the store under that key
    // shows whether content was stored ahead of the cancelled dialog.
    const int reserviert = dm->ReservedID.toInt();
    AnswerModalDialogs({{s("BtnCancel"), s("Neu")}});
    dm->SaveAsFinding(s("Befund"), nullptr, QVariant(), false);
    EXPECT_EQ(befunde(), 2);
    EXPECT_TRUE(inhalt(reserviert).isEmpty());

    // Nothing is committed until the owner saves.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM BEFUND")).value(0).toInt(), 0);
    // Row and content share the transaction, so this one commit makes both visible outside it. It
    // also ends the transaction, so the checks after it go through committed().
    connection->Transaction().Commit();
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM BEFUND")).value(0).toInt(), 2);
    EXPECT_EQ(
        committed(QStringLiteral("SELECT DATA FROM BLOB_GET_DATEN(%1, 0)").arg(id)).value(0).toByteArray(),
        QByteArray("{\\rtf1 zweite}"));
}

TEST_F(BlobBasisTest, ADocumentSavedAgainUnderANewNameIsFiledTwiceWithItsFileName)
{
    verknuepfe(s("G1"));
    vorbereiten("{\\rtf1 einmal}");
    // This name carries the first reserved key. The second finding gets a different ID but still
    // has to record this same name.
    const QString datei = QFileInfo(dm->GetTempFileName()).fileName();
    AnswerModalDialogs({{s("BtnOK"), s("Erster")}});
    dm->SaveAsFinding(s("Befund"), nullptr, QVariant(), false);
    // The same document once more, under another name, without preparing a new one.
    AnswerModalDialogs({{s("BtnOK"), s("Zweiter")}});
    // The first save has used up the reservation, so this record needs a key of its own; with the
    // old one it would collide with the first finding.
    dm->SaveAsFinding(s("Befund"), nullptr, QVariant(), false);
    ASSERT_EQ(befunde(), 2);
    const QVariantList ids = gesehen(s("SELECT ID FROM BEFUND ORDER BY NAME"));
    EXPECT_NE(ids.value(0), ids.value(1));
    for (const QVariant& id : ids)
        EXPECT_EQ(inhalt(id.toInt()), QByteArray("{\\rtf1 einmal}")) << id.toInt();
    // Each finding keeps the name of the file it was handed out under.
    EXPECT_EQ(gesehen(s("SELECT DATEINAME FROM BEFUND ORDER BY NAME")), (QVariantList{datei, datei}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(BlobBasisTest, DeletingARecordDeletesItsStoreRowFirst)
{
    verknuepfe(s("G1"));
    dm->OpenMaster();
    ASSERT_TRUE(dm->AddDocument(s("Foto")));
    const int id = NamedValue(dm->TAMaster, "ID").toInt();
    dm->SaveFileToBlob(writeFile(s("foto.jpg"), "JPEG"));
    // Without this check, the empty result after the deletion would prove nothing.
    ASSERT_EQ(inhalt(id), QByteArray("JPEG"));
    // The test deletes just the master record; removing the content from the store is up to the
    // module's handling of that deletion.
    dm->TAMaster->Delete();
    EXPECT_TRUE(inhalt(id).isEmpty());
    EXPECT_EQ(befunde(), 0);
}

TEST_F(BlobBasisTest, TheDocumentFileOfARecordIsFetchedIntoItsObjectsFolder)
{
    verknuepfe(s("12/3"));
    dm->OpenMaster();
    dm->AddDocument(s("Plan"));
    dm->SaveFileToBlob(writeFile(s("plan.txt"), "Grundriss"));
    QString datei;
    dm->GetDocumentFile(datei);
    // The folder comes from the object's ID, as "12/3" cannot name one, and the file name from the
    // file that was stored, not from the document name "Plan".
    EXPECT_EQ(datei, docs() + s("93102/plan.txt"));
    EXPECT_EQ(contentOf(datei), QByteArray("Grundriss"));
}

// Adds the sketches module to the same objects and transaction. It is made by its class name, the
// way the registry offers it, and not constructed directly.
class OLEModulTest : public BlobBasisTest
{
public:
    void SetUp() override
    {
        BlobBasisTest::SetUp();
        // The registration must come before the creation by name; TearDown removes it again, so
        // each test registers the class anew.
        RegisterTDMOLE();
        ole.reset(dynamic_cast<TDMOLE*>(CreateModuleOfClass(s("TDMOLE"), nullptr)));
        ASSERT_NE(ole, nullptr);
        ole->SetTransaction(&connection->Transaction());
        ole->SetReadTransaction(&connection->Transaction());
        execute("DELETE FROM FIX WHERE ID = 93290");
        // This row gives form type 12 its name: a sketch with FORMULARTYP 12 is expected to show
        // "Prüfbericht" as FORMULARART. TYPWERT joins the two numbers: 18 * 100000 + 12 = 1800012.
        execute(
            "INSERT INTO FIX (ID, TYP, WERT, TYPWERT, NAME) VALUES (93290, 18, 12, 1800012, 'Prüfbericht')");
    }
    void TearDown() override
    {
        // The module works on the transaction and the object row of the base fixture, so it has to
        // go before the base class takes those down.
        ole.reset();
        execute("DELETE FROM FIX WHERE ID = 93290");
        UnregisterModuleClass(s("TDMOLE"));
        BlobBasisTest::TearDown();
    }
    std::unique_ptr<TDMOLE> ole;
};

TEST_F(OLEModulTest, TheSketchesOfTheObjectAreListedNewestFirstWithTheirFormName)
{
    execute("INSERT INTO OLE (ID, OBJEKT, NAME, DATUM) VALUES (93201, 'G1', 'alt', '2024-01-01 10:00')");
    execute("INSERT INTO OLE (ID, OBJEKT, NAME, DATUM, FORMULARTYP) VALUES (93202, 'G1', 'neu', '2024-02-01 "
            "11:30', 12)");
    // The newest sketch of all belongs to another object; it would head the list if the link to G1
    // did not filter.
    execute("INSERT INTO OLE (ID, OBJEKT, NAME, DATUM) VALUES (93203, 'J1', 'fremd', '2024-03-01')");
    verknuepfe(s("G1"));
    ole->MSMaster->SetDataSet(objekt.get());
    ole->OpenMaster();
    QStringList zeilen;
    for (ole->TAMaster->First(); !ole->TAMaster->Eof(); ole->TAMaster->Next())
        zeilen << NamedText(ole->TAMaster, "NAME") + u' ' + NamedText(ole->TAMaster, "FORMULARART") + u' ' +
                      ole->TAMaster->FieldByName(s("DATUM"))->DisplayText();
    // "alt" has no form type, so its FORMULARART is empty and two spaces stand in a row; the
    // sketch is still listed. The date shows minutes but no seconds.
    EXPECT_EQ(zeilen, (QStringList{s("neu Prüfbericht 01.02.2024 11:30"), s("alt  01.01.2024 10:00")}));
}

TEST_F(OLEModulTest, PostingStoresTheCurrentFileOfItsOwnRecordOnly)
{
    verknuepfe(s("G1"));
    ole->MSMaster->SetDataSet(objekt.get());
    // The file is set before the record is added, because posting the record is what stores it and
    // fills DATEINAME with "Plan.png".
    ole->SetCurrentFile(writeFile(s("Plan.png"), "PNG1"));
    ASSERT_TRUE(ole->AddDocument(s("Plan")));
    const int id = NamedValue(ole->TAMaster, "ID").toInt();
    EXPECT_EQ(inhalt(id), QByteArray("PNG1"));
    EXPECT_EQ(gesehen(s("SELECT NAME || ' ' || DATEINAME || ' ' || OBJEKT FROM OLE")).value(0).toString(),
              s("Plan Plan.png G1"));

    // A later edit of that record stores the file again; a new record without a file of its own does not
    // take it.
    writeFile(s("Plan.png"), "PNG2");
    // No field changes here; the Post alone must read the file from disk again, since the path is
    // the same and just its content is new.
    ole->TAMaster->Edit();
    ole->TAMaster->Post();
    EXPECT_EQ(inhalt(id), QByteArray("PNG2"));
    ASSERT_TRUE(ole->AddDocument(s("Leer")));
    EXPECT_TRUE(inhalt(NamedValue(ole->TAMaster, "ID").toInt()).isEmpty());
}

TEST_F(OLEModulTest, APdfIsKnownByItsExtension)
{
    // Spelling out the first pair lets the compiler deduce the type of the other braces. None of
    // these files is created: the answer depends on the name alone, in upper or lower case, and an
    // empty name is no PDF.
    for (const auto& [datei, pdf] :
         {std::pair{"a.pdf", true}, {"B.PDF", true}, {"c.png", false}, {"", false}}) {
        ole->SetCurrentFile(s(datei));
        EXPECT_EQ(ole->IsPdf(), pdf) << datei;
    }
}

} // namespace
