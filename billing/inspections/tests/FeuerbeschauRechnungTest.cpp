// The fire inspection of a billed special work on a schema database, with the dialog "Neue Feuerbeschau"
// answered offscreen: stored on the work's own task, appointment and done record, Cancel storing nothing,
// the planned date taken into the dialog, the defect deadline remembered only after today, and the
// billing window's inspection page and tools.
#include "billing/inspections/BillingInspectionsClasses.h"
#include "billing/inspections/DatenFeuerbeschauRechnung.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "billing/windows/FormRechnungSonderarbeit.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/ModuleRegistry.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "inspections/windows/DialogFeuerbeschauObjekt.h"
#include "inspections/windows/FormMangelDetail.h"
#include "inspections/windows/FrameBasisFeuerbeschau.h"
#include "inspections/windows/FrameMangel.h"
#include "inspections/windows/InspectionWindowsClasses.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "reports/druck/FormDruck.h"
#include "reports/druck/FormPDF.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Property "F1" with its party 9301 and employee "N"; "F2" another property. Task 9401 (fire
// inspection) is done and billed: done record 9501 with its appointment 9601. Task 9402 (check) has the
// planned appointment 9602.
const char* const kZeilen[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9001, 'Eva', 'Moser')",
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9002, 'Karl', 'Huber')",
    "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, PERSON, AKTIV) VALUES (9050, 'N', 9001, 'J')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART, RABATT) VALUES (9101, 'K91', 9001, '1', 0)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, JAHR, FIRMA) VALUES (9201, 'F1', 'K91', 9001, 2025, 1)",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (9202, 'F2', 'K91', 2025, 1)",
    "INSERT INTO PARTEI (ID, OBJEKT, WGSNR, LFDNR, PERSON) VALUES (9301, 'F1', '1', 1, 9002)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, PARTEIID, TERMINTYP, BEZEICHNUNG, REFERENZID, REFERENZ) VALUES "
    "(9401, 'F1', 9301, 4, 'Feuerbeschau', 77, 'R1')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, PARTEIID, JAHR, MONAT, DATUM, MITARBEITER, "
    "TERMINTYP, "
    "BEZEICHNUNG, ZEIT, STATUSID, REFERENZID, RECHID, RECHSTAT) VALUES (9501, 'F1', 9401, 9301, 2025, 3, "
    "'14.03.2025 08:45', 'N', 4, 'Feuerbeschau', 45, 104, 77, 98001, '1')",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, AUFGABENID, ERLEDIGTID, "
    "PARTEIID) VALUES (9601, 'F1', 2025, 3, '14.03.2025 08:00', 4, 'Feuerbeschau', 9401, 9501, 9301)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (9402, 'F1', 2, 'Überprüfung')",
    "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP, BEZEICHNUNG, AUFGABENID) VALUES (9602, "
    "'F1', 2025, 4, '20.04.2025 11:00', 2, 'Überprüfung', 9402)",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, JAHR, MONAT, DATUM, MITARBEITER, TERMINTYP, BEZEICHNUNG, ZEIT) "
    "VALUES (9503, 'F2', 2025, 3, '12.03.2025 10:00', 'N', 3, 'Reparatur', 60)",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (9650, 'FS', "
    "'01.01.2025', 'J', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, AKTIV) VALUES (9651, 9650, '1', 'Rauchrohr', "
    "'J')",
    "INSERT INTO MANGEL (ID, OBJEKT, ERLEDIGTID, TABELLE, STATUS, MANGELID) VALUES (9701, 'F1', 9501, "
    "100001, 1, "
    "9651)",
};

// Reads the literal as UTF-8, since expected texts and seeded rows hold umlauts such as
// "Überprüfung".
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// What the user types into the dialog: date, start, minutes, employee, defects "Ja" and the deadline.
struct Eingabe
{
    // The defaults differ from the seeded work 9501 (14.03.2025, 45 minutes), so a stored answer
    // can be told from an untouched row. 9:00 plus 30 minutes makes 9:30 the end of the work.
    QString datum = s("15.03.2025");
    QTime start = QTime(9, 0);
    int minuten = 30;
    // Left empty, the deadline is typed as an empty text and none is remembered.
    QString frist;
};

