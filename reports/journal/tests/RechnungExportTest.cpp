// The yearly invoice export on the bookkeeping of JournalTestSupport.h and two more invoices: 8003 of 2023
// (1234,50 with one service line) and 8004 of 2021; by year and by date.
#include "components/files/ZPAsciiWriter.h"
#include "foundation/data/ZPDataSet.h"
#include "reports/journal/DatenFRRechnungExport.h"
#include "reports/journal/tests/JournalTestSupport.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/wizards/ReportSelection.h"

#include <QTemporaryDir>
#include <memory>

namespace {

// Runs the export module without its dialogs: the file question is answered from datei, and title,
// filter and progress are recorded for the tests. The invoices are set up once for the suite,
// whereas module and folder are new for each test, so no file of one test is seen by another.
class RechnungExport : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The order matters: the journal rows bring customer K1 and firm 1, the next call adds
        // invoice 8003 for them, and the booking below refers to 8003.
        journaltest::BucheJournal(*temp);
        journaltest::Rechnung2023(*temp);
        for (const char* sql : {
                 "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, NETTOBETRAG, "
                 "UST, "
                 "RECHNUNGSBETRAG, STATUS) VALUES (8004, 2021, 1, 10004, '2021-10004', 'K1', '20.12.2021', "
                 "'03.01.2022', 10, 2, 12, '9')",
                 "EXECUTE PROCEDURE MACHE_BUCHUNG('AR', 159, 150, '20.12.2023', 1, 1028.75, 205.75, "
                 "'2023-10003', "
                 "'Rechnung 10003', NULL, 'K1', NULL, 8003, 'S')",
             })
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        SetOptionDirect(1, 2024);
        ClearReportSelection();
        RegisterReportModules();
        module.reset(CreateDataModule<TDMFRRechnungExport>(nullptr));
        // Returns datei as it is at the time of the call, so a test can change the answer after
        // SetUp; an empty one stands for a cancelled dialog.
        module->SaveDialog = [this](const QString& Title, const QString& Filter, int, const QString&) {
            titel = Title;
            filter = Filter;
            return datei;
        };
        module->OnProgress = [this](const QString& Text, int Prozent) {
            // Text and percentage become one entry, for example "Fertig 100", which the tests
            // compare as a whole.
            fortschritt << Text + u' ' + QString::number(Prozent);
        };
        // The export uses this only as a base name: Export.csv leads to Export_Rechnung.csv,
        // Export_RechPos.csv and Export_Buchung.csv in the same folder.
        datei = dir.filePath(s("Export.csv"));
    }
    void TearDown() override
    {
        // The module goes first, while the report modules are still registered and the base class
        // has not yet torn down.
        module.reset();
        UnregisterReportModules();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }
    QStringList zeilen(const char* name) const
    {
        // A missing file reads as empty and gives an empty list, so a size check fails instead of
        // the read. The header counts as a line.
        return QString::fromLatin1(journaltest::DateiInhalt(dir.filePath(s(name))))
            .split(s("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString datei;
    QString titel;
    QString filter;
    QStringList fortschritt;
    std::unique_ptr<TDMFRRechnungExport> module;
};

} // namespace

TEST_F(RechnungExport, ByYearTheBookingsFollowTheirInvoices)
{
    module->ExportRechnungen(QString(), false, 2024, 2023);
    EXPECT_EQ(titel, s("ACL-Exportdatei"));
    EXPECT_EQ(filter, s("CSV-Datei|*.csv"));
    // Compares the whole list, so a second message box would fail the test too.
    EXPECT_EQ(boxes, QStringList{s("Dateien wurden erstellt!")});
    const QStringList rechnungen = zeilen("Export_Rechnung.csv");
    // the header, then 8003 (2023), 8001 and 8002 (2024); 2021 is outside
    ASSERT_EQ(rechnungen.size(), 4) << rechnungen.join(u'\n').toStdString();
    EXPECT_TRUE(rechnungen.at(1).contains(s("1234,50"))) << rechnungen.at(1).toStdString();
    EXPECT_FALSE(rechnungen.join(u'\n').contains(s("2021-10004")));
    EXPECT_FALSE(rechnungen.first().contains(s("\"RENR\""))) << "hidden columns stay out";
    // the one service line of 8003; the invoices without lines add nothing
    EXPECT_EQ(zeilen("Export_RechPos.csv").size(), 2);
    // the bookings with an invoice of 2023 or 2024; without invoice (bank, opening balance) they drop out
    const QStringList buchungen = zeilen("Export_Buchung.csv");
    // The header and four bookings: B1 and B2 for invoice 8001, B5 for 8002, and the booking of
    // 20.12.2023 for 8003.
    EXPECT_EQ(buchungen.size(), 1 + 4) << buchungen.join(u'\n').toStdString();
    EXPECT_TRUE(buchungen.first().startsWith(s("\"DATUM\";\"FIRMA\";\"BUCHUNGSART\";\"BELEGNR\";\"TEXT\";")));
    EXPECT_TRUE(fortschritt.contains(s("Rechnungen für Jahr 2023 33")))
        << fortschritt.join(u'\n').toStdString();
    EXPECT_TRUE(fortschritt.contains(s("Buchungen für Jahr 2024 100")));
    // The last two entries in their order: writing the files comes after the data of the years has
    // been collected, and "Fertig" closes the run.
    EXPECT_EQ(fortschritt.mid(fortschritt.size() - 2),
              (QStringList{s("Dateien schreiben 100"), s("Fertig 100")}));
}

TEST_F(RechnungExport, ByDateAlsoTheBookingsWithoutInvoice)
{
    module->ExportRechnungen(s("1"), true, 2024, 2023);
    EXPECT_EQ(zeilen("Export_Rechnung.csv").size(), 4);
    // firm 1 in 2023 and 2024: every booking of the firm without its VAT lines
    EXPECT_EQ(zeilen("Export_Buchung.csv").size(), 1 + 10);

    // a cancelled dialog writes nothing
    datei.clear();
    // The first export of this test left this file behind; without removing it, the check below
    // would find the old one.
    QFile::remove(dir.filePath(s("Export_Rechnung.csv")));
    module->ExportRechnungen(QString(), false, 2024, 2023);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("Export_Rechnung.csv"))));
}
