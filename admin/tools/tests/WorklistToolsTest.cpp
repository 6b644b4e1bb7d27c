// The work list with the real tools window over a schema database: the appointments of the two marked
// rows of the day list move by three days, the unmarked one stays where it was.
#include "admin/tools/AdminToolsClasses.h"
#include "admin/tools/FormBearbTools.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FormObjektListe.h"
#include "customers/worklist/FrameObjektListeFilter.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"

#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class WorklistToolsTest : public CustomerDatabaseTest
{
public:
    // The base class opens the shared database first, then the table is added once for the whole
    // suite.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        // The shared work list fixture clears this log of the work list's own tests.
        temp->db().executeImmediate(s("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }

    QTemporaryDir registryDir;
    // Turns null by itself if the window is destroyed during a test, so the delete in TearDown
    // then does nothing.
    QPointer<TFOObjektListe> window;

    // The rows and the replaced hooks come before the window is created, so that everything the
    // window reads while it opens is already the test's own.
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture) execute(sql);
        // Two more sweep appointments of L2 in the days of the list, beside L1's on 10 April.
        execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (7703, 'L2', 2026, 4, "
                "'2099-04-11 09:00', 1)");
        execute("INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (7704, 'L2', 2026, 4, "
                "'2099-04-12 07:30', 1)");
        // The user's registry branch is moved to a temporary folder, which keeps the test away
        // from the settings of whoever runs it.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        // Option 1 answers "2026" and every other number gives an empty text.
        SetOptionTextReader([](int number) { return number == 1 ? QStringLiteral("2026") : QString(); });
        SetProgramClock([] { return QDateTime(QDate(2026, 3, 15), QTime(10, 0)); });
        // Database tasks handed to this runner are dropped, so none of them runs during the test.
        SetDatabaseTaskRunner([](const QStringList&) {});
        RegisterAdminToolsClasses();
        window = TFOVater::CreateForm<TFOObjektListe>();
        window->ZPSource()->SetMessageHandler(bus.get());
        window->RestorePlacement();
        window->resize(1366, 740);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    // The window goes first, since its dataset and transaction use the database that the base
    // class takes down last.
    void TearDown() override
    {
        delete window.data();
        SetDatabaseTaskRunner(nullptr);
        SetProgramClock(nullptr);
        SetOptionTextReader(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        CustomerDatabaseTest::TearDown();
    }

    data::DataSet* list() const { return window->DM->TAMaster; }
    // Walks the list's own dataset and leaves it behind the last row, so whoever needs a certain
    // row must locate it again. A closed list gives no numbers.
    QList<int> listed() const
    {
        QList<int> out;
        if (!list()->Active()) return out;
        for (list()->First(); !list()->Eof(); list()->Next())
            out << list()->FieldByName(s("TERMINID"))->AsInteger();
        return out;
    }
    // The selection acts on the grid's current row, so the dataset has to stand on the appointment
    // first.
    void mark(int terminID)
    {
        ASSERT_TRUE(list()->Locate(s("TERMINID"), terminID));
        window->GridMaster->SetCurrentRowSelected(true);
    }
    // What the window's own transaction sees: the run is not saved yet.
    QDateTime datum(int terminID)
    {
        TZPQuery q(window);
        q.SetDatabase(window->DM->TAMaster->Database());
        // The query joins the window's transaction, because another one would not see the moved
        // dates before they are saved.
        q.SetTransaction(window->DM->Transaction);
        q.SetSQL(QStringLiteral("SELECT DATUM FROM TERMIN WHERE ID = %1").arg(terminID));
        q.ExecQuery();
        // A missing row gives an invalid date, which equals none of the expected ones, so the
        // comparison fails instead of passing unnoticed.
        const QDateTime d = q.Eof() ? QDateTime() : q.Fields(0).Value().toDateTime();
        q.Close();
        return d;
    }
};

// Filters the list to 10 to 12 April 2099, marks the first and last appointment and moves them by
// three days through the tools window.
TEST_F(WorklistToolsTest, TheTwoMarkedAppointmentsOfTheDayListMoveByThreeDays)
{
    TFRObjektListeFilter* filter = window->FRFilter;
    filter->NavPanel->setCurrentIndex(TFRObjektListeFilter::PageTermin);
    filter->EDTVonDatum->setDate(QDate(2099, 4, 10));
    filter->EDTBisDatum->setDate(QDate(2099, 4, 12));
    window->ApplyOnChange(nullptr);
    QList<int> termine = listed();
    // The order of the list is not under test, so the numbers are sorted before they are compared.
    std::sort(termine.begin(), termine.end());
    ASSERT_EQ(termine, (QList<int>{7701, 7703, 7704}));

    window->BtnToolsClick();
    auto* tools = dynamic_cast<TFOBearbTools*>(window->GetTools());
    ASSERT_NE(tools, nullptr) << "the work list makes the real tools window by its class name";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tools));
    // A page that is not offered is missing from the tab widget, and indexOf then gives -1.
    ASSERT_NE(tools->PageControl->indexOf(tools->TSVerschieben), -1)
        << "the appointments list offers moving appointments";
    tools->PageControl->setCurrentWidget(tools->TSVerschieben);
    tools->EDTage->setValue(3);

    // Any row selected since the window opened would be moved too, so the selection starts empty.
    window->GridMaster->ClearSelection();
    mark(7701);
    // 7703 lies between the two marked days, so a move of the whole range instead of the marked
    // rows would show up.
    mark(7704);
    tools->BtnSingle->click();

    // 10 April 10:00 plus three days is 13 April 10:00, and 12 April 07:30 becomes 15 April 07:30:
    // the day moves and the time stays.
    EXPECT_EQ(datum(7701), QDateTime(QDate(2099, 4, 13), QTime(10, 0)));
    EXPECT_EQ(datum(7704), QDateTime(QDate(2099, 4, 15), QTime(7, 30)));
    EXPECT_EQ(datum(7703), QDateTime(QDate(2099, 4, 11), QTime(9, 0))) << "an unmarked row keeps its day";
    // This read goes past the window's transaction and must still find 10 April.
    EXPECT_EQ(committed(s("SELECT DATUM FROM TERMIN WHERE ID = 7701")).value(0).toDateTime(),
              QDateTime(QDate(2099, 4, 10), QTime(10, 0)))
        << "nothing is saved before the clerk saves";
}

} // namespace
