/*
 * Checks how printed report pages are stored, listed and fetched back for a database record.
 * StorePrintout writes a row to REPORTS_STORED, PrintoutLines groups printout keys by archive,
 * ChoosePrintout offers the rows named by such lines, and RestorePrintout brings the chosen pages
 * back to the engine. Printout id, record keys and choose runner are static state and have to be
 * set before the call that uses them. The runner answers for the user and is put back to nullptr
 * afterwards.
 */
#include "reports/engine/tests/CatalogueTestSupport.h"

#include "components/grids/ZPDBGrid.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/MemTable.h"
#include "platform/reportkit/PreparedReport.h"
#include "reports/engine/TDMSaveReport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

using namespace cataloguetest;

namespace {

// The dash and the ü lie outside ASCII, so comparing the restored pages with a second call of this
// function also covers the text encoding.
reportkit::PreparedReport samplePages()
{
    reportkit::PreparedReport pages;
    pages.name = s("Rechnung");
    reportkit::PreparedPage page;
    reportkit::PreparedObject memo;
    memo.name = s("Memo1");
    memo.text = s("Rechnung Nr. 4711 – Müller");
    memo.rect = QRectF(10, 10, 120, 8);
    page.objects.push_back(memo);
    pages.pages.push_back(page);
    return pages;
}

// Reads the row by plain SQL, past the catalogue's own loading code. Without a row for the id the
// result is empty and *typ keeps the caller's value, which is why callers start it at 0.
QByteArray storedBlob(int id, int* typ)
{
    fb::Database& db = catalogueDatabase().db();
    fb::Transaction tr(db);
    tr.start();
    fb::Statement st(db, tr);
    st.prepare(s("SELECT REPORTTYP, DATA FROM REPORTS_STORED WHERE ID = ?"));
    st.setParam(0, id);
    st.execute();
    QByteArray data;
    if (st.fetch()) {
        *typ = st.value(0).toInt();
        data = st.value(1).toByteArray();
    }
    st.close();
    tr.commit();
    return data;
}

} // namespace

