// The window of one invoice of a property on a schema database, bound to the property's invoice module,
// through its widgets: what SOLL locks, the print counter's limits, deleting after a refused
// cancellation, the colour of the balance, the order references by region and the booking text copied.
#include "billing/core/DatenRechnungObjekt.h"
#include "billing/windows/FormRechnungSingle.h"
#include "billing/windows/tests/RechnungFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBCtrlGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TDMHints.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// 7004: nothing debited yet (SOLL 0), not taken over. 7005: not debited but paid 20 (HABEN 20).
constexpr const char* kSingleZeilen[] = {
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
    "NETTOBETRAG, UST, RECHNUNGSBETRAG, KUNDEVORNAME, KUNDENAME1, DRUCKSTATUS) VALUES (7004, 2025, 1, 4, "
    "'2025/1/4', 'K1', '01.03.2025', '20.03.2025', 1, 3, 100, 20, 120, 'Hans', 'Huber', 0)",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
    "NETTOBETRAG, UST, RECHNUNGSBETRAG, KUNDEVORNAME, KUNDENAME1) VALUES (7005, 2025, 1, 5, '2025/1/5', "
    "'K1', '02.03.2025', '20.03.2025', 1, 3, 50, 10, 60, 'Hans', 'Huber')",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1) VALUES ('O1', 7004, 100, "
    "20, 'Eva', 'Berger')",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1) VALUES ('O1', 7005, 50, "
    "10, "
    "'Eva', 'Berger')",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, BRUTTO, RECHNUNG) VALUES (7105, '05.03.2025', 1, 'zz', '2025/1/5', 'Zahlung', 'K1', 153, 159, 20, "
    "0, 20, 7005)",
    "UPDATE BUCHUNG SET BUCHUNGSTEXT = 'AT611904300234573201 Huber' WHERE ID = 7102",
    "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, TARIFBEZ, LFDNR, EXTRALEISTUNG) VALUES (7201, "
    "'O1', "
    "7004, 'Kehrung', 1, 'N')",
    "INSERT INTO LEISTUNGSABRECHNUNG (ID, OBJEKT, RECHNUNG, TARIFBEZ, LFDNR, EXTRALEISTUNG) VALUES (7202, "
    "'O1', "
    "7004, 'Sonderreinigung', 2, 'J')",
};

// Drives one invoice window from outside: the base gets the rows above as template arguments,
// SetUp opens the invoice list of property O1 in dm, and oeffnen puts the wanted invoice under the
// window. The tests then click widgets and read the result from widget states, from the collected
// message boxes or, through seenOne, from the database.
class RechnungSingle : public RechnungFensterTest<kSingleZeilen, int(std::size(kSingleZeilen))>
{
public:
    using Basis = RechnungFensterTest<kSingleZeilen, int(std::size(kSingleZeilen))>;
    // Declared before the window, so that even without TearDown the window would be destroyed
    // first and the module it is bound to last.
    std::unique_ptr<TDMRechnungObjekt> dm;
    std::unique_ptr<TFORechnungSingle> fenster;

    void SetUp() override
    {
        // The base goes first, because everything below needs its connection.
        Basis::SetUp();
        dm.reset(CreateDataModule<TDMRechnungObjekt>());
        // Reading and writing share the connection's one transaction, which is also the one
        // seenOne reads in, so changes show there before any commit.
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        // The parameter picks the property and has to be set before Open, or the list would not
        // hold the invoices of O1 that oeffnen looks for.
        dm->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QStringLiteral("O1"));
        dm->TAMaster->Open();
    }
    void TearDown() override
    {
        // The window holds a plain pointer to the module, so it goes before it. The rollback comes
        // while the connection still exists and drops what the test wrote in this transaction.
        fenster.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        dm.reset();
        Basis::TearDown();
    }

    // Makes and binds the window on the first call only. Later calls return the same window and
    // just move the module's current invoice, so a second id also shows that an open window
    // follows the record.
    TFORechnungSingle& oeffnen(int id)
    {
        if (!fenster) {
            fenster.reset(TFOVater::CreateForm<TFORechnungSingle>());
            fenster->BindModule(dm.get());
        }
        // EXPECT and not ASSERT, because an ASSERT can only leave a function that returns void.
        EXPECT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), id));
        return *fenster;
    }
    void seite(QWidget* s) { fenster->PageControl->setCurrentWidget(s); }
    // Starts the transaction if it has ended, then reads the first column of the result. An empty
    // result gives an invalid QVariant, not an access past the end.
    QVariant seenOne(const char* sql)
    {
        if (!connection->Transaction().Active()) connection->Transaction().StartTransaction();
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), QString::fromUtf8(sql))
            .value(0);
    }
};

