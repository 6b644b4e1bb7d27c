// Client numbers against a real database: a new client gets every firm, an existing number is refused,
// assigning all firms twice appends nothing, removing and deleting, and the window "Mandanten anlegen".
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "customers/persons/DatenMandant.h"
#include "customers/persons/FormMandanten.h"
#include "customers/persons/PersonClasses.h"
#include "foundation/data/ZPDataSet.h"
#include "platform/core/BuildPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDir>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the client module TDMMandant, and the window TFOMandanten on top of it, against the tables
// MANDANTEN and FIRMA. Before each test both tables are emptied and three firms are inserted. The
// module tests call its methods and compare the whole of MANDANTEN through rows(), which reads
// committed data. The window tests add one client, replace the window's number question by a hook,
// click the buttons and compare the lists with the table. Message texts arrive in boxes.
class MandantFixture : public CustomerDatabaseTest
{
public:
    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterPersonClasses();
        // rows() reads the whole table, so nothing may be left from an earlier test. MANDANTEN
        // holds the firm's BEZEICHNUNG, not its ID: the expected rows end in 1, 2 and 5, not in
        // 9711 to 9713. The gap after 2 tells firm numbers from mere positions.
        for (const char* sql : {"DELETE FROM MANDANTEN", "DELETE FROM FIRMA",
                                "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9711, 1)",
                                "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9712, 2)",
                                "INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9713, 5)"})
            execute(sql);
        // Created without an owner, so TearDown has to delete it.
        module = CreateDataModule<TDMMandant>(nullptr);
    }
    void TearDown() override
    {
        // The module goes before the base class takes the database down.
        delete module.data();
        CustomerDatabaseTest::TearDown();
    }
    QStringList rows()
    {
        QStringList out;
        // Each row becomes one text such as "7/5". Sorting is by the two columns and not by the
        // joined text, and the expected lists are written in that order.
        for (const QVariant& v :
             committed(QStringLiteral("SELECT MANDANT || '/' || FIRMA FROM MANDANTEN ORDER BY MANDANT, FIRMA")))
            out << v.toString();
        return out;
    }

    // Becomes null by itself if the object is destroyed earlier; deleting null in TearDown then
    // does nothing.
    QPointer<TDMMandant> module;
};

TEST_F(MandantFixture, NewClientGetsEveryFirmAndAnExistingNumberIsRefused)
{
    EXPECT_TRUE(module->NewMandant(7));
    EXPECT_EQ(rows(), (QStringList{s("7/1"), s("7/2"), s("7/5")}));
    // NewMandant must not leave the master data set open.
    EXPECT_FALSE(module->TAMaster->Active());

    // With a fourth firm present, a refused call that still assigned firms would show as 7/6. The
    // client keeps the three firms from its creation.
    execute("INSERT INTO FIRMA (ID, BEZEICHNUNG) VALUES (9714, 6)");
    EXPECT_FALSE(module->NewMandant(7));
    EXPECT_EQ(boxes, QStringList{s("Mandantennummer ist bereits vergeben!")});
    EXPECT_EQ(rows(), (QStringList{s("7/1"), s("7/2"), s("7/5")}));
}

TEST_F(MandantFixture, AssignAllFirmsTwiceAppendsNothingTheSecondTime)
{
    // Firm 2 is already assigned, so the first call has to add just 3/1 and 3/5 and must not
    // repeat 3/2.
    execute("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (3, 2)");
    module->AssignAllFirms(3);
    EXPECT_EQ(rows(), (QStringList{s("3/1"), s("3/2"), s("3/5")}));
    module->AssignAllFirms(3);
    EXPECT_EQ(rows(), (QStringList{s("3/1"), s("3/2"), s("3/5")}));
}

TEST_F(MandantFixture, RemoveListAndDelete)
{
    module->NewMandant(1);
    module->NewMandant(2);
    // Two clients with three firms each make six rows; this takes 2/5 and leaves five.
    module->RemoveFirm(2, 5);
    module->RemoveFirm(2, 9); // not assigned: nothing happens
    QStringList list;
    module->ListMandanten(list);
    // Client 1 has three rows and client 2 has two, yet each number is listed once.
    EXPECT_EQ(list, (QStringList{s("1"), s("2")}));
    // The list still holds the client numbers. The result has two entries, not four, so the method
    // replaces the contents instead of appending.
    module->ListFirmen(2, list);
    EXPECT_EQ(list, (QStringList{s("1"), s("2")}));
    module->DeleteMandant(1);
    EXPECT_EQ(rows(), (QStringList{s("2/1"), s("2/2")}));
    module->ListMandanten(list);
    EXPECT_EQ(list, QStringList{s("2")});
}

