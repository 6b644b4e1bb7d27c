// Documents of the store opened in the word processor (a stand-in server that starts no program) or in
// the desktop's program (a shell that only writes down what it opens), logged, and written back when
// the owner saves; and the watched folder with its notification window.
#include "documents/modules/DatenBlobdataWordRuvexa.h"
#include "documents/modules/DatenWordHandler.h"
#include "documents/modules/DocumentModuleClasses.h"
#include "documents/modules/tests/WordDocumentFixture.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "interfaces/documents/FormNotifyWatchDir.h"
#include "interfaces/documents/ZPServer.h"
#include "platform/data/Field.h"
#include "platform/office/WordProcessor.h"
#include "platform/office/testing/OfficeFixtures.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// A word-processor server without a program: it opens by remembering (an ".rtf" to be saved as
// ".doc" is copied to that name), and the test sends its save and close notices.
class FakeWordServer : public TZPWordServer
{
public:
    QStringList calls;
    QStringList* journal = nullptr; // what happened up to the server's end, kept by the test
    // Hands the call list to the test while the object is being destroyed. The handler it was
    // given to frees the server, so reading calls afterwards would touch freed memory; the journal
    // list must therefore outlive the store.
    ~FakeWordServer() override
    {
        if (journal) *journal = calls;
    }
    QString active;

    bool CreateServer() override { return true; }
    void Connect() override { m_connected = true; }
    void QuitServer() override { m_connected = false; }
    void OpenDocument(const QString& FileName, bool Visible, QString& DocName) override
    {
        // An empty save-as name makes OpenDocumentAs keep the file as its own target, so a plain
        // open never copies.
        OpenDocumentAs(FileName, QString(), DocName, Visible);
    }
    void OpenDocumentAs(const QString& FileName, const QString& SaveAsName, QString& DocName, bool) override
    {
        // The target differs from the source only when the handler has asked for saving as .doc
        // and has also named that file. With 703_Befund.rtf and 703_Befund.doc the second becomes
        // the target; without the request the .rtf itself is opened.
        const QString target = SaveAsDoc() && !SaveAsName.isEmpty() ? SaveAsName : FileName;
        if (target != FileName) {
            // QFile::copy does not overwrite, so a .doc left from an earlier opening has to go
            // first or its old content would stay.
            QFile::remove(target);
            QFile::copy(FileName, target);
        }
        calls << QStringLiteral("open %1 as %2")
                     .arg(QFileInfo(FileName).fileName(), QFileInfo(target).fileName());
        active = target;
        // The caller learns the name really opened through this parameter, which after a copy is
        // the .doc and not the file it passed.
        DocName = target;
    }
    void CloseDocument() override
    {
        // With nothing open neither a call is noted nor a notice sent, so closing twice leaves a
        // single "close" in the list.
        if (active.isEmpty()) return;
        const QString name = active;
        calls << QStringLiteral("close");
        // The notice goes out while active is still set, so a handler asking GetDocumentName
        // during the callback gets the closing document. The local copy keeps the name valid
        // whatever the callback does to active.
        if (OnCloseDocument) OnCloseDocument(this, name);
        active.clear();
    }
    void SaveDocumentAs(const QString& FileName) override
    {
        // Notes the request and writes no file; the content a test expects in the database has to
        // be put into the file with edit.
        calls << QStringLiteral("save ") + QFileInfo(FileName).fileName();
    }
    QString GetDocumentName() override { return active; }
    Currency GetServerVersion() override { return Currency::parse(QStringLiteral("7,4")); }

    // Calls the handler's callback without testing that one is set, so the server must have been
    // given to a handler first.
    void notifySaved(const QString& name) { OnBeforeSave(this, name); }
    // Sends the notice alone: no "close" is noted and active keeps its name, unlike CloseDocument.
    // A test can thus see in calls just what the handler itself asked for in answer.
    void notifyClosed(const QString& name) { OnCloseDocument(this, name); }
};

