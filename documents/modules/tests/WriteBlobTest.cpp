// The write-back of files edited outside the program, run as the database task runs it: on a
// transaction of its own, with the logs cleared when every entry is done.
#include "documents/modules/DatenWriteBlob.h"
#include "documents/modules/DocumentModuleClasses.h"
#include "documents/modules/tests/WordDocumentFixture.h"

#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/TSQLThread.h"

#include <QFileInfo>

#include <thread>

namespace {

// Writes the log entries itself instead of opening documents through a handler, so each test
// decides file, kind, extra value and log by hand and then runs the write-back alone.
class WriteBlobTest : public WordDocumentTest
{
public:
    const QDateTime stored = QDateTime(QDate(2024, 3, 1), QTime(0, 0));

    void SetUp() override
    {
        WordDocumentTest::SetUp();
        // No handler is made here that could create the log's folder, and handOut writes its entry
        // straight into it.
        QDir().mkpath(tempFolder());
    }
    void TearDown() override
    {
        // Cleared here and not in the test that inserts the flue, so the row also goes when that
        // test stops halfway. The statements need the connection and therefore run before the base
        // class's TearDown.
        execute("UPDATE RAUCHFANG SET PROJEKTGUID = NULL");
        execute("DELETE FROM RAUCHFANG WHERE ID = 8801");
        WordDocumentTest::TearDown();
    }

