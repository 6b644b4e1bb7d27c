// The invoice administration on a schema database through its widgets: the number frames, F12 with
// "Rechnungssuche" and its conditions, "Sucht das Objekt", closing with pending changes, and the number
// frame of the invoice selection wizard.
#include "billing/core/DatenRechnungAlle.h"
#include "billing/windows/FormRechnung.h"
#include "billing/windows/FormSucheRechnung.h"
#include "billing/windows/FrameRechNr.h"
#include "billing/windows/tests/RechnungFensterFixture.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/Arbeitsdatum.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/windows/MessageStorno.h"
#include "shell/interfaces/ClassRegistry.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/wizards/WizzardRechAuswahl.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// 2024: 7011 open 0.05, 7012 open 0.06 (debit 10, paid 9.95 and 9.94), both of property O1.
constexpr const char* kVerwaltungZeilen[] = {
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
    "NETTOBETRAG, UST, RECHNUNGSBETRAG, KUNDEVORNAME, KUNDENAME1) VALUES (7011, 2024, 1, 1, '2024/1/1', "
    "'K2', "
    "'01.03.2024', '20.03.2024', 1, 3, 10, 0, 10, 'Karl', 'Koch')",
    "INSERT INTO RECHNUNG (ID, JAHR, FIRMA, RECHNR, RENR, KUNDE, DATUM, FAELLIG, VONMONAT, BISMONAT, "
    "NETTOBETRAG, UST, RECHNUNGSBETRAG, KUNDEVORNAME, KUNDENAME1) VALUES (7012, 2024, 1, 2, '2024/1/2', "
    "'K2', "
    "'02.03.2024', '20.03.2024', 1, 3, 10, 0, 10, 'Karl', 'Koch')",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1) VALUES ('O1', 7011, 10, 0, "
    "'Eva', 'Berger')",
    "INSERT INTO OBJEKTABRECHNUNG (OBJEKT, RECHNUNG, BETRAG, UST, VORNAME, NAME1) VALUES ('O1', 7012, 10, 0, "
    "'Eva', 'Berger')",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO, RECHNUNG) VALUES (7111, '01.03.2024', 1, 're', '2024/1/1', 'Rechnung', 'K2', 159, 164, 10, 0, "
    "10, "
    "7011)",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO, RECHNUNG) VALUES (7112, '05.03.2024', 1, 'zz', '2024/1/1', 'Zahlung', 'K2', 153, 159, 9.95, 0, "
    "9.95, 7011)",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO, RECHNUNG) VALUES (7113, '02.03.2024', 1, 're', '2024/1/2', 'Rechnung', 'K2', 159, 164, 10, 0, "
    "10, "
    "7012)",
    "INSERT INTO BUCHUNG (ID, DATUM, FIRMA, BUCHUNGSART, BELEGNR, TEXT, KUNDE, SOLLKTO, HABENKTO, BETRAG, "
    "UST, "
    "BRUTTO, RECHNUNG) VALUES (7114, '06.03.2024', 1, 'zz', '2024/1/2', 'Zahlung', 'K2', 153, 159, 9.94, 0, "
    "9.94, 7012)",
    "UPDATE RECHNUNG SET UEBERNOMMEN = 'J' WHERE ID IN (7011, 7012)",
};

// Runs the invoice window against the database of the base fixture, which gets the 2024 rows above
// as template arguments. The tests work through the window's widgets and read the result from the
// list, RechnungAlle()->TAMaster, or with SQL. The base also supplies boxes, the texts of the
// message boxes that came up, and answer, the reply given to them. Some tests change rows, so they
// roll back or write the old value back before they end.
class RechnungVerwaltung : public RechnungFensterTest<kVerwaltungZeilen, int(std::size(kVerwaltungZeilen))>
{
public:
    using Basis = RechnungFensterTest<kVerwaltungZeilen, int(std::size(kVerwaltungZeilen))>;
    // Owned by the fixture. Two tests reset it early to see what the module does at its end; the
    // reset in TearDown then finds nothing left to delete.
    std::unique_ptr<TFORechnung> fenster;
    // The invoice number of the last search. The timer step in suche first notes the first hit
    // here; with OK the value is then replaced by the search's own Result.
    QString gewaehlt;

