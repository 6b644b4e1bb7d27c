// The photo window on a schema database: a property with three photos in the document store, a
// document and a note. The photos arrive as thumbnails from the loader's thread, a document row leaves
// the photo panel disabled, a reduced or turned photo is stored as JPEG and read back, the size label,
// the assignment to the explorer's record, a date cell as special filter, and screenshots.
#include "documents/modules/tests/WordDocumentFixture.h"

#include "appliances/data/AnlTreeData.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPImage.h"
#include "components/controls/ZPThumbViewer.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "documents/modules/DatenBlobLoader.h"
#include "documents/modules/DatenDBTaskLoadBlob.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/ProgramValues.h"
#include "inspections/findings/DatenBefund.h"
#include "inspections/findings/DatenFotos.h"
#include "inspections/findings/FormFotos.h"
#include "inspections/findings/FrameBefundFilter.h"
#include "inspections/findings/InspectionFindingsClasses.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Turns a UTF-8 literal into a QString. Going through UTF-8 keeps umlauts intact in names such as
// "Überprüfung", so the same helper serves SQL, expected labels and file names.
QString fs(const char* text)
{
    return QString::fromUtf8(text);
}

// Builds a test photo in one colour with a red rectangle in its top left corner, a quarter of the
// width by a quarter of the height. The corner makes a turn visible. For 40x30, integer division
// gives 10x7, so red covers x 0 to 9 and y 0 to 6.
QByteArray fotoJpeg(int w, int h, QColor color)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QPainter p(&img);
    p.fillRect(0, 0, w / 4, h / 4, Qt::red);
    // The painter has to let go of the image before it is saved further down.
    p.end();
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    // JPEG loses detail even at quality 90, so a test that reads colours back has to compare
    // against limits and not exact values.
    img.save(&b, "JPEG", 90);
    return bytes;
}

class FotosTest : public WordDocumentTest
{
public:
    void SetUp() override
    {
        WordDocumentTest::SetUp();
        RegisterInspectionFindingsClasses();
        // The factory is set statically and so outlives the single test. TearDown takes it away
        // again with nullptr.
        TSQLLoadThread::SetModuleFactory([] { return std::make_unique<TDMDBTaskLoadBlob>(); });
        // CurrentAnlTreeData hands out a reference to shared state. The old value is copied and an
        // empty selection put in its place, so a selection left by an earlier test can't steer the
        // window; TearDown puts the copy back.
        savedTree = CurrentAnlTreeData();
        CurrentAnlTreeData() = TAnlTreeData();
        SetProgramSetting(fs("TEMP"), tempFolder());
        SetProgramSetting(fs("BEFUNDE"), path("docs"));
        // The fixed ids would clash with rows left over from a run that didn't reach TearDown, so
        // the block is cleared before the inserts.
        execute("DELETE FROM OBJEKT WHERE ID BETWEEN 94200 AND 94299");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (94201, 'F1')");
        execute("INSERT INTO OBJEKT (ID, NUMMER) VALUES (94202, 'F2')");
        // The dates and kinds are chosen for the filter test: of the five findings of F1, 94211,
        // 94212 and 94214 fall in March 2021, 94213 in April and 94215 in the year before.
        // Changing one here changes the expected lists there.
        befund(94211, "F1", "FOTO", "Kaminkopf", "2021-03-05");
        befund(94212, "F1", "FOTO", "Rauchrohr", "2021-03-20");
        befund(94213, "F1", "FOTO", "Dach", "2021-04-02");
        befund(94214, "F1", "Befund", "Überprüfung", "2021-03-10");
        befund(94215, "F1", "Notiz", "Hinweis", "2020-11-02", 200);
        befund(94216, "F2", "Befund", "Anderes Objekt", "2021-01-01");
        // Each photo has its own size, so a test can tell from the picture's size alone which row
        // is shown. The first is large enough to be reduced.
        store(94211, fotoJpeg(1000, 800, Qt::darkGreen));
        store(94212, fotoJpeg(40, 30, Qt::darkBlue));
        store(94213, fotoJpeg(60, 45, Qt::darkYellow));
        store(94214, "{\\rtf1 Befund}");
    }
    void TearDown() override
    {
        // The window goes before objekt, because its module's master source still points at that
        // data set. Deleting a null pointer does nothing, so tests that open no window end here as
        // well.
        delete window.data();
        objekt.reset();
        // Drops what the window wrote but did not commit. Rows a test has committed with
        // CommitRetaining stay, and that test must delete them itself.
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        TSQLLoadThread::SetModuleFactory(nullptr);
        CurrentAnlTreeData() = savedTree;
        SetProgramSetting(fs("TEMP"), QVariant());
        SetProgramSetting(fs("BEFUNDE"), QVariant());
        execute("DELETE FROM OBJEKT WHERE ID BETWEEN 94200 AND 94299");
        WordDocumentTest::TearDown();
    }

