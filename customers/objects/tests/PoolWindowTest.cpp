// The pool window and the pool dialog, headless on a real database; a screenshot of the window goes to
// build/screenshots/.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenPool.h"
#include "customers/objects/DialogObjektpool.h"
#include "customers/objects/FormPool.h"
#include "customers/objects/ObjectClasses.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/MessageIds.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every test gets its own window, placed on pool 100, while the rows it reads are inserted once
// for the whole suite. Changes a test makes to the window's data must therefore not be counted on
// by another test.
class PoolWindowTest : public CustomerDatabaseTest
{
public:
    // The base class goes first because the inserts run on the database behind temp. Each row
    // follows the rows it names: place, address, persons, customer, properties, pool, entries.
    // Pool 100 is written with UPDATE OR INSERT, so it does not matter whether the database
    // already has a row with that ID.
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        fb::Database& db = temp->db();
        for (const char* sql : {
                 "INSERT INTO ORT (ID, PLZ, ORT) VALUES (9401, '6330', 'Kufstein')",
                 "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (9402, 'Unterer Stadtplatz', 9401)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9403, 'Gruber', 'Eva', 9402, 4)",
                 "INSERT INTO PERSON (ID, NAME1, VORNAME, ADRESSE, HNR) VALUES (9404, 'Moser', 'Karl', 9402, 11)",
                 "INSERT INTO KUNDE (ID, NUMMER, PERSON) VALUES (9405, 'K7', 9403)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, PAUSCHALBETRAG) VALUES (9406, 'P1', 'K7', 9403, 50)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9407, 'P2', 'K7', 9404)",
                 "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER) VALUES (9408, 'P3', 'K7', 9404)",
                 "UPDATE OR INSERT INTO POOL (ID, BEZEICHNUNG) VALUES (100, 'Standard') MATCHING (ID)",
                 "INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (100, 'P1', 10)",
                 "INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (100, 'P2', 20)",
                 "INSERT INTO POOLOBJEKT (POOLID, OBJEKT, SORTNR) VALUES (100, 'P3', 30)"})
            db.executeImmediate(QString::fromUtf8(sql));
    }

    TFOPool* window = nullptr;
    // Values of the MSG_LOCATE messages in the order they arrived; other messages are ignored.
    // Tests clear the list between steps so that they compare only what the last click sent.
    QList<QVariant> located;
    std::unique_ptr<QObject> recorder = std::make_unique<QObject>();
    TZPMessageSource* source = nullptr;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        source = new TZPMessageSource(recorder.get(), bus.get());
        source->SetOnMessage([this](TZPMessage& m) {
            if (m.Msg == MSG_LOCATE) located << m.Value;
        });
        // The data must be loaded before the master can be put on pool 100, and UpdateControls
        // runs after the move so that the controls show that pool and not the row the refresh
        // ended on.
        window = TFOVater::CreateForm<TFOPool>();
        window->RefreshData();
        window->DM->TAMaster->Locate(QStringLiteral("ID"), 100);
        window->UpdateControls();
    }
    void TearDown() override
    {
        // The window goes before the recorder and the base class, while the database and the bus
        // are still there. A test that has deleted the window itself must set the pointer to
        // nullptr, which delete accepts.
        delete window;
        recorder.reset();
        CustomerDatabaseTest::TearDown();
    }
    // Reads the entries in the order the dataset has at the moment. The walk leaves the cursor at
    // the end, so a test that needs a certain current entry has to call First or Last again
    // afterwards.
    QStringList objekte() const
    {
        QStringList list;
        data::DataSet* ds = window->DM->TAObjekte;
        for (ds->First(); !ds->Eof(); ds->Next())
            list << ds->FieldByName(QStringLiteral("OBJEKT"))->AsString();
        return list;
    }
};

