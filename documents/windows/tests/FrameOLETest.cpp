// The sketch frame on the object window's sketches tab, headless over a schema database with the real
// sketches module: inserting a picture from a file and from the template, a PDF that opens outside,
// copy and paste, moving between records, a file changed on disk, the name dialog, and a picture of
// the tab.
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektFensterTestdaten.h"

#include "components/controls/ZPPageControl.h"
#include "customers/objects/DatenObjektEingabe.h"
#include "customers/objectwindow/FormObjekt.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/NeighbourSeams.h"
#include "documents/modules/DatenOLE.h"
#include "documents/windows/DialogOLE.h"
#include "documents/windows/FrameOLE.h"
#include "documents/windows/ZPOleContainer.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/modules/ModuleRegistry.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the sketch frame inside a real object window and follows a sketch from the chosen file
// through the sketches module into the database and back to the container. SetUp prepares the
// object S1 and the folder settings; a test then calls open(), which builds the window and fetches
// the frame and module the other helpers use. Dialog answers have to be queued before the frame
// call that opens the dialogs. Rows are read either in the module's own transaction or as
// committed, which separates edited from saved data. Opening a file on the desktop ends in a test
// shell that only collects the addresses.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class FrameOLETest : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        RegisterTDMOLE();
        RegisterTFROLE();
        // Leftovers of S1 and person 94001 go first, so that the inserts below do not collide with
        // them; dependent rows are deleted before the ones they belong to.
        for (const char* sql :
             {"DELETE FROM OLE", "DELETE FROM DATEN", "DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'S1'",
              "DELETE FROM OBJEKT WHERE NUMMER = 'S1'", "DELETE FROM KUNDE WHERE NUMMER = 'S1'",
              "DELETE FROM PERSON WHERE ID = 94001"})
            execute(sql);
        // The value of NAME1 carries its own SQL quotes because it becomes part of the insert
        // statements run below.
        const TTestObjekt objekt{94001, s("S1"), s("S1"), {{s("NAME1"), s("'Berger'")}}, {}, {}};
        for (const QString& sql : objekt.Statements())
            temp->db().executeImmediate(sql);
        ASSERT_TRUE(work.isValid());
        QDir().mkpath(path("temp"));
        SetProgramSetting(s("TEMP"), path("temp/"));
        SetProgramSetting(s("BEFUNDE"), path("befunde/"));
        // Only the path is set here. The file does not exist until a test writes it, which the
        // test for the missing template relies on.
        SetProgramSetting(s("OLEVORLAGE"), path("NewOLE.vsd"));
        Shell::setBackend(&shell);
    }
    void TearDown() override
    {
        // The window goes before the environment it was opened in. The shell backend is taken back
        // because it points to a member of this fixture.
        delete window.data();
        umgebung.reset();
        Shell::setBackend(nullptr);
        for (const char* key : {"TEMP", "BEFUNDE", "OLEVORLAGE"})
            SetProgramSetting(s(key), QVariant());
        // Registering an empty factory takes the frame out of the neighbour table again.
        RegisterNeighbour<IObjektOLEFrame>(s("TFROLE"), {});
        UnregisterModuleClass(s("TDMOLE"));
        // A test that calls Save has committed its rows, so a rollback alone would not remove
        // them.
        execute("DELETE FROM OLE");
        execute("DELETE FROM DATEN");
        CustomerDatabaseTest::TearDown();
    }

    // Called by the tests and not by SetUp, since the name dialog is tested without any window. It
    // leaves window, dm, frame and ole set for the helpers.
    void open()
    {
        umgebung = std::make_unique<TObjektFensterUmgebung>(options);
        SetConnectionCredentials(QString(), s("ROLLE_MEISTER"));
        window = TFOVater::CreateForm<TFOObjekt>();
        dm = window->GetInputModule();
        ASSERT_NE(dm, nullptr);
        ASSERT_TRUE(
            ObjektFensterZeigen(*window, *dm, false, options, bus.get(), layouttest::kSmallScreen, s("S1")));
        // The sketches tab has to be the current page: in Qt a widget on a hidden page never
        // counts as visible, so the tests' isVisible checks on the container would fail.
        window->PageControl()->setCurrentWidget(window->TSOLE());
        window->UpdateControls();
        frame = dynamic_cast<TFROLE*>(window->FROLE());
        ASSERT_NE(frame, nullptr);
        ole = qobject_cast<TDMOLE*>(dm->GetOLE());
        ASSERT_NE(ole, nullptr);
        ole->OpenMaster();
    }

    QString path(const char* relative) const { return work.filePath(s(relative)); }
    // Makes a PNG of one colour with a diagonal line. Different colours give different bytes, so
    // the tests can tell stored pictures apart by comparing them.
    static QByteArray bild(const QColor& farbe)
    {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(farbe);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.drawLine(0, 0, 119, 79);
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }
    // Replaces a file of the same name and returns its full path. The file closes on leaving the
    // function, so the bytes are on disk when the caller uses the path.
    QString schreibe(const char* relative, const QByteArray& inhalt) const
    {
        QFile f(path(relative));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(inhalt);
        return f.fileName();
    }
    // Reads in the module's own transaction and therefore sees rows not yet committed; committed()
    // is the counterpart for saved data.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), *ole->Transaction(), sql);
    }
    // One text per sketch, for example "Plan Plan.png S1". A missing file name shows as "-",
    // because a NULL would otherwise swallow the whole text.
    QVariantList zeilen()
    {
        return gesehen(
            s("SELECT NAME || ' ' || COALESCE(DATEINAME, '-') || ' ' || OBJEKT FROM OLE ORDER BY ID"));
    }
    // Fetches the stored bytes through the database procedure; without a row the result is an
    // empty array.
    QByteArray gespeichert(int id)
    {
        const QVariantList rows =
            gesehen(QStringLiteral("SELECT DATA FROM BLOB_GET_DATEN(%1, 0) WHERE ID = %1").arg(id));
        return rows.isEmpty() ? QByteArray() : rows.first().toByteArray();
    }
    int aktuelleID() { return NamedValue(ole->TAMaster, "ID").toInt(); }
    // Inserts the file as a sketch of that name through the frame's insert dialog.
    void einfuegen(const QString& datei, const char* name)
    {
        // Two dialogs follow each other. The first gets the name and the choice of an existing
        // file and is closed by BtnOK; the second, the file dialog, has neither button nor text to
        // fill, so its handler closes it.
        AnswerModalDialogs({{s("BtnOK"), s(name),
                             [](QWidget* d) { d->findChild<QRadioButton*>(s("RBVorh"))->setChecked(true); }},
                            {QString(), QString(), [datei](QWidget* d) {
                                 auto* auswahl = qobject_cast<QFileDialog*>(d);
                                 ASSERT_NE(auswahl, nullptr);
                                 EXPECT_EQ(auswahl->windowTitle(), s("Vorhandene Dateien einfügen"));
                                 ChooseFileInDialog(auswahl, datei);
                                 // Checked before closing, so that a selection that did not take
                                 // is reported here and not later as a wrong sketch.
                                 ASSERT_EQ(auswahl->selectedFiles(), QStringList{datei});
                                 // Accepted without the dialog's own check, which waits for the folder to be
                                 // read.
                                 static_cast<QDialog*>(auswahl)->done(QDialog::Accepted);
                             }}});
        frame->InsertObject();
    }

    QMap<int, QString> options{{1, s("2024")}, {105, s("J")}, {107, s("J")}, {111, s("J")}, {115, s("J")}};
    std::unique_ptr<TObjektFensterUmgebung> umgebung;
    QTemporaryDir work;
    TObjektTestShell shell;
    QPointer<TFOObjekt> window;
    TDMObjektEingabe* dm = nullptr;
    TFROLE* frame = nullptr;
    TDMOLE* ole = nullptr;
};