// Drives the inspection module through the billing module that hands it out. The rows are inserted
// once for the whole suite, while each test gets its own modules and has its changes rolled back
// in TearDown(). A test must therefore not commit, or the next one starts from other rows.
class FeuerbeschauRechnung : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base class comes first because the loop needs its temporary database. The rows run
        // in array order, with a row that others refer to ahead of them: property F1 before its
        // tasks, done record 9501 before appointment 9601 and defect 9701.
        ModuleDatabaseTest::SetUpTestSuite();
        for (const char* sql : kZeilen)
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }

    // Owner of the billing module. TearDown() resets it after the rollback, which still needs the
    // module's transaction.
    std::unique_ptr<QObject> owner;
    // Stays null when SetUp() fails early. TearDown() runs even then and has to check it.
    TDMRechnungSonderarbeit* dm = nullptr;
    // Handed out by dm and not created by the test, so it is not released here either.
    TDMFeuerbeschauRechnung* fb = nullptr;
    // What the dialog showed when it came up.
    QString dialogDatum;
    // Holds a TERMINTYP value; the seeded fire inspection has 4, the check 2 and the repair 3.
    int dialogTyp = 0;
    QString dialogObjekt;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // The modules, the window and its frame are found by class name, so the registrations have
        // to precede CreateModuleOfClass().
        RegisterBillingWindowsClasses();
        RegisterBillingInspectionsClasses();
        RegisterInspectionWindowsClasses();
        // Fixes "today" at 20.03.2025, after the billed work of 14.03. and before the planned one
        // of 20.04. The deadline cases of 20.03. and 21.03. depend on this date.
        SetProgramClock([] { return QDateTime(QDate(2025, 3, 20), QTime(10, 0)); });
        owner = std::make_unique<QObject>();
        dm = dynamic_cast<TDMRechnungSonderarbeit*>(
            CreateModuleOfClass(s("TDMRechnungSonderarbeit"), owner.get()));
        ASSERT_NE(dm, nullptr);
        dm->OpenDataSets();
        fb = dynamic_cast<TDMFeuerbeschauRechnung*>(dm->FeuerbeschauModule());
        ASSERT_NE(fb, nullptr);
    }
    void TearDown() override
    {
        // The rollback keeps the shared rows as they were seeded and has to come before the owner
        // is reset. The clock is put back afterwards, so the fixed date does not reach other
        // suites.
        if (dm && dm->Transaction()->Active()) dm->Transaction()->Rollback();
        owner.reset();
        SetProgramClock(nullptr);
        ModuleDatabaseTest::TearDown();
    }
    QVariantList seen(const QString& sql)
    {
        // Reads inside the billing module's own transaction, so rows it has stored but not yet
        // committed are seen. committed() is the counterpart for what has really been saved.
        return fb::testing::seenIn(connection->DB(), *dm->Transaction(), sql);
    }
    // Filters the billing list to planned or done works and moves it to one row. ID means
    // something different in each: the planned list is searched by appointment (9602), the done
    // list by done record (9501). The assertion leaves just this helper when the row is missing;
    // the calling test runs on.
    void liste(bool geplant, int id)
    {
        TSonderarbeitFilter f;
        f.Plantyp = geplant ? 0 : 1;
        dm->ApplyFilter(f);
        ASSERT_TRUE(dm->TATermine->Locate(s("ID"), id));
    }
    // Answers the dialog with OK after typing the input, or with its close box.
    void antworten(const Eingabe& e, bool ok = true)
    {
        // Prepares the answer before the call that opens the dialog. The input is captured by copy
        // because callers pass a temporary Eingabe{}, which is gone by the time the dialog comes
        // up. For Cancel the button name is empty and the callback closes the dialog itself.
        AnswerModalDialogs({ModalAnswer{ok ? s("BtnSpeichern") : QString(), QString(), [=, this](QWidget* w) {
                                            auto* d = qobject_cast<TDLGFeuerbeschauObjekt*>(w);
                                            ASSERT_NE(d, nullptr);
                                            // Read before anything is typed, so these three hold
                                            // the dialog's opening values and not the test's
                                            // input.
                                            dialogDatum = d->EDDatum->text();
                                            dialogTyp = d->Termintyp();
                                            dialogObjekt = d->EDObjekt->Text();
                                            if (!ok) {
                                                w->close();
                                                return;
                                            }
                                            d->EDDatum->setText(e.datum);
                                            d->EDStartzeit->SetTime(e.start);
                                            d->EDZeit->setValue(e.minuten);
                                            // The lookup takes the employee as displayed, with a
                                            // text after the key; the done record is expected to
                                            // hold just "N".
                                            d->EDMitarbeiter->SetText(s("N - Mo"));
                                            d->RBJa->setChecked(true);
                                            d->EDFrist->setText(e.frist);
                                        }}});
    }
    // Tasks, done records and appointments of F1 with their keys.
    QVariantList bestand()
    {
        // For the seeded rows this gives A9401, A9402, E9501/9401, T9601/9501 and T9602/0.
        // Comparing it before and after a call shows an added or lost row as well as a changed
        // link. COALESCE is needed because joining a NULL would turn the whole text of an open
        // appointment into NULL.
        return seen(
            s("SELECT 'A' || ID FROM AUFGABEN WHERE OBJEKT = 'F1' UNION ALL "
              "SELECT 'E' || ID || '/' || AUFGABENID FROM TERMINERLEDIGT WHERE OBJEKT = 'F1' UNION ALL "
              "SELECT 'T' || ID || '/' || COALESCE(ERLEDIGTID, 0) FROM TERMIN WHERE OBJEKT = 'F1'"));
    }
};