    // The base comes first because the window opens its list on the base's database. A fatal
    // assertion in SetUp keeps the test body from running, so the tests can use the module and its
    // open list without checking them again.
    void SetUp() override
    {
        Basis::SetUp();
        fenster.reset(TFOVater::CreateForm<TFORechnung>());
        ASSERT_NE(fenster->RechnungAlle(), nullptr);
        ASSERT_TRUE(fenster->RechnungAlle()->TAMaster->Active());
    }
    // Reverse order of SetUp: the window's module may still commit when it goes, and for that the
    // database of the base must still be there.
    void TearDown() override
    {
        fenster.reset();
        Basis::TearDown();
    }

    // Reads the invoice numbers in list order and leaves the list at its end. A test that cares
    // where the list stands must look at that before it calls this.
    QStringList nummern()
    {
        QStringList liste;
        data::DataSet* ds = fenster->RechnungAlle()->TAMaster;
        for (ds->First(); !ds->Eof(); ds->Next())
            liste << NamedText(ds, "RENR");
        return liste;
    }
    // Runs the invoice search with the fields the step fills and answers OK on the first row.
    QStringList suche(const std::function<void(TFOSucheRechnung&)>& Felder, bool ok = false)
    {
        QStringList gefunden;
        TFOSucheRechnung& s = *fenster->Suche();
        // Queued before Suchen, because the steps have to run while Suchen waits for the clerk's
        // answer. The lambda takes gefunden, Felder and ok by reference, which holds because
        // Suchen returns after the click at the end of the step.
        QTimer::singleShot(0, &s, [&] {
            // Each search starts from the defaults.
            for (QLineEdit* e : {s.EDName1, s.EDStrasse, s.EDPlz, s.EDOrt, s.EDBetragVon, s.EDBetragBis})
                e->clear();
            s.CBNurOffene->setChecked(true);
            s.CBNurUebernommen->setChecked(false);
            // Comes after the defaults, so a step can override any of them. EDJahr is not among
            // the reset fields: a search that depends on the year has to set it here.
            Felder(s);
            s.BtnSuchen->click();
            // Active is asked before Eof, so a search that left its list closed ends the loop at
            // once and gefunden stays empty.
            for (s.TAMaster->First(); s.TAMaster->Active() && !s.TAMaster->Eof(); s.TAMaster->Next())
                gefunden << NamedText(s.TAMaster, "RENR");
            if (s.TAMaster->Active()) {
                // The loop above ended behind the last row. Going back makes OK answer with the
                // first hit and not with the place where reading stopped.
                s.TAMaster->First();
                gewaehlt = NamedText(s.TAMaster, "RENR");
            }
            (ok ? s.BtnOK : s.BtnCancel)->click();
        });
        // Returns once the step has clicked OK or Cancel; gefunden is filled by then and Result
        // can be read.
        fenster->Suchen();
        // What OK hands to the window is the search's answer, whichever row its list stands on.
        if (ok) gewaehlt = s.Result.toString();
        return gefunden;
    }
};

TEST_F(RechnungVerwaltung, TheNumberFrameFindsAnInvoiceOnlyWithYearFirmAndNumberAboveNought)
{
    // The working year's invoices, newest number first.
    EXPECT_EQ(nummern(), (QStringList{QStringLiteral("2025/1/3"), QStringLiteral("2025/1/2"),
                                      QStringLiteral("2025/1/1")}));
    // The values are texts because they are typed into the edits as they stand; gefunden is what
    // FindRechnung must return for them.
    struct Fall
    {
        const char* jahr;
        const char* firma;
        const char* nummer;
        bool gefunden;
    };
    // One case succeeds. The others each spoil one thing: year 0, firm 0, number 0, and a number 9
    // that the year does not have. The hit is number 2 and not 3, so that a move away from the
    // first row can be seen.
    const Fall faelle[] = {{"2025", "1", "2", true},
                           {"0", "1", "3", false},
                           {"2025", "0", "3", false},
                           {"2025", "1", "0", false},
                           {"2025", "1", "9", false}};
    TFRRechNr& f = *fenster->FRRechNr;
    data::DataSet* ds = fenster->RechnungAlle()->TAMaster;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.nummer);
        // Puts the list back on 2025/1/3 before each case. A failed search must leave it there,
        // and the hit of an earlier case can't pass for a result of this one.
        ds->First();
        f.EDJahr->setText(QString::fromLatin1(fall.jahr));
        f.EDFirma->setText(QString::fromLatin1(fall.firma));
        f.EDRechNr->setText(QString::fromLatin1(fall.nummer));
        EXPECT_EQ(f.FindRechnung(), fall.gefunden);
        EXPECT_EQ(NamedText(ds, "RENR"),
                  fall.gefunden ? QStringLiteral("2025/1/2") : QStringLiteral("2025/1/3"));
    }
    // Moving the list shows its invoice in the edits.
    ds->Last();
    // The list runs from the newest number down, so its last row is 2025/1/1 and the edit shows 1.
    EXPECT_EQ(f.EDRechNr->text(), QStringLiteral("1"));
}

