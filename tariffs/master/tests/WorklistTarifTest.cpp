// "Tarifnr ändern" of the work list with the tariff dialog as the program registers it: the work list
// makes the dialog by its class name, the dialog offers the work list's tariffs, and the run rewrites
// the current object's services.
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/NeighbourSeams.h"
#include "customers/persons/tests/CustomerTestDatabase.h"
#include "customers/persons/tests/ObjektListeFixture.h"
#include "customers/worklist/DatenObjektListe.h"
#include "customers/worklist/FormObjektListe.h"
#include "customers/worklist/FormObjektListeSeams.h"
#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "tariffs/master/TarifAuswahl.h"
#include "tariffs/master/TariffMasterClasses.h"

#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

namespace {

// Turns UTF-8 literals into QString, so that umlauts in SQL and texts survive.
QString wl(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

// Opens a real work list window on the customer database. The settings made in SetUp apply to the
// whole process, so a setting added there needs its counterpart in TearDown, or it would reach
// into other tests.
class WorklistTarifTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        // The fixture empties the work list's change log table of its own tests.
        temp->db().executeImmediate(wl("CREATE TABLE LISTE_LOG (OBJEKT VARCHAR(10))"));
    }

    // A new directory for each test, so that window placement saved by one test is not restored by
    // the next.
    QTemporaryDir registryDir;
    // Becomes null by itself if the window is destroyed during a test; the delete in TearDown then
    // does nothing.
    QPointer<TFOObjektListe> window;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        for (const char* sql : kObjektListeFixture)
            execute(sql);
        Registry::setRootFolder(RegistryRoot::CurrentUser, registryDir.path().toStdString());
        SetOptionTextReader([](int number) { return number == 1 ? wl("2026") : QString(); });
        // The federal state is chosen, or the program's registrations would ask for it.
        SetConfiguredLand(1);
        // Accepts database tasks and does nothing with them.
        SetDatabaseTaskRunner([](const QStringList&) {});
        // Comes before the window is used, because the work list finds the tariff dialog only
        // through its registered class name.
        RegisterTariffMasterClasses();
        window = TFOVater::CreateForm<TFOObjektListe>();
        window->ZPSource()->SetMessageHandler(bus.get());
        window->RestorePlacement();
    }
    void TearDown() override
    {
        // The window goes first, while the settings and the database it uses are still in place.
        delete window.data();
        SetDatabaseTaskRunner(nullptr);
        SetConfiguredLand(-1);
        SetOptionTextReader(nullptr);
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        CustomerDatabaseTest::TearDown();
    }

    // Reads the first column of the first row inside the window's own transaction. Changes that
    // the work list has not yet committed are visible there, but would not be from another
    // transaction. No row gives an invalid value, which matches none of the expected ones.
    QVariant pending(const char* sql)
    {
        TZPQuery q(window);
        q.SetDatabase(window->DM->TAMaster->Database());
        q.SetTransaction(window->DM->Transaction);
        q.SetSQL(wl(sql));
        q.ExecQuery();
        // The value is taken out before Close ends the query.
        const QVariant v = q.Eof() ? QVariant() : q.Fields(0).Value();
        q.Close();
        return v;
    }
};

TEST_F(WorklistTarifTest, TheWorkListMakesTheTariffDialogByItsClassName)
{
    std::unique_ptr<IWerteDialog> dialog(CreateNeighbour<IWerteDialog>(wl("TMSChangeTarif"), window));
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dynamic_cast<TMSChangeTarif*>(dialog.get()), nullptr);
    // A missing dialog class would be announced in a message box, so an empty list shows that the
    // name was found.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(wl(" | ")).toStdString();
}

TEST_F(WorklistTarifTest, ChangingTheTariffNumberRunsThroughTheRegisteredDialog)
{
    ASSERT_TRUE(window->DM->TAMaster->Locate(wl("OBJEKT"), wl("L1")));
    // The user picks a tariff of the list and lets the designation change with it.
    QStringList angeboten;
    bool gezeigt = false;
    // Has to be set up before the click below, which does not return until the modal dialog
    // closes. The timer fires in the dialog's own event loop and plays the user's part there.
    QTimer::singleShot(0, window, [&] {
        auto* dialog = qobject_cast<TMSChangeTarif*>(QApplication::activeModalWidget());
        // With no tariff dialog in front, nothing is entered and gezeigt stays false, which the
        // check after the click reports together with the collected messages.
        if (!dialog) return;
        gezeigt = true;
        data::DataSet* liste =
            dialog->CBTarif->LookupSource() ? dialog->CBTarif->LookupSource()->DataSet() : nullptr;
        if (liste && liste->Active())
            for (liste->First(); !liste->Eof(); liste->Next())
                angeboten << liste->FieldByName(wl("TARIFNR"))->AsString();
        dialog->CBTarif->SetText(wl("K9"));
        dialog->CHBezeichnung->setChecked(true);
        dialog->EDName->setText(wl("Kessel neu"));
        dialog->BtnOK()->click();
    });
    window->BtnChangeTarifClick();
    ASSERT_TRUE(gezeigt) << boxes.join(wl(" | ")).toStdString();
    // The dialog offers exactly these two tariffs, in this order.
    EXPECT_EQ(angeboten, (QStringList{wl("K1"), wl("K9")}));
    // The tariff number is stored with the service in KEHRBUCH, the designation in PLANLEISTUNG,
    // so both tables are checked.
    EXPECT_EQ(pending("SELECT TARIF FROM KEHRBUCH WHERE KBID = 7901"), QVariant(wl("K9")));
    EXPECT_EQ(pending("SELECT BEZEICHNUNG FROM PLANLEISTUNG WHERE ID = 7901"), QVariant(wl("Kessel neu")));
    // Only the first-use warning came; the dialog was there.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.first().startsWith(wl("ACHTUNG:")));
}

TEST_F(WorklistTarifTest, ACancelledTariffDialogChangesNothing)
{
    ASSERT_TRUE(window->DM->TAMaster->Locate(wl("OBJEKT"), wl("L1")));
    bool gezeigt = false;
    QTimer::singleShot(0, window, [&] {
        auto* dialog = qobject_cast<TMSChangeTarif*>(QApplication::activeModalWidget());
        if (!dialog) return;
        gezeigt = true;
        // A new tariff is entered before cancelling, so that the unchanged K1 and "Fang" below
        // prove that the entry was discarded.
        dialog->CBTarif->SetText(wl("K9"));
        dialog->BtnCancel()->click();
    });
    window->BtnChangeTarifClick();
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(pending("SELECT TARIF FROM KEHRBUCH WHERE KBID = 7901"), QVariant(wl("K1")));
    EXPECT_EQ(pending("SELECT BEZEICHNUNG FROM PLANLEISTUNG WHERE ID = 7901"), QVariant(wl("Fang")));
}