TEST_F(CatalogueFixture, PrintedPagesAreStoredZippedAndRestoredForTheRecord)
{
    ASSERT_TRUE(catalogue->LoadReport(30, false));
    QBuffer xml;
    xml.open(QIODevice::WriteOnly);
    ASSERT_TRUE(samplePages().saveToStream(xml));
    engine4->PreparedReport = xml.data();
    TDMREPAuswahlRuvexa::GlobalPrintoutId() = 501;
    catalogue->StorePrintout(engine4);

    int typ = 0;
    const QByteArray blob = storedBlob(501, &typ);
    EXPECT_EQ(typ, 2);
    // the archive as an outside tool sees it
    const QString unzip = QStandardPaths::findExecutable(s("unzip"));
    // Where unzip is not installed only this block is skipped; the round trip below still checks
    // the stored data.
    if (!unzip.isEmpty()) {
        QTemporaryDir dir;
        QFile file(dir.filePath(s("stored.zip")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(blob);
        file.close();
        QProcess p;
        p.start(unzip, {s("-v"), file.fileName()});
        ASSERT_TRUE(p.waitForFinished());
        const QString listing = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_TRUE(listing.contains(s("Report.frp"))) << listing.toStdString();
        EXPECT_TRUE(listing.contains(s("Defl:X")))
            << "deflated at the highest level: " << listing.toStdString();
        EXPECT_TRUE(listing.contains(s("1 file"))) << listing.toStdString();
    }

    // Ties printout 501 to record 9001. RestorePrintout starts from the record keys in refIds, so
    // without this row it would find nothing for the record.
    exec(catalogueDatabase().db(), s("INSERT INTO REPORTS_PRINTED (REPORTID, REFID) VALUES (501, 9001)"));
    TestReportModule::refIds() = s("(9001)");
    TDMSaveReport::SetChooseRunner([](TMSPrintedReports& window) {
        EXPECT_EQ(window.windowTitle(), s("Gedruckte Reports"));
        return true;
    });
    catalogue->RestorePrintout(s("Rechnung"));
    TDMSaveReport::SetChooseRunner(nullptr);
    ASSERT_EQ(engine4->storedPrintoutsShown, 1);
    QBuffer back(&engine4->shownPrintout);
    back.open(QIODevice::ReadOnly);
    EXPECT_EQ(reportkit::PreparedReport::fromStream(back), samplePages());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(CatalogueFixture, NothingIsStoredWithoutAPrintoutId)
{
    ASSERT_TRUE(catalogue->LoadReport(30, false));
    engine4->PreparedReport = QByteArray("pages");
    TDMREPAuswahlRuvexa::GlobalPrintoutId() = 0;
    catalogue->StorePrintout(engine4);
    int typ = 0;
    EXPECT_TRUE(storedBlob(0, &typ).isEmpty());
}

// Each line has the form archive=(keys). Record 8001 has 103 without an archive and 101 and 102 in
// archive 5, which gives two lines; record 8002 adds 104 in archive 2, which sorts between them.
TEST_F(CatalogueFixture, PrintoutLinesGroupByArchiveInQueryOrder)
{
    fb::Database& db = catalogueDatabase().db();
    exec(db, s("INSERT INTO REPORTS_PRINTED (REPORTID, ARCHIVID, REFID) VALUES (101, 5, 8001)"));
    exec(db, s("INSERT INTO REPORTS_PRINTED (REPORTID, ARCHIVID, REFID) VALUES (102, 5, 8001)"));
    exec(db, s("INSERT INTO REPORTS_PRINTED (REPORTID, ARCHIVID, REFID) VALUES (103, NULL, 8001)"));
    exec(db, s("INSERT INTO REPORTS_PRINTED (REPORTID, ARCHIVID, REFID) VALUES (104, 2, 8002)"));
    // Firebird sorts Null first in ascending order
    EXPECT_EQ(catalogue->PrintoutLines(s("(8001)")), (QStringList{s("NULL=(103)"), s("5=(101,102)")}));
    EXPECT_EQ(catalogue->PrintoutLines(s("(8001, 8002)")),
              (QStringList{s("NULL=(103)"), s("2=(104)"), s("5=(101,102)")}));
    EXPECT_TRUE(catalogue->PrintoutLines(s("(7999)")).isEmpty());
    EXPECT_TRUE(catalogue->PrintoutLines(s("(1) OR 1=1")).isEmpty())
        << "only a list of keys takes the macro's place";
}

// ChoosePrintout returns the version stored with the chosen row, here 2, or 0 when there is
// nothing to choose. Only the NULL line yields rows, even in lower case: with both lines given,
// key 601 is offered once, not twice.
TEST_F(CatalogueFixture, PrintoutsOfAnotherArchiveGiveNoRowsYet)
{
    fb::Database& db = catalogueDatabase().db();
    exec(db, s("EXECUTE PROCEDURE BLOB_EDIT_REPORTS (?, NULL, 1, 2, ?)"), {601, QByteArray("pages")});
    TDMSaveReport* printouts = catalogue->Printouts;
    // Starts at -1 so that a runner that was not called differs from one called with an empty
    // list.
    int offered = -1;
    TDMSaveReport::SetChooseRunner([&](TMSPrintedReports&) {
        offered = printouts->TAReports->RecordCount();
        return true;
    });
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_EQ(printouts->ChoosePrintout({s("5=(601)")}, stream), 0);
    EXPECT_EQ(offered, -1) << "nothing to offer, no list";
    EXPECT_EQ(printouts->ChoosePrintout({s("null=(601)"), s("5=(601)")}, stream), 2);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(stream.data(), QByteArray("pages")) << "type 1 is copied unchanged";
    TDMSaveReport::SetChooseRunner(nullptr);
}

// Return value and stream are independent: a confirmed row with NULL data still returns its
// version 4 beside an empty stream, while 0 means the choice was cancelled.
TEST_F(CatalogueFixture, APrintoutWithoutDataGivesItsVersionAndAnEmptyStream)
{
    exec(catalogueDatabase().db(), s("EXECUTE PROCEDURE BLOB_EDIT_REPORTS (602, NULL, 2, 4, NULL)"));
    TDMSaveReport::SetChooseRunner([](TMSPrintedReports&) { return true; });
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_EQ(catalogue->Printouts->ChoosePrintout({s("NULL=(602)")}, stream), 4);
    EXPECT_TRUE(stream.data().isEmpty());
    TDMSaveReport::SetChooseRunner([](TMSPrintedReports&) { return false; });
    EXPECT_EQ(catalogue->Printouts->ChoosePrintout({s("NULL=(602)")}, stream), 0) << "cancelled";
    TDMSaveReport::SetChooseRunner(nullptr);
}

// Two refusals in order: no record key at all, then a key without printouts. In neither case does
// the engine get pages to show.
TEST_F(CatalogueFixture, RestoringWithoutARecordOrPrintoutSaysSo)
{
    TestReportModule::refIds().clear();
    catalogue->RestorePrintout(s("Rechnung"));
    TestReportModule::refIds() = s("(123456)");
    catalogue->RestorePrintout(s("Rechnung"));
    EXPECT_EQ(boxes, (QStringList{s("Bitte vor der Druckwiederherstellung auf den Datensatz positionieren!"),
                                  s("Kein abgespeicherter Ausdruck vorhanden!")}));
    EXPECT_EQ(engine4->storedPrintoutsShown, 0);
}

TEST_F(CatalogueFixture, PrintedReportsWindowShot)
{
    exec(catalogueDatabase().db(),
         s("EXECUTE PROCEDURE BLOB_EDIT_REPORTS (701, '14.12.2026 10:15', 1, 4, NULL)"));
    exec(catalogueDatabase().db(),
         s("EXECUTE PROCEDURE BLOB_EDIT_REPORTS (702, '15.12.2026 08:30', 1, 4, NULL)"));
    // Runs the pending events after show, so the window is laid out before it is grabbed.
    // Returning false cancels the choice, as only the picture matters here.
    TDMSaveReport::SetChooseRunner([](TMSPrintedReports& window) {
        window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(window.Grid()->model()->rowCount(), 2);
        const QString folder = ruvexa::BuildBinaryDir() + s("/screenshots");
        QDir().mkpath(folder);
        EXPECT_TRUE(window.grab().save(folder + s("/GedruckteReports.png")));
        return false;
    });
    QBuffer stream;
    catalogue->Printouts->ChoosePrintout({s("NULL=(701,702)")}, stream);
    TDMSaveReport::SetChooseRunner(nullptr);
}
