// The offer window and the offer dialogs on a schema database, through their widgets: the status combo
// both ways, the print-status texts, the template button only while lines may be deleted, the recipient
// edit through its button, the lines' variant column, the clock times and the checks of "Auftrag
// terminisieren", and all three windows on the smallest screen with their screenshots.
#include "tariffs/documentwindows/DlgAngebot.h"
#include "tariffs/documentwindows/FormAngebot.h"
#include "tariffs/documentwindows/FormSchema.h"

#include "billing/windows/FrameRechnung.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBText.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/registry/Registry.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/interfaces/IExecRechnung.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "tariffs/documents/DatenAngebot.h"
#include "tariffs/documents/IAngebotFenster.h"
#include "tariffs/documents/tests/SchemaTestFixture.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The literals hold umlauts in UTF-8, which fromUtf8 keeps intact.
QString angText(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs the step on the modal window of the class once it shows.
template <class D> void amModal(std::function<void(D*)> step)
{
    // The timer fires only when an event loop runs, so amModal has to be called before the click
    // or ShowModal that opens the dialog; the step then runs inside the dialog's own loop. The
    // step must end the dialog, or the call that opened it does not return. A failed ASSERT leaves
    // just this lambda, not the test, which is why the tests also set a flag of their own and
    // check it afterwards.
    QTimer::singleShot(0, qApp, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

// One offer, 9721, of property AO1 and customer AK1, with a single line of 100 that belongs to
// variant 2. The tests count on these values: status 1, one line, customer number AK1 and variant
// 2. The rows stand in the order in which they refer to each other: person, customer, property,
// offer, line.
const char* const kAngebotZeilen[] = {
    "INSERT INTO PERSON (ID, VORNAME, NAME1) VALUES (9701, 'Hans', 'Huber')",
    "INSERT INTO KUNDE (ID, NUMMER, PERSON, ZAHLUNGSART) VALUES (9711, 'AK1', 9701, '0')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, BEWOHNER, FIRMA, AKTIVIERT) VALUES (9712, 'AO1', 'AK1', 9701, 1, "
    "'J')",
    "INSERT INTO ANGEBOT (ID, JAHR, FIRMA, ANGEBOTNR, ANNR, OBJEKT, KUNDE, DATUM, STATUS, DRUCKSTATUS, "
    "KUNDENAME1, KUNDEVORNAME, KUNDESTRASSE, KUNDEPLZ, KUNDEORT) VALUES (9721, 2024, 1, 50001, "
    "'2024/1/050001', "
    "'AO1', 'AK1', '2024-05-17', '1', '4', 'Huber', 'Hans', 'Hauptstraße', '1010', 'Wien')",
    "INSERT INTO ANGEBOTSZEILE (ID, ANGEBOTID, KONTONAME, TARIFBEZ, TARIFTYP, ISBRUTTO, HLPREIS, NLPREIS, "
    "MINDESTPREIS, ANZAHL, ZUSCHLAG, STK, GM, LFDNR, VARIANTE) VALUES (9731, 9721, 164, 'Kaminkopf', 5, 0, "
    "100, 0, "
    "0, 1, 0, 1, 0, 1, 2)",
};

// The rows are written once for the suite, while each test works in a transaction of its own that
// TearDown rolls back if it is still active. A test that commits would change the offer for those
// that run after it.
class AngebotFenster : public SchemaDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        // The base creates the database that the inserts below write to, so it has to run first.
        SchemaDatabaseTest::SetUpTestSuite();
        for (const char* sql : kAngebotZeilen)
            temp->db().executeImmediate(angText(sql));
        // Taken before a test redirects the user's registry root, so that TearDown can set the
        // former folder again.
        userRoot = QFileInfo(QString::fromStdString(Registry::rootFile(RegistryRoot::CurrentUser))).path();
    }
    static inline QString userRoot;
    QTemporaryDir registry;
    std::unique_ptr<TMM> mm;
    QObject owner;
    TZPTransaction* trans = nullptr;
    TDMAngebot* angebot = nullptr;
    // The pointer turns null when the window is destroyed elsewhere; the delete in TearDown then
    // does nothing.
    QPointer<TFOAngebotDlg> window;

    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // Redirected before the main module and the window exist, so that the user settings they
        // read or write lie in this test's temporary folder and do not carry over to the next
        // test.
        Registry::setRootFolder(RegistryRoot::CurrentUser, registry.path().toStdString());
        mm = std::make_unique<TMM>();
        SetOption(1, angText("2024"), true);
        SetOption(97, angText("N"), true);
        RegisterTariffDocumentWindowsClasses();
        trans = new TZPTransaction(connection->DB(), &owner, RechnungTransactionOptions());
        angebot = CreateDataModule<TDMAngebot>(&owner);
        // Reading and writing share one transaction, so the module sees the uncommitted updates
        // made by sql().
        angebot->SetTransaction(trans);
        angebot->SetReadTransaction(trans);
        if (!trans->Active()) trans->StartTransaction();
        // The master is selected by property number, so the parameter has to be set before the
        // data sets open; AO1 leads to offer 9721. The lines are opened after their offer.
        angebot->TAMaster->ParamByName(angText("Nummer")).SetValue(angText("AO1"));
        angebot->OpenDataSets();
        angebot->OpenZeilen();
        window = TFOVater::CreateForm<TFOAngebotDlg>();
        window->SetAngebotModule(angebot);
        window->show();
        // The focus, visibility and layout checks need a window that is really on screen, so a
        // window that is never exposed fails here and not later in a puzzling way.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        layouttest::Settle();
    }
    void TearDown() override
    {
        // The window goes before the module it is bound to. Pending edits are cancelled before the
        // rollback, and the transaction is deleted last because the module's data sets use it.
        delete window.data();
        angebot->CancelEdits();
        if (trans->Active()) trans->Rollback();
        delete angebot;
        delete trans;
        // The registrations outlive a test, so each one is taken back by name before the next
        // SetUp registers them again.
        UnregisterWindowClass(angText("TFOSchema"));
        UnregisterWindowClass(angText("TFOSchemaDlg"));
        UnregisterWindowClass(angText("TFOAngebotDlg"));
        RegisterAngebotDialog(nullptr);
        ClearOptions();
        mm.reset();
        Registry::setRootFolder(RegistryRoot::CurrentUser, userRoot.toStdString());
        SchemaDatabaseTest::TearDown();
    }
    // Runs a statement in the module's own transaction and then re-reads the offer, so that the
    // bound controls show the new value. Without the Refresh they would still display the record
    // as it was fetched.
    void sql(const QString& text)
    {
        TZPQuery q;
        q.SetDatabase(&connection->DB());
        q.SetTransaction(trans);
        q.SetSQL(text);
        q.ExecQuery();
        q.Close();
        angebot->TAMaster->Refresh();
        layouttest::Settle();
    }
    // Reads the current record of the data set, not the table, so an edit that is not yet posted
    // shows here too.
    QVariant feld(const char* name) { return angebot->TAMaster->FieldByName(angText(name))->Value(); }
};

} // namespace