TEST_F(FeuerbeschauRechnung, IsMadeByItsNameOnTheOwnersTransactionAndFollowsTheCurrentWork)
{
    EXPECT_EQ(fb->Transaction(), dm->Transaction());
    // The inspection module has the billing list as its master, which is why moving the list in
    // liste() is enough to choose the task that TAMaster reads.
    EXPECT_EQ(fb->MSMaster->DataSet(), dm->TATermine);
    liste(false, 9501);
    fb->TAMaster->Open();
    // The task row of the billed work only, with the columns the inspection pages read.
    ASSERT_EQ(fb->TAMaster->RecordCount(), 1);
    // Both keys are in one row: 9501 is the done record, 9401 the task it belongs to.
    EXPECT_EQ(NamedValue(*fb->TAMaster, "ERLEDIGTID").toInt(), 9501);
    EXPECT_EQ(NamedValue(*fb->TAMaster, "ID").toInt(), 9401);
    // The name comes from party 9301, whose person is Huber. The property's occupant is Moser, so
    // a mix-up of the two would show.
    EXPECT_TRUE(NamedText(*fb->TAMaster, "PARTEINAME").contains(s("Huber")));
    // The start is that of appointment 9601 at 8:00, not the 8:45 held by the done record.
    EXPECT_EQ(NamedValue(*fb->TAMaster, "STARTZEIT").toDateTime(),
              QDateTime(QDate(2025, 3, 14), QTime(8, 0)));
    QVariant id, termin, erledigt;
    // For a done work the hook values are the task 9401 and twice the done record 9501; the id of
    // appointment 9601 does not appear among them.
    EXPECT_TRUE(fb->GetHookValue(id, termin, erledigt));
    EXPECT_EQ(QVariantList({id, termin, erledigt}), QVariantList({9401, 9501, 9501}));
}