    // Inserts one finding. A formulartyp of 0 is stored as NULL, so of the rows made in SetUp only
    // the note 94215 carries a value, 200. The date must be in ISO form, as in "2021-03-05".
    void befund(int id, const char* objektNr, const char* art, const char* name, const char* datum,
                int formulartyp = 0)
    {
        fb::testing::execute(
            temp->db(),
            fs("INSERT INTO BEFUND (ID, OBJEKT, ART, NAME, DATUM, FORMULARTYP, ARCHIVID) VALUES "
               "(?, ?, ?, ?, ?, ?, 0)"),
            {id, fs(objektNr), fs(art), fs(name), QDate::fromString(fs(datum), Qt::ISODate),
             formulartyp ? QVariant(formulartyp) : QVariant()});
    }
    // Stores content under the same id as its finding, which is how the two belong together.
    // OBJEKT is fixed to 'F1', so this helper suits findings of F1 only.
    void store(int id, const QByteArray& data)
    {
        fb::testing::execute(temp->db(),
                             fs("INSERT INTO DATEN (ID, OBJEKT, NAME, DATA) VALUES (?, 'F1', ?, ?)"),
                             {id, fs("foto%1.jpg").arg(id), data});
    }
    // What the window's transaction now holds as the content of a store row.
    QByteArray stored(int id)
    {
        // Reads in the window's own transaction, because a separate one would not see changes that
        // are still uncommitted.
        const QVariantList rows = fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                                      fs("SELECT DATA FROM DATEN WHERE ID = %1").arg(id));
        // A missing row and a row without content both come back as an empty array.
        return rows.isEmpty() ? QByteArray() : rows.first().toByteArray();
    }
    // Asks ImageMagick's identify for format and size, for example "JPEG 750x600". The answer
    // comes from outside Qt, so it checks the stored bytes independently of the code that wrote
    // them.
    QString identify(const QByteArray& bytes)
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(fs("foto.jpg"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        // Closing flushes the buffered bytes; the other process would otherwise read a short file.
        f.close();
        QProcess p;
        p.start(fs("identify"), {fs("-format"), fs("%m %wx%h"), file});
        // False also covers a program that could not be started. The text returned then differs
        // from the expected one, so the comparison fails with a readable reason.
        if (!p.waitForFinished(30000)) return fs("identify lief nicht");
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    // Opens the window on one property and wires it up as its owner would. The transaction and the
    // master row have to be in place before RefreshData. ASSERT_NE needs a function returning void
    // and leaves only this helper when it fails.
    void openWindow(const char* nummer)
    {
        window = TFOVater::CreateForm<TFOFotos>();
        ASSERT_NE(window->Module(), nullptr);
        dm = window->Module();
        // Window, property row and input module share this one transaction. That lets the tests
        // see unsaved changes through it and lets TearDown undo them together.
        dm->SetTransaction(&connection->Transaction());
        objekt = std::make_unique<TZPDataSet>();
        objekt->SetDatabase(&connection->DB());
        objekt->SetTransaction(&connection->Transaction());
        show(nummer);
        // the property input module of the main window: storing and opening go through its findings
        eingabe = CreateDataModule<TDMObjektEingabe>(window.data());
        eingabe->SetTransaction(&connection->Transaction());
        dm->SetMasterModule(eingabe);
        window->resize(layouttest::kSmallScreen - QSize(16, 40));
        window->show();
        window->RefreshData();
        layouttest::Settle();
    }
    // Moves the window to another property, both on opening and in the middle of a test. The
    // property row is opened first and the list reopened after it, so the list is read for the new
    // master row.
    void show(const char* nummer)
    {
        objekt->Close();
        objekt->SetSelectSQL(fs("SELECT * FROM OBJEKT WHERE NUMMER = '%1'").arg(fs(nummer)));
        objekt->Open();
        dm->MSMaster->SetDataSet(objekt.get());
        dm->TAMaster->Close();
        dm->TAMaster->Open();
    }
    // Goes to a finding and lets the window catch up. A test that must not wait for the window
    // calls LocateID directly.
    void select(int id)
    {
        ASSERT_TRUE(dm->LocateID(id));
        layouttest::Settle();
    }
    // Runs the event loop until the module has stopped loading and the expected number of reports
    // has come in. After 20 seconds it gives up without failing, so the caller has to check the
    // count itself.
    void waitForLoad(int expected)
    {
        QElapsedTimer clock;
        clock.start();
        while ((dm->Loading() || loads < expected) && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        layouttest::Settle();
    }
    QList<int> thumbKeys()
    {
        QList<int> keys;
        for (TZPImage* t : window->ThumbViewer->VisibleImages())
            keys << t->Key;
        // Sorted, so the comparison doesn't depend on the order in which the thumbnails stand.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Walks the data set the window itself is showing, so filters take effect in the result. The
    // bookmark brings the window back to its row afterwards, and sorting makes the ids comparable
    // whatever the list's order.
    QList<int> listed()
    {
        QList<int> ids;
        data::DataSet* ds = dm->TAMaster;
        const auto mark = ds->GetBookmark();
        for (ds->First(); !ds->Eof(); ds->Next())
            ids << NamedValue(ds, "ID").toInt();
        if (ds->BookmarkValid(mark)) ds->GotoBookmark(mark);
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Turns null by itself when the window is destroyed, so TearDown can't delete it twice.
    QPointer<TFOFotos> window;
    // Taken from the window in openWindow and not owned here; null in a test that opens no window.
    TDMFotos* dm = nullptr;
    TDMObjektEingabe* eingabe = nullptr;
    std::unique_ptr<TZPDataSet> objekt;
    // Counts reports of finished loads. It rises only in tests that put their own handler around
    // OnFotosLoaded; without one, waitForLoad with a number above 0 would run to its time limit.
    int loads = 0;
    TAnlTreeData savedTree;
};

} // namespace

TEST_F(FotosTest, TheWindowIsMadeByItsClassName)
{
    QWidget* w = CreateWindowOfClass(fs("TFOFotos"), nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->inherits("TFOFotos"));
    EXPECT_EQ(w->windowTitle(), fs("Zugeordnete Befunde und Fotos"));
    // This window isn't held in the fixture's pointer, so TearDown would not delete it.
    delete w;
}

TEST_F(FotosTest, AutoLoadFillsThreeThumbnailsAndAPropertyWithoutPhotosReportsAtOnce)
{
    openWindow("F1");
    // The window's own handler is kept and called from the new one. Replacing it outright would
    // cut the window off from the finished load.
    auto shown = window->Module()->OnFotosLoaded;
    QList<QObject*> senders;
    dm->OnFotosLoaded = [&](QObject* sender) {
        ++loads;
        senders << sender;
        shown(sender);
    };
    window->BtnFotos->click();
    EXPECT_TRUE(dm->AutoLoad());
    waitForLoad(1);
    // Three photos give one report: the event stands for the whole load and not for a single
    // picture.
    ASSERT_EQ(loads, 1);
    EXPECT_NE(senders.first(), dm); // from the loader's thread
    EXPECT_EQ(thumbKeys(), (QList<int>{94211, 94212, 94213}));
    EXPECT_EQ(window->ThumbViewer->FindByKey(94211)->Picture().size(), QSize(1000, 800));
    EXPECT_GT(window->ThumbViewer->height(), 200); // half the window while the button is down

    select(94212);
    EXPECT_EQ(window->ZPImage->Key, 94212);
    EXPECT_EQ(window->ZPImage->Picture().size(), QSize(40, 30));
    EXPECT_TRUE(window->PAFotos->isEnabled());
    EXPECT_TRUE(layouttest::LayoutFaults(window).isEmpty())
        << layouttest::LayoutFaults(window).join(u'\n').toStdString();
    select(94211);
    EXPECT_TRUE(layouttest::SaveScreenshot(window, fs("fotos-thumbnails")));

    // another property without photos: reported at once by the module itself, no thumbnails
    show("F2");
    // There is no waiting before this check: the count goes from 1 to 2 within show, and the
    // sender is the module instead of the thread's object.
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(senders.last(), dm);
    EXPECT_TRUE(window->ThumbViewer->Images().isEmpty());
}

TEST_F(FotosTest, AFileAddedBecomesAFindingOfThePropertyAndAPictureAPhoto)
{
    openWindow("F2");
    QTemporaryDir dir;
    QImage png(64, 48, QImage::Format_RGB32);
    png.fill(Qt::darkRed);
    ASSERT_TRUE(png.save(dir.filePath(fs("kamin.png")), "PNG"));
    QFile text(dir.filePath(fs("Bescheid.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Bescheid der Behörde");
    text.close();

    QString answer = dir.filePath(fs("kamin.png"));
    // Stands in for the file dialog. The lambda holds answer by reference, so assigning a new name
    // further down changes what the next click picks.
    TFOFotos::OpenFileNameHook() = [&](QWidget*) { return answer; };
    window->BtnDatei->click();
    // The finding takes its name from the file without the extension, so kamin.png becomes
    // 'kamin', and a picture gets the kind FOTO.
    const QVariantList foto =
        fb::testing::seenIn(connection->DB(), connection->Transaction(),
                            fs("SELECT ID FROM BEFUND WHERE OBJEKT = 'F2' AND ART = 'FOTO' "
                               "AND NAME = 'kamin'"));
    ASSERT_EQ(foto.size(), 1);
    // The PNG is converted to JPEG on the way into the store, while its size stays 64x48.
    EXPECT_EQ(identify(stored(foto[0].toInt())), fs("JPEG 64x48"));
    EXPECT_EQ(window->ZPImage->Key, foto[0].toInt()) << "the list stands on the new photo";
    EXPECT_TRUE(window->PAFotos->isEnabled());
    EXPECT_NE(window->ThumbViewer->FindByKey(foto[0].toInt()), nullptr);

    answer = text.fileName();
    window->BtnDatei->click();
    const QVariantList datei =
        fb::testing::seenIn(connection->DB(), connection->Transaction(),
                            fs("SELECT ID FROM BEFUND WHERE OBJEKT = 'F2' AND ART = 'DATEI' "
                               "AND NAME = 'Bescheid'"));
    ASSERT_EQ(datei.size(), 1);
    // A file that is no picture is stored byte for byte under the kind DATEI.
    EXPECT_EQ(stored(datei[0].toInt()), QByteArray("Bescheid der Behörde"));
    EXPECT_FALSE(window->PAFotos->isEnabled());
    // Adding files leaves the changes pending; committing is up to the owner of the transaction.
    EXPECT_TRUE(dm->UpdatesPending());
    // The hook is static and refers to locals of this test, so it must be cleared before they go.
    TFOFotos::OpenFileNameHook() = nullptr;
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(FotosTest, APastedPictureOverNoPhotoIsStoredAsANewPhoto)
{
    openWindow("F2");
    // F2 has just this one finding. A pasted picture has no photo to replace here and must become
    // a finding of its own.
    select(94216); // a document
    EXPECT_TRUE(window->BtnPaste->isEnabled());
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QApplication::clipboard()->setImage(image);
    window->BtnPaste->click();
    EXPECT_TRUE(window->PAFotos->isEnabled());
    ASSERT_TRUE(window->BtnPictStore->isEnabled());
    window->BtnPictStore->click();
    EXPECT_FALSE(window->BtnPictStore->isEnabled());
    // the owner's save commits it: another reader finds the photo and its JPEG
    connection->Transaction().CommitRetaining();
    // Reads through the database and not through the window's transaction, so only committed rows
    // count.
    const QVariantList foto = fb::testing::firstColumn(
        temp->db(), fs("SELECT ID FROM BEFUND WHERE OBJEKT = 'F2' AND ART = 'FOTO'"));
    ASSERT_EQ(foto.size(), 1);
    EXPECT_EQ(identify(fb::testing::firstColumn(
                           temp->db(), fs("SELECT DATA FROM DATEN WHERE ID = %1").arg(foto[0].toInt()))
                           .value(0)
                           .toByteArray()),
              fs("JPEG 20x10"));
    EXPECT_EQ(window->ZPImage->Key, foto[0].toInt());
    // These rows are committed, so the rollback in TearDown no longer reaches them. The content
    // and the new photo are deleted by hand; the document 94216 is left alone.
    execute("DELETE FROM DATEN WHERE OBJEKT = 'F2'");
    execute("DELETE FROM BEFUND WHERE OBJEKT = 'F2' AND ART = 'FOTO'");
}

TEST_F(FotosTest, ALoadOfOnePictureShowsItAndLeavesTheThumbnails)
{
    openWindow("F1");
    auto shown = window->Module()->OnFotosLoaded;
    dm->OnFotosLoaded = [&](QObject* sender) {
        ++loads;
        shown(sender);
    };
    select(94214); // a document: the picture is empty
    ASSERT_TRUE(window->ZPImage->IsEmpty());
    // LocateID without settling, unlike select, so that the picture checked below is the one the
    // loader brings.
    ASSERT_TRUE(dm->LocateID(94213));
    TDMBlobLoader* loader = dm->Loader();
    // The loader has to be stopped before it is given a new list of records.
    ASSERT_TRUE(loader->Cancel());
    ASSERT_TRUE(loader->AddRecord(*dm->TAMaster));
    // The request kind decides where the result goes: this one fills the large picture and leaves
    // the thumbnail viewer empty.
    loader->Start(TDMFotos::RequestPicture);
    waitForLoad(1);
    EXPECT_EQ(window->ZPImage->Key, 94213);
    EXPECT_EQ(window->ZPImage->Picture().size(), QSize(60, 45));
    EXPECT_TRUE(window->ThumbViewer->Images().isEmpty());
}

TEST_F(FotosTest, ADocumentRowDisablesThePhotoPanelAndLeavesThePictureEmpty)
{
    openWindow("F1");
    select(94212);
    EXPECT_FALSE(window->ZPImage->IsEmpty());
    select(94214);
    EXPECT_FALSE(window->PAFotos->isEnabled());
    EXPECT_TRUE(window->ZPImage->IsEmpty());
    EXPECT_TRUE(window->LBGroesse->text().isEmpty());
    // The document has content in the store, the note has none at all. The panel has to be
    // disabled in both cases.
    select(94215); // a note
    EXPECT_FALSE(window->PAFotos->isEnabled());
}

TEST_F(FotosTest, TheSizeLabelShowsMegabytesAboveAThousandKilobytes)
{
    // The limit lies just above 1,000,000 bytes: that value itself still gives "1000kB", one byte
    // more gives "1,0MB". Megabytes have one decimal after a comma, and 0 gives an empty text.
    const struct
    {
        qint64 size;
        const char* text;
    } cases[] = {{1500000, "1,5MB"}, {800000, "800kB"}, {1000000, "1000kB"}, {1000001, "1,0MB"}, {0, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FotoSizeText(c.size), fs(c.text)) << c.size;

    openWindow("F1");
    select(94212);
    // The size is set by hand, as a 40x30 photo is nowhere near it, and the paint handler is
    // called directly instead of waiting for a repaint.
    window->ZPImage->SetLoadedSize(1500000);
    window->ZPImageAfterPaint();
    EXPECT_EQ(window->LBGroesse->text(), fs("1,5MB"));
    // a document row: nothing
    select(94214);
    // A size is set here too, yet the label stays empty: the kind of row decides, not the number.
    window->ZPImage->SetLoadedSize(800000);
    window->ZPImageAfterPaint();
    EXPECT_TRUE(window->LBGroesse->text().isEmpty());
}

TEST_F(FotosTest, ReducingAPhotoStoresThreeQuartersAsJpeg)
{
    openWindow("F1");
    select(94211);
    ASSERT_EQ(window->ZPImage->Picture().size(), QSize(1000, 800));
    EXPECT_FALSE(window->BtnPictStore->isEnabled());
    window->BtnChangeSize->click();
    EXPECT_TRUE(window->BtnPictStore->isEnabled());
    window->BtnPictStore->click();
    EXPECT_FALSE(window->BtnPictStore->isEnabled());
    // Three quarters of each side: 1000 becomes 750 and 800 becomes 600.
    EXPECT_EQ(identify(stored(94211)), fs("JPEG 750x600"));
    EXPECT_TRUE(dm->UpdatesPending());
}

// RefreshData switches the list and the photo content sources on; the content source is the module's
// reader of one store row: switching it on reads nothing, and a photo shown from the database passes
// through it with its row.
TEST_F(FotosTest, RefreshDataSwitchesOnTheListAndThePhotoContent)
{
    openWindow("F1");
    ASSERT_EQ(window->SRBlob->DataSet(), dm->SPGetBlob);
    // Both sources are switched off first; otherwise they could still be on from openWindow and
    // the check would prove nothing.
    window->SRMaster->SetActive(false);
    window->SRBlob->SetActive(false);
    window->RefreshData();
    EXPECT_TRUE(window->SRMaster->Active());
    EXPECT_TRUE(window->SRBlob->Active());
    EXPECT_FALSE(dm->SPGetBlob->Active());
    QList<int> read;
    QObject::connect(window->SRBlob, &data::DataSource::stateChanged, window, [&] {
        data::DataSet* ds = window->SRBlob->DataSet();
        // The signal also comes when the data set closes. Counting only an open one with a row
        // leaves a single entry per photo read.
        if (ds->Active() && !ds->IsEmpty()) read << NamedValue(ds, "ID").toInt();
    });
    select(94212);
    EXPECT_EQ(read, QList<int>{94212});
    EXPECT_EQ(window->ZPImage->Picture().size(), QSize(40, 30));
    window->SRBlob->SetActive(false); // a source switched off passes nothing on
    select(94211);
    // The list is unchanged because the source is off, while the window still moves to 94211:
    // showing the picture doesn't depend on this source.
    EXPECT_EQ(read, QList<int>{94212});
    EXPECT_EQ(window->ZPImage->Key, 94211);
}

TEST_F(FotosTest, ARotatedPhotoIsStoredTurnedAndUndoReadsItBack)
{
    openWindow("F1");
    select(94212);
    const qint64 size = window->ZPImage->LoadedSize();
    window->BtnRotateRight->click();
    // The loaded size describes the photo as it was read, so turning it in memory leaves the
    // number alone.
    EXPECT_EQ(window->ZPImage->LoadedSize(), size);
    EXPECT_TRUE(window->BtnPictRedo->isEnabled());
    window->BtnPictStore->click();
    const QImage back = QImage::fromData(stored(94212));
    ASSERT_EQ(back.size(), QSize(30, 40));
    // turned clockwise: the red top left corner is now top right
    EXPECT_GT(qRed(back.pixel(27, 2)), 180);
    EXPECT_LT(qRed(back.pixel(2, 2)), 80);
    // undo reads what the database holds: before the owner's save still the original
    window->BtnPictRedo->click();
    EXPECT_EQ(window->ZPImage->Picture().size(), QSize(40, 30));
    // after the save, the turned photo
    connection->Transaction().CommitRetaining();
    // Turning the saved 30x40 photo makes it 40x30 again, so 30x40 after the undo can only come
    // from the database.
    window->BtnRotateRight->click();
    window->BtnPictRedo->click();
    EXPECT_EQ(window->ZPImage->Picture().size(), QSize(30, 40));
    EXPECT_EQ(window->ZPImage->Key, 94212);
    EXPECT_FALSE(window->BtnPictStore->isEnabled());
}

TEST_F(FotosTest, AssigningFollowsOnlyASelectionOfTheRowsOwnProperty)
{
    openWindow("F1");
    select(94213);
    TAnlTreeData& tree = CurrentAnlTreeData();
    // The selection is complete but belongs to the other property, so the click must write
    // nothing, neither in the list nor in the database.
    tree.Objekt = fs("F2");
    tree.Ebene = 2;
    tree.ID = 777;
    window->BtnZuordnen->click();
    EXPECT_TRUE(NamedValue(dm->TAMaster, "REFERENZID").isNull());
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                  fs("SELECT REFERENZID FROM BEFUND WHERE ID = 94213"))
                  .value(0),
              QVariant());
    // Only the property changes; level and id stay as they were. The assignment that now succeeds
    // therefore hangs on the property alone.
    tree.Objekt = fs("F1");
    window->BtnZuordnen->click();
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), connection->Transaction(),
                                  fs("SELECT REFERENZID FROM BEFUND WHERE ID = 94213"))
                  .value(0)
                  .toInt(),
              777);
    // the explorer's selection now colours the row yellow and remembers the photo
    bool remember = false;
    // The row is yellow because its REFERENZID, now 777, matches the id selected in the tree. The
    // flag is an output of the same call.
    EXPECT_EQ(FotoRowColor(*dm->TAMaster, tree, remember), QColor(0xFF, 0xFF, 0x00));
    EXPECT_TRUE(remember);
    // a new selection in the explorer: the painted list finds the photo and the window shows it
    select(94214);
    EXPECT_TRUE(window->ZPImage->IsEmpty());
    TZPMessage mess;
    mess.Msg = MSG_ANLAGE_SELECT;
    window->ZPSourceMessage(mess);
    EXPECT_EQ(window->RememberedFoto().toInt(), 94213);
    EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), 94213);
    EXPECT_EQ(window->ZPImage->Key, 94213);
    EXPECT_EQ(window->ZPImage->Picture().size(), QSize(60, 45));
}

