// The window "ACL Datenexport" offscreen through its real widgets, on the bookkeeping of the journal tests:
// the year rule, and "Durchführen" writing the three export files of the invoices by invoice date and by
// billing year with the progress texts on the window.
#include "reports/journal/tests/JournalTestSupport.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "interfaces/review/FormACLExport.h"
#include "interfaces/review/ReviewClasses.h"
#include "reports/journal/DatenFRRechnungExport.h"
#include "reports/modules/ReportModuleClasses.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/ReportSelection.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace aclexporttest {

// Opens the export window through the factory and answers its save dialog without user input. The
// bookings are made once for the suite, whereas option, report selection, report modules and
// target directory are fresh for each test.
class ACLExportTest : public ModuleDatabaseTest
{
public:
    // The review classes have to be registered before open() runs, because it asks the factory for
    // the window by class name.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        journaltest::BucheJournal(*temp);
        journaltest::Rechnung2023(*temp);
        RegisterReviewClasses();
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        SetOptionDirect(1, 2024);
        ClearReportSelection();
        RegisterReportModules();
    }
    // The window goes first, while the report modules and the database behind it still exist; the
    // base class tears down last.
    void TearDown() override
    {
        window.reset();
        UnregisterReportModules();
        ClearReportSelection();
        ModuleDatabaseTest::TearDown();
    }
    // Returns null when the factory gives no window of the expected class, so callers assert on
    // the result. SaveDialog is replaced by a function that returns ACL.csv in the test's own
    // directory: no dialog blocks the run, and the export files can be read back from there.
    TFOACLExport* open()
    {
        window.reset(CreateWindowOfClass(s("TFOACLExport"), nullptr));
        auto* w = qobject_cast<TFOACLExport*>(window.get());
        if (!w) return nullptr;
        w->show();
        layouttest::Settle();
        w->Module()->SaveDialog = [this](const QString&, const QString&, int, const QString&) {
            return dir.filePath(s("ACL.csv"));
        };
        return w;
    }
    // Splits at CR LF and drops empty parts, so the line break after the last line does not count
    // as a line of its own. Every other line counts.
    QStringList zeilen(const char* name) const
    {
        return QString::fromLatin1(journaltest::DateiInhalt(dir.filePath(s(name))))
            .split(s("\r\n"), Qt::SkipEmptyParts);
    }

    // Declared before window and therefore destroyed after it; the files are removed with the
    // fixture of each test.
    QTemporaryDir dir;
    std::unique_ptr<QWidget> window;
};

TEST_F(ACLExportTest, TheEndYearFollowsAStartYearAboveItWithinTheLimits)
{
    TFOACLExport* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("ACL Datenexport"));
    EXPECT_EQ(w->EDVonJahr->value(), 2007);
    EXPECT_EQ(w->EDBisJahr->value(), 2007);
    EXPECT_EQ(w->EDVonJahr->minimum(), 1998);
    EXPECT_EQ(w->EDBisJahr->maximum(), 2100);
    // The end year is set first and the start year second, so the change of the start year is what
    // may move the end. A start of 2010 above an end of 2007 raises the end to 2010, while 2005
    // below 2010 leaves it alone. Each end year in the table is at or above the start year left by
    // the row before, so setting it disturbs nothing.
    struct Case
    {
        int von;
        int bis;
        int bisDanach;
    } cases[] = {{2010, 2007, 2010}, {2005, 2010, 2010}, {2011, 2020, 2020}, {2100, 2020, 2100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.von);
        w->EDBisJahr->setValue(c.bis);
        w->EDVonJahr->setValue(c.von);
        EXPECT_EQ(w->EDBisJahr->value(), c.bisDanach);
    }
    // The spin box clamps a value below its minimum, so 1990 becomes 1998.
    w->EDVonJahr->setValue(1990);
    EXPECT_EQ(w->EDVonJahr->value(), 1998);
    const QStringList faults = layouttest::LayoutFaults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("ACL Datenexport")));
}

TEST_F(ACLExportTest, DurchfuehrenWritesTheFilesByDateOrYearWithTheProgressOnTheWindow)
{
    TFOACLExport* w = open();
    ASSERT_NE(w, nullptr);
    QStringList texte;
    // The label is read at the moment the bar moves. An entry such as "Rechnungen für Jahr 2023
    // 33" therefore proves that the text was already on the window when the bar reached 33.
    QObject::connect(w->ProgressBar, &QProgressBar::valueChanged, w,
                     [&](int v) { texte << w->LblMess->text() + u' ' + QString::number(v); });
    w->EDVonJahr->setValue(2023);
    w->EDBisJahr->setValue(2024);
    w->RBJahr->setChecked(true);
    QTest::mouseClick(w->ZPBitBtn1, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Dateien wurden erstellt!")});
    const QStringList rechnungen = zeilen("ACL_Rechnung.csv");
    ASSERT_EQ(rechnungen.size(), 4) << rechnungen.join(u'\n').toStdString();
    EXPECT_TRUE(rechnungen.join(u'\n').contains(s("1234,50")));
    EXPECT_EQ(zeilen("ACL_RechPos.csv").size(), 2);
    // by billing year the bookings without an invoice drop out
    EXPECT_EQ(zeilen("ACL_Buchung.csv").size(), 1 + 3);
    EXPECT_TRUE(texte.contains(s("Rechnungen für Jahr 2023 33"))) << texte.join(u'\n').toStdString();
    EXPECT_EQ(w->LblMess->text(), s("Fertig"));
    EXPECT_EQ(w->ProgressBar->value(), 100);

    // By invoice date for firm 1: every booking of the firm in the years, without its VAT lines.
    boxes.clear();
    // The years 2023 to 2024 are still set from the first run. The save dialog gives the same name
    // again, so the line count below is that of the newly written file.
    w->RBDatum->setChecked(true);
    w->EDFirma->SetText(s("1"));
    QTest::mouseClick(w->ZPBitBtn1, Qt::LeftButton);
    EXPECT_EQ(boxes, QStringList{s("Dateien wurden erstellt!")});
    EXPECT_EQ(zeilen("ACL_Buchung.csv").size(), 1 + 9);
}

} // namespace aclexporttest