// Both invoices pass through the same window: 7004 with nothing debited, then 7001 as the debited
// one, so the second pass also checks that states set for the first are taken back.
TEST_F(RechnungSingle, NothingDebitedIsEditedButNotPaidAndADebitedInvoiceTheOtherWayRound)
{
    struct Fall
    {
        int id;
        bool offen;
    };
    for (const Fall& f : {Fall{7004, true}, Fall{7001, false}}) {
        SCOPED_TRACE(f.id);
        TFORechnungSingle& w = oeffnen(f.id);
        seite(w.TSEinzelpositionen);
        // These ten follow offen directly, on for 7004 and off for 7001. BtnAusbuchen below is
        // their opposite.
        for (QWidget* k : std::initializer_list<QWidget*>{
                 w.BtnZeileNeu, w.BtnZeileLoeschen, w.BtnTarifSuche, w.BtnExplorer, w.BtnNeuArtikel,
                 w.BtnUebernehmen, w.BtnSchemaHinzu, w.BtnLoeschen, w.DBDatum, w.BtnKunde})
            EXPECT_EQ(k->isEnabled(), f.offen) << k->objectName().toStdString();
        EXPECT_EQ(w.BtnAusbuchen->isEnabled(), !f.offen);
        // On the bookings page the line buttons are off whatever SOLL says.
        seite(w.TSBuchungen);
        // This matters for 7004, whose line button was on a moment ago on the positions page: the
        // page alone switches it off, while booking stays possible for both invoices.
        EXPECT_FALSE(w.BtnZeileNeu->isEnabled());
        EXPECT_TRUE(w.BtnBuchen->isEnabled());
    }
}

TEST_F(RechnungSingle, RechnungMahnenIsOfferedAndRefusesAnInvoiceNotDueYet)
{
    TFORechnungSingle& w = oeffnen(7004);
    // Clicking a disabled Qt button does nothing, so without this check a missing message could
    // not be told from a locked button.
    ASSERT_TRUE(w.BtnMahnen->isEnabled());
    // due on 20.03.2025, asked the day before
    SetProgramClock([] { return QDateTime(QDate(2025, 3, 19), QTime(10, 0)); });
    // Only what the click itself reports may be compared below.
    boxes.clear();
    w.BtnMahnen->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Rechnung ist noch nicht fällig !")});
    // The refusal must come before anything is written: no reminder row for 7004.
    EXPECT_EQ(seenOne("SELECT COUNT(*) FROM MAHNUNG_RECHNUNG WHERE RECHNUNGID = 7004").toInt(), 0);
}

TEST_F(RechnungSingle, ThePrintCounterStaysBetweenNoughtAndTen)
{
    struct Fall
    {
        int vorher;
        int schritt;
        int nachher;
        const char* text;
    };
    // At the limits the step is lost: 10 + 1 stays 10 and 0 - 1 stays 0, while 9 + 1 and 1 - 1
    // just reach them. The label speaks only at 0 and is empty at 10.
    const Fall faelle[] = {
        {10, 1, 10, ""}, {9, 1, 10, ""}, {0, -1, 0, "Ungedruckt"}, {1, -1, 0, "Ungedruckt"}};
    TFORechnungSingle& w = oeffnen(7004);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.vorher);
        dm->TAMaster->Edit();
        // Sets the starting value in the record being edited, so no case depends on what the one
        // before it left.
        SetNamed(dm->TAMaster, "DRUCKSTATUS", f.vorher);
        (f.schritt > 0 ? w.BtnDruckPlus : w.BtnDruckMinus)->click();
        EXPECT_EQ(NamedValue(dm->TAMaster, "DRUCKSTATUS").toInt(), f.nachher);
        EXPECT_EQ(w.LblUngedruckt->text(), QString::fromUtf8(f.text));
        // Ends the edit and gives up what is not posted, before the next case calls Edit again.
        dm->TAMaster->Cancel();
    }
}

// Invoice 7005 has nothing debited, so deleting is offered, but its payment of 20 stands in the
// way of a cancellation. The refusal must not end the procedure: the question about deleting
// follows.
TEST_F(RechnungSingle, DeletingAfterARefusedCancellationStillAsks)
{
    TFORechnungSingle& w = oeffnen(7005);
    seite(w.TSEinzelpositionen);
    ASSERT_TRUE(w.BtnLoeschen->isEnabled());
    // The boxes are answered with No, so the test gets as far as the question without agreeing to
    // the deletion.
    answer = mrNo;
    w.BtnLoeschen->click();
    // Two boxes are required here because at() below must not reach past the end of the list.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(
        boxes.at(0).startsWith(QStringLiteral("Rechnungen mit Habenbuchung können NICHT mehr storniert")));
    EXPECT_EQ(boxes.at(1), QStringLiteral("Wollen Sie diese Rechnung löschen ?"));
}