// The store is made by createStore and not in SetUp, so a test can put options and rows into the
// database before the store and its handler exist.
class WordHandlerTest : public WordDocumentTest
{
public:
    // Far in the past, so that a date taken over from an edited file cannot be mistaken for the
    // one the row began with.
    const QDateTime stored = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    std::unique_ptr<TDMBlobdataWordRuvexa> dm;
    // Borrowed after createStore has passed it on: it dies with the store's handler and must not
    // be used once dm is reset. It stays null when the store is made without the fake.
    FakeWordServer* server = nullptr;

    void TearDown() override
    {
        // The store works on a transaction of the fixture's database, so it has to go before the
        // base class takes its part down.
        dm.reset();
        WordDocumentTest::TearDown();
    }
    void createStore(bool withServer)
    {
        dm.reset(CreateDataModule<TDMBlobdataWordRuvexa>());
        if (!withServer) return;
        server = new FakeWordServer;
        dm->WordHandler()->SetWordServer(server);
    }
    // Builds the line the log should hold: number, kind, path, file time and tail. The time is
    // read from the disk at the moment of the call, so the comparison must come before the file is
    // edited; afterwards the newer time would no longer match the logged one.
    QString logLine(int id, const QString& kind, const QString& file, const QString& tail)
    {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(QString::number(id), kind, file,
                 TZPFileLog::FormatDateTime(TZPFileLog::GetFileDateTime(file)), tail);
    }
    // Reads through the store's own dataset and so sees what is written but not yet committed,
    // whereas storedData shows committed rows. The dataset must stand on the document's row; the
    // cast relies on DATA being a blob field.
    QByteArray dataInTransaction()
    {
        return static_cast<data::BlobField*>(dm->TADaten->FieldByName(QStringLiteral("DATA")))->AsBytes();
    }
};

TEST_F(WordHandlerTest, AHandedOutDocumentIsLoggedAndItsEditComesBackWhenTheOwnerSaves)
{
    addDocument(701, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    createStore(false);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 701);

    // The handed-out name is the document's number, an underscore and its stored name, which keeps
    // equal names of different documents apart in one folder.
    const QString file = docs() + QStringLiteral("701_Befund.rtf");
    EXPECT_EQ(shell.opened, QStringList{file});
    EXPECT_EQ(linesOf(logFile()), QStringList{logLine(701, QStringLiteral("A1"), file, QStringLiteral("0"))});

    // The returned file time is kept because the write-back has to store exactly this time as the
    // document's date, not the time of saving.
    const QDateTime changed = edit(file, "in der Textverarbeitung bearbeitet");
    dm->Save();

    EXPECT_EQ(storedData(701), QByteArray("in der Textverarbeitung bearbeitet"));
    EXPECT_EQ(storedDatum(701), changed);
    // The write-back marks the finding as well as the document, so a change of content alone would
    // not be enough to pass.
    EXPECT_EQ(findingColumn(701, "SYNCSTATUS"), QVariant(3));
    EXPECT_EQ(findingColumn(701, "ARCHIVID"), QVariant(0));
    EXPECT_EQ(linesOf(logFile()).size(), 1) << "only the database task clears the log";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(WordHandlerTest, OpeningAgainKeepsAFileWithEditsNotYetWrittenBack)
{
    addDocument(702, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    createStore(false);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 702);
    const QString file = docs() + QStringLiteral("702_Befund.rtf");
    edit(file, "noch nicht gespeichert");

    // The row still holds "alt", so writing the file out afresh would lose the edit. The log entry
    // of the first opening is what holds the store back.
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 702);
    EXPECT_EQ(contentOf(file), QByteArray("noch nicht gespeichert"));

    // A file the log does not know is the store's to overwrite.
    QFile::remove(logFile());
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 702);
    EXPECT_EQ(contentOf(file), QByteArray("alt"));
}