TEST_F(FeuerbeschauRechnung, ADoneWorkKeepsItsTaskAppointmentAndDoneRecord)
{
    liste(false, 9501);
    // Taken before the call and compared afterwards: recording a done work has to update its rows
    // without adding any.
    const QVariantList vorher = bestand();
    // With the default input the done record goes from status 104, 45 minutes and 14.03. 8:45 to
    // status 106, 30 minutes and 15.03. 9:30, which is the typed start of 9:00 plus the 30
    // minutes.
    antworten(Eingabe{});
    // The return value is the key of the row the billing list stands on, here the done record and
    // not the appointment 9601.
    EXPECT_EQ(dm->NewFeuerbeschau(), 9501);
    // A done work opens the dialog with the dialog's own date, as a fire inspection of its property.
    EXPECT_NE(dialogDatum, s("14.03.2025"));
    EXPECT_EQ(dialogTyp, 4);
    EXPECT_EQ(dialogObjekt, s("F1"));
    EXPECT_EQ(bestand(), vorher);
    // The end of the work is stored; invoice, party and reference stay.
    EXPECT_EQ(
        seen(
            s("SELECT STATUSID || ' ' || ZEIT || ' ' || MITARBEITER || ' ' || DATUM || ' ' || RECHID || "
              "' ' || RECHSTAT || ' ' || PARTEIID || ' ' || REFERENZID FROM TERMINERLEDIGT WHERE ID = 9501")),
        QVariantList{s("106 30 N 15-MAR-2025 9:30:00.0000 98001 1 9301 77")});
    EXPECT_EQ(seen(s("SELECT REFERENZ FROM AUFGABEN WHERE ID = 9401")), QVariantList{s("R1")});
    // The list has to stay on the work just recorded, since the window goes on with the current
    // row.
    EXPECT_EQ(NamedValue(*dm->TATermine, "ID").toInt(), 9501);
    // Nothing is committed: the billing window's save does that.
    EXPECT_EQ(committed(s("SELECT ZEIT FROM TERMINERLEDIGT WHERE ID = 9501")), QVariantList{45});
}