TEST_F(RechnungVerwaltung, F12SwitchesToTheYearOfTheChosenInvoice)
{
    // The window stands in 2025 and the search asks for 2024. Without the "open" box both 2024
    // invoices are hits, 7011 with its 0.05 included, and which of them comes first is left to the
    // engine. So the test accepts either and compares with gewaehlt.
    suche(
        [](TFOSucheRechnung& s) {
            s.EDJahr->setText(QStringLiteral("2024"));
            s.CBNurOffene->setChecked(false);
        },
        true);
    EXPECT_EQ(fenster->RechnungAlle()->Jahr(), 2024);
    // The list stands on the chosen invoice; reading the whole list afterwards moves it.
    ASSERT_TRUE(gewaehlt.startsWith(QStringLiteral("2024/")));
    // Has to come before the call of nummern, which runs the list to its end.
    EXPECT_EQ(NamedText(fenster->RechnungAlle()->TAMaster, "RENR"), gewaehlt);
    EXPECT_EQ(nummern(), (QStringList{QStringLiteral("2024/1/2"), QStringLiteral("2024/1/1")}));
}

TEST_F(RechnungVerwaltung, TheSearchTakesOpenInvoicesAboveFiveCentsAndQuotesNoText)
{
    const auto jahr2024 = [](TFOSucheRechnung& s) { s.EDJahr->setText(QStringLiteral("2024")); };
    // With the "open" box on, 10 - 9.95 = 0.05 is still treated as paid and 10 - 9.94 = 0.06 is
    // the first amount that counts as open. So 7012 is found and 7011 is not.
    EXPECT_EQ(suche(jahr2024), QStringList{QStringLiteral("2024/1/2")});
    // The search's statement has no order of its own: the engine's order decides.
    QStringList alle = suche([&](TFOSucheRechnung& s) {
        jahr2024(s);
        s.CBNurOffene->setChecked(false);
    });
    alle.sort();
    EXPECT_EQ(alle, (QStringList{QStringLiteral("2024/1/1"), QStringLiteral("2024/1/2")}));
    // A name with an apostrophe is a name, not SQL.
    EXPECT_EQ(suche([](TFOSucheRechnung& s) { s.EDName1->setText(QStringLiteral("O'Brien")); }),
              QStringList());
    // An apostrophe that got into the statement as SQL would end in an error message; no box may
    // have come up.
    EXPECT_EQ(boxes, QStringList());
    // Amounts typed the German way.
    EXPECT_EQ(TFOSucheRechnung::BetragText(QStringLiteral("1.234,5")), QStringLiteral("1234.50"));
    // Text that is no number gives an empty string. In the line above the dot is the thousands
    // mark, the comma the decimal mark, and the result is filled up to two places.
    EXPECT_EQ(TFOSucheRechnung::BetragText(QStringLiteral("zehn")), QString());
    // The upper limit stays empty from the reset in suche, so just the lower one works. 2025/1/2
    // must be missing from the hits.
    EXPECT_EQ(suche([](TFOSucheRechnung& s) {
                  s.EDJahr->setText(QStringLiteral("2025"));
                  s.EDBetragVon->setText(QStringLiteral("100,00"));
              }),
              (QStringList{QStringLiteral("2025/1/1"), QStringLiteral("2025/1/3")}));
}