TEST_F(AngebotFenster, TheStatusComboShowsAndWritesTheStatus)
{
    // Codes 1 to 6 each have their own text; 9 and 0 stand for codes outside that range and both
    // give the undefined text.
    const struct
    {
        const char* gespeichert;
        const char* text;
    } lesen[] = {{"1", "1 - Angebot erstellt"},         {"2", "2 - Angebot verbessert"},
                 {"3", "3 - Auftrag erteilt"},          {"4", "4 - Auftrag nicht erteilt"},
                 {"5", "5 - Auftrag storniert"},        {"6", "6 - Rechnung erstellt"},
                 {"9", "Undefinierter Angebotsstatus"}, {"0", "Undefinierter Angebotsstatus"}};
    for (const auto& f : lesen) {
        sql(angText("UPDATE ANGEBOT SET STATUS = '%1' WHERE ID = 9721").arg(angText(f.gespeichert)));
        EXPECT_EQ(window->DBStatus->GetFieldValue().toString(), angText(f.text)) << f.gespeichert;
        EXPECT_EQ(window->DBStatus->Text(), angText(f.text)) << f.gespeichert;
    }
    // NULL is kept apart from an unknown code: the combo's value is then Null and not the
    // undefined text.
    sql(angText("UPDATE ANGEBOT SET STATUS = NULL WHERE ID = 9721"));
    EXPECT_TRUE(window->DBStatus->GetFieldValue().isNull());

    // The way back goes by the text. "6 - Rechnung erstellt" stores 6, while the undefined text
    // and a text that is no status at all both store 0, so an unknown code such as 9 would not
    // survive a round trip.
    const struct
    {
        const char* text;
        const char* gespeichert;
    } schreiben[] = {{"6 - Rechnung erstellt", "6"},
                     {"1 - Angebot erstellt", "1"},
                     {"Undefinierter Angebotsstatus", "0"},
                     {"irgendwas", "0"}};
    for (const auto& f : schreiben) {
        // A field takes a new value only while its record is in edit state, so each case opens an
        // edit and posts it before the field is read back.
        angebot->TAMaster->Edit();
        window->DBStatus->SetFieldValue(angText(f.text));
        angebot->TAMaster->Post();
        EXPECT_EQ(feld("STATUS").toString(), angText(f.gespeichert)) << f.text;
    }
}

