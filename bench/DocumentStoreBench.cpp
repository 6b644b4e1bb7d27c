// The document store: 500 documents of 200 KB read one by one through the store module (ReadDocument,
// the content taken from the set), once from the main database's own tables and once from a findings
// database registered as the current store, which the procedures reach over an external data source;
// then the same 500 loaded by the background loader from the findings database while a 10 ms timer
// ticks in the main thread. Printed: documents per second of each read and the longest gap between two
// ticks (the aims: the findings database at least half as fast as the main one, gaps under 50 ms).
#include "bench/BenchSize.h"
#include "database/SchemaBuilder.h"
#include "database/testing/SchemaTestDatabase.h"
#include "documents/modules/DatenBasisBlobdata.h"
#include "documents/modules/DatenBlobLoader.h"
#include "documents/modules/DatenDBTaskLoadBlob.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FibQuery.h"
#include "platform/firebird/SqlVar.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const int kDokumente = BenchSize(500, 20);
constexpr int kGroesse = 200 * 1024;
constexpr int kErsteID = 10000;

// Each document starts with its ID, so that a mixed-up read shows.
QByteArray inhalt(const QByteArray& zufall, int id)
{
    QByteArray bytes = zufall;
    const QByteArray kopf = QByteArray::number(id);
    bytes.replace(0, kopf.size(), kopf);
    return bytes;
}

void fuelle(fb::Database& db, const QByteArray& zufall)
{
    fb::Transaction tr(db);
    fb::FibQuery insert;
    insert.SetDatabase(&db);
    insert.SetTransaction(&tr);
    insert.SetAutoStartTransaction(true);
    insert.SetSQL(QStringLiteral("INSERT INTO DATEN (ID, OBJEKT, DATUM, BLOBTYP, NAME, EXTENSION, DATA) "
                                 "VALUES (:ID, 'B1', CURRENT_TIMESTAMP, 100, :NAME, '.pdf', :DATA)"));
    for (int i = 0; i < kDokumente; ++i) {
        const int id = kErsteID + i;
        insert.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        insert.ParamByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("Befund %1").arg(id));
        insert.ParamByName(QStringLiteral("DATA")).SetValue(inhalt(zufall, id));
        insert.ExecQuery();
    }
    tr.commit();
}

// Reads every document through the store module; false on a missing or wrong content.
bool liesAlle(const QByteArray& zufall, double& sekunden)
{
    std::unique_ptr<TDMBasisBlobdata> dm(CreateDataModule<TDMBasisBlobdata>(nullptr));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kDokumente; ++i) {
        const int id = kErsteID + i;
        data::DataSet* set = nullptr;
        if (!dm->ReadDocument(QString(), QStringLiteral("B1"), set, QVariant(), QVariant(), 0, id) || !set) {
            std::printf("Dokument %d nicht gelesen\n", id);
            return false;
        }
        const QByteArray daten =
            static_cast<data::BlobField*>(set->FieldByName(QStringLiteral("DATA")))->AsBytes();
        if (daten != inhalt(zufall, id)) {
            std::printf("Dokument %d: Inhalt falsch (%lld Bytes)\n", id, qlonglong(daten.size()));
            return false;
        }
    }
    sekunden = double(timer.nsecsElapsed()) / 1e9;
    return true;
}

void setzeAktuellenSpeicher(fb::Database& db, const QString& pfad)
{
    fb::testing::execute(
        db, pfad.isEmpty() ? QStringLiteral("UPDATE ARCHIVDB SET SERVER = NULL, PFAD = NULL WHERE ID = 0")
                           : QStringLiteral("UPDATE OR INSERT INTO ARCHIVDB (ID, PFAD, ISDB) VALUES "
                                            "(0, '%1', 'J') MATCHING (ID)")
                                 .arg(pfad));
}

