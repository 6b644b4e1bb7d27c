// The change protocol on a schema database: the rows with the resident's or customer's line built in the
// select and the constant layout columns, the setters that keep what was open, the users, the preview of
// the shipped template written to PDF, the empty page without a template, the designer in maintenance
// mode, and the window "Änderungsprotokoll".
#include "database/testing/ModuleDatabaseTest.h"

#include "components/edits/ZPDateEdit.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "interfaces/review/DatenSyncPrintChanges.h"
#include "interfaces/review/FormPrintChanges.h"
#include "interfaces/review/ReviewClasses.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/reportkit/Report.h"
#include "reports/designer/ReportDesigner.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/FrameZeitraum.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace printchangestest {

// The template is read from the source tree, not from a copy beside the test program, so that tree
// must be there when the tests run.
QString shippedTemplate()
{
    return ruvexa::BuildSourceDir() + s("/interfaces/review/ChangeProtokoll.fr3");
}

// Each test gets fresh modules and a designer that closes itself. The rows in the database are
// inserted once for the suite, so a test that changed them would change what the later ones find.
class PrintChangesTest : public ModuleDatabaseTest
{
public:
    // The base comes first because it provides temp. The rows then go in from the referenced to
    // the referencing: town, address, person, property or customer, and the logged tables before
    // the activities that name them.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        // The two activities differ in day, user and kind: P1 on 3 June by ANNA, K1 on 4 June by
        // BERT. A filter on the user or on one end of the period therefore leaves exactly one row,
        // and the tests can tell which.
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (9601, '8700', 'Leoben', 'A')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9602, 'Hauptplatz', 9601)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9603, 'Pichler', 'Rosa', "
                 "9602, 4)",
                 "INSERT INTO PERSON (ID, NAME1, ADRESSE, HNR) VALUES (9604, 'Bauer KG', 9602, 6)",
                 "INSERT INTO OBJEKT (ID, NUMMER, BEWOHNER, AKTIVIERT) VALUES (9611, 'P1', 9603, 'J')",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9612, 'K1', 9604)",
                 "INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (9621, 'RAUCHFANG')",
                 "INSERT INTO LOG_TABLES (TABID, TABNAME) VALUES (9622, 'KUNDE')",
                 "INSERT INTO LOG_ACTIVITIES (ID, TABID, OBJEKT, CHANGE_TIME, USER_NAME) VALUES (9631, 9621, "
                 "'P1', '2024-06-03 10:00', 'ANNA')",
                 "INSERT INTO LOG_ACTIVITIES (ID, TABID, OBJEKT, CHANGE_TIME, USER_NAME) VALUES (9632, 9622, "
                 "'K1', '2024-06-04 10:00', 'BERT')",
                 "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('ANNA', 'ROLLE_MEISTER')",
                 "INSERT INTO DBUSER (NAME, ROLLE) VALUES ('BERT', 'ROLLE_GESELLE')",
             })
            temp->db().executeImmediate(s(sql));
        RegisterReviewClasses();
    }
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        owner = std::make_unique<QObject>();
        // The runner takes the designer's place: it counts the call and closes at once, so no test
        // waits for a person. It holds this, so it must not outlive the fixture.
        TReportDesigner::SetRunner([this](TReportDesigner& d) {
            ++designed;
            d.CloseDesigner();
        });
    }
    // The runner and the maintenance mode are set through global functions and would reach into
    // the next test, so both are put back here, even after a failed ASSERT. The window and the
    // modules go before the base takes down the database.
    void TearDown() override
    {
        TReportDesigner::SetRunner(nullptr);
        SetMaintenanceMode(false);
        window.reset();
        owner.reset();
        ModuleDatabaseTest::TearDown();
    }
    // Makes a new module on each call, set to June 2024 and to no particular user, so that both
    // activities are in range. It stays closed; a test that needs the rows opens TAChanges itself.
    TDMSyncPrintChanges* module()
    {
        auto* dm = CreateDataModule<TDMSyncPrintChanges>(owner.get());
        dm->TemplateFile = shippedTemplate();
        dm->SetVonDatum(QDate(2024, 6, 1));
        dm->SetBisDatum(QDate(2024, 6, 30));
        dm->SetUserName(QVariant());
        return dm;
    }
    // Gives each row as type, number and reference, such as "K|K1|Bauer KG, ...", in the order of
    // the list. The cursor is left at the end, so a caller must go back to a row before reading
    // fields.
    static QStringList referenzen(data::DataSet* ds)
    {
        QStringList list;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << NamedText(ds, "ACTIVITY_TYP") + u'|' + NamedText(ds, "OBJEKT") + u'|' +
                        NamedText(ds, "REFERENZ");
        return list;
    }
    // Needs pdftotext on the path; the last argument sends the text to standard output. If the
    // program cannot be started the result is empty, and the checks on the text fail.
    static QString pdfText(const QString& file)
    {
        QProcess p;
        p.start(s("pdftotext"), {s("-layout"), file, s("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    std::unique_ptr<QObject> owner;
    std::unique_ptr<QWidget> window;
    int designed = 0;
};

TEST_F(PrintChangesTest, TheShippedTemplateIsValid)
{
    QProcess lint;
    // xmllint reports errors on the error channel; merged, they appear in the failure message
    // below.
    lint.setProcessChannelMode(QProcess::MergedChannels);
    lint.start(s("xmllint"),
               {s("--noout"), s("--relaxng"),
                ruvexa::BuildSourceDir() + s("/platform/reportkit/schema/report.rng"), shippedTemplate()});
    // The exit code means something only after the process has ended, so a missing or hanging
    // xmllint stops the test here.
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAll().toStdString();
}

TEST_F(PrintChangesTest, RowsCarryTheResidentsOrCustomersLineAndTheLayoutColumns)
{
    TDMSyncPrintChanges* dm = module();
    EXPECT_FALSE(dm->TAChanges->Active()); // the setters open nothing
    dm->TAChanges->Open();
    // Both persons share the address 9602, and the house number comes from the person: 4 for
    // Pichler, 6 for Bauer KG. Without a first name the line starts directly with the name, with
    // no leading blank.
    EXPECT_EQ(referenzen(dm->TAChanges), (QStringList{s("O|P1|Rosa Pichler, Hauptplatz 4, 8700 Leoben"),
                                                      s("K|K1|Bauer KG, Hauptplatz 6, 8700 Leoben")}));
    // The walk in referenzen left the cursor behind the last row.
    dm->TAChanges->First();
    EXPECT_EQ(NamedValue(dm->TAChanges, "APPLIED").toInt(), 0);
    EXPECT_EQ(NamedValue(dm->TAChanges, "ERRCONSTRAINT").toInt(), 0);
    // The text columns come filled with blanks to their full width: ERRMESS is 255 characters long
    // and yet trims to nothing.
    EXPECT_EQ(dm->TAChanges->FieldByName(s("ERRTAB"))->AsString().size(), 30);
    EXPECT_EQ(dm->TAChanges->FieldByName(s("ERRMESS"))->AsString().size(), 255);
    EXPECT_TRUE(NamedText(dm->TAChanges, "ERRMESS").trimmed().isEmpty());
    EXPECT_EQ(NamedValue(dm->TAChanges, "FLAG_FANG").toInt(), 1);

    // An open list is read again with the new value; a user's changes only.
    dm->SetUserName(s("BERT"));
    ASSERT_TRUE(dm->TAChanges->Active());
    EXPECT_EQ(referenzen(dm->TAChanges), QStringList{s("K|K1|Bauer KG, Hauptplatz 6, 8700 Leoben")});
    dm->SetUserName(s(""));
    dm->SetBisDatum(QDate(2024, 6, 3));
    // The change to P1 is stamped 10:00 on 3 June and is still listed, so the end date includes
    // its whole day. K1 of 4 June drops out.
    EXPECT_EQ(referenzen(dm->TAChanges), QStringList{s("O|P1|Rosa Pichler, Hauptplatz 4, 8700 Leoben")});
    dm->TAChanges->Close();
    // The counterpart to the open list above: a setter on a closed list must leave it closed.
    dm->SetVonDatum(QDate(2024, 6, 4));
    EXPECT_FALSE(dm->TAChanges->Active());

    // GetUsers adds to the list it is given, so an entry put in beforehand stays first.
    QStringList users{s("schon da")};
    dm->GetUsers(users);
    EXPECT_TRUE(users.contains(s("ANNA")) && users.contains(s("BERT")) && users.first() == s("schon da"));
}

TEST_F(PrintChangesTest, ThePreviewShowsTheReferenceAndTheComputerNameAndWithoutTemplateAnEmptyPage)
{
    TDMSyncPrintChanges* dm = module();
    dm->TAChanges->Open();
    dm->Print();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ASSERT_GE(dm->frxReport->prepared().pageCount(), 1);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(s("protokoll.pdf"));
    ASSERT_TRUE(dm->frxReport->exportPdf(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(s("Rosa Pichler, Hauptplatz 4, 8700 Leoben"))) << text.toStdString();
    EXPECT_TRUE(text.contains(s("Computer: ") + TDMSyncPrintBasis::ComputerName())) << text.toStdString();
    // Comparing the name with its own trimmed upper-case form keeps the check independent of the
    // machine.
    EXPECT_EQ(TDMSyncPrintBasis::ComputerName(), TDMSyncPrintBasis::ComputerName().toUpper().trimmed());
    // the flue of P1 was changed; the customer's master data of K1
    EXPECT_TRUE(text.contains(s("Fang")) && text.contains(s("Stamm"))) << text.toStdString();

    // The second module points to a file that does not exist in the temporary directory. Print
    // still prepares one page, with no objects on it, and does not fall back to the designer.
    TDMSyncPrintChanges* ohne = module();
    ohne->TemplateFile = dir.filePath(s("fehlt.fr3"));
    ohne->TAChanges->Open();
    ohne->Print();
    ASSERT_EQ(ohne->frxReport->prepared().pageCount(), 1);
    EXPECT_TRUE(ohne->frxReport->prepared().pages.front().objects.empty());
    EXPECT_EQ(designed, 0);
}

TEST_F(PrintChangesTest, InMaintenanceModeTheDesignerOpensInsteadOfThePreview)
{
    SetMaintenanceMode(true);
    TDMSyncPrintChanges* dm = module();
    dm->Print();
    EXPECT_EQ(designed, 1);
    EXPECT_EQ(dm->frxReport->reportTemplate().name, s("ChangeProtokoll"));
    // No page at all shows that the preview was skipped, since even a missing template would have
    // given one.
    EXPECT_EQ(dm->frxReport->prepared().pageCount(), 0);
}

TEST_F(PrintChangesTest, TheWindowOffersTheUsersAndPrintsTheChosenPeriod)
{
    window.reset(CreateWindowOfClass(s("TFOPrintChanges"), nullptr));
    auto* w = qobject_cast<TFOPrintChanges*>(window.get());
    ASSERT_NE(w, nullptr);
    w->show();
    layouttest::Settle();
    EXPECT_EQ(w->windowTitle(), s("Änderungsprotokoll"));
    QStringList items;
    for (int i = 0; i < w->EDUser->count(); ++i)
        items << w->EDUser->itemText(i);
    EXPECT_TRUE(items.contains(s("ANNA")) && items.contains(s("BERT")) && items.first().isEmpty());
    // The template and the period must be set before the click, because the click is what passes
    // them on, opens the list and prepares the pages.
    w->Module()->TemplateFile = shippedTemplate();
    w->FRZeitraum->EDVonDatum->SetDate(QDate(2024, 6, 4));
    w->FRZeitraum->EDBisDatum->SetDate(QDate(2024, 6, 30));
    w->EDUser->setCurrentIndex(0);
    QTest::mouseClick(w->BtnVoransicht, Qt::LeftButton);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
    ASSERT_TRUE(w->Module()->TAChanges->Active());
    // The start on 4 June leaves out the change to P1 of the day before, so the dates from the
    // window did reach the select.
    EXPECT_EQ(referenzen(w->Module()->TAChanges), QStringList{s("K|K1|Bauer KG, Hauptplatz 6, 8700 Leoben")});
    EXPECT_GE(w->Module()->frxReport->prepared().pageCount(), 1);
    const QStringList faults = layouttest::LayoutFaults(w);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(layouttest::SaveScreenshot(w, s("Änderungsprotokoll")));
}

} // namespace printchangestest