// A text typed over the status is no status: leaving the combo gives the chosen one back, and nothing
// undefined is stored.
TEST_F(AngebotFenster, AStatusTypedOverIsNotStored)
{
    // The combo must be on the visible page, because a hidden widget does not receive the keyboard
    // focus.
    window->PageControl->setCurrentWidget(window->TSAbrechnung);
    layouttest::Settle();
    ASSERT_EQ(window->DBStatus->Text(), angText("1 - Angebot erstellt"));
    QWidget* edit = window->DBStatus->InnerEdit();
    edit->setFocus(Qt::MouseFocusReason);
    // Selecting everything first makes the typed word replace the status instead of adding to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, angText("erledigt"));
    // Moving the focus on is the step under test: leaving the combo is what puts the chosen status
    // back.
    window->DBSkonto->setFocus(Qt::TabFocusReason);
    layouttest::Settle();
    EXPECT_EQ(window->DBStatus->Text(), angText("1 - Angebot erstellt"));
    // The typing may or may not have put the record into edit state. If it did, the edit is
    // posted, so that the check sees what would really be stored.
    if (angebot->TAMaster->State() != data::DataSetState::Browse) angebot->TAMaster->Post();
    EXPECT_EQ(feld("STATUS").toString(), angText("1"));
    // the list still chooses
    edit->setFocus(Qt::MouseFocusReason);
    window->DBStatus->DropDown();
    // Locate marks the entry by the start of its text, and Return in the list takes it over as a
    // click would.
    window->DBStatus->Locate(angText("2 - "));
    QTest::keyClick(window->DBStatus->List(), Qt::Key_Return);
    layouttest::Settle();
    if (angebot->TAMaster->State() != data::DataSetState::Browse) angebot->TAMaster->Post();
    EXPECT_EQ(feld("STATUS").toString(), angText("2"));
}

// The footer shows the offer's sums as soon as a line is stored or deleted: the sums count the lines
// without a variant and those of the favoured one.
TEST_F(AngebotFenster, TheFooterFollowsTheStoredLines)
{
    window->PageControl->setCurrentWidget(window->TSEinzelpositionen);
    layouttest::Settle();
    angebot->TALeistAbr->Append();
    // The new line comes to 50 * 2.5 = 125.00 net, and the footer's 150.00 gross is 1.2 times
    // that. It has no variant and therefore counts, while the stored line of 100 in variant 2 does
    // not; otherwise the net sum would read 225.00.
    angebot->TALeistAbr->FieldByName(angText("TARIFBEZ"))->SetValue(angText("Montage"));
    angebot->TALeistAbr->FieldByName(angText("HLPREIS"))->SetValue(50.0);
    angebot->TALeistAbr->FieldByName(angText("STK"))->SetValue(2.5);
    angebot->TALeistAbr->Post();
    layouttest::Settle();
    EXPECT_TRUE(window->DBNetto->text().contains(angText("125,00"))) << window->DBNetto->text().toStdString();
    EXPECT_TRUE(window->DBBrutto->text().contains(angText("150,00"))) << window->DBBrutto->text().toStdString();
    // Updating the sums must not move the record pointer. The Delete that follows removes the
    // current line, so a moved pointer would delete the stored line of variant 2 instead.
    EXPECT_EQ(angebot->TALeistAbr->FieldByName(angText("TARIFBEZ"))->AsString(), angText("Montage"))
        << "the stored line stays the current one";
    angebot->TALeistAbr->Delete();
    layouttest::Settle();
    EXPECT_FALSE(window->DBBrutto->text().contains(angText("150,00"))) << window->DBBrutto->text().toStdString();
}