// The flag given to add decides the mark: true gives "(Auf)", false gives "(Ab)". "PO.SORTNR" has
// to mark SORTNR in spite of its table prefix, and TITELNAME must not mark TITEL, whose name it
// begins with. With an empty order the titles come back unchanged.
TEST_F(PoolWindowTest, OrderMarksTitleTheOrderedColumns)
{
    TOrderStringList order;
    order.add(QStringLiteral("TITELNAME"), false);
    order.add(QStringLiteral("PO.SORTNR"), true);
    const QStringList fields{"OBJEKT", "SORTNR", "TITEL", "TITELNAME"};
    EXPECT_EQ(OrderMarkTitles(fields, order), (QStringList{"OBJEKT", "SORTNR(Auf)", "TITEL", "TITELNAME(Ab)"}));
    EXPECT_EQ(OrderMarkTitles(fields, TOrderStringList()), fields);
}

TEST_F(PoolWindowTest, ShowsTheStandardPoolAndItsScreenshot)
{
    window->resize(900, 360);
    window->show();
    // The window has to be exposed before grab, otherwise the picture could be taken of a window
    // not yet laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Pool"));
    EXPECT_EQ(window->EDAuswahl->Text(), QStringLiteral("Standard"));
    EXPECT_EQ(objekte(), (QStringList{"P1", "P2", "P3"}));
    EXPECT_EQ(window->Grid->Columns().size(), TFOPool::GridFields().size());
    // The first toggle of a field without order sorts it ascending. NAME1 is the third grid
    // column, index 2, and the screenshot is taken while its title carries the mark.
    window->DM->ToggleOrderField(QStringLiteral("NAME1"));
    EXPECT_EQ(window->Grid->Columns().at(2).Title, QStringLiteral("NAME1(Auf)"));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/fo-pool.png")));
    window->BtnOrderClearClick();
    EXPECT_EQ(window->Grid->Columns().at(2).Title, QStringLiteral("NAME1"));
}

// The window is the positioning window even before the box is ticked; the tick only sets Tag to 1
// and sends the current entry, once by property and once by customer number. Unticked, the next
// button sends nothing.
TEST_F(PoolWindowTest, TickingPositionMakesItTheSteppingListAndLocatesTheEntry)
{
    EXPECT_EQ(PositioningListWindow, window);
    window->DM->TAObjekte->First();
    window->CBAktiviert->click();
    EXPECT_EQ(window->Tag(), 1);
    EXPECT_EQ(located, (QList<QVariant>{QVariantList{"OBJEKT", "P1"}, QVariantList{"KUNDENR", "K7"}}));
    located.clear();
    // Only the first message is compared. value(0) gives an invalid QVariant when nothing arrived,
    // so the check fails instead of reading past the end of the list.
    window->SBNext->click();
    EXPECT_EQ(located.value(0), QVariant(QVariantList{"OBJEKT", "P2"}));
    window->CBAktiviert->click();
    EXPECT_EQ(window->Tag(), 0);
    located.clear();
    window->SBNext->click();
    EXPECT_TRUE(located.isEmpty());
    // Destroying the window must clear the global pointer, or other code would go on using a
    // deleted window.
    delete window;
    window = nullptr;
    EXPECT_EQ(PositioningListWindow, nullptr);
}

TEST_F(PoolWindowTest, ButtonsRemoveRenumberAndRefuseTheStandardPool)
{
    // The fixture stands on pool 100, the one that may not be deleted, so the click ends in a
    // message and the entries stay.
    window->SBDeleteClick();
    EXPECT_EQ(boxes, QStringList{"Standard-Pool darf nicht gelöscht werden !"});
    window->DM->TAObjekte->First();
    window->BtnDelClick(); // nothing marked: the current entry
    EXPECT_EQ(objekte(), (QStringList{"P2", "P3"}));
    // P2 and P3 still hold 20 and 30 here. After renumbering the last entry holds 20, as counting
    // 10, 20 gives it.
    window->BtnSortClick();
    data::DataSet* ds = window->DM->TAObjekte;
    ds->Last();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("SORTNR"))->AsInteger(), 20);
    // One Undo takes back both the removal and the new numbers, and P1 is first again.
    window->DM->Undo();
    EXPECT_EQ(objekte(), (QStringList{"P1", "P2", "P3"}));
}