// Loads every document through the background loader while a 10 ms timer ticks in this thread; prints
// the rate and the longest gap between two ticks. False when a document did not arrive whole.
bool ladeImHintergrund(const QByteArray& zufall, const char* woher, bool mitZiel)
{
    TZPMemTab liste;
    liste.FieldDefs().Add(QStringLiteral("ID"), data::FieldType::Integer);
    liste.FieldDefs().Add(QStringLiteral("ARCHIVID"), data::FieldType::Integer);
    liste.Open();
    TDMBlobLoader loader;
    for (int i = 0; i < kDokumente; ++i) {
        liste.AppendRecord({kErsteID + i, 0});
        loader.AddRecord(liste);
    }
    bool geladen = false;
    loader.OnLoaded = [&](QObject*) { geladen = true; };

    QElapsedTimer uhr;
    qint64 letzterTick = 0;
    qint64 groessteLuecke = 0;
    int ticks = 0;
    QTimer takt;
    takt.setTimerType(Qt::PreciseTimer);
    takt.setInterval(10);
    QObject::connect(&takt, &QTimer::timeout, [&] {
        const qint64 jetzt = uhr.nsecsElapsed();
        groessteLuecke = std::max(groessteLuecke, jetzt - letzterTick);
        letzterTick = jetzt;
        ++ticks;
    });
    uhr.start();
    takt.start();
    loader.Start(1);
    while (!geladen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    takt.stop();
    const double sekunden = double(uhr.nsecsElapsed()) / 1e9;

    int richtig = 0;
    for (int i = 0; i < loader.Records().Size(); ++i) {
        const TBlobRecord* r = loader.Records().GetObject(i);
        if (r->Data == inhalt(zufall, r->ID)) ++richtig;
    }
    const double lueckeMs = double(groessteLuecke) / 1e6;
    std::printf("Background load, %s: %.0f documents/s, %d of %d byte for byte; %d ticks, longest gap "
                "%.1f ms%s\n",
                woher, kDokumente / sekunden, richtig, kDokumente, ticks, lueckeMs,
                mitZiel ? " (aim: under 50 ms)" : "");
    if (mitZiel && lueckeMs >= 50) std::printf("MISSED: the timer stalled\n");
    return richtig == kDokumente;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SetMessageDlgFunction([](const QString& text, TMsgDlgType, int) {
        std::printf("Meldung: %s\n", qPrintable(text));
        return mrOk;
    });
    schema::testing::SchemaTestDatabase haupt(QStringLiteral("dokumentbench.fdb"));
    const QString befundPfad = haupt.folder() + QStringLiteral("/befunde.fdb");
    {
        fb::ConnectionParams p = haupt.params();
        p.database = befundPfad;
        schema::createDatabaseFromSchema(p, schema::testing::SchemaTestDatabase::schemaDir() +
                                                QStringLiteral("/blobdata"));
    }

    QByteArray zufall(kGroesse, Qt::Uninitialized);
    QRandomGenerator gen(158);
    for (char& b : zufall)
        b = char(gen.bounded(256));
    std::printf("Filling %d documents of %d KB into each database ...\n", kDokumente, kGroesse / 1024);
    fuelle(haupt.db(), zufall);
    {
        fb::ConnectionParams p = haupt.params();
        p.database = befundPfad;
        fb::Database befund(p);
        befund.attach();
        fuelle(befund, zufall);
        befund.detach();
    }

    auto connection = std::make_unique<TDMDBConnect>();
    connection->DB().setParams(haupt.params());
    connection->DB().attach();

    // One pass each before the timing, so that both databases' pages are in the cache.
    double sekundenHaupt = 0;
    double sekundenBefund = 0;
    setzeAktuellenSpeicher(haupt.db(), QString());
    if (!liesAlle(zufall, sekundenHaupt)) return 1;
    setzeAktuellenSpeicher(haupt.db(), befundPfad);
    if (!liesAlle(zufall, sekundenBefund)) return 1;

    setzeAktuellenSpeicher(haupt.db(), QString());
    if (!liesAlle(zufall, sekundenHaupt)) return 1;
    setzeAktuellenSpeicher(haupt.db(), befundPfad);
    if (!liesAlle(zufall, sekundenBefund)) return 1;
    const double proSekundeHaupt = kDokumente / sekundenHaupt;
    const double proSekundeBefund = kDokumente / sekundenBefund;
    std::printf("ReadDocument, main database:     %.0f documents/s (%.1f MB/s)\n", proSekundeHaupt,
                proSekundeHaupt * kGroesse / 1e6);
    std::printf("ReadDocument, findings database: %.0f documents/s (%.1f MB/s), %.2f of the main "
                "database's (aim: at least 0.50)\n",
                proSekundeBefund, proSekundeBefund * kGroesse / 1e6, proSekundeBefund / proSekundeHaupt);
    if (proSekundeBefund * 2 < proSekundeHaupt) std::printf("MISSED: findings database slower than half\n");

    // The background load from each store; the findings database's is the one the aims speak of. The
    // task commits after each record, which ends the procedures' external connection each time; the
    // last load shows that part of the cost without the open and close of the findings database itself
    // (another attachment, as the program's findings connection once opened, keeps it open).
    TSQLLoadThread::SetModuleFactory([] { return std::make_unique<TDMDBTaskLoadBlob>(); });
    setzeAktuellenSpeicher(haupt.db(), QString());
    bool vollstaendig = ladeImHintergrund(zufall, "main database", false);
    setzeAktuellenSpeicher(haupt.db(), befundPfad);
    vollstaendig = ladeImHintergrund(zufall, "findings database", true) && vollstaendig;
    fb::ConnectionParams offen = haupt.params();
    offen.database = befundPfad;
    fb::Database befundOffen(offen);
    befundOffen.attach();
    vollstaendig =
        ladeImHintergrund(zufall, "findings database kept open by another attachment", true) && vollstaendig;
    befundOffen.detach();
    connection->DB().detach();
    return vollstaendig ? 0 : 1;
}