TEST_F(FrameOLETest, APictureInsertedFromAFileIsFiledUnderItsNameAndShown)
{
    open();
    const QByteArray png = bild(QColor(200, 60, 60));
    einfuegen(schreibe("plan.png", png), "Plan");
    // The filed name is made of the sketch's name and the source's extension: "plan.png" inserted
    // as "Plan" becomes "Plan.png".
    EXPECT_EQ(zeilen(), QVariantList{s("Plan Plan.png S1")});
    const int id = aktuelleID();
    // The bytes are stored exactly as they were in the file, not encoded anew.
    EXPECT_EQ(gespeichert(id), png);
    EXPECT_EQ(gesehen(QStringLiteral("SELECT NAME FROM BLOB_GET_DATEN(%1, 0)").arg(id)),
              QVariantList{s("Plan.png")});
    EXPECT_TRUE(frame->OleContainer->isVisible());
    EXPECT_TRUE(frame->OleContainer->ShowsPicture());
    EXPECT_EQ(frame->ShownID(), id);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(window, s("objektverwaltung-skizze-bild")));
    // Nothing is committed before the window saves.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM OLE")).value(0).toInt(), 0);
}

TEST_F(FrameOLETest, ANewSketchStartsFromTheTemplateFileAndWithoutOneAddsNothing)
{
    open();
    // The first attempt runs without a template on disk: one message, no record and no current
    // file may result, so that the second attempt starts clean.
    AnswerModalDialogs({{s("BtnOK"), s("Grundriss")}});
    frame->InsertObject();
    EXPECT_EQ(boxes, QStringList{s("Es ist keine Vorlagendatei definiert\r\nDefinieren Sie in der "
                                   "Konfigurationsdatei eine Vorlagendatei!")});
    EXPECT_TRUE(zeilen().isEmpty());
    EXPECT_TRUE(ole->CurrentFile().isEmpty());

    schreibe("NewOLE.vsd", "VSD-Vorlage");
    AnswerModalDialogs({{s("BtnOK"), s("Grundriss")}});
    frame->InsertObject();
    // The extension comes from the template, "NewOLE.vsd", and the name from the dialog.
    EXPECT_EQ(zeilen(), QVariantList{s("Grundriss Grundriss.vsd S1")});
    EXPECT_EQ(gespeichert(aktuelleID()), QByteArray("VSD-Vorlage"));
    // Not a picture: the container shows the file's icon and name.
    EXPECT_TRUE(frame->OleContainer->isVisible());
    EXPECT_FALSE(frame->OleContainer->ShowsPicture());
}