TEST_F(WordHandlerTest, ALetterOpenedOutsideIsLoggedAsSerialLetter)
{
    createStore(false);
    const QString file = docs() + QStringLiteral("Serienbrief.csv");
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write("Name;Ort\r\n");
    f.close();
    // A letter opened by path brings no document number, so the one for the log line has to be set
    // beforehand; the 9 comes back as the line's first part.
    dm->WordHandler()->SetCurrentID(9);
    dm->WordHandler()->OpenLetter(file, true);
    EXPECT_EQ(shell.opened, QStringList{file});
    // The tail has a further part here: "0|100" where an ordinary document has just "0".
    EXPECT_EQ(linesOf(logFile()),
              QStringList{logLine(9, QStringLiteral("SB"), file, QStringLiteral("0|100"))});
    EXPECT_EQ(dm->WordHandler()->CurrentFile(), file);
}

TEST_F(WordHandlerTest, AnRtfOpensInTheWordProcessorAsItsDocAndComesBackFromIt)
{
    // Without this option the desktop's program would get the document even though a server is
    // set.
    SetOptionDirect(117, QStringLiteral("J"));
    addDocument(703, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "{\\rtf1 alt}", stored);
    createStore(true);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 703);

    const QString doc = docs() + QStringLiteral("703_Befund.doc");
    EXPECT_EQ(server->calls, QStringList{QStringLiteral("open 703_Befund.rtf as 703_Befund.doc")});
    EXPECT_TRUE(shell.opened.isEmpty());
    // Each entry joins path and document number with an equals sign, which is how a notice that
    // brings only a file name can be led back to row 703.
    EXPECT_EQ(dm->HandedOutFiles(), QStringList{doc + QStringLiteral("=703")});
    EXPECT_EQ(dm->WordHandler()->OpenDocuments(), QStringList{doc});
    EXPECT_EQ(dm->WordHandler()->CurrentFile(), doc);
    // The log names the .doc and not the .rtf, since the .doc is the file that will be edited and
    // has to be compared later.
    EXPECT_EQ(linesOf(logFile()), QStringList{logLine(703, QStringLiteral("A1"), doc, QStringLiteral("0"))});

    // The save notice writes the .doc into the document row.
    edit(doc, "als doc gespeichert");
    server->notifySaved(doc);
    // Checked inside the store's transaction; the committed row is looked at after Save further
    // down.
    EXPECT_EQ(dataInTransaction(), QByteArray("als doc gespeichert"));

    // The close notice takes it from the open list (saving it first, as it was opened to be).
    server->notifyClosed(doc);
    EXPECT_TRUE(dm->WordHandler()->OpenDocuments().isEmpty());
    EXPECT_TRUE(dm->HandedOutFiles().isEmpty());
    // notifyClosed notes nothing itself, so this last call can only be the handler's own request
    // to save.
    EXPECT_EQ(server->calls.last(), QStringLiteral("save 703_Befund.doc"));

    dm->Save();
    EXPECT_EQ(storedData(703), QByteArray("als doc gespeichert"));
    EXPECT_EQ(findingColumn(703, "SYNCSTATUS"), QVariant(3));
}

TEST_F(WordHandlerTest, CustomPropertiesAreReadOnlyWhenTheWordProcessorIsUsed)
{
    const QString file = docs() + QStringLiteral("Vorlage.docx");
    office::testing::WriteFile(file, office::testing::DocxWithProperties(
                                         {{QStringLiteral("Erforderliche Version"), QStringLiteral("3.2")}}));
    createStore(true);
    // Filled beforehand to show that the list is emptied even when no properties are read;
    // starting empty would prove nothing.
    QStringList values{QStringLiteral("alt")};
    dm->WordHandler()->ReadDocumentProperties(file, {QStringLiteral("Erforderliche Version")}, values);
    EXPECT_TRUE(values.isEmpty());

    // The same call on the same file now reads the property, so the switch to the word processor
    // is the sole difference between the two results.
    dm->ForceWordProcessor();
    dm->WordHandler()->ReadDocumentProperties(file, {QStringLiteral("Erforderliche Version")}, values);
    EXPECT_EQ(values, QStringList{QStringLiteral("3.2")});
    EXPECT_EQ(dm->WordHandler()->CurrentFile(), file);
}