TEST_F(RechnungVerwaltung, SuchtDasObjektSendsThePropertyAndTheCustomer)
{
    // Declared before the listener, so it outlives the lambda that writes into it. The listener
    // hangs on the program's message handler and keeps the values of MSG_LOCATE; other messages
    // are passed over.
    QVariantList gesendet;
    TZPMessageSource hoerer(nullptr, ProgramMessageHandler());
    hoerer.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_LOCATE) gesendet << m.Value;
    });
    fenster->BtnObjektSuchen->click();
    // Each value is a pair of key and number. The order counts as well: first the property, then
    // the customer.
    EXPECT_EQ(gesendet, (QVariantList{QVariantList{QStringLiteral("OBJEKT"), QStringLiteral("O1")},
                                      QVariantList{QStringLiteral("KUNDENR"), QStringLiteral("K1")}}));
}

TEST_F(RechnungVerwaltung, ClosingWithPendingChangesAndCancelKeepsWindowAndChanges)
{
    // The window must be visible first, or the later check that it stayed open after Cancel would
    // prove nothing.
    fenster->show();
    data::DataSet* ds = fenster->RechnungAlle()->TAMaster;
    ds->Edit();
    SetNamed(ds, "DRUCKSTATUS", 3);
    // Post writes the row into the module's transaction but does not commit it; that is what makes
    // the update pending and brings up the question on closing.
    ds->Post();
    ASSERT_TRUE(fenster->RechnungAlle()->UpdatesPending());
    answer = mrCancel;
    fenster->close();
    EXPECT_TRUE(fenster->isVisible());
    // Fatal, because last() must not be called on an empty list.
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.last(), QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"));
    EXPECT_EQ(NamedValue(ds, "DRUCKSTATUS").toInt(), 3);
    EXPECT_TRUE(fenster->RechnungAlle()->UpdatesPending());
    // No undoes them: the module's end has nothing left to commit.
    answer = mrNo;
    fenster->close();
    EXPECT_FALSE(fenster->RechnungAlle()->UpdatesPending());
    fenster.reset();
    // The edit above went to the row the list stood on after opening, without a Locate. The query
    // takes that row to be 7003, so the ID has to follow if the list ever opens on another
    // invoice.
    EXPECT_EQ(committed(QStringLiteral("SELECT DRUCKSTATUS FROM RECHNUNG WHERE ID = 7003")).value(0).toInt(),
              0);
}

TEST_F(RechnungVerwaltung, WhatIsStillOpenIsCommittedWhenTheModuleGoes)
{
    data::DataSet* ds = fenster->RechnungAlle()->TAMaster;
    ASSERT_TRUE(ds->Locate(QStringLiteral("ID"), 7002));
    ds->Edit();
    SetNamed(ds, "DRUCKSTATUS", 7);
    ds->Post();
    ASSERT_TRUE(fenster->RechnungAlle()->UpdatesPending());
    // Not yet seen by others.
    ASSERT_EQ(committed(QStringLiteral("SELECT DRUCKSTATUS FROM RECHNUNG WHERE ID = 7002")).value(0).toInt(),
              0);
    // Deleting the window ends its module, and with it the pending change is committed, without a
    // question to the clerk. That is the difference from closing with No.
    fenster.reset();
    EXPECT_EQ(committed(QStringLiteral("SELECT DRUCKSTATUS FROM RECHNUNG WHERE ID = 7002")).value(0).toInt(),
              7);
    // The 7 is committed now and no rollback reaches it. The statement puts back the 0 that this
    // test itself expects at its start.
    execute("UPDATE RECHNUNG SET DRUCKSTATUS = 0 WHERE ID = 7002");
}