TEST_F(RechnungSingle, NoNewInvoiceIsMadeHere)
{
    TFORechnungSingle& w = oeffnen(7004);
    // Counted before the call, so the comparison holds however many invoices the fixture's rows
    // contain.
    const QVariant vorher = seenOne("SELECT COUNT(*) FROM RECHNUNG");
    w.NewRecord();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Keine Kundennummer für die Rechnungserstellung angegeben !")});
    EXPECT_EQ(seenOne("SELECT COUNT(*) FROM RECHNUNG"), vorher);
}

TEST_F(RechnungSingle, TheBalanceIsRedFromOneCent)
{
    TFORechnungSingle& w = oeffnen(7004);
    // The limit is one cent inclusive: 0.009 is a rest too small to count and stays uncoloured,
    // 0.01 turns red, 0 does not.
    for (const auto& [saldo, rot] : {std::pair{0.009, false}, std::pair{0.01, true}, std::pair{0.0, false}}) {
        SCOPED_TRACE(saldo);
        dm->TAMaster->Edit();
        SetNamed(dm->TAMaster, "SALDO", saldo);
        // Called directly, so the colour is worked out from the SALDO just set, without waiting
        // for a notice from the data set.
        w.RechnungGeaendert();
        EXPECT_EQ(w.DBSaldo->palette().color(QPalette::WindowText) == QColor(Qt::red), rot);
        dm->TAMaster->Cancel();
    }
    // Not taken over: the number is red.
    EXPECT_EQ(w.DBReNr->palette().color(QPalette::WindowText), QColor(Qt::red));
}

TEST_F(RechnungSingle, TheOrderReferencesFollowTheRegionCode)
{
    // Region 0 shows three references and labels the first CIG:, region 4 shows two and labels the
    // first Best-Nr:. The second reference is visible in both.
    for (const auto& [land, drei, erstes] : {std::tuple{0, true, "CIG:"}, std::tuple{4, false, "Best-Nr:"}}) {
        SCOPED_TRACE(land);
        SetConfiguredLand(land);
        // The old window must go, otherwise oeffnen would return it and nothing would be built
        // under the new region code.
        fenster.reset();
        TFORechnungSingle& w = oeffnen(7001);
        // isVisible is false for every child of a window not shown, so without show the check of
        // the third reference would fail for region 0.
        w.show();
        seite(w.TSTexte);
        EXPECT_EQ(w.LblBestellung1->text(), QString::fromUtf8(erstes));
        EXPECT_EQ(w.DBBestellung3->isVisible(), drei);
        EXPECT_EQ(w.DBBestellung2->isVisible(), true);
    }
}

TEST_F(RechnungSingle, CopyingTheBookingTextFillsTheClipboard)
{
    TFORechnungSingle& w = oeffnen(7001);
    seite(w.TSBuchungen);
    // Turning to the bookings page has to leave the booking list open for the current invoice.
    // Otherwise the Locate below has nothing to search.
    ASSERT_TRUE(dm->TABuchung->Active());
    ASSERT_TRUE(dm->TABuchung->Locate(QStringLiteral("ID"), 7102));
    // Emptied first, so that the text found at the end can only come from the menu action.
    QApplication::clipboard()->clear();
    // first() on an empty list is not allowed. The action's text is compared before it is
    // triggered, so that a reordered menu fails there.
    ASSERT_FALSE(w.MenuBuchung->actions().isEmpty());
    EXPECT_EQ(w.MenuBuchung->actions().first()->text(), QStringLiteral("Text (IBAN) kopieren"));
    w.MenuBuchung->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("AT611904300234573201 Huber"));
}

TEST_F(RechnungSingle, AnExtraServiceLineHasALightBackground)
{
    TFORechnungSingle& w = oeffnen(7004);
    w.show();
    seite(w.TSEinzelpositionen);
    const QColor hell = w.palette().color(QPalette::Midlight);
    // If the theme's Midlight were white, both kinds of line would look alike and the test would
    // prove nothing.
    ASSERT_NE(hell, QColor(Qt::white));
    // 7202 carries EXTRALEISTUNG 'J' and expects the light colour, 7201 carries 'N' and stays
    // white. The marked line comes first, so the second pass also shows the colour being reset.
    for (const auto& [id, farbe] : {std::pair{7202, hell}, std::pair{7201, QColor(Qt::white)}}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(dm->TALeistAbr->Locate(QStringLiteral("ID"), id));
        // Lets pending events run, so that the panel has caught up with the located line before
        // its colours are read.
        QApplication::processEvents();
        // Direct children only: line edits nested inside other controls do not count.
        const QList<QLineEdit*> edits =
            w.GridLeistAbr->Panel()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        // With no edits found the loop below would pass without checking anything.
        ASSERT_FALSE(edits.isEmpty());
        for (QLineEdit* e : edits)
            EXPECT_EQ(e->palette().color(QPalette::Base), farbe) << e->objectName().toStdString();
    }
}