TEST_F(AngebotFenster, ThePrintStatusShowsOneLinePerPrintedKind)
{
    // The stored digit is a sum of 1 for the offer, 2 for the order and 4 for the delivery note. A
    // kind that is not printed leaves its line empty when a later one follows: 5 = 1 + 4 gives the
    // offer, an empty line and the delivery note, and 4 alone starts with two breaks. Nothing
    // trails after the last printed kind, so 1 is a single line. Values outside 0 to 7 appear
    // unchanged.
    const struct
    {
        const char* gespeichert;
        const char* text;
    } faelle[] = {{"0", "Ungedruckt"},
                  {"1", "Angebot gedruckt"},
                  {"2", "\n\rAuftrag gedruckt"},
                  {"3", "Angebot gedruckt\n\rAuftrag gedruckt"},
                  {"4", "\n\r\n\rLieferschein gedruckt"},
                  {"5", "Angebot gedruckt\n\r\n\rLieferschein gedruckt"},
                  {"6", "\n\rAuftrag gedruckt\n\rLieferschein gedruckt"},
                  {"7", "Angebot gedruckt\n\rAuftrag gedruckt\n\rLieferschein gedruckt"},
                  {"8", "8"},
                  {"X", "X"}};
    for (const auto& f : faelle) {
        sql(angText("UPDATE ANGEBOT SET DRUCKSTATUS = '%1' WHERE ID = 9721").arg(angText(f.gespeichert)));
        EXPECT_EQ(window->DBAnzDruckstatus->text(), angText(f.text)) << f.gespeichert;
    }
}

TEST_F(AngebotFenster, TheTemplateButtonActsOnlyWhileLinesMayBeDeleted)
{
    window->PageControl->setCurrentWidget(window->TSAbrechnung);
    layouttest::Settle();
    ASSERT_FALSE(window->BtnZeileLoeschen->isEnabled());
    // On this page line deletion is off, so the click must come to nothing. An opened picker would
    // block inside click(), as no step is waiting to close it.
    window->BtnBezeichnung->click();
    layouttest::Settle();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    window->PageControl->setCurrentWidget(window->TSEinzelpositionen);
    layouttest::Settle();
    ASSERT_TRUE(window->BtnZeileLoeschen->isEnabled());
    bool gesehen = false;
    amModal<TFOSchemaDlg>([&gesehen](TFOSchemaDlg* d) {
        gesehen = true;
        d->BtnKeinSchema->click();
    });
    // This click returns only after the picker has closed, so the flag and the line count can be
    // checked right away.
    window->BtnBezeichnung->click();
    EXPECT_TRUE(gesehen);
    // Leaving with BtnKeinSchema copies nothing, so the offer still has just its one stored line.
    EXPECT_EQ(angebot->TALeistAbr->RecordCount(), 1);
}

TEST_F(AngebotFenster, TheRecipientIsEditedThroughItsButton)
{
    window->PageControl->setCurrentWidget(window->TSAbrechnung);
    layouttest::Settle();
    // The customer number is locked until its button is pressed, which guards it against being
    // changed by accident while tabbing through the page.
    EXPECT_FALSE(window->DBKunde->isEnabled());
    EXPECT_EQ(window->DBKunde->text(), angText("AK1"));
    window->BtnKundennr->click();
    EXPECT_TRUE(window->DBKunde->isEnabled());
    // Even when unlocked, the edit keeps the window's background colour, and the button hands it
    // the focus so that typing can start at once.
    EXPECT_EQ(window->DBKunde->palette().color(QPalette::Base), window->palette().color(QPalette::Window));
    EXPECT_EQ(window->focusWidget(), window->DBKunde);
    // The address copy tells how to change it.
    for (TZPDBText* t : window->FRRechnungsanschrift->findChildren<TZPDBText*>())
        EXPECT_EQ(t->toolTip(), angText("Doppelklick zum Ändern"));
}