// Adds the window to the module fixture. The window starts with client 4, who has firm 1, and the
// hook answers the question for a new number.
class MandantWindowFixture : public MandantFixture
{
public:
    void SetUp() override
    {
        MandantFixture::SetUp();
        // Has to be stored before the window is created, so that client 4 is in the list the test
        // finds at the start.
        execute("INSERT INTO MANDANTEN (MANDANT, FIRMA) VALUES (4, 1)");
        window = TFOVater::CreateForm<TFOMandanten>();
        // Takes the place of the number question, which would otherwise wait for input. It counts
        // the calls, hands over nextNumber and returns true for 0 and above; a negative nextNumber
        // answers false.
        window->AskMandant = [this](int& m) {
            ++asked;
            m = nextNumber;
            return nextNumber >= 0;
        };
        window->show();
    }
    void TearDown() override
    {
        // The window is deleted first, while the module and the database still exist.
        delete window.data();
        MandantFixture::TearDown();
    }
    QStringList items(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // Leaves exactly one selected entry. The old selection is cleared first, and MatchExactly
    // keeps "4" from also finding "40". A failed ASSERT ends this helper, not the test.
    void select(QListWidget* list, const QString& text)
    {
        list->clearSelection();
        const auto found = list->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        found.first()->setSelected(true);
    }

    QPointer<TFOMandanten> window;
    // The number the hook gives next; 8 is not used by any client at the start.
    int nextNumber = 8;
    int asked = 0;
};

TEST_F(MandantWindowFixture, ButtonsWorkOnTheOneSelectedClient)
{
    EXPECT_EQ(window->windowTitle(), s("Mandanten anlegen"));
    EXPECT_EQ(window->BtnAlleFirmen->toolTip(),
              s("Es werden alle vorhandenen Firmennummern dem aktuellen Mandanten zugeordnet."));
    EXPECT_EQ(items(window->LBMandanten), QStringList{s("4")});
    EXPECT_TRUE(items(window->LBFirmen).isEmpty());

    // Without a selected client the actions do nothing.
    window->BtnAlleFirmen->click();
    EXPECT_EQ(rows(), QStringList{s("4/1")});

    // Selecting a client fills the firm list, and the buttons act on that selection. The click
    // before had none and left the table at 4/1.
    select(window->LBMandanten, s("4"));
    EXPECT_EQ(items(window->LBFirmen), QStringList{s("1")});
    window->BtnAlleFirmen->click();
    EXPECT_EQ(items(window->LBFirmen), (QStringList{s("1"), s("2"), s("5")}));

    // The firm is removed from the client still selected on the left, so both lists need a
    // selection here.
    select(window->LBFirmen, s("2"));
    window->BtnEntfernen->click();
    EXPECT_EQ(items(window->LBFirmen), (QStringList{s("1"), s("5")}));

    // One click asks once, creates client 8 with all three firms and moves the selection from 4 to
    // 8, so the firm list then shows the new client.
    window->BtnNeu->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(items(window->LBMandanten), (QStringList{s("4"), s("8")}));
    ASSERT_EQ(window->LBMandanten->selectedItems().size(), 1);
    EXPECT_EQ(window->LBMandanten->selectedItems().first()->text(), s("8"));
    EXPECT_EQ(items(window->LBFirmen), (QStringList{s("1"), s("2"), s("5")}));

    // A number outside the column's range is refused.
    nextNumber = 40000;
    // 40000 lies above 32767. The list holds this one text, so the steps before raised no message
    // either.
    window->BtnNeu->click();
    EXPECT_EQ(boxes, QStringList{s("Bitte geben Sie eine Mandantennummer von 0 bis 32767 ein.")});

    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // The picture is taken only after the window is really on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/mandanten.png")));

    // Back to client 4, because the selection had moved to 8. Deleting takes 4 with its firms and
    // leaves the three rows of 8, which also shows that 40000 was not stored.
    select(window->LBMandanten, s("4"));
    window->BtnLoeschen->click();
    EXPECT_EQ(items(window->LBMandanten), QStringList{s("8")});
    EXPECT_EQ(rows(), (QStringList{s("8/1"), s("8/2"), s("8/5")}));
    EXPECT_TRUE(IsWindowClassRegistered(QStringLiteral("TFOMandanten")));
}

} // namespace
