// The document store against a schema database alone and with a findings database as its current
// store: what is written lands in the current store and is read back from wherever it lies.
#include "documents/modules/DatenBlobdata.h"
#include "documents/modules/tests/BlobStoreFixture.h"

#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/data/Field.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

namespace {

// The module is created after the base fixture is up and deleted before the base is torn down, so
// it never outlives the database it works on.
class BlobdataTest : public BlobStoreTest
{
public:
    TDMBlobdata* dm = nullptr;
    void SetUp() override
    {
        BlobStoreTest::SetUp();
        dm = CreateDataModule<TDMBlobdata>();
    }
    void TearDown() override
    {
        delete dm;
        BlobStoreTest::TearDown();
    }
    // The cast is unchecked: the set must have a DATA column that really is a blob field.
    QByteArray dataOf(data::DataSet* set)
    {
        return static_cast<data::BlobField*>(set->FieldByName(QStringLiteral("DATA")))->AsBytes();
    }
    // The folder handed over is the one writeFile fills, so when the store has no row for the ID a
    // matching file there can be imported instead. The set comes back through the reference, and
    // the tests read from it without deleting it.
    bool read(int id, const QVariant& archiv, data::DataSet*& set)
    {
        return dm->ReadDocument(dir(), QStringLiteral("A1"), set, QVariant(), QVariant(), archiv, id);
    }
    // Only the first column of each row comes back, so the queries join several columns into one
    // string. Callers commit the module's transaction beforehand, because the rows are looked up
    // outside it.
    QVariantList rowsIn(bool inFindings, const QString& sql)
    {
        if (!inFindings) return committed(sql);
        QVariantList rows;
        findings([&](fb::Database& db) { rows = fb::testing::firstColumn(db, sql); });
        return rows;
    }
};

// The parameter says whether a findings database is registered. Each test body runs once with the
// main database as current store and once with the findings database.
class BlobdataStoreTest : public BlobdataTest, public ::testing::WithParamInterface<bool>
{
};

} // namespace