    // A file handed out, as the handler logs it.
    QString handOut(int id, const QString& kind, const QString& name, const QByteArray& content,
                    const QVariant& extra = QVariant(),
                    const QString& log = QStringLiteral("FileChanges.txt"))
    {
        const QString file = docs() + name;
        QFile f(file);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(content);
        f.close();
        // Ten minutes back, so a later edit has a clearly different time from the logged one. It
        // comes after closing, which could still touch the time, and before logging, since the
        // entry records the file's time.
        setTime(file, QDateTime::currentDateTime().addSecs(-600));
        TZPFileLog logger;
        logger.LogFile = tempFolder() + log;
        logger.AddEntry(id, 0, file, kind, extra);
        return file;
    }
    // One write-back on a transaction of the program's connection, committed.
    bool writeBack(bool clearLogs, QString* failure = nullptr)
    {
        fb::Transaction tr(connection->DB());
        tr.start();
        TDMWriteBlob writer;
        // The writer works on the transaction it is given. The commit below follows whatever the
        // result is, and only then can storedData see the change.
        const bool ok = writer.WriteBack(tr, clearLogs, failure);
        tr.commit();
        return ok;
    }
};

TEST_F(WriteBlobTest, AChangedDocumentGoesIntoItsRowAndMarksItsFindingChanged)
{
    addDocument(501, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    const QString file = handOut(501, QStringLiteral("A1"), QStringLiteral("501_Befund.rtf"), "alt");
    const QDateTime changed = edit(file, "neu bearbeitet");
    // One second earlier than now, to leave room for a database time with coarser fractions than
    // the program's clock.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    EXPECT_TRUE(writeBack(true));

    EXPECT_EQ(storedData(501), QByteArray("neu bearbeitet"));
    EXPECT_EQ(storedDatum(501), changed);
    // The finding takes the time of the file, while SYNCDATUM below takes the time of the run; the
    // two must not be mixed up.
    EXPECT_EQ(findingColumn(501, "LETZTEAENDERUNG").toDateTime(), changed);
    EXPECT_EQ(findingColumn(501, "ARCHIVID"), QVariant(0));
    EXPECT_EQ(findingColumn(501, "SYNCSTATUS"), QVariant(3));
    EXPECT_GE(findingColumn(501, "SYNCDATUM").toDateTime(), before);
    EXPECT_FALSE(QFileInfo::exists(logFile())) << "every entry done: the task clears the log";
}

TEST_F(WriteBlobTest, TheOwnersSaveKeepsTheLog)
{
    addDocument(502, QStringLiteral("SB"), QStringLiteral("Brief.doc"), "alt", stored, 100);
    const QString file = handOut(502, QStringLiteral("SB"), QStringLiteral("502_Brief.doc"), "alt", 100);
    edit(file, "neu");
    // The flag decides about the log even though the entry is written successfully; a following
    // run with clearing on would still find it.
    EXPECT_TRUE(writeBack(false));
    EXPECT_EQ(storedData(502), QByteArray("neu"));
    EXPECT_EQ(linesOf(logFile()).size(), 1);
}

// Entries that are not written, and whether they keep the log for a later run.
struct SkipCase
{
    const char* name;
    // A plain function pointer, so the cases cannot capture anything and get the fixture and the
    // file as arguments.
    void (*prepare)(WriteBlobTest& test, const QString& file);
    // False means the entry counts as done although nothing was written; true means that it has to
    // be tried again.
    bool keepsLog;
};

// The table separates two reasons for not writing: an entry with nothing to do is finished, while
// a file that is locked or missing may become available and so keeps the log.
const SkipCase kSkipCases[] = {
    {"unchanged", [](WriteBlobTest&, const QString&) {}, false},
    {"locked by the office program",
     [](WriteBlobTest&, const QString& file) {
         // The file is edited as well, so the lock is the one thing that holds the write-back off.
         WordDocumentTest::edit(file, "neu");
         // Follows the lock name LibreOffice uses beside an open file: 600_Befund.rtf gets
         // ".~lock.600_Befund.rtf#" in the same folder.
         QFile lock(QFileInfo(file).path() + QStringLiteral("/.~lock.") + QFileInfo(file).fileName() + u'#');
         lock.open(QIODevice::WriteOnly);
     },
     true},
    {"missing", [](WriteBlobTest&, const QString& file) { QFile::remove(file); }, true},
    {"finding changed later than the file",
     [](WriteBlobTest& test, const QString& file) {
         WordDocumentTest::edit(file, "neu");
         // A date later than the file's edit means the finding holds the newer state, so the older
         // file must not replace it.
         test.execute("UPDATE BEFUND SET LETZTEAENDERUNG = '01.01.2100 00:00:00' WHERE ID = 600");
     },
     false},
};

TEST_F(WriteBlobTest, EntriesThatAreNotWritten)
{
    for (const SkipCase& c : kSkipCases) {
        SCOPED_TRACE(c.name);
        // Every case uses number 600 again, so log and rows of the case before have to go first.
        QFile::remove(logFile());
        execute("DELETE FROM DATEN");
        execute("DELETE FROM BEFUND");
        addDocument(600, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
        const QString file = handOut(600, QStringLiteral("A1"), QStringLiteral("600_Befund.rtf"), "alt");
        c.prepare(*this, file);
        // Read after prepare, because the last case changes this date itself; the run must leave
        // it as prepare left it.
        const QVariant findingPrepared = findingColumn(600, "LETZTEAENDERUNG");

        // Skipping is no failure: the result is true even in the cases that keep the log.
        EXPECT_TRUE(writeBack(true));

        EXPECT_EQ(storedData(600), QByteArray("alt"));
        EXPECT_EQ(findingColumn(600, "SYNCSTATUS"), QVariant(0));
        EXPECT_EQ(findingColumn(600, "LETZTEAENDERUNG"), findingPrepared);
        EXPECT_EQ(QFileInfo::exists(logFile()), c.keepsLog);
        // An error file may exist as long as it has no lines.
        EXPECT_FALSE(QFileInfo::exists(errFile()) && !linesOf(errFile()).isEmpty());
        // The next case hands out a file of the same name, which a leftover lock would make look
        // open.
        QFile::remove(QFileInfo(file).path() + QStringLiteral("/.~lock.") + QFileInfo(file).fileName() +
                      u'#');
    }
}

TEST_F(WriteBlobTest, ADocumentLoggedTwiceIsWrittenOncePerRun)
{
    addDocument(503, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    const QString first = handOut(503, QStringLiteral("A1"), QStringLiteral("503_Befund.rtf"), "alt");
    const QString second = handOut(503, QStringLiteral("A1"), QStringLiteral("503_Befund.doc"), "alt");
    edit(first, "aus der ersten Datei");
    // Both files are changed, so each of them alone would be due for writing.
    edit(second, "aus der zweiten Datei", 240);

    EXPECT_TRUE(writeBack(true));

    // The first entry in the log wins. The second counts as done for this run, or the log would
    // not be cleared below.
    EXPECT_EQ(storedData(503), QByteArray("aus der ersten Datei"));
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

TEST_F(WriteBlobTest, ADigitalPenPageIsNeverWrittenBack)
{
    // The page's number is that of an unrelated finding.
    addDocument(504, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "Befund", stored);
    // Kind and number match an existing row, so writing by these two alone would put the page into
    // the finding. The extra value 5 in the entry sets it apart.
    const QString file = handOut(504, QStringLiteral("A1"), QStringLiteral("504.pdf"), "Seite", 5);
    edit(file, "Seite mit Anmerkung");
    EXPECT_TRUE(writeBack(true));
    EXPECT_EQ(storedData(504), QByteArray("Befund"));
    EXPECT_EQ(findingColumn(504, "SYNCSTATUS"), QVariant(0));
}

TEST_F(WriteBlobTest, AnUnreadableDocumentRowKeepsTheLogAndItsFindingUnchanged)
{
    addDocument(505, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    const QString file = handOut(505, QStringLiteral("A1"), QStringLiteral("505_Befund.rtf"), "alt");
    edit(file, "neu");
    // The findings database of the current store is gone.
    registerArchive(0, files.filePath(QStringLiteral("entfernt.fdb")));

    // One entry failed, but its error line could be written, so the run as a whole still succeeds
    // and simply keeps the log.
    EXPECT_TRUE(writeBack(true));

    EXPECT_EQ(linesOf(logFile()).size(), 1);
    const QStringList errors = linesOf(errFile());
    // Stops here when the list is empty, since first() on an empty list is not allowed.
    ASSERT_EQ(errors.size(), 1);
    // The line starts like the log entry, with number, kind and file, so the failed document can
    // be identified from it.
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("505|A1|") + file + u'|'))
        << errors.first().toStdString();
    EXPECT_TRUE(
        errors.first().contains(QStringLiteral("||Archivdatenbank nicht gefunden! (Fehlercode: 335544921)")))
        << errors.first().toStdString();
    EXPECT_EQ(findingColumn(505, "SYNCSTATUS"), QVariant(0)) << "the entry is written whole or not at all";
    EXPECT_EQ(findingColumn(505, "LETZTEAENDERUNG").toDateTime(), QDateTime(QDate(2020, 1, 1), QTime(8, 0)));

    // Once the store is back, the next run writes the edit.
    execute("UPDATE ARCHIVDB SET SERVER = NULL, PFAD = NULL WHERE ID = 0");
    // Nothing is logged anew: the entry kept by the failed run is enough to bring the edit in.
    EXPECT_TRUE(writeBack(true));
    EXPECT_EQ(storedData(505), QByteArray("neu"));
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

TEST_F(WriteBlobTest, AFailureOfTheWholeRunKeepsTheLogAndIsReported)
{
    addDocument(506, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    const QString file = handOut(506, QStringLiteral("A1"), QStringLiteral("506_Befund.rtf"), "alt");
    edit(file, "neu");
    registerArchive(0, files.filePath(QStringLiteral("entfernt.fdb")));
    // The entry fails and its error line cannot be written either.
    QDir().mkpath(errFile());

    QString failure;
    // Unlike a failed entry with a written error line, this gives false, because the failure could
    // not be recorded anywhere but in the returned text.
    EXPECT_FALSE(writeBack(true, &failure));
    EXPECT_EQ(failure, QStringLiteral("Fehler beim Schreiben des Fehlerprotokolls"));
    EXPECT_EQ(linesOf(logFile()).size(), 1);
}

TEST_F(WriteBlobTest, AChangedProjectFileGivesItsIdentifierToTheFlueAndIsDeleted)
{
    execute("INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (8801, 'A1', 'F1')");
    // Projects go into a log of their own, and the number is that of the flue, not of a document.
    const QString project = handOut(8801, QStringLiteral("A1"), QStringLiteral("projekt.etu"), "<Projekt/>",
                                    QStringLiteral("ETU"), QStringLiteral("ETUProjects.txt"));
    edit(project, "<Projekt>\r\n<ProjectID>{4B1D-77}</ProjectID>\r\n</Projekt>\r\n");

    EXPECT_TRUE(writeBack(true));

    // The identifier is stored without its braces: {4B1D-77} in the file becomes 4B1D-77 in the
    // row.
    EXPECT_EQ(committed(QStringLiteral("SELECT PROJEKTGUID FROM RAUCHFANG WHERE ID = 8801")),
              QVariantList{QStringLiteral("4B1D-77")});
    EXPECT_FALSE(QFileInfo::exists(project));
    EXPECT_FALSE(QFileInfo::exists(tempFolder() + QStringLiteral("ETUProjects.txt")));
}

TEST_F(WriteBlobTest, TheProgramRegistersItAsTheDatabaseTasksWriteBackWhichRunsInATaskThread)
{
    RegisterDocumentModuleClasses();
    addDocument(507, QStringLiteral("A1"), QStringLiteral("Befund.rtf"), "alt", stored);
    edit(handOut(507, QStringLiteral("A1"), QStringLiteral("507_Befund.rtf"), "alt"), "neu");

    // As the database task does it: made in its thread, on the task's own connection and transaction.
    bool made = false;
    // The lambda holds references to locals of the test, so the thread has to be joined before
    // they are read or go out of scope. Results are only noted inside and checked afterwards.
    std::thread task([&] {
        fb::Database db(temp->params());
        db.attach();
        {
            // Writer and transaction live in this inner block so that both are gone before the
            // database is detached.
            std::unique_ptr<IWriteBlob> writer = CreateWriteBlob();
            made = dynamic_cast<TDMWriteBlob*>(writer.get()) != nullptr;
            fb::Transaction tr(db);
            tr.start();
            if (writer) writer->WriteBackAll(db, tr, true);
            tr.commit();
        }
        db.detach();
    });
    task.join();
    // The registration is global to the process; both factories are taken back so later tests
    // start without them.
    SetWriteBlobFactory(nullptr);
    TSQLLoadThread::SetModuleFactory(nullptr);

    EXPECT_TRUE(made);
    EXPECT_EQ(storedData(507), QByteArray("neu"));
    EXPECT_FALSE(QFileInfo::exists(logFile()));
    EXPECT_TRUE(boxes.isEmpty());
}

} // namespace
