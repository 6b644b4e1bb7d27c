// The invoices page of the object window on the billing subsystem's own invoice module, headless on the
// smallest screen: the clerk sees the property's invoices, cancels one through "Angaben zum Storno" and
// switches one to e-mail, and the database holds what the page shows.
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "billing/core/BillingCoreClasses.h"
#include "billing/core/tests/RechnungObjektFixture.h"
#include "billing/windows/BillingWindowsClasses.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenObjektLeistung.h"
#include "customers/objectwindow/FormObjektLeistung.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/objectwindow/ObjektLeistungStammSeite.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/MessageStorno.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Decodes the literal as UTF-8, so umlauts in the expected texts, as in "können", compare
// correctly with what the program shows.
QString ort(const char* text)
{
    return QString::fromUtf8(text);
}

// A test first calls open(), which fills window, module, seite and liste. It then picks a row with
// zeile(), presses a button from knopf() and compares the list with gesehen() or with the
// committed rows. SetUp changes program-wide settings, so whatever is added there needs its
// counterpart in TearDown.
class ObjektRechnungenWindowTest : public CustomerDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        CustomerDatabaseTest::SetUpTestSuite();
        // The rows are made once for the suite, not per test. The first test saves its
        // cancellation of 7003, while the others work on 7001 and 7002 and roll back, so all of
        // them can count three invoices.
        rechnungobjekt::Grunddaten(temp->db());
    }

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        RegisterObjectWindowClasses();
        RegisterBillingCoreClasses();
        RegisterBillingWindowsClasses();
        // This map feeds both the option reader below and the OptionChanged calls in open(). Its
        // year has to agree with SetOption(1, 2025) and with the clock.
        options = {{1, ort("2025")}, {37, ort("N")}};
        // The reader captures the fixture, so TearDown has to take it out again. A number that is
        // not in the map yields an empty text.
        SetOptionTextReader([this](int number) { return options.value(number); });
        ClearOptions();
        SetOption(1, 2025, true);
        archiviertBis = GetArchivedUntilYear();
        SetArchivedUntilYear(2020);
        // The fixed clock makes the date proposed by the cancel dialog predictable: the first test
        // expects 20 March 2025.
        SetProgramClock([] { return QDateTime(QDate(2025, 3, 20), QTime(9, 0)); });
        SetConnectionCredentials(QString(), ort("ROLLE_MEISTER"));
    }
    void TearDown() override
    {
        // The window goes before the module whose data sets it shows, and both go before the
        // settings they were opened with are reset. A QPointer whose object is already gone is
        // null, and deleting null does nothing.
        delete window.data();
        delete module.data();
        UnregisterModuleClass(ort("TDMRechnungObjekt"));
        UnregisterWindowClass(ort("TMSStorno"));
        SetConnectionCredentials(QString(), QString());
        SetProgramClock(nullptr);
        SetArchivedUntilYear(archiviertBis);
        ClearOptions();
        SetOptionTextReader(nullptr);
        CustomerDatabaseTest::TearDown();
    }

    // The window on property O1, its invoices page in front.
    void open()
    {
        window = TFOVater::CreateForm<TFOObjektLeistung>();
        module = CreateDataModule<TDMObjektLeistung>(nullptr);
        // The module receives its options before its data sets open. The window receives the same
        // ones further down, once it has its module.
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            module->OptionChanged(it.key(), it.value());
        module->OpenDataSets();
        window->SetDataModule(module);
        for (auto it = options.cbegin(); it != options.cend(); ++it)
            window->OptionChanged(it.key(), it.value());
        window->ZPSource()->SetMessageHandler(bus.get());
        window->resize(layouttest::kSmallScreen.width() - 40, layouttest::kSmallScreen.height() - 60);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        // The master row is placed on O1 before the controls are synchronised and the page is
        // switched, so the invoice list is read for that property.
        ASSERT_TRUE(module->TAMaster->Locate(ort("NUMMER"), ort("O1")));
        window->SyncControls();
        window->PageControl()->setCurrentWidget(window->TSRechnung());
        window->UpdateControls();
        layouttest::Settle();
        seite = window->StammSeite();
        // Fetched after the page switch and UpdateControls. Both this pointer and seite belong to
        // the opened window, so they are usable only after open() and while the window lives.
        liste = window->Source(TFOObjektLeistung::bitRechnung)->DataSet();
        ASSERT_NE(liste, nullptr);
    }
    // Moves the list's current row, which is the row the cancel button and the double click act
    // on.
    void zeile(int id) { ASSERT_TRUE(liste->Locate(ort("ID"), id)); }
    QAbstractButton* knopf(const char* name)
    {
        return window->findChild<QAbstractButton*>(QString::fromLatin1(name));
    }
    // What the window's transaction sees.
    QVariant gesehen(const QString& sql)
    {
        // Starts the window's transaction if none is active and runs the statement inside it.
        // Uncommitted changes are therefore visible here, and an UPDATE passed in is undone by the
        // module's Rollback. Without a result row the returned value is invalid.
        TZPTransaction* t = module->Transaction();
        if (!t->Active()) t->StartTransaction();
        return fb::testing::seenIn(connection->DB(), *t, sql).value(0);
    }

    QMap<int, QString> options;
    int archiviertBis = 0;
    QPointer<TFOObjektLeistung> window;
    QPointer<TDMObjektLeistung> module;
    TObjektLeistungStammSeite* seite = nullptr;
    data::DataSet* liste = nullptr;
};

} // namespace