TEST_F(FeuerbeschauRechnung, APlannedWorkGetsItsDoneRecordOnItsOwnTaskAndAppointment)
{
    liste(true, 9602);
    antworten(Eingabe{});
    // In the planned list the result is the appointment's key 9602, although a done record with a
    // key of its own is created as well.
    EXPECT_EQ(fb->CreateFeuerbeschau(), 9602);
    // The planned date is the dialog's date.
    EXPECT_EQ(dialogDatum, s("20.04.2025"));
    const QVariantList erledigt = seen(s("SELECT ID FROM TERMINERLEDIGT WHERE AUFGABENID = 9402"));
    // Exactly one new done record may hang on task 9402. The assertion stops here because the next
    // check compares the appointment's link with this very key.
    ASSERT_EQ(erledigt.size(), 1);
    EXPECT_EQ(seen(s("SELECT ERLEDIGTID FROM TERMIN WHERE ID = 9602")), erledigt);
    // The tasks stay at two (9401 and 9402), while the done records of F1 go from one to two: 9501
    // and the new one. Record 9503 belongs to F2 and is not counted.
    EXPECT_EQ(seen(s("SELECT COUNT(*) FROM AUFGABEN WHERE OBJEKT = 'F1'")), QVariantList{2});
    EXPECT_EQ(seen(s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = 'F1'")), QVariantList{2});
}

TEST_F(FeuerbeschauRechnung, CancelStoresNothing)
{
    liste(false, 9501);
    const QVariantList vorher = bestand();
    antworten(Eingabe{}, false);
    // -1 tells the caller that nothing was recorded; the successful calls in the other tests
    // return a positive key.
    EXPECT_EQ(fb->CreateFeuerbeschau(), -1);
    EXPECT_EQ(bestand(), vorher);
    EXPECT_EQ(seen(s("SELECT ZEIT FROM TERMINERLEDIGT WHERE ID = 9501")), QVariantList{45});
    EXPECT_TRUE(fb->Maengelfrist.isNull());
}

TEST_F(FeuerbeschauRechnung, TheDeadlineIsRememberedOnlyAfterToday)
{
    struct Fall
    {
        const char* frist;
        // A null variant stands for no remembered deadline.
        QVariant gemerkt;
    };
    // Seen from the fixed 20.03.2025, the same day is not remembered and the following day is, at
    // midnight. The empty case comes last on purpose of order: it runs while 21.03. is still
    // remembered and shows that an empty input clears it.
    const Fall faelle[] = {
        {"20.03.2025", QVariant()},
        {"21.03.2025", QDateTime(QDate(2025, 3, 21), QTime(0, 0))},
        {"", QVariant()},
    };
    liste(false, 9501);
    for (const Fall& f : faelle) {
        Eingabe e;
        e.frist = s(f.frist);
        // Each pass opens a dialog of its own and needs its own prepared answer. The same work can
        // be recorded repeatedly and returns 9501 each time.
        antworten(e);
        EXPECT_EQ(fb->CreateFeuerbeschau(), 9501) << f.frist;
        EXPECT_EQ(fb->Maengelfrist, f.gemerkt) << f.frist;
    }
}

TEST_F(FeuerbeschauRechnung, TheBillingWindowShowsTheInspectionPageAndRecordsWithF5)
{
    // The window asks for the frame by name.
    RegisterTFRBasisFeuerbeschau();
    // The main object and the window work on a registry in a temporary folder. The former root is
    // noted first and put back at the end, so the settings of the user running the tests stay
    // untouched.
    QTemporaryDir registry;
    const QString userRoot =
        QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
    auto mm = std::make_unique<TMM>();
    {
        // The inner block makes the window go before the main object, which in turn goes before
        // the registry root is restored.
        std::unique_ptr<QWidget> neu(CreateWindowOfClass(s("TFORechnungSonderarbeit"), nullptr));
        auto* fenster = dynamic_cast<TFORechnungSonderarbeit*>(neu.get());
        ASSERT_NE(fenster, nullptr);
        EXPECT_EQ(fenster->ToolButtons(), 8461u);
        EXPECT_EQ(fenster->EnabledToolButtons(), 8461u);
        EXPECT_EQ(fenster->TBFeuerbeschau->toolTip(), s("Legt eine noch nicht geplante Feuerbeschau neu an"));
        EXPECT_EQ(fenster->TBBehoben->toolTip(), s("Alle Mängel als \"Behoben\" markieren"));
        // The window's module is used from here on. Its changes are read through its own
        // transaction, because seen() would look through that of dm.
        TDMRechnungSonderarbeit* modul = fenster->Sonderarbeit();
        modul->ApplyFilter(TSonderarbeitFilter());
        // The reserve for the window frame is taken off 1366 x 768, so the frame geometry can be
        // checked against the full screen size further down.
        fenster->resize(1366 - TFOVater::kFrameReserve.width(), 768 - TFOVater::kFrameReserve.height());
        fenster->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenster));
        layouttest::Settle();

        // The page only for fire inspections and checks.
        TZPPageControl* seiten = fenster->PageControl;
        const int seite = seiten->indexOf(fenster->TSFeuerbeschau);
        // Work 9503 is a repair (type 3) and locks the page; 9501 is a fire inspection (type 4)
        // and opens it. SeitenFreigeben() is called after each move so that the tab state belongs
        // to the new row.
        ASSERT_TRUE(modul->TATermine->Locate(s("ERLEDIGTID"), 9503));
        fenster->SeitenFreigeben();
        EXPECT_FALSE(seiten->isTabEnabled(seite));
        ASSERT_TRUE(modul->TATermine->Locate(s("ERLEDIGTID"), 9501));
        fenster->SeitenFreigeben();
        EXPECT_TRUE(seiten->isTabEnabled(seite));
        ASSERT_NE(fenster->FRFeuerbeschau(), nullptr);
        auto* frame = qobject_cast<TFRBasisFeuerbeschau*>(fenster->FRFeuerbeschau());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->DataModule(), modul->FeuerbeschauModule());
        EXPECT_EQ(fenster->findChild<TZPDBText*>(s("DBObjekt"))->text(), s("F1"));

        // Its sources run only while the page is shown.
        seiten->setCurrentWidget(fenster->TSFeuerbeschau);
        EXPECT_TRUE(frame->SRMangel->Enabled());
        seiten->setCurrentWidget(fenster->TSTexte);
        EXPECT_FALSE(frame->SRMangel->Enabled());
        // The page is brought back for the visibility checks, the screenshot and DeleteLine(),
        // which acts on the shown page.
        seiten->setCurrentWidget(fenster->TSFeuerbeschau);
        layouttest::Settle();
        // A part of the page, not a window of its own.
        EXPECT_FALSE(frame->isWindow());
        EXPECT_TRUE(frame->isVisible());
        const QString dir = ruvexa::BuiltFile("screenshots");
        // Saving an image does not create its folder, so that has to exist beforehand.
        QDir().mkpath(dir);
        fenster->grab().save(dir + s("/FORechnungSonderarbeit-Feuerbeschau.png"));
        EXPECT_LE(fenster->frameGeometry().width(), 1366);
        EXPECT_LE(fenster->frameGeometry().height(), 768);

        // Deleting a line on this page deletes the current defect.
        fenster->DeleteLine();
        EXPECT_EQ(fb::testing::seenIn(connection->DB(), *modul->Transaction(),
                                      s("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 9501")),
                  QVariantList{0});
        // Defect details show the inspection's defects; the pen page's PDF opens its window (this
        // inspection has no pen page, so it stays empty).
        RegisterDruckWindows();
        for (TZPBitBtn* knopf : {fenster->TBMangel, fenster->TBPDF}) {
            SCOPED_TRACE(knopf->objectName().toStdString());
            // Emptied for each button, so a message box is charged to the button that raised it;
            // the trace adds that button's name to a failure.
            boxes.clear();
            QTest::mouseClick(knopf, Qt::LeftButton);
            EXPECT_EQ(boxes, QStringList());
        }
        // The detail window is a child object of the billing window and still a top-level window,
        // hence the search below fenster together with isWindow().
        auto* detail = fenster->findChild<TFOMangelDetail*>();
        ASSERT_NE(detail, nullptr);
        EXPECT_TRUE(detail->isWindow());
        EXPECT_TRUE(detail->isVisible());
        EXPECT_EQ(detail->windowTitle(), s("Mangeldetails"));
        QObject* mangel = nullptr;
        // GetMangel is called by name through the meta object. The direct connection runs it at
        // once, so the return value is there on the next line; if the call fails, mangel stays
        // null and the assertion stops the test.
        QMetaObject::invokeMethod(modul->FeuerbeschauModule(), "GetMangel", Qt::DirectConnection,
                                  Q_RETURN_ARG(QObject*, mangel));
        ASSERT_NE(mangel, nullptr);
        EXPECT_EQ(detail->FRMangel->DataModule(), mangel);
        auto* pdf = fenster->findChild<TFOPDF*>();
        ASSERT_NE(pdf, nullptr);
        EXPECT_TRUE(pdf->isWindow());
        EXPECT_TRUE(pdf->isVisible());
        detail->hide();
        pdf->hide();
        // Deleting the inspection asks first; Cancel keeps it.
        boxes.clear();
        // Sets the reply to the message boxes. It is put back to OK after the check and to No
        // before the window closes.
        answer = mrCancel;
        fenster->DeleteRecord();
        EXPECT_EQ(boxes,
                  QStringList{s("Wollen Sie den Termin samt dazughörigen Mängeln wirklich löschen ?")});
        EXPECT_EQ(fb::testing::seenIn(connection->DB(), *modul->Transaction(),
                                      s("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE ID = 9501")),
                  QVariantList{1});
        answer = mrOk;
        // F12 opens the inspection search.
        QString suche;
        // The search dialog leaves its text in suche; a text that stays empty would mean that F12
        // opened nothing.
        AnswerModalDialog(QString(), &suche);
        QTest::keyClick(fenster, Qt::Key_F12);
        EXPECT_FALSE(suche.isEmpty());

        // F5 records the inspection on the current work; the list stays on it without a warning.
        boxes.clear();
        antworten(Eingabe{});
        QTest::keyClick(fenster, Qt::Key_F5);
        EXPECT_EQ(boxes, QStringList());
        EXPECT_EQ(NamedValue(*modul->TATermine, "ERLEDIGTID").toInt(), 9501);
        EXPECT_EQ(fb::testing::seenIn(connection->DB(), *modul->Transaction(),
                                      s("SELECT ZEIT FROM TERMINERLEDIGT WHERE ID = 9501")),
                  QVariantList{30});
        answer = mrNo;
        fenster->close();
    }
    mm.reset();
    Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
    // The frame's class was registered for this test alone and would otherwise stay known to later
    // ones.
    UnregisterWindowClass(s("TFRBasisFeuerbeschau"));
}

