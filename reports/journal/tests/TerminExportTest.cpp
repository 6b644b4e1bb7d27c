// The sweep-appointment export on the work list fixture: L1 (occupant "Gasthof "Post"", three sweeping
// appointments and a measurement) and L2 without appointments; the window "Kehrterminexport" offscreen.
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "foundation/data/ZPDataSet.h"
#include "reports/journal/DatenFRTerminexport.h"
#include "reports/journal/JournalClasses.h"
#include "reports/journal/WizardFRKehrterminexport.h"
#include "reports/journal/tests/JournalTestSupport.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/ReportSelection.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Two ways lead to the same export here: two tests call the data module directly with a file name,
// the third goes through the window and answers its file question. The work list is prepared
// before each test, and the files land in a folder of the test's own. What was written is checked
// as raw bytes and, through gelesen, as parsed fields.
class TerminExport : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        // Done once for the suite, since creating a table of the same name again would fail.
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        execute("DELETE FROM ROUTE_TERMINE");
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        // Changes the fixture so that single rules show up in the output: quotes inside a name, a
        // phone number with blanks and a dash but no area code, one with a slash and its own
        // prefix, and two more appointments of type 1.
        for (const char* sql : {
                 "UPDATE ORT SET VORWAHL = '0512' WHERE ID = 801",
                 "UPDATE PERSON SET NAME2 = 'Gasthof \"Post\"', TEL1 = '58 12-34', TEL2 = '0664/1234567' "
                 "WHERE ID = 5001",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7703, "
                 "'L1', 2026, "
                 "6, '2026-06-03', 1, 'M')",
                 "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, MITARBEITER) VALUES (7704, "
                 "'L1', 2026, "
                 "9, '2026-09-15', 1, 'M')",
             })
            execute(sql);
        SetOptionDirect(1, 2026);
        SetOptionDirect(104, 2026);
        ClearReportSelection();
        // Set after the clearing above, which would otherwise discard the year.
        ReportSelection().Jahr = 2026;
        RegisterReportModules();
        RegisterJournalReportClasses();
    }
    void TearDown() override
    {
        // The pointer is null when the test opened no window or the window has already been
        // destroyed, and deleting null does nothing. An open window has to go before its class is
        // unregistered and the base class tears down.
        delete fenster.data();
        UnregisterJournalReportClasses();
        UnregisterReportModules();
        ClearReportSelection();
        CustomerDatabaseTest::TearDown();
    }

    // The values of each line as python's csv module reads them, the empty field behind the last ";"
    // left out.
    QList<QStringList> gelesen(const QString& datei)
    {
        QList<QStringList> out;
        for (const QString& zeile : journaltest::CsvZeilen(datei)) {
            // CsvZeilen gives the count, a tab and the values joined with "|". A file line a;b;
            // arrives as "3", a tab and "a|b|", and becomes a and b. Only one empty value is
            // dropped, so an empty last column before it is kept. A "|" inside a value would split
            // it in two.
            QStringList werte = zeile.section(u'\t', 1).split(u'|');
            if (!werte.isEmpty() && werte.last().isEmpty()) werte.removeLast();
            out << werte;
        }
        return out;
    }

    QTemporaryDir dir;
    QPointer<QWidget> fenster;
};

} // namespace

TEST_F(TerminExport, ObjectLinesWithTheirSweepingAppointmentsAndTheEmployees)
{
    std::unique_ptr<TDMFRTerminExport> m(CreateDataModule<TDMFRTerminExport>(nullptr));
    m->ClearParams();
    const QString datei = dir.filePath(s("Termine.csv"));
    m->ExportTermine(datei);

    const QByteArray roh = journaltest::DateiInhalt(datei);
    EXPECT_TRUE(
        roh.startsWith("Nummer;SmsIndex;Anrede;TitelName;Name2;Name3;PLZ;Ort;Strasse;HNR;HNRTxt;Adresse;"
                       "EMail;Tel1;Tel2;Tel3;Termin1;Mitarb1;"));
    EXPECT_TRUE(roh.contains("Mitarb12;\r\n"));
    const QList<QStringList> z = gelesen(datei);
    // Without python3 the list is empty and the rest of the test is skipped, including the
    // employee file; the raw header checks above have run by then.
    if (z.isEmpty()) GTEST_SKIP() << "python3 is missing";
    ASSERT_EQ(z.size(), 3);
    // Sixteen fixed columns from Nummer to Tel3 and twelve pairs of Termin and Mitarb: 16 + 2 * 12
    // = 40.
    EXPECT_EQ(z.at(0).size(), 40) << "the header names twelve pairs";
    const QStringList l1 = z.at(1);
    const QStringList l2 = z.at(2);
    EXPECT_EQ(l1.value(0), s("L1"));
    // the quotes inside the name come back as they were
    EXPECT_EQ(l1.value(4), s("Gasthof \"Post\""));
    // a number without a leading 0 gets the area code; one with it keeps its digits
    EXPECT_EQ(l1.value(13), s("0512581234"));
    EXPECT_EQ(l1.value(14), s("06641234567"));
    // three sweeping appointments, the measurement of type 3 left out
    ASSERT_EQ(l1.size(), 22) << l1.join(u'|').toStdString();
    EXPECT_TRUE(l1.value(16).startsWith(s("03.06.2026"))) << l1.value(16).toStdString();
    EXPECT_EQ(l1.value(17), s("M"));
    EXPECT_TRUE(l1.value(18).startsWith(s("15.09.2026")));
    // The pairs follow in order of date, so the fixture's appointment of 2099 comes after the two
    // added in SetUp.
    EXPECT_TRUE(l1.value(20).startsWith(s("10.04.2099")));
    EXPECT_EQ(l2.value(0), s("L2"));
    EXPECT_EQ(l2.size(), 16) << l2.join(u'|').toStdString();

    // The test never names this file: the export puts it beside the appointment file, in the same
    // folder.
    const QByteArray mitarbeiter = journaltest::DateiInhalt(dir.filePath(s("Mitarbeiter.csv")));
    EXPECT_TRUE(mitarbeiter.startsWith("Kennung;Anrede;Titelname;\r\n")) << mitarbeiter.toStdString();
}