// "Rechnung stornieren" cancels the invoice the window stands on, a taken-over one too, through "Angaben
// zum Storno"; the invoice's account holds the cancellation.
TEST_F(RechnungVerwaltung, RechnungStornierenCancelsTheCurrentTakenOverInvoice)
{
    fenster->show();
    TDMRechnungAlle* dm = fenster->RechnungAlle();
    ASSERT_TRUE(dm->TAMaster->Locate(QStringLiteral("ID"), 7002));
    ASSERT_EQ(NamedText(dm->TAMaster, "UEBERNOMMEN"), QStringLiteral("J"));
    ASSERT_TRUE(fenster->BtnStorno->isEnabled());
    QStringList fehler;
    // The click on BtnStorno does not return while the dialog is open, so the step that fills and
    // confirms it must be queued beforehand.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TMSStorno*>(QApplication::activeModalWidget());
        if (!dialog) {
            // Errors are collected and checked after the click, since a fatal assertion would
            // leave just the lambda. Another modal window is closed here, or the click below would
            // wait for it without end.
            fehler << QStringLiteral("kein Dialog");
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
            return;
        }
        QTest::keyClicks(dialog->EDGrund(), QStringLiteral("Doppelt verrechnet"));
        dialog->BtnOK()->click();
    });
    QTest::mouseClick(fenster->BtnStorno, Qt::LeftButton);
    EXPECT_EQ(fehler, QStringList());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(NamedText(dm->TAMaster, "STATUS"), QStringLiteral("7"));
    TZPTransaction& t = *dm->Transaction();
    // Asked in the module's own transaction because nothing is committed yet. The three parts are
    // status 7, a balance of 0 in cents, and the reason typed into the dialog, kept in
    // BERICHTIGUNG.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), t,
                                  QStringLiteral("SELECT R.STATUS || ':' || ROUND(RK.SALDO * 100) || ':' || "
                                                 "RK.BERICHTIGUNG FROM RECHNUNG R JOIN RECHNUNGSKONTO RK ON "
                                                 "RK.ID = R.ID WHERE R.ID = 7002")),
              QVariantList{QStringLiteral("7:0:Doppelt verrechnet")});
    // 6000 cents are 60.00. The 'st' booking carries 159 in HABENKTO, the account that the 're'
    // rows above carry in SOLLKTO, so it takes the invoice's debit back.
    EXPECT_EQ(fb::testing::seenIn(connection->DB(), t,
                                  QStringLiteral("SELECT ROUND(SUM(BRUTTO) * 100) FROM BUCHUNG WHERE RECHNUNG = "
                                                 "7002 AND BUCHUNGSART = 'st' AND HABENKTO = 159")),
              QVariantList{6000});
    // the other tests find the invoice as it was
    dm->Rollback();
}

// Without an invoice the window's invoice actions stay off.
TEST_F(RechnungVerwaltung, TheInvoiceActionsNeedAnInvoice)
{
    // The buttons are first seen enabled with an invoice, so that the disabled state further down
    // is a change. The casts bring the different button types to one type for the list.
    for (QWidget* knopf : {static_cast<QWidget*>(fenster->BtnStorno), static_cast<QWidget*>(fenster->BtnMahnen),
                           static_cast<QWidget*>(fenster->BtnAdresse)})
        EXPECT_TRUE(knopf->isEnabled()) << knopf->objectName().toStdString();
    fenster->RechnungAlle()->SetJahr(2019);
    ASSERT_TRUE(fenster->RechnungAlle()->TAMaster->IsEmpty());
    for (QWidget* knopf : {static_cast<QWidget*>(fenster->BtnStorno), static_cast<QWidget*>(fenster->BtnMahnen),
                           static_cast<QWidget*>(fenster->BtnAdresse)})
        EXPECT_FALSE(knopf->isEnabled()) << knopf->objectName().toStdString();
}

TEST_F(RechnungVerwaltung, LeavingTheNumberByKeySearchesAndStaysThere)
{
    // Focus needs a visible and active window, and processEvents lets the change of focus take
    // effect before it is checked.
    fenster->show();
    QApplication::setActiveWindow(fenster.get());
    TFRRechNr& f = *fenster->FRRechNr;
    data::DataSet* ds = fenster->RechnungAlle()->TAMaster;
    ds->First();
    f.EDRechNr->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.EDRechNr->hasFocus());
    f.EDRechNr->setText(QStringLiteral("2"));
    QTest::keyClick(f.EDRechNr, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(NamedText(ds, "RENR"), QStringLiteral("2025/1/2"));
    // Tab out of the number runs the search and the focus comes back, so the clerk can type the
    // next number at once.
    EXPECT_EQ(QApplication::focusWidget(), f.EDRechNr);
    // Leaving it otherwise goes where the clerk went.
    f.EDRechNr->setText(QStringLiteral("1"));
    // The same search, but the number is left with the mouse as reason: the list moves to 2025/1/1
    // and the focus stays in the year.
    f.EDJahr->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(NamedText(ds, "RENR"), QStringLiteral("2025/1/1"));
    EXPECT_EQ(QApplication::focusWidget(), f.EDJahr);
}