TEST_F(FeuerbeschauRechnung, WithoutAWorkTheInspectionIsANewAppointmentTheListMovesTo)
{
    // An empty list, as on a new installation.
    TSonderarbeitFilter keine;
    // The seeded works are all of 2025, so the year 1999 leaves the list without a row and the
    // inspection without a current work.
    keine.NurJahr = true;
    keine.Jahr = 1999;
    dm->ApplyFilter(keine);
    ASSERT_TRUE(dm->TATermine->IsEmpty());
    // The clerk chooses the property, keeps today's inspection and finds no defects.
    const auto objektWaehlen = [](QWidget* w) {
        auto* d = qobject_cast<TDLGFeuerbeschauObjekt*>(w);
        ASSERT_NE(d, nullptr);
        d->EDObjekt->SetText(s("F1"));
        d->EDDatum->setText(s("18.03.2025"));
        d->EDMitarbeiter->SetText(s("N - Mo"));
        d->RBNein->setChecked(true);
        // A refused OK would leave the dialog open.
        if (d->Objekt().isNull() || !d->Datum().isValid()) {
            ADD_FAILURE() << "the dialog refuses its input";
            w->close();
        }
    };
    // The same callback serves both calls below, but each dialog uses up one prepared answer.
    AnswerModalDialogs({ModalAnswer{s("BtnSpeichern"), QString(), objektWaehlen}});
    const int id = fb->CreateFeuerbeschau();
    // The key belongs to a new appointment, as the query on TERMIN shows; its ERLEDIGTID is
    // already set because the inspection was recorded along with it.
    ASSERT_GT(id, 0);
    EXPECT_EQ(
        seen(QStringLiteral(
                 "SELECT OBJEKT || ' ' || TERMINTYP || ' ' || IIF(ERLEDIGTID IS NULL, 'offen', 'erledigt') "
                 "FROM TERMIN WHERE ID = %1")
                 .arg(id)),
        QVariantList{s("F1 4 erledigt")});

    // Through the billing module the new appointment's id comes back; the list shows it once its
    // filter lets the planned inspections in.
    AnswerModalDialogs({ModalAnswer{s("BtnSpeichern"), QString(), objektWaehlen}});
    const int zweite = dm->NewFeuerbeschau();
    // A second call without a current work creates another appointment and does not take up the
    // previous one.
    ASSERT_GT(zweite, id);
    // A fresh filter also drops the restriction to 1999, which would hide the new appointment of
    // 2025.
    TSonderarbeitFilter geplant;
    geplant.Plantyp = 0;
    dm->ApplyFilter(geplant);
    ASSERT_TRUE(dm->TATermine->Locate(s("ID"), zweite));
    EXPECT_EQ(NamedValue(*dm->TATermine, "TERMINTYP").toInt(), 4);
    EXPECT_EQ(NamedText(*dm->TATermine, "OBJEKT"), s("F1"));
}

} // namespace