TEST_F(WordHandlerTest, FreeingTheStoreSavesAndClosesTheActiveDocumentQuietly)
{
    addDocument(708, QStringLiteral("A1"), QStringLiteral("Brief.doc"), "alt", stored);
    createStore(true);
    QStringList journal;
    // The server is gone when the expectations run, so its calls are collected through the journal
    // instead of the server pointer.
    server->journal = &journal;
    dm->ForceWordProcessor();
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 708);
    dm.reset();
    // Saving has to come before closing, or the changes in the open document would be lost. The
    // list also shows that each happens once.
    EXPECT_EQ(journal, (QStringList{QStringLiteral("open 708_Brief.doc as 708_Brief.doc"),
                                    QStringLiteral("save 708_Brief.doc"), QStringLiteral("close")}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(WordHandlerTest, WithOption117OffTheDesktopsProgramOpensTheDocument)
{
    addDocument(704, QStringLiteral("A1"), QStringLiteral("Brief.doc"), "alt", stored);
    createStore(true);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 704);
    // A server is present and still not asked: the choice depends on the option, not on whether a
    // server exists.
    EXPECT_TRUE(server->calls.isEmpty());
    EXPECT_EQ(shell.opened, QStringList{docs() + QStringLiteral("704_Brief.doc")});
    EXPECT_FALSE(dm->WordHandler()->UseWordProcessor());

    // Forced, the store uses the word processor whatever the option says.
    dm->ForceWordProcessor();
    EXPECT_TRUE(dm->WordHandler()->UseWordProcessor());
    EXPECT_EQ(dm->WordHandler()->GetServerVersionText(), QStringLiteral("7,4"));
}

TEST_F(WordHandlerTest, WithoutAWordProcessorToStartTheDesktopsProgramOpensTheDocument)
{
    SetOptionDirect(117, QStringLiteral("J"));
    // Names a program that does not exist, so starting the real server fails. The store is made
    // without the fake for this reason, as that one would always report success.
    office::WordProcessor::SetProgram(path("kein-textprogramm"));
    addDocument(706, QStringLiteral("A1"), QStringLiteral("Brief.doc"), "alt", stored);
    createStore(false);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 706);
    // The path is set on the class and not on this store, so it is replaced before the test ends
    // to keep it from reaching later tests.
    office::WordProcessor::SetProgram(QString());

    const QString file = docs() + QStringLiteral("706_Brief.doc");
    EXPECT_EQ(shell.opened, QStringList{file});
    EXPECT_FALSE(dm->WordHandler()->ZPWordServer->IsConnected());
    // The failed start leaves no trace in the log: there is one entry, as if the desktop's program
    // had been chosen from the start.
    EXPECT_EQ(linesOf(logFile()), QStringList{logLine(706, QStringLiteral("A1"), file, QStringLiteral("0"))});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(WordHandlerTest, AChangedFileOfTheFindingsFolderIsWrittenIntoItsDocument)
{
    addDocument(707, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    createStore(false);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 707);
    const QString file = docs() + QStringLiteral("707_Befund.rtf");
    edit(file, "im Ordner geändert");
    // Called directly in place of the folder watcher, which makes the test independent of when the
    // system reports a change.
    dm->WordHandler()->ZPBefundDirChange(nullptr, file);
    EXPECT_EQ(dm->WordHandler()->CurrentFile(), file);
    EXPECT_EQ(dataInTransaction(), QByteArray("im Ordner geändert"));
}

TEST_F(WordHandlerTest, AWriteBackThatFailsOnSaveIsShownAsWarningAndKeepsTheLog)
{
    addDocument(705, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    createStore(false);
    dm->OpenDocument(docs(), QStringLiteral("A1"), nullptr, QVariant(), QVariant(), 0, 705);
    edit(docs() + QStringLiteral("705_Befund.rtf"), "neu");
    // Done after the document was opened, since opening needs the store's database as well. From
    // here on the row can no longer be reached and its entry must fail.
    registerArchive(0, files.filePath(QStringLiteral("entfernt.fdb")));
    // mkpath cannot make a folder where a file of that name stands, so the file goes first. The
    // folder then blocks the error log, which turns the failure of one entry into a failure of the
    // whole run.
    QFile::remove(errFile());
    QDir().mkpath(errFile());

    dm->WordHandler()->SaveAndWriteBack(*dm->Transaction());

    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Bearbeitete Dokumente konnten nicht zurückgeschrieben werden:\r\n"
                                         "Fehler beim Schreiben des Fehlerprotokolls")});
    // The entry survives the failed save, so the edit can still be written back by a later run.
    EXPECT_EQ(linesOf(logFile()).size(), 1);
}