TEST_F(PoolWindowTest, ListFilesGoThroughTheDialogsOfTheFilesFolder)
{
    QTemporaryDir dir;
    QString proposed;
    // Both replacement dialogs hold references to locals of this test, while the window lives
    // until TearDown. Nothing may open a file dialog after the test body has ended.
    window->SaveDialog = [&](const QString& title, const QString& filter, const QString&, const QString& name) {
        EXPECT_EQ(title, QStringLiteral("Steuerdatei"));
        EXPECT_TRUE(filter.startsWith(QStringLiteral("Ruvexa Objektliste (*.lis);;Textdatei (*.txt)")));
        proposed = name;
        return dir.filePath(QStringLiteral("liste.csv"));
    };
    window->BtnSaveClick();
    EXPECT_EQ(proposed, QStringLiteral("Standard"));
    QFile saved(dir.filePath(QStringLiteral("liste.csv")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // One line for each entry, property and sort number parted by a semicolon, ended by CR LF and
    // in pool order.
    EXPECT_EQ(saved.readAll(), QByteArray("P1;10\r\nP2;20\r\nP3;30\r\n"));

    // The pool takes its name from the file name up to the first dot, so "Neu.2026.lis" gives
    // "Neu". The line ends in a bare LF, which loading has to accept as well as the CR LF that
    // saving writes.
    QFile list(dir.filePath(QStringLiteral("Neu.2026.lis")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("P3;5\n");
    list.close();
    window->OpenDialog = [&](const QString& title, const QString&, const QString&, const QString&) {
        EXPECT_EQ(title, QStringLiteral("Objektliste laden"));
        return list.fileName();
    };
    window->BtnOpenClick();
    EXPECT_EQ(window->EDAuswahl->Text(), QStringLiteral("Neu"));
    EXPECT_EQ(objekte(), QStringList{"P3"});
}

TEST_F(PoolWindowTest, TheDialogNamesANewPoolAndWritesTheRowsIntoIt)
{
    // The classes are registered before the dialog is asked for by its class name, here by way of
    // the shell parts and then of the neighbour seam.
    RegisterObjectClasses();
    EXPECT_TRUE(IsWindowClassRegistered(QStringLiteral("TFOPool")));
    std::unique_ptr<IObjektpoolDialog> part(CreateShellPart<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), nullptr));
    EXPECT_TRUE(dynamic_cast<TDLGObjektpool*>(part.get()));
    std::unique_ptr<IObjektpoolDialog> neighbour(
        CreateNeighbour<IObjektpoolDialog>(QStringLiteral("TDLGObjektpool"), nullptr));
    auto* dialog = dynamic_cast<TDLGObjektpool*>(neighbour.get());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Objektpool schreiben"));
    dialog->RefreshData();
    dialog->EDAuswahl->SetText(QStringLiteral("Dialogpool"));
    dialog->BtnSpeichernClick();
    EXPECT_EQ(dialog->ModalResult(), mrOk);
    // The rows are added after the dialog has closed with mrOk, into the pool it has just named.
    // They are given as P2, P1 and read back sorted, so the check does not depend on the order of
    // writing.
    dialog->AddObjekteListe({QStringLiteral("P2"), QStringLiteral("P1")}, QStringLiteral("OBJEKT"));
    EXPECT_EQ(committed(s("SELECT PO.OBJEKT FROM POOLOBJEKT PO JOIN POOL P ON P.ID = PO.POOLID "
                          "WHERE P.BEZEICHNUNG = 'Dialogpool' ORDER BY PO.OBJEKT")),
              (QVariantList{"P1", "P2"}));

    // A name that a pool has, in other case, takes that pool.
    std::unique_ptr<TDLGObjektpool> again(TFOVater::CreateForm<TDLGObjektpool>());
    again->RefreshData();
    again->EDAuswahl->SetText(QStringLiteral("dialogPOOL"));
    again->BtnSpeichernClick();
    EXPECT_EQ(again->DM->TAMaster->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString(), QStringLiteral("Dialogpool"));
    // A count of 1 shows that the other spelling did not create a second pool.
    EXPECT_EQ(committed(s("SELECT COUNT(*) FROM POOL WHERE BEZEICHNUNG = 'Dialogpool'")), QVariantList{1});
}

} // namespace