TEST_F(RechnungVerwaltung, TheInvoiceSearchNeitherTakesNorLeavesThePersonSearchBoxes)
{
    TZPAppStorage speicher;
    // The stored values are the opposite of what the invoice search must show. If it loaded them,
    // or stored its own on hiding, one of the checks below would fail.
    speicher.WriteBoolean(QStringLiteral("FOSuche\\"), QStringLiteral("CBRechnung.checked"), false);
    speicher.WriteBoolean(QStringLiteral("FOSuche\\"), QStringLiteral("CBObjekt.checked"), true);
    TFOSucheRechnung& s = *fenster->Suche();
    s.show();
    EXPECT_TRUE(s.CBRechnung->isChecked());
    EXPECT_FALSE(s.CBObjekt->isChecked());
    s.hide();
    // The default is true, so a missing entry would fail too; the stored false has to be there
    // still.
    EXPECT_FALSE(
        speicher.ReadBoolean(QStringLiteral("FOSuche\\"), QStringLiteral("CBRechnung.checked"), true));
    EXPECT_TRUE(speicher.ReadBoolean(QStringLiteral("FOSuche\\"), QStringLiteral("CBObjekt.checked")));
}

TEST_F(RechnungVerwaltung, TheSearchGridShowsTheInvoiceAndThePropertyAsOBJEKT)
{
    TFOSucheRechnung& s = *fenster->Suche();
    s.EDJahr->setText(QStringLiteral("2024"));
    s.BtnSuchen->click();
    ASSERT_TRUE(s.TAMaster->Active());
    QStringList titel;
    // Hidden columns are left out, so the check is on the headings the clerk sees, in their order.
    for (int i = 0; i < s.Grid->model()->columnCount(); ++i)
        if (!s.Grid->isColumnHidden(i)) titel << s.Grid->model()->headerData(i, Qt::Horizontal).toString();
    ASSERT_GE(titel.size(), 4);
    EXPECT_EQ(titel.mid(0, 4), (QStringList{QStringLiteral("RENR"), QStringLiteral("DATUM"),
                                            QStringLiteral("BETRAG"), QStringLiteral("OBJEKT")}));
}

TEST_F(RechnungVerwaltung, TheSelectionWizardShowsTheNumberFrameWithTheName)
{
    std::unique_ptr<TWIZRechAuswahl> wizard(TFOVater::CreateForm<TWIZRechAuswahl>());
    // The wizard's member has a more general type. The cast checks that the frame in it is the
    // variant with the name label.
    auto* von = dynamic_cast<TFRRechNrAuswahl*>(wizard->FRRechNrVon);
    ASSERT_NE(von, nullptr);
    TZPDataSource quelle;
    quelle.SetDataSet(fenster->RechnungAlle()->TAMaster);
    // The source is a local made after the wizard and so destroyed before it. The frame therefore
    // has to let go of it at the end of the test.
    von->SetListSource(&quelle);
    von->EDJahr->setText(QStringLiteral("2025"));
    von->EDFirma->setText(QStringLiteral("1"));
    von->EDRechNr->setText(QStringLiteral("2"));
    EXPECT_TRUE(von->FindRechnung());
    EXPECT_EQ(von->LblName->text(), QStringLiteral("Karl Koch"));
    von->EDRechNr->setText(QStringLiteral("8"));
    EXPECT_FALSE(von->FindRechnung());
    EXPECT_EQ(von->LblName->text(), QStringLiteral("Rechnung nicht gefunden!"));
    // The edits keep what was typed when the list moves.
    fenster->RechnungAlle()->TAMaster->Last();
    // Unlike the number frame in the invoice window, where moving the list overwrites the edits,
    // this one keeps the typed 8.
    EXPECT_EQ(von->RechNr(), QStringLiteral("8"));
    von->SetListSource(nullptr);
}

TEST_F(RechnungVerwaltung, TheWindowFitsTheSmallScreen)
{
    EXPECT_TRUE(fenster->windowTitle().startsWith(QStringLiteral("Rechnungsverwaltung")));
    fenster->show();
    // The layout must have come to rest before it is measured and photographed.
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(fenster.get()), QStringList());
    layouttest::SaveScreenshot(fenster.get(), QStringLiteral("FORechnung"));
    fenster->Suche()->show();
    layouttest::Settle();
    EXPECT_EQ(layouttest::LayoutFaults(fenster->Suche()), QStringList());
    layouttest::SaveScreenshot(fenster->Suche(), QStringLiteral("FOSucheRechnung"));
    fenster->Suche()->hide();
    answer = mrNo;
}

} // namespace