TEST_F(AngebotFenster, TheLinesShowTheirVariant)
{
    TRechnungSpalte* spalte = window->Spalte(angText("LblVar"));
    ASSERT_NE(spalte, nullptr);
    EXPECT_EQ(spalte->text(), angText("Var"));
    EXPECT_EQ(spalte->toolTip(), angText("Variante"));
    // The column is found by the name of its label, its edit in the grid by DBVar. The expected 2
    // is the VARIANTE of the stored line and appears once the lines page is shown.
    auto* edit = window->GridLeistAbr->findChild<TZPDBEdit*>(angText("DBVar"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->DataField(), angText("VARIANTE"));
    window->PageControl->setCurrentWidget(window->TSEinzelpositionen);
    layouttest::Settle();
    EXPECT_EQ(edit->text(), angText("2"));
}

TEST_F(AngebotFenster, TheWindowFitsTheSmallScreenOnEveryPage)
{
    EXPECT_TRUE(window->windowTitle().startsWith(angText("Angebotsdetails")));
    // Each page is made current before it is measured, as a page that was never shown has not been
    // laid out.
    for (QWidget* page : {window->TSAbrechnung, window->TSTexte, window->TSEinzelpositionen}) {
        window->PageControl->setCurrentWidget(page);
        layouttest::Settle();
        EXPECT_EQ(layouttest::LayoutFaults(window.data()), QStringList()) << page->objectName().toStdString();
    }
    EXPECT_FALSE(window->PageControl->isTabVisible(window->PageControl->indexOf(window->TSBuchungen)));
    EXPECT_EQ(window->PageControl->tabText(window->PageControl->indexOf(window->TSAbrechnung)),
              angText("Angebotsdaten"));
    EXPECT_FALSE(window->BtnMahnen->isVisible());
    // The loop ended on the lines page, so the data page is brought back for the screenshot.
    window->PageControl->setCurrentWidget(window->TSAbrechnung);
    layouttest::Settle();
    EXPECT_TRUE(layouttest::SaveScreenshot(window.data(), angText("Angebotsdetails")));
}

// ---- the dialogs

TEST_F(AngebotFenster, NewOfferAsksDateFirmAndCircleUpTo1000)
{
    std::unique_ptr<IAngebotDialog> dialog = CreateAngebotDialog(IAngebotDialog::Art::NeuesAngebot, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The firm list comes from this table, so it is opened before the dialog receives it.
    angebot->TAFirma->Open();
    dialog->SetListe(angebot->TAFirma);
    dialog->SetDatum(QDate(2024, 5, 17));
    // 1000 is the upper end that has to be accepted: an input with a smaller range would cut the
    // number down, and the comparison after ShowModal would fail.
    dialog->SetKreis(1000);
    bool gesehen = false;
    amModal<TDlgAngebot>([&gesehen](TDlgAngebot* d) {
        gesehen = true;
        layouttest::Settle();
        EXPECT_TRUE(d->windowTitle().startsWith(angText("Neues Angebot")));
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        EXPECT_TRUE(layouttest::SaveScreenshot(d, angText("Neues-Angebot")));
        d->BtnSpeichernClick();
    });
    EXPECT_EQ(dialog->ShowModal(), int(mrOk));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(dialog->Kreis(), 1000);
    EXPECT_EQ(dialog->Datum(), QDate(2024, 5, 17));
}

TEST_F(AngebotFenster, OrderingAsksDateEmployeeTimeAndDuration)
{
    // The 44 entries are 21 full hours from 00:00 to 20:00, 20 half hours from 00:30 to 19:30, and
    // 21:00, 22:00 and 23:00. After 20:00 the list has full hours only.
    EXPECT_EQ(TDLGAuftrag::Uhrzeiten().size(), 44);
    QStringList zeiten;
    for (int h = 0; h <= 20; ++h) {
        zeiten << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
        if (h < 20) zeiten << QStringLiteral("%1:30").arg(h, 2, 10, QLatin1Char('0'));
    }
    zeiten << angText("21:00") << angText("22:00") << angText("23:00");
    EXPECT_EQ(TDLGAuftrag::Uhrzeiten(), zeiten);

    // Stands in for the employee table with the two columns used here, the key letter and the
    // name.
    data::MemTable mitarbeiter;
    mitarbeiter.FieldDefs().Add(angText("BEZEICHNUNG"), data::FieldType::String, 1);
    mitarbeiter.FieldDefs().Add(angText("NAME1"), data::FieldType::String, 40);
    mitarbeiter.CreateDataSet();
    mitarbeiter.AppendRecord({angText("A"), angText("Anton")});
    mitarbeiter.AppendRecord({angText("B"), angText("Berta")});
    std::unique_ptr<IAngebotDialog> dialog = CreateAngebotDialog(IAngebotDialog::Art::Auftrag, nullptr);
    ASSERT_NE(dialog, nullptr);
    dialog->SetListe(&mitarbeiter);
    // Date and employee start empty so that both checks have something to refuse.
    dialog->SetDatum(QDate());
    dialog->SetFirma(QVariant());
    bool gesehen = false;
    amModal<TDLGAuftrag>([&](TDLGAuftrag* d) {
        gesehen = true;
        layouttest::Settle();
        EXPECT_TRUE(d->windowTitle().startsWith(angText("Auftrag terminisieren")));
        EXPECT_EQ(d->CBUhrzeit->Items(), zeiten);
        EXPECT_FALSE(d->EDKreis->isVisible());
        EXPECT_FALSE(d->LblRechnungsnummer->isVisible());
        EXPECT_EQ(d->EDDauer->suffix(), angText(" min"));
        EXPECT_EQ(layouttest::LayoutFaults(d), QStringList());
        EXPECT_TRUE(layouttest::SaveScreenshot(d, angText("Auftrag-terminisieren")));
        // Without date, then without employee, the dialog stays open.
        d->BtnSpeichernClick();
        EXPECT_TRUE(d->isVisible());
        d->SetDatum(QDate(2024, 6, 3));
        d->BtnSpeichernClick();
        EXPECT_TRUE(d->isVisible());
        d->SetMitarbeiter(angText("B"));
        d->CBUhrzeit->SetText(angText("08:30"));
        d->EDDauer->setValue(90);
        d->BtnSpeichernClick();
    });
    EXPECT_EQ(dialog->ShowModal(), int(mrOk));
    EXPECT_TRUE(gesehen);
    // One message for each refused attempt, the date before the employee. The second attempt
    // already has a date and so gets as far as the employee check.
    EXPECT_EQ(boxes, (QStringList{angText("Bitte geben Sie das Datum der Durchführung ein."),
                                  angText("Bitte wählen Sie einen Mitarbeiter aus.")}));
    // In this dialog the firm value carries the chosen employee's key, here B for Berta. The text
    // 08:30 comes back as a time, the duration as plain minutes.
    EXPECT_EQ(dialog->Firma().toString(), angText("B"));
    EXPECT_EQ(dialog->Datum(), QDate(2024, 6, 3));
    EXPECT_EQ(dialog->Uhrzeit(), QTime(8, 30));
    EXPECT_EQ(dialog->Dauer(), 90);
}

TEST_F(AngebotFenster, TheModuleShowsItsOfferModallyInOneWindow)
{
    QPointer<TFOAngebotDlg> erstes;
    for (int mal = 0; mal < 2; ++mal) {
        bool gesehen = false;
        // Set up anew in each pass, because the timer fires once. Closing the window in the step
        // ends the modal loop, and ShowAngebot returns.
        amModal<TFOAngebotDlg>([&](TFOAngebotDlg* d) {
            gesehen = true;
            if (!erstes) erstes = d;
            EXPECT_EQ(d, erstes.data());
            EXPECT_EQ(d->GetAngebotModule(), angebot);
            EXPECT_EQ(d->DBKunde->text(), angText("AK1"));
            d->close();
        });
        angebot->ShowAngebot();
        EXPECT_TRUE(gesehen) << mal;
    }
}