TEST_F(FotosTest, PaintWritesTheJpegToTheTempFolderAndStartsTheConfiguredEditor)
{
    // A program that ends at once and shows nothing, so the test can run without a real editor.
    SetProgramSetting(fs("BILDEDITOR"), fs("/bin/true"));
    openWindow("F1");
    select(94212);
    window->BtnPaint->click();
    SetProgramSetting(fs("BILDEDITOR"), QVariant());
    const QString file = tempFolder() + fs("clpbrd.img");
    // The ending .img says nothing about the content, so the format is named explicitly when
    // reading.
    EXPECT_EQ(QImage(file, "JPEG").size(), QSize(40, 30));
    ASSERT_FALSE(shell.opened.isEmpty());
    EXPECT_EQ(shell.opened.last(), fs("/bin/true"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(FotosTest, ADateCellOfMarch2021ListsOnlyThatMonth)
{
    openWindow("F1");
    window->BtnFlt[5]->click();
    EXPECT_EQ(window->FRBefundFilter->height(), 130);
    // one group: the special filter's button alone is down
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(window->BtnFlt[i]->Down(), i == 5) << i;
    window->FRBefundFilter->CBSpezialfilter->setChecked(true);
    // The clicked cell takes its month from the current row, here 2021-03-20, which gives the text
    // "03.2021".
    select(94212);
    int datum = -1;
    // The column is looked up by its field name, so the test doesn't depend on the grid's column
    // order. Columns without a field are skipped, and datum stays -1 if none matches.
    for (int c = 0; c < window->GridMaster->ColumnCount(); ++c)
        if (window->GridMaster->ColumnField(c) &&
            window->GridMaster->ColumnField(c)->FieldName() == fs("DATUM"))
            datum = c;
    ASSERT_GE(datum, 0);
    window->GridMasterCellClick(datum);
    EXPECT_EQ(window->FRBefundFilter->SpecialField(), fs("MONAT"));
    EXPECT_EQ(window->FRBefundFilter->LBFilterText->text(), fs("03.2021"));
    // 94213 from April and 94215 from November 2020 drop out. The document 94214 stays, so the
    // filter goes by month and not by kind.
    EXPECT_EQ(listed(), (QList<int>{94211, 94212, 94214}));
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(window, fs("fotos-spezialfilter")));
    // the photos button: back to all
    window->BtnFlt[0]->click();
    // All five findings of F1 are back, document and note included, and the filter panel folds
    // from 130 to 0.
    EXPECT_EQ(listed().size(), 5);
    EXPECT_EQ(window->FRBefundFilter->height(), 0);
}