TEST_F(WordHandlerTest, ALogThatCannotBeWrittenIsReportedWhenTheHandlerIsMade)
{
    // A plain file stands where the log's folder would be, so no log can be created beneath it.
    QFile blocker(path("prog/Temp"));
    blocker.open(QIODevice::WriteOnly);
    blocker.close();
    // Constructing the handler is enough to raise the message; no document needs to be opened.
    TDMWordHandler handler;
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                                     "Datei \"FileChanges.txt\" konnte nicht geschrieben werden!\r\n"
                                     "Eventuell besitzen sie keine Schreibrechte auf folgenden Pfad:\r\n") +
                                 logFile()});
}

TEST_F(WordHandlerTest, AFileArrivingInTheWatchedFolderIsOfferedToTheOpenObject)
{
    const QString watched = path("eingang");
    QDir().mkpath(watched);
    // Has to be set before the handler is made, because the monitor is already expected to be
    // running right after construction.
    SetOptionDirect(150, watched);
    TDMWordHandler handler;
    ASSERT_TRUE(handler.WatchDirMonitor->Active());

    QObject objektFenster;
    TZPMessageSource source(&objektFenster, bus.get());
    QStringList offered;
    QString answer;
    // Plays the open object's part. The message's value carries the file path in and the reply
    // out: an empty reply accepts the file, a text refuses it. answer is captured by reference, so
    // the test can change the reply between two clicks.
    source.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg != MSG_WATCHDIR_FILE) return;
        offered << m.Value.toString();
        m.Value = answer;
        m.Handled = true;
    });

    QFile scan(watched + QStringLiteral("/Scan 0815.pdf"));
    ASSERT_TRUE(scan.open(QIODevice::WriteOnly));
    scan.write("%PDF-1.4");
    scan.close();
    // The arrival is reported while the event loop runs, which qWaitFor keeps going. It returns as
    // soon as the window shows; the 20 seconds are just the upper limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return handler.NotifyWindow() && handler.NotifyWindow()->isVisible(); },
                                20000));
    TFONotifyWatchDir* window = handler.NotifyWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Benachrichtigung"));
    EXPECT_EQ(window->LblFilename->text(), QStringLiteral("Scan 0815.pdf"));
    // The picture is taken only when the variable names a folder; an ordinary run writes none.
    if (!qEnvironmentVariableIsEmpty("RUVEXA_SCREENSHOTS"))
        window->grab().save(qEnvironmentVariable("RUVEXA_SCREENSHOTS") +
                            QStringLiteral("/Benachrichtigung.png"));

    answer = QStringLiteral("Kein Objekt geöffnet");
    QTest::mouseClick(window->BtnSpeichern, Qt::LeftButton);
    EXPECT_EQ(offered, QStringList{watched + QStringLiteral("/Scan 0815.pdf")});
    // A refusal leaves the window open so the user can open an object and try again. The label
    // shows the window's own text, not the reply it got.
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->LblMessage->text(),
              QStringLiteral("Datei konnte nicht zum Objekt gespeichert werden !"));

    answer.clear();
    QTest::mouseClick(window->BtnSpeichern, Qt::LeftButton);
    // The second click offers the same file once more, and this time the accepted offer closes the
    // window.
    EXPECT_EQ(offered.size(), 2);
    EXPECT_FALSE(window->isVisible());
}

} // namespace

