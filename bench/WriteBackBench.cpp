// The write-back of documents edited outside the program: a log "FileChanges.txt" of 1,000 handed-out
// findings of which 20 were edited, written back in one pass as the database task runs it (on its own
// transaction, the log cleared at the end). Printed: entries checked per second and the time of the
// pass (the aim: the whole pass under 2 s).
#include "bench/BenchSize.h"
#include "components/files/TZPFileLog.h"
#include "database/testing/SchemaTestDatabase.h"
#include "documents/modules/DatenWriteBlob.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The two counts are used together: their quotient is the step between edited documents, so the
// second may not exceed the first. 1000 / 20 gives a step of 50, the pair 50 / 5 a step of 10.
const int kEintraege = BenchSize(1000, 50);
const int kGeaendert = BenchSize(20, 5);
// The ids run on without a gap from here, 20000 to 20999 for 1,000 entries; table rows, log
// entries and file names all derive from them.
constexpr int kErsteID = 20000;

// Stores each document twice under one id, as a DATEN row with the content and a BEFUND row with
// SYNCSTATUS 0. Both statements are set up once and run again with new parameters.
void fuelle(fb::Database& db, const QDateTime& datum)
{
    fb::Transaction tr(db);
    tr.start();
    fb::FibQuery daten;
    daten.SetDatabase(&db);
    daten.SetTransaction(&tr);
    daten.SetSQL(
        QStringLiteral("INSERT INTO DATEN (ID, OBJEKT, DATUM, NAME, DATA) VALUES (:ID, 'B1', :DATUM, "
                       ":NAME, :DATA)"));
    fb::FibQuery befund;
    befund.SetDatabase(&db);
    befund.SetTransaction(&tr);
    befund.SetSQL(QStringLiteral("INSERT INTO BEFUND (ID, OBJEKT, NAME, LETZTEAENDERUNG, SYNCSTATUS) VALUES "
                                 "(:ID, 'B1', :NAME, :DATUM, 0)"));
    for (int i = 0; i < kEintraege; ++i) {
        const int id = kErsteID + i;
        const QString name = QStringLiteral("Befund %1.rtf").arg(id);
        daten.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        daten.ParamByName(QStringLiteral("DATUM")).SetAsDateTime(datum);
        daten.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        // These are the same 20,480 bytes that main writes to the handed-out file, so an unedited
        // file equals its stored content.
        daten.ParamByName(QStringLiteral("DATA")).SetValue(QByteArray(20 * 1024, 'a'));
        daten.ExecQuery();
        befund.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        befund.ParamByName(QStringLiteral("NAME")).SetAsString(name);
        befund.ParamByName(QStringLiteral("DATUM")).SetAsDateTime(datum);
        befund.ExecQuery();
    }
    // The pass runs in another transaction, so the rows must be committed before it starts.
    tr.commit();
}

// ReadWrite opens the file without truncating it, which keeps the content while the time is
// changed. The result is false if the open or the time change fails.
bool setzeZeit(const QString& datei, const QDateTime& zeit)
{
    QFile f(datei);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(zeit, QFileDevice::FileModificationTime);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Nobody sits at a bench run, so a message is printed and answered with OK instead of waiting
    // for a click.
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("Meldung: %s\n", qPrintable(text));
        return mrOk;
    });
    schema::testing::SchemaTestDatabase db(QStringLiteral("writebackbench.fdb"));
    // Three times in rising order: stored two days ago, handed out one day ago, edited one hour
    // after that.
    const QDateTime gespeichert = QDateTime::currentDateTime().addDays(-2);
    fuelle(db.db(), gespeichert);

    QTemporaryDir ordner;
    const QString temp = ordner.filePath(QStringLiteral("Temp")) + u'/';
    const QString dokumente = ordner.filePath(QStringLiteral("Befunde")) + u'/';
    QDir().mkpath(temp);
    QDir().mkpath(dokumente);
    TZPFileLog log;
    log.LogFile = temp + QStringLiteral("FileChanges.txt");
    const QDateTime ausgegeben = QDateTime::currentDateTime().addDays(-1);
    for (int i = 0; i < kEintraege; ++i) {
        const int id = kErsteID + i;
        const QString datei = dokumente + QStringLiteral("%1_Befund.rtf").arg(id);
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(QByteArray(20 * 1024, 'a'));
        f.close();
        // The time is set after the close, since writing would move it to now, and before the
        // entry is logged.
        setzeZeit(datei, ausgegeben);
        log.AddEntry(id, 0, datei, QStringLiteral("B1"));
    }
    // Every fiftieth finding was edited.
    const int schritt = kEintraege / kGeaendert;
    // The highest index is 19 * 50 = 950, id 20950, and so stays inside the logged range.
    for (int i = 0; i < kGeaendert; ++i) {
        const QString datei = dokumente + QStringLiteral("%1_Befund.rtf").arg(kErsteID + i * schritt);
        QFile f(datei);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        // The length stays the same; an edited file differs in content and time, not in size.
        f.write(QByteArray(20 * 1024, 'b'));
        f.close();
        setzeZeit(datei, ausgegeben.addSecs(3600));
    }

    fb::Transaction tr(db.db());
    tr.start();
    TDMWriteBlob writer(temp);
    QElapsedTimer uhr;
    uhr.start();
    QString fehler;
    const bool ok = writer.WriteBack(tr, true, &fehler);
    // The commit lies inside the measured time, the start of the transaction outside it.
    tr.commit();
    const double sekunden = double(uhr.nsecsElapsed()) / 1e9;
    if (!ok) {
        std::printf("Fehler: %s\n", qPrintable(fehler));
        return 1;
    }

    // The fill wrote 0, so a row with status 3 got it from the pass. An empty result becomes -1,
    // which can't equal the expected count.
    const QVariantList geschrieben =
        fb::testing::firstColumn(db.db(), QStringLiteral("SELECT COUNT(*) FROM BEFUND WHERE SYNCSTATUS = 3"));
    const int anzahl = geschrieben.isEmpty() ? -1 : geschrieben.first().toInt();
    std::printf("Write-back of %d logged documents, %d changed: %.3f s, %.0f entries checked/s, %d written "
                "(aim: the pass under 2 s)\n",
                kEintraege, kGeaendert, sekunden, kEintraege / sekunden, anzahl);
    // A missed time is printed but leaves the exit code alone; a log left behind or a wrong count
    // makes the run fail.
    if (sekunden >= 2) std::printf("MISSED: the pass took 2 s or longer\n");
    if (QFile::exists(log.LogFile)) {
        std::printf("Fehler: the log was not cleared\n");
        return 1;
    }
    // Fewer rows mean a lost edit, more mean that an unedited document was written.
    return anzahl == kGeaendert ? 0 : 1;
}