TEST_F(FrameOLETest, APdfIsNeverShownAndOpensInTheDesktopsViewer)
{
    open();
    // Goes straight to the module, without the frame's dialogs. The file keeps its own name
    // "bericht.pdf" here, although the record is called "Bericht".
    ole->SetCurrentFile(schreibe("bericht.pdf", "%PDF-1.4"));
    ASSERT_TRUE(ole->AddDocument(s("Bericht")));
    // Hiding first empties the frame, so the -1 below shows that ShowObject took up nothing for
    // the PDF.
    frame->HideObject();
    frame->ShowObject();
    EXPECT_FALSE(frame->OleContainer->isVisible());
    EXPECT_EQ(frame->ShownID(), -1);
    frame->EditObject();
    ASSERT_EQ(shell.urls.size(), 1);
    // The address is the filed copy in the object's folder below BEFUNDE, not the source file the
    // test wrote.
    EXPECT_EQ(shell.urls.first().toLocalFile(), path("befunde/S1/bericht.pdf"));
    EXPECT_FALSE(frame->OleContainer->isVisible());
}

TEST_F(FrameOLETest, ACopiedSketchIsPastedAsANewRecordUnderTheGivenName)
{
    open();
    const QByteArray png = bild(QColor(60, 160, 60));
    einfuegen(schreibe("plan.png", png), "Plan");
    frame->ShowObject();
    frame->CopyObject();
    // The copy lies in the TEMP folder under a fixed name with the sketch's extension, from which
    // the pasted "Kopie.png" gets its own.
    EXPECT_EQ(frame->CopiedFile(), path("temp/OLECopy.png"));
    QString titel;
    AnswerModalDialogs({{s("BtnOK"), s("Kopie"), [&titel](QWidget* d) {
                             // The title is taken while the dialog is open, since PasteObject
                             // returns only after it has closed. New or existing file is no
                             // question here because the source is already fixed, so both choices
                             // are hidden.
                             titel = d->windowTitle();
                             EXPECT_TRUE(d->findChild<QRadioButton*>(s("RBNeu"))->isHidden());
                             EXPECT_TRUE(d->findChild<QRadioButton*>(s("RBVorh"))->isHidden());
                         }}});
    frame->PasteObject();
    EXPECT_EQ(titel, s("OLE Objekt einfügen"));
    EXPECT_EQ(zeilen(), (QVariantList{s("Plan Plan.png S1"), s("Kopie Kopie.png S1")}));
    EXPECT_EQ(gespeichert(aktuelleID()), png);
    EXPECT_EQ(frame->ShownID(), aktuelleID());
}