TEST_P(BlobdataStoreTest, StoresReadsReplacesFindsAndDeletesInTheCurrentStore)
{
    const bool inFindings = GetParam();
    if (inFindings) registerFindings();
    dm->StoreFile(501, QStringLiteral("A1"), nullptr,
                  writeFile(QStringLiteral("Brief.doc"), "erste Fassung"));
    // Committing makes the row visible to the outside query, while the retaining form keeps the
    // module's transaction usable for the steps that follow.
    dm->Transaction()->CommitRetaining();
    // The extension is derived from the file name and kept without its dot: "Brief.doc" gives
    // "doc".
    EXPECT_EQ(
        rowsIn(inFindings, QStringLiteral("SELECT NAME || ' ' || OBJEKT || ' ' || EXTENSION FROM DATEN")),
        QVariantList{QStringLiteral("Brief.doc A1 doc")});
    // The negated flag looks into the store that is not current. A row there would mean the
    // document was written to the wrong database or to both.
    EXPECT_EQ(rowsIn(!inFindings, QStringLiteral("SELECT COUNT(*) FROM DATEN")), QVariantList{0});

    data::DataSet* set = nullptr;
    // Closing the set first makes the read start without an open record left over from storing.
    dm->TADaten->Close();
    ASSERT_TRUE(read(501, 0, set));
    EXPECT_EQ(dataOf(set), QByteArray("erste Fassung"));
    // DATUM holds the day only, so the expected value is today at midnight and not the moment of
    // storing.
    EXPECT_EQ(set->FieldByName(QStringLiteral("DATUM"))->AsVariant().toDateTime(),
              QDateTime(QDate::currentDate(), QTime(0, 0)));

    // With a stream the content comes from the buffer and the last argument serves as a name only.
    // The ID is the same as before, so this must replace the row and not add a second one.
    QBuffer zweite;
    zweite.setData("zweite Fassung");
    dm->StoreFile(501, QStringLiteral("A1"), &zweite, QStringLiteral("Brief.doc"));
    dm->TADaten->Close();
    ASSERT_TRUE(read(501, 0, set));
    EXPECT_EQ(dataOf(set), QByteArray("zweite Fassung"));

    // The apostrophe shows that the name travels as a value; pasted into a statement, it would end
    // the string literal early.
    dm->StoreSerialLetter(502, QStringLiteral("O'Brien"), writeFile(QStringLiteral("steuer.csv"), "a;b"),
                          writeFile(QStringLiteral("serie.rtf"), "{\\rtf1}"));
    QVariant found;
    dm->FindSerialLetter(QStringLiteral("O'Brien"), found);
    EXPECT_EQ(found, QVariant(502));
    // A name that is merely the beginning of the stored one must not match. The variable still
    // holds 502 from the search before, so the null also shows that a failed search clears its
    // result.
    dm->FindSerialLetter(QStringLiteral("O'Brie"), found);
    EXPECT_TRUE(found.isNull());

    dm->DeleteDocument(501);
    dm->Transaction()->CommitRetaining();
    // Of the documents 501 and 502 only the second is left, which also shows that replacing 501
    // had not left another row behind.
    EXPECT_EQ(rowsIn(inFindings, QStringLiteral("SELECT ID FROM DATEN")), QVariantList{502});
    dm->TADaten->Close();
    // The folder still holds files from the earlier steps, but none has 501 in its name, so the
    // disk import cannot bring the document back.
    EXPECT_FALSE(read(501, 0, set));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// Renumbering runs in the main database, yet it must also reach documents kept in the findings
// database. Object A10 is there to catch a comparison by prefix: it begins with A1 but has to keep
// its number.
TEST_P(BlobdataStoreTest, ARenumberedPropertyFindsItsFilesUnderItsNewNumber)
{
    const bool inFindings = GetParam();
    if (inFindings) registerFindings();
    dm->StoreFile(501, QStringLiteral("A1"), nullptr, writeFile(QStringLiteral("Befund.pdf"), "%PDF"));
    dm->StoreFile(502, QStringLiteral("A10"), nullptr, writeFile(QStringLiteral("Andere.pdf"), "%PDF"));
    dm->Transaction()->CommitRetaining();
    execute("EXECUTE PROCEDURE OBJEKT_UMNUMMERIEREN('A1', 'B7')");
    EXPECT_EQ(rowsIn(inFindings, QStringLiteral("SELECT ID || ' ' || OBJEKT FROM DATEN ORDER BY ID")),
              (QVariantList{QStringLiteral("501 B7"), QStringLiteral("502 A10")}));
}

// The generated names replace the bare index, so a failure shows at once which store was current.
INSTANTIATE_TEST_SUITE_P(Stores, BlobdataStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FindingsDatabase" : "MainDatabase"; });

// Archive 0 stands for the current store alone, while a null archive asks every registered one.
// The document is placed so that only the second question can find it.
TEST_F(BlobdataTest, ADocumentOnlyInAnArchiveIsFoundWithoutArchiveNotWithArchiveZero)
{
    // With the findings database registered as current store, the main database's own DATEN table
    // is no longer asked under 0. Registering the main database as archive 1 makes the row
    // inserted below reachable again, but only as an archived one.
    registerFindings();
    registerArchive(1, temp->path()); // last year's documents: the main database's own tables
    execute("INSERT INTO DATEN (ID, OBJEKT, NAME, DATA) VALUES (601, 'A1', 'alt.doc', 'archiv')");
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM BLOB_GET_DATEN(601, 0)")), QVariantList{0});
    EXPECT_EQ(committed(QStringLiteral("SELECT NAME || ' ' || ARCHIVDBID FROM BLOB_GET_DATEN(601, NULL)")),
              QVariantList{QStringLiteral("alt.doc 1")});

    // The module asks archive 0 first and then every archive.
    data::DataSet* set = nullptr;
    ASSERT_TRUE(read(601, 0, set));
    EXPECT_EQ(dataOf(set), QByteArray("archiv"));
    // The row says where it came from: 1, although the read was started with 0.
    EXPECT_EQ(set->FieldByName(QStringLiteral("ARCHIVDBID"))->AsInteger(), 1);
}

// Two ways for the store to fail: the database cannot be opened at all, or it opens but has no
// tables to query. Both must end in one box, a false result and a closed set.
TEST_F(BlobdataTest, AnArchiveErrorShowsItsBoxAndReadsNothingFurther)
{
    struct Case
    {
        const char* what;
        QString path;
        QString box;
    };
    QTemporaryDir leer;
    fb::ConnectionParams p = temp->params();
    p.database = leer.filePath(QStringLiteral("ohne-tabellen.fdb"));
    {
        // The database is created and detached in a scope of its own, so the module later finds a
        // finished, empty file that the test no longer holds open.
        fb::Database db(p);
        db.create(8192, QStringLiteral("WIN1252"));
        db.detach();
    }
    // The second expected text stops before the error number, because the boxes are compared by
    // their beginning only.
    const Case cases[] = {
        {"missing file", files.filePath(QStringLiteral("gibt-es-nicht.fdb")),
         QStringLiteral("Archivdatenbank nicht gefunden!\r\n(Fehlercode: 335544921)")},
        {"database without the store", p.database,
         QStringLiteral("Datensatz ist gerade (eventuell auf einem anderem Computer) in Bearbeitung\r\n"
                        "und kann erst geöffnet werden, nachdem die andere Instanz gespeichert wurde!\r\n"
                        "(Fehlercode: ")},
    };
    for (const Case& c : cases) {
        boxes.clear();
        // Registering under 0 makes the broken database the current store, so the very first query
        // already fails.
        registerArchive(0, c.path);
        dm->TADaten->Close();
        // The parameter is moved away from 701, so the second case starts as the first did and not
        // with the ID left by the previous read.
        dm->TADaten->ParamByName(QStringLiteral("ID")).SetAsInteger(0);
        // a file on disk must not be imported in place of the unreachable document
        writeFile(QStringLiteral("Befund_701.doc"), "Platte");
        data::DataSet* set = nullptr;
        EXPECT_FALSE(read(701, 0, set)) << c.what;
        // This has to be an assertion that ends the test, since first() must not be called on an
        // empty list.
        ASSERT_EQ(boxes.size(), 1) << c.what;
        EXPECT_TRUE(boxes.first().startsWith(c.box)) << c.what << ": " << boxes.first().toStdString();
        EXPECT_FALSE(dm->TADaten->Active()) << c.what;
    }
}

TEST_F(BlobdataTest, TheDiskImportTakesOnlyAFileWhoseNameHoldsTheIdAsAWholeNumber)
{
    struct Case
    {
        QStringList files;
        QString taken;
    };
    // For ID 12, "Brief_123.doc" and "312.doc" contain the digits but only as part of a longer
    // number, so they are passed over, and with nothing else there the result is empty. Among
    // several matches the extension decides and not the alphabet: "c_12.doc" wins over "a_12.rtf"
    // and "b_12.txt", and a pdf wins over a txt.
    const Case cases[] = {
        {{"Brief_123.doc", "Befund_12.rtf"}, "Befund_12.rtf"},
        {{"Brief_123.doc", "312.doc"}, ""},
        {{"b_12.txt", "a_12.rtf", "c_12.doc"}, "c_12.doc"},
        {{"z_12.txt", "a_12.pdf"}, "a_12.pdf"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the files of one case from becoming candidates in the
        // next.
        QTemporaryDir folder;
        for (const QString& f : c.files) {
            QFile file(folder.filePath(f));
            file.open(QIODevice::WriteOnly);
            file.write(f.toUtf8());
        }
        const QString found = TDMBasisBlobdata::FindImportFile(folder.path() + u'/', 12);
        EXPECT_EQ(QFileInfo(found).fileName(), c.taken) << c.files.join(u',').toStdString();
    }

    // The import stores the file under the ID, with its name and date.
    writeFile(QStringLiteral("Brief_123.doc"), "falsch");
    writeFile(QStringLiteral("Befund_12.rtf"), "richtig");
    data::DataSet* set = nullptr;
    // No row with ID 12 exists, so this read succeeds only through the import. The content tells
    // which of the two files was taken.
    ASSERT_TRUE(read(12, 0, set));
    EXPECT_EQ(dataOf(set), QByteArray("richtig"));
    dm->Transaction()->CommitRetaining();
    EXPECT_EQ(committed(QStringLiteral("SELECT NAME FROM DATEN WHERE ID = 12")),
              QVariantList{QStringLiteral("Befund_12.rtf")});
}

// A pen page lives in DATEN_EPEN and has no row in DATEN. It can be opened like a document, but
// there is no stored document to which an edited copy could return.
TEST_F(BlobdataTest, APenPageOpensAsPdfRegisteredUnderZeroAndIsNeverWrittenBack)
{
    // The page is opened by its DATEN_EPEN_PDF_ID, 801, and not by the row's own key 1. The file
    // name is put together from that ID and MERGE_HASH, giving "801_Rohbau_77.pdf".
    execute("INSERT INTO DATEN_EPEN (DATEN_EPEN_ID, DATEN_EPEN_PDF_ID, MERGE_HASH, SEITE_DATUM, PDF) "
            "VALUES (1, 801, 'Rohbau_77', '01.03.2024', '%PDF-1.4')");
    dm->OpenDocument(dir(), QStringLiteral("A1"), nullptr, 5, QVariant(), QVariant(), 801);
    const QString file = dir() + QStringLiteral("801_Rohbau_77.pdf");
    // Extension() includes the dot, unlike the EXTENSION column of DATEN.
    EXPECT_EQ(dm->Extension(), QStringLiteral(".pdf"));
    EXPECT_EQ(dm->CurrentFile(), file);
    // Entries have the form file=ID. The 0 marks a file without a document behind it, which is
    // what keeps the write-back below from storing anything.
    EXPECT_EQ(dm->HandedOutFiles(), QStringList{file + QStringLiteral("=0")});
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll(), QByteArray("%PDF-1.4"));
    pdf.close();

    // The file is really changed before the write-back, so the empty table cannot be explained by
    // unchanged content.
    writeFile(QStringLiteral("801_Rohbau_77.pdf"), "geaendert");
    dm->WriteBackFile(file);
    dm->Transaction()->CommitRetaining();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM DATEN")), QVariantList{0});
}

// Folder names contain dots here, and one even ends in ".jpg". Name and extension must be split
// within the last path part, or the ID would land in the middle of the folder.
TEST_F(BlobdataTest, ADottedFolderChangesNeitherTheExportNorTheOpenedFileName)
{
    QDir(files.path()).mkpath(QStringLiteral("anna.berger/bilder.jpg"));
    dm->StoreFile(901, QStringLiteral("A1"), nullptr, writeFile(QStringLiteral("urlaub.jpg"), "JFIF"));
    dm->Transaction()->CommitRetaining();

    QString exported;
    dm->ExportToFile(dir() + QStringLiteral("anna.berger/"), QStringLiteral("A1"), exported, QVariant(),
                     QVariant(), 0, 901);
    // Exporting puts the ID behind the name, "urlaub_901.jpg", whereas opening puts it in front,
    // "901_Foto.jpg".
    EXPECT_EQ(exported, dir() + QStringLiteral("anna.berger/urlaub_901.jpg"));
    EXPECT_TRUE(QFileInfo::exists(exported));

    const QString folder = dir() + QStringLiteral("anna.berger/bilder.jpg/");
    // The given title replaces the stored name, but the extension still comes from the document:
    // "Foto" becomes "901_Foto.jpg".
    dm->OpenDocument(folder, QStringLiteral("A1"), nullptr, QVariant(), QStringLiteral("Foto"), 0, 901);
    EXPECT_EQ(dm->CurrentFile(), folder + QStringLiteral("901_Foto.jpg"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("901_Foto.jpg")));
    EXPECT_EQ(dm->HandedOutFiles(), QStringList{folder + QStringLiteral("901_Foto.jpg=901")});

    // A "/" in the stored name becomes "_"; the folder's own separators stay.
    execute("INSERT INTO DATEN (ID, NAME, EXTENSION, DATA) VALUES (902, 'Plan 3/24.pdf', 'pdf', '%PDF')");
    dm->ExportToFile(dir() + QStringLiteral("anna.berger/"), QStringLiteral("A1"), exported, QVariant(),
                     QVariant(), 0, 902);
    EXPECT_EQ(exported, dir() + QStringLiteral("anna.berger/Plan 3_24_902.pdf"));
    // Without a title the stored name is used, and its slash is replaced here just as in the
    // export.
    dm->OpenDocument(folder, QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 902);
    EXPECT_EQ(dm->CurrentFile(), folder + QStringLiteral("902_Plan 3_24.pdf"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("902_Plan 3_24.pdf")));
}

// The content goes through the findings database and back out to a file. At 5,242,880 bytes it is
// far larger than one blob segment can be, so it has to be put together from many pieces in the
// right order.
TEST_F(BlobdataTest, AFiveMegabyteBinaryComesBackByteForByte)
{
    registerFindings();
    // The array may start uninitialized because the loop below sets each byte. The fixed seed
    // gives the same content on every run, so a failure can be repeated.
    QByteArray bytes(5 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator gen(158);
    for (char& b : bytes)
        b = char(gen.bounded(256));
    const QString original = writeFile(QStringLiteral("gross.bin"), bytes);
    dm->StoreFile(1001, QStringLiteral("A1"), nullptr, original);
    dm->Transaction()->CommitRetaining();
    dm->TADaten->Close();

    QDir(files.path()).mkpath(QStringLiteral("aus"));
    QString exported;
    dm->ExportToFile(dir() + QStringLiteral("aus/"), QStringLiteral("A1"), exported, QVariant(), QVariant(),
                     0, 1001);
    // Without an exported name the comparison below would have nothing to compare.
    ASSERT_FALSE(exported.isEmpty());
    // cmp returns 0 only when both files are identical. It must be installed, since a program that
    // cannot be started also gives a value other than 0.
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {original, exported}), 0);
}

TEST_F(BlobdataTest, LoadingAFileIntoTheRecordTellsOnlyTheMessageTarget)
{
    dm->StoreFile(1101, QStringLiteral("A1"), nullptr, writeFile(QStringLiteral("notiz.rtf"), "alt"));
    dm->Transaction()->CommitRetaining();
    QObject target;
    QObject other;
    QList<QVariant> toTarget;
    QList<QVariant> toOther;
    // Both objects listen on the same bus, so a message sent to everyone would show up in the
    // second list.
    auto* targetSource = new TZPMessageSource(&target, bus.get());
    auto* otherSource = new TZPMessageSource(&other, bus.get());
    targetSource->SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_BLOB_CHANGED) toTarget << m.Value;
    });
    otherSource->SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_BLOB_CHANGED) toOther << m.Value;
    });
    // The target handed over here is remembered with the file; the write-back further down takes
    // only the file name.
    dm->OpenDocument(dir(), QStringLiteral("A1"), &target, QVariant(), QVariant(), 0, 1101);

    // This overwrites the handed-out copy, whose name is the ID, an underscore and the stored
    // name.
    writeFile(QStringLiteral("1101_notiz.rtf"), "neu");
    dm->WriteBackFile(dir() + QStringLiteral("1101_notiz.rtf"));
    // The message carries the document's ID and arrives exactly once.
    EXPECT_EQ(toTarget, QList<QVariant>{1101});
    EXPECT_TRUE(toOther.isEmpty());
    dm->Transaction()->CommitRetaining();
    // The cast turns the blob into text, so it can be compared with a string.
    EXPECT_EQ(committed(QStringLiteral("SELECT CAST(DATA AS VARCHAR(10)) FROM DATEN WHERE ID = 1101")),
              QVariantList{QStringLiteral("neu")});
}