TEST_F(ObjektRechnungenWindowTest, TheClerkCancelsAnInvoiceThroughTheDialogAndSavesIt)
{
    open();
    EXPECT_EQ(liste->RecordCount(), 3);
    EXPECT_EQ(seite->GridAlteRechnung->model()->rowCount(), 3);
    EXPECT_EQ(layouttest::LayoutFaults(window.data()), QStringList());
    layouttest::SaveScreenshot(window.data(), ort("Objekt-Rechnungen"));

    // 7001 has a payment: refused with the two lines, no dialog.
    zeile(7001);
    knopf("TBRechStornieren")->click();
    EXPECT_EQ(boxes, QStringList{ort("Rechnungen mit Habenbuchung können NICHT mehr storniert werden.\n"
                                     "Abhilfe: Führen Sie eine manuelle Buchung durch.")});

    // 7003 has none: the dialog comes up with today's date, the clerk types the reason and says OK.
    boxes.clear();
    zeile(7003);
    QStringList fehler;
    QDate vorgabe;
    // The dialog is modal, so the click below does not return until it is closed. The timer is
    // therefore queued first and runs inside the dialog's own event loop. If some other modal
    // window is up, it is closed so that the test fails through fehler instead of hanging.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TMSStorno*>(QApplication::activeModalWidget());
        if (!dialog) {
            fehler << ort("kein Dialog");
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        layouttest::Settle();
        fehler = layouttest::LayoutFaults(dialog);
        vorgabe = dialog->EDDatum()->Date();
        QTest::keyClicks(dialog->EDGrund(), ort("Falsche Adresse"));
        dialog->BtnOK()->click();
    });
    knopf("TBRechStornieren")->click();
    EXPECT_EQ(fehler, QStringList());
    EXPECT_EQ(vorgabe, QDate(2025, 3, 20));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // The list already shows the new status before the save. What was committed is checked only
    // after SaveChanges.
    EXPECT_EQ(NamedText(liste, "STATUS"), ort("7"));
    EXPECT_EQ(NamedText(liste, "StrStatus"), ort("Storniert"));
    window->SaveChanges();
    // Status and reason lie in two tables that share the invoice's ID. Joined with a slash they
    // give one value to compare, "7/Falsche Adresse".
    EXPECT_EQ(
        committed(ort("SELECT R.STATUS || '/' || RK.BERICHTIGUNG FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON "
                      "RK.ID = R.ID WHERE R.ID = 7003")),
        QVariantList{ort("7/Falsche Adresse")});
}

TEST_F(ObjektRechnungenWindowTest, ADoubleClickOnTheStatusSwitchesTheInvoiceToEmail)
{
    open();
    zeile(7001);
    // Sets the starting value inside the window's own transaction. The statement bypasses the data
    // set, so the Refresh after it is needed before the list can show "Erstellt".
    gesehen(ort("UPDATE RECHNUNG SET KUNDEEMAILPERMISSION = 0 WHERE ID = 7001"));
    liste->Refresh();
    EXPECT_EQ(NamedText(liste, "StrStatus"), ort("Erstellt"));
    seite->StrStatusDblClick();
    EXPECT_EQ(NamedText(liste, "StrStatus"), ort("EMailrechnung"));
    EXPECT_EQ(gesehen(ort("SELECT KUNDEEMAILPERMISSION FROM RECHNUNG WHERE ID = 7001")), QVariant(1));
    module->Rollback();
}

// The invoice opened in its window and closed again: the page's list keeps the property's invoices (the
// window's pages switch their bookings and lines off, never the list they hang on), and the cancel icon
// works on it.
TEST_F(ObjektRechnungenWindowTest, TheInvoiceWindowLeavesThePropertysListAsItWas)
{
    open();
    zeile(7002);
    bool gezeigt = false;
    // Queued before ShowRechnung, which returns once the modal window is closed. If nothing modal
    // appears, gezeigt stays false and the expectation below fails.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            gezeigt = true;
            modal->close();
        }
    });
    module->RechnungModule()->ShowRechnung();
    EXPECT_TRUE(gezeigt) << "the invoice's window";
    ASSERT_TRUE(liste->Active());
    EXPECT_EQ(liste->RecordCount(), 3);
    EXPECT_EQ(seite->GridAlteRechnung->model()->rowCount(), 3);

    zeile(7002);
    // OK is pressed without a reason this time, and the invoice still becomes status 7. Any other
    // modal window is closed so that the click below can return.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<TMSStorno*>(QApplication::activeModalWidget()))
            dialog->BtnOK()->click();
        else if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    knopf("TBRechStornieren")->click();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(NamedText(liste, "STATUS"), ort("7"));
    module->Rollback();
}