TEST_F(FrameOLETest, MovingToAnotherRecordHidesTheContainerUntilItComesBack)
{
    open();
    einfuegen(schreibe("a.png", bild(Qt::blue)), "A");
    einfuegen(schreibe("b.png", bild(Qt::green)), "B");
    const int b = aktuelleID();
    ASSERT_TRUE(frame->OleContainer->isVisible());
    // Locate only moves the data set; the frame has to notice by itself. Record A is a picture
    // too, yet it is not shown until asked for, while returning to B brings its container back
    // without a call to ShowObject.
    ASSERT_TRUE(ole->TAMaster->Locate(s("NAME"), s("A")));
    EXPECT_FALSE(frame->OleContainer->isVisible());
    ASSERT_TRUE(ole->TAMaster->Locate(s("ID"), b));
    EXPECT_TRUE(frame->OleContainer->isVisible());
}

TEST_F(FrameOLETest, AFileSavedByItsProgramMarksTheRecordChangedAndTheSaveStoresIt)
{
    open();
    einfuegen(schreibe("plan.png", bild(Qt::yellow)), "Plan");
    const int id = aktuelleID();
    // Saved first, so that the record is stored and any later edit state can only come from the
    // change on disk.
    dm->Save();
    ASSERT_EQ(committed(s("SELECT COUNT(*) FROM OLE")).value(0).toInt(), 1);
    frame->ShowObject();
    const QString datei = ole->CurrentFile();
    EXPECT_EQ(datei, path("befunde/S1/Plan.png"));
    frame->EditObject();
    EXPECT_EQ(shell.urls.value(0).toLocalFile(), datei);

    const QByteArray neu = bild(Qt::magenta);
    // Plays the outside program: it overwrites the filed copy and closes it, so the full content
    // is there before the wait begins.
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(neu);
    f.close();
    // The change on disk is reported through the event loop, so the test has to keep events
    // running. The wait ends as soon as the record is in edit state and gives up after 5000 ms.
    EXPECT_TRUE(QTest::qWaitFor([this] { return ole->TAMaster->State() == data::DataSetState::Edit; }, 5000));
    dm->Save();
    EXPECT_EQ(
        committed(QStringLiteral("SELECT DATA FROM BLOB_GET_DATEN(%1, 0)").arg(id)).value(0).toByteArray(),
        neu);
}

TEST_F(FrameOLETest, TheNameDialogKeepsOpenWithoutAName)
{
    TDlgOLE dialog;
    EXPECT_EQ(dialog.windowTitle(), s("OLE Objekt einfügen"));
    EXPECT_TRUE(dialog.RBNeu->isChecked());
    // With an empty name mrOk is refused: the message appears and the result keeps its initial 0,
    // so the dialog has not ended.
    dialog.done(mrOk);
    EXPECT_EQ(boxes, QStringList{s("Kein Name angegeben !")});
    EXPECT_EQ(dialog.result(), 0);
    // Cancel does not need a name, so no second message may appear.
    dialog.done(mrCancel);
    EXPECT_EQ(dialog.result(), int(mrCancel));
    EXPECT_EQ(boxes.size(), 1);
}

} // namespace