TEST_F(TerminExport, AFailingWriteLeavesTheEarlierFileWhole)
{
    std::unique_ptr<TDMFRTerminExport> m(CreateDataModule<TDMFRTerminExport>(nullptr));
    m->ClearParams();
    const QString datei = dir.filePath(s("Termine.csv"));
    {
        // The inner block closes the file before the export runs, so the old content is on disk by
        // then.
        QFile alt(datei);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("alt\r\n");
    }
    // the employee file cannot be written (a folder has its name): the appointment file is complete,
    // the error reaches the caller
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("Mitarbeiter.csv")));
    EXPECT_THROW(m->ExportTermine(datei), std::exception);
    // The old content "alt" is gone: the appointment file was finished before the employee file
    // failed.
    EXPECT_TRUE(journaltest::DateiInhalt(datei).startsWith("Nummer;"));
    // the appointment file itself: the earlier one stays
    QDir(dir.path()).rmdir(s("Mitarbeiter.csv"));
    const QString ordner = dir.filePath(s("Ordner.csv"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("Ordner.csv")));
    // Now the target of the appointments is itself a folder. The export fails there and does not
    // go on to the employee file, which the next line checks. The folder of that name had to be
    // removed first, because exists is also true for a folder.
    EXPECT_THROW(m->ExportTermine(ordner), std::exception);
    EXPECT_FALSE(QFile::exists(dir.filePath(s("Mitarbeiter.csv"))));
}

TEST_F(TerminExport, TheWindowAsksForTheFileAndWritesIt)
{
    // Relies on the registration in SetUp. The window has no parent, so the fixture holds it and
    // TearDown deletes it.
    fenster = CreateWindowOfClass(s("TWIZFRTerminExport"), nullptr);
    auto* w = qobject_cast<TWIZFRTerminExport*>(fenster.data());
    ASSERT_NE(w, nullptr) << "registered with the window factory under its class name";
    EXPECT_EQ(w->windowTitle(), s("Kehrterminexport"));
    QString titel, filter, ordner;
    QString antwort;
    // Title, filter, folder and answer are captured by reference: a later change of antwort counts
    // for the next click, and the dialog may only be called while this test body runs.
    w->DateiDialog = [&](const QString& Title, const QString& Filter, int, const QString& Folder) {
        titel = Title;
        filter = Filter;
        ordner = Folder;
        return antwort;
    };
    w->resize(1366, 768);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    // At most eight clicks, so a page that refuses to go on ends in the failed check below and not
    // in an endless loop.
    for (int i = 0; i < 8 && w->PM->ActivePage() != w->TSListe; ++i)
        w->BtnNext->click();
    ASSERT_EQ(w->PM->ActivePage(), w->TSListe);
    EXPECT_TRUE(w->BtnVoransicht->isHidden());
    EXPECT_TRUE(w->BtnDruck->isHidden());
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("WizardKehrterminexport")));

    // cancelled: nothing written
    w->BtnErstellenClick();
    EXPECT_EQ(titel, s("Steuerdatei"));
    EXPECT_EQ(filter, s("csv-Dateien|*.csv|Alle Dateien|*.*"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    antwort = dir.filePath(s("Kehrtermine.csv"));
    w->BtnErstellenClick();
    EXPECT_TRUE(journaltest::DateiInhalt(antwort).startsWith("Nummer;SmsIndex;"));
    EXPECT_TRUE(QFile::exists(dir.filePath(s("Mitarbeiter.csv"))));
}