TEST_F(RechnungSingle, TheBookingsPageOffersTheIbanTip)
{
    // The tip's counter starts afresh, whatever other windows of the run offered it.
    {
        // The key is written in its own block, so the Registry object is gone before the hints and
        // the window are made.
        Registry reg(RegistryRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey("\\Software\\Ruvexa\\Hints", true));
        reg.WriteInteger("2", 0);
    }
    TDMHints hints;
    TFORechnungSingle& w = oeffnen(7001);
    w.show();
    seite(w.TSBuchungen);
    // The pointer is used right after this. On failure the stored counter is printed, or -1 if it
    // could not be read.
    ASSERT_NE(hints.BalloonHint(), nullptr)
        << Registry::readInteger(RegistryRoot::CurrentUser, "Software\\Ruvexa\\Hints", "2", -1);
    EXPECT_TRUE(hints.BalloonHint()->isVisible());
    EXPECT_EQ(hints.BalloonText(),
              QStringLiteral("Kopieren des Kunden-IBAN über Popup-Menü (rechte Maustaste)!"));
    // Hidden by hand, so a balloon visible after the page change could only have been offered
    // anew.
    hints.BalloonHint()->hide();
    // Another page offers nothing.
    seite(w.TSMahnungen);
    EXPECT_FALSE(hints.BalloonHint()->isVisible());
}

// The module's invoice list opened while the window is bound (the window brings up its page, or the module
// reads the list again after a cancellation or a cash invoice): opening it wakes the window's SOLL
// watcher, whose page update must not open the list a second time inside its first opening, which the
// database engine does not survive. Each way the list is open once and the page follows the invoice.
TEST_F(RechnungSingle, OpeningTheInvoiceListUnderTheBoundWindowOpensItOnce)
{
    TFORechnungSingle& w = oeffnen(7004);
    seite(w.TSEinzelpositionen);
    const int alle = dm->TAMaster->RecordCount();
    // More than one invoice is needed, so that the count after reopening tells the whole list from
    // a single record.
    ASSERT_GT(alle, 1);
    struct Fall
    {
        const char* name;
        std::function<void()> oeffnen;
    };
    // The first way opens the list directly. In the second the window finds it closed and has to
    // open it itself while updating its page.
    const Fall faelle[] = {
        {"durch das Modul", [&] { dm->TAMaster->Open(); }},
        {"durch das Fenster", [&] { w.UpdatePage(); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        dm->TAMaster->Close();
        // Set again while the list is closed, so both ways open it for the same property.
        dm->TAMaster->ParamByName(QStringLiteral("Nummer")).SetValue(QStringLiteral("O1"));
        f.oeffnen();
        ASSERT_TRUE(dm->TAMaster->Active());
        ASSERT_EQ(dm->TAMaster->RecordCount(), alle) << "the property's invoices";
        // Reopening does not promise the old position, and the button states below are those of
        // 7004.
        ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 7004));
        // nothing debited: the lines are open to editing on their page
        EXPECT_TRUE(w.BtnZeileNeu->isEnabled());
        EXPECT_TRUE(w.BtnUebernehmen->isEnabled());
        EXPECT_FALSE(w.BtnAusbuchen->isEnabled());
    }
}

TEST_F(RechnungSingle, TheWindowIsMadeByNameAndFitsTheSmallScreen)
{
    // As a local the window is destroyed at the end of the test, before TearDown deletes the
    // module bound to it.
    std::unique_ptr<QWidget> w(CreateWindowOfClass(QStringLiteral("TFORechnungSingle"), nullptr));
    auto* single = qobject_cast<TFORechnungSingle*>(w.get());
    ASSERT_NE(single, nullptr);
    // Callers may know the window only by this interface, so the object made by name must offer it
    // as well.
    ASSERT_NE(dynamic_cast<IRechnungSingleFenster*>(w.get()), nullptr);
    single->BindModule(dm.get());
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 7001));
    EXPECT_TRUE(single->windowTitle().startsWith(QStringLiteral("Rechnung")));
    single->show();
    for (QWidget* s : {single->TSAbrechnung, single->TSTexte, single->TSEinzelpositionen, single->TSBuchungen,
                       single->TSMahnungen}) {
        single->PageControl->setCurrentWidget(s);
        // The layout of a page just brought forward has to settle before it is measured; otherwise
        // positions from before would be judged.
        layouttest::Settle();
        EXPECT_EQ(layouttest::LayoutFaults(single), QStringList()) << s->objectName().toStdString();
    }
    // Back to the first page, so the picture does not show the last one the loop visited.
    single->PageControl->setCurrentWidget(single->TSAbrechnung);
    layouttest::Settle();
    layouttest::SaveScreenshot(single, QStringLiteral("FORechnungSingle"));
    single->close();
}

} // namespace