// The report modules make the store by class name to file serial letters: it finds a letter by name and
// day, posts it dated that day without committing (the report module commits it with its finding rows),
// writes an overwritten letter into the same document, and hands out its word-processor handler.
TEST_F(WordHandlerTest, TheReportModulesFileSerialLettersInTheStoreTheyMakeByName)
{
    // Creation by name finds nothing unless the classes have been registered first.
    RegisterDocumentModuleClasses();
    std::unique_ptr<TDMModuleVater> made(
        CreateModuleOfClass(QStringLiteral("TDMBlobdataWordRuvexa"), nullptr));
    // The caller knows the store only by this interface; the cast gives null if the created class
    // does not implement it, and the test stops there.
    auto* store = dynamic_cast<ISerienbriefBlobdata*>(made.get());
    ASSERT_NE(store, nullptr);
    auto* blob = static_cast<TDMBlobdataWordRuvexa*>(made.get());
    // Both sides are compared as the interface type, since the interface part of an object may lie
    // at another address than the object itself.
    EXPECT_EQ(store->GetWordServer(), static_cast<ISerienbriefWord*>(blob->WordHandler()));

    const QString brief = docs() + QStringLiteral("Rundschreiben.doc");
    const QString daten = docs() + QStringLiteral("Steuerdat.csv");
    for (const auto& [file, content] :
         {std::pair{brief, QByteArray("Brief")}, {daten, QByteArray("Name;Ort")}}) {
        // Declared inside the loop, so the file is closed and its content written out before the
        // next round and before the store reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    const QDate tag(2026, 3, 14);
    // Fixes the program's day, so posting and searching agree on 14 March 2026 whenever the test
    // runs.
    SetProgramClock([tag] { return QDateTime(tag, QTime(9, 30)); });
    struct ClockBack
    {
        // Runs on every way out of the test, including the early return of a failed ASSERT, so the
        // fixed clock cannot reach later tests.
        ~ClockBack() { SetProgramClock(nullptr); }
    } clockBack;
    EXPECT_TRUE(store->FindSerialLetter(QStringLiteral("Rundschreiben"), tag).isNull());
    store->StoreSerialLetter(811, QStringLiteral("Rundschreiben"), brief, daten, false);
    EXPECT_TRUE(storedData(811).isEmpty()) << "nothing is committed by the store";
    // Found before any commit, because the search runs in the same transaction that posted the
    // letter.
    EXPECT_EQ(store->FindSerialLetter(QStringLiteral("Rundschreiben"), tag), QVariant(811));
    EXPECT_TRUE(store->FindSerialLetter(QStringLiteral("Rundschreiben"), tag.addDays(1)).isNull());
    blob->Transaction()->CommitRetaining();
    EXPECT_EQ(storedData(811), QByteArray("Brief"));
    // The clock says 9:30, yet the date is stored at midnight, so a letter is identified by its
    // day alone.
    EXPECT_EQ(storedDatum(811), QDateTime(tag, QTime(0, 0)));
    EXPECT_EQ(committed(QStringLiteral("SELECT OBJEKT || ' ' || NAME FROM DATEN WHERE ID = 811")),
              QVariantList{QStringLiteral("SB Rundschreiben")});

    QFile f(brief);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Brief, zweite Fassung");
    f.close();
    // The last argument now asks for overwriting: number 811 is used again, and the count below
    // stays at one row.
    store->StoreSerialLetter(811, QStringLiteral("Rundschreiben"), brief, daten, true);
    blob->Transaction()->CommitRetaining();
    EXPECT_EQ(storedData(811), QByteArray("Brief, zweite Fassung"));
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM DATEN WHERE NAME = 'Rundschreiben'")),
              QVariantList{1});
}
