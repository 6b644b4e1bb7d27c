// The person frame and the number frame, headless through their real widgets: an unknown street asks
// for its place, a digit in the street box starts the house number, the name keys, and the number
// frame refusing "?".
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/DatenPerson.h"
#include "customers/persons/DialogOrt.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives the person frame and the number frame by focus changes and key events, against place,
// street and person rows that are set up anew for each test. Typed values travel from the edits
// into the datasets of dm, reach the database through Save, and become visible to count only after
// trans->Commit(). A modal dialog holds up the code that opened it, so a test has to start its
// answering timer before it moves the focus out of the street box.
class PersonFrameTest : public CustomerDatabaseTest
{
public:
    // The raw pointers below are built on this window and are not deleted one by one, so they must
    // not be used once TearDown has reset it.
    std::unique_ptr<QWidget> window;
    TZPTransaction* trans = nullptr;
    TDMPerson* dm = nullptr;
    TFRPerson* frame = nullptr;
    // Titles of the dialogs answered through clickInNextDialog, in the order they came. Tests with
    // a timer of their own do not add to it.
    QStringList dialogs;

    void SetUp() override
    {
        CustomerDatabaseTest::SetUp();
        // PERSON refers to ADRESSE and ADRESSE to ORT, so rows are deleted from the referring side
        // and inserted from the other. Person 70 starts without an address; the tests rely on the
        // keys 5, 50 and 70.
        for (const char* sql : {"DELETE FROM PERSON", "DELETE FROM ADRESSE", "DELETE FROM ORT",
                                "INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (5, '4600', 'Wels', 'A')",
                                "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (50, 'Stadtplatz', 5)",
                                "INSERT INTO PERSON (ID, NAME1, VORNAME) VALUES (70, 'Huber', 'Anna Maria')"})
            execute(sql);
        window = std::make_unique<QWidget>();
        trans = new TZPTransaction(window.get());
        dm = CreateDataModule<TDMPerson>(window.get());
        dm->SetTransaction(trans);
        // Started after the rows are in, so that the frame's reads find them.
        trans->StartTransaction();
        auto* layout = new QVBoxLayout(window.get());
        frame = new TFRPerson(window.get());
        layout->addWidget(frame);
        frame->SetDataModule(dm);
        frame->SetPersonID(70);
        window->show();
        window->activateWindow();
        // The tests work through focus changes, which Qt delivers only in the active window. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        // The frame and its data objects go before the base class takes down what they work on.
        window.reset();
        CustomerDatabaseTest::TearDown();
    }

    // Clicks the named button of the first modal dialog that shows up, and notes its title.
    void clickInNextDialog(const QString& button)
    {
        // Polls, because the dialog does not exist yet when the helper is called; its own event
        // loop keeps the timer ticking. As a child of the window, a timer that never meets a
        // dialog ends with the test.
        auto* timer = new QTimer(window.get());
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, button] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            // Stopped before the click, so that one call answers one dialog even if the click
            // leads to another.
            timer->stop();
            // The timer is still emitting its signal here, so it may be deleted only after control
            // is back in the event loop.
            timer->deleteLater();
            dialogs << modal->windowTitle();
            // The name has to be the object name of a push button in that dialog, since nothing
            // else here closes it.
            if (auto* b = modal->findChild<QPushButton*>(button)) b->click();
        });
        timer->start();
    }
    // Reads committed data, so rows that trans has written but not yet committed are not counted.
    // The statement must return its number in the first column.
    int count(const char* sql) { return committed(QString::fromUtf8(sql)).value(0).toInt(); }
    void typeInto(QWidget* edit, const QString& text)
    {
        // The events are processed before the keys, so that whatever the edit does on gaining
        // focus is over by then. Old text is not selected; a test that replaces the contents has
        // to do that itself.
        edit->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(PersonFrameTest, UnknownStreetAsksForItsPlaceAndAbbruchDropsTheStreet)
{
    // Taken before typing, so that a street row left behind by the cancelled dialog would show as
    // one too many.
    const int streets = dm->TAAdresse->RecordCount();
    typeInto(frame->CBStrasse->InnerEdit(), QStringLiteral("Neugasse"));
    clickInNextDialog(QStringLiteral("BtnAbbruch"));
    frame->EDName2->setFocus(); // leaving the street box
    QApplication::processEvents();

    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Neue Straße")});
    EXPECT_EQ(dm->TAAdresse->State(), data::DataSetState::Browse);
    EXPECT_EQ(dm->TAAdresse->RecordCount(), streets);
    EXPECT_FALSE(dm->TAAdresse->Locate(QStringLiteral("STRASSE"), QStringLiteral("Neugasse")));
    // The focus may come back to the street box only through later events, so the loop runs a
    // little longer before the check.
    QTest::qWait(20);
    // Either the box or the edit inside it may be the widget that holds the focus.
    EXPECT_TRUE(window->focusWidget() == frame->CBStrasse->InnerEdit() || window->focusWidget() == frame->CBStrasse);
}

TEST_F(PersonFrameTest, NeueStrasseTakesTheKeysThatFollowInItsPostcodeAndKeepsTheCorrectedCountry)
{
    typeInto(frame->CBStrasse->InnerEdit(), QStringLiteral("Neugasse"));
    // Filled inside the timer with the focused widget's name and its parent's, and checked after
    // the dialog has closed. Including the parent lets the check recognise the edit inside CBPlz
    // as well as the box itself.
    QString fokus;
    auto* timer = new QTimer(window.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* dialog = qobject_cast<TDlgOrt*>(QApplication::activeModalWidget());
        // the keys reach the dialog once it is the active window
        if (!dialog || !dialog->isActiveWindow()) return;
        // The keys below cause events to be handled, and a timer still running could type into the
        // same dialog again.
        timer->stop();
        // the clerk types on while the dialog comes up
        QWidget* focus = QApplication::focusWidget();
        fokus = focus ? focus->objectName() + u'/' +
                            (focus->parentWidget() ? focus->parentWidget()->objectName() : QString())
                      : QString();
        // The keys go to whatever holds the focus, not to CBPlz by name. That proves the clerk can
        // type on without clicking.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4020"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Linz"));
        // the country corrected after the postcode made the place
        dialog->EDStaat->setFocus();
        // Selected first, so that D replaces the country already there instead of being added to
        // it.
        dialog->EDStaat->selectAll();
        QTest::keyClicks(dialog->EDStaat, QStringLiteral("D"));
        dialog->BtnOK->click();
    });
    timer->start();
    frame->EDName2->setFocus(); // leaving the street box
    QApplication::processEvents();

    EXPECT_TRUE(fokus.contains(QStringLiteral("CBPlz"))) << fokus.toStdString();
    // Locate also moves TAOrt to the row found, which the next two checks read; without a hit they
    // would look at some other place.
    ASSERT_TRUE(dm->TAOrt->Locate(QStringLiteral("PLZ"), QStringLiteral("4020")));
    EXPECT_EQ(dm->TAOrt->FieldByName(QStringLiteral("ORT"))->AsString(), QStringLiteral("Linz"));
    EXPECT_EQ(dm->TAOrt->FieldByName(QStringLiteral("STAAT"))->AsString(), QStringLiteral("D"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("PLZ"))->AsString(), QStringLiteral("4020"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ORT"))->AsString(), QStringLiteral("Linz"));
    // Save writes within the open transaction and does not commit. The same query therefore gives
    // 0 now and 1 after the commit.
    frame->Save();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PERSON P JOIN ADRESSE A ON A.ID = P.ADRESSE JOIN ORT O ON O.ID = A.ORT "
              "WHERE P.ID = 70 AND A.STRASSE = 'Neugasse' AND O.PLZ = '4020' AND O.ORT = 'Linz' AND "
              "O.STAAT = 'D'"),
        0)
        << "not committed yet";
    trans->Commit();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PERSON P JOIN ADRESSE A ON A.ID = P.ADRESSE JOIN ORT O ON O.ID = A.ORT "
              "WHERE P.ID = 70 AND A.STRASSE = 'Neugasse' AND O.PLZ = '4020' AND O.ORT = 'Linz' AND "
              "O.STAAT = 'D'"),
        1);
    // No place named with a question mark may remain beside the real one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORT WHERE ORT = '?'"), 0);
}

// The clerk types on into "Neue Straße" (the house number's digits, the phone and the e-mail land in
// its boxes), then corrects postcode and place, and closes it with the button: whether a dialog came.
bool neueStrasseVertipptUndKorrigiert(PersonFrameTest& t, const QString& strasse, const char* button)
{
    t.typeInto(t.frame->CBStrasse->InnerEdit(), strasse);
    // Tells the caller whether the dialog appeared at all; otherwise its checks could pass without
    // anything having been typed.
    bool gezeigt = false;
    auto* timer = new QTimer(t.window.get());
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
        auto* dialog = qobject_cast<TDlgOrt*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isActiveWindow()) return;
        timer->stop();
        gezeigt = true;
        // Replaces the contents of the focused box and leaves it with Tab, so that the box handles
        // its input and the next call writes into the following one.
        auto tippe = [](const QString& text) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        };
        // The house number 27 and the postcode 8020 run together in the postcode box, giving
        // 278020.
        tippe(QStringLiteral("278020"));
        // The place box likewise receives the place, the phone number and the e-mail address as
        // one text.
        tippe(QStringLiteral("Graz0316 712345office@hofer.at"));
        // corrected: back into the postcode, then the place
        dialog->CBPlz->setFocus();
        // The focus change has to be finished first, because tippe writes to the focused widget.
        QApplication::processEvents();
        tippe(QStringLiteral("8020"));
        dialog->CBOrt->setFocus();
        QApplication::processEvents();
        tippe(QStringLiteral("Graz"));
        // Both outcomes share this input: BtnOK keeps the corrected values, BtnAbbruch drops them.
        dialog->findChild<QPushButton*>(QString::fromUtf8(button))->click();
    });
    timer->start();
    t.frame->EDName2->setFocus(); // leaving the street box
    QApplication::processEvents();
    return gezeigt;
}

// What stands in the boxes at OK is stored, nothing typed on the way.
TEST_F(PersonFrameTest, NeueStrasseStoresWhatStandsInItsBoxesAtOk)
{
    ASSERT_TRUE(neueStrasseVertipptUndKorrigiert(*this, QStringLiteral("Neugasse"), "BtnOK"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("PLZ"))->AsString(), QStringLiteral("8020"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ORT"))->AsString(), QStringLiteral("Graz"));
    // The mistyped postcode must be gone from the dataset already, not just from the stored table.
    EXPECT_FALSE(dm->TAOrt->Locate(QStringLiteral("PLZ"), QStringLiteral("278020")));
    EXPECT_TRUE(frame->Save());
    trans->Commit();
    // The prefix Graz0 catches the place with the phone number attached but not the correct Graz.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORT WHERE PLZ = '278020' OR ORT STARTING WITH 'Graz0' OR ORT = '?'"),
              0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORT WHERE PLZ = '8020' AND ORT = 'Graz'"), 1);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PERSON P JOIN ADRESSE A ON A.ID = P.ADRESSE JOIN ORT O ON O.ID = A.ORT "
              "WHERE P.ID = 70 AND A.STRASSE = 'Neugasse' AND O.PLZ = '8020' AND O.ORT = 'Graz'"),
        1);
}

// "Abbruch" leaves no place of the dialog behind.
TEST_F(PersonFrameTest, NeueStrasseCancelledLeavesNoPlace)
{
    ASSERT_TRUE(neueStrasseVertipptUndKorrigiert(*this, QStringLiteral("Altgasse"), "BtnAbbruch"));
    EXPECT_FALSE(dm->TAOrt->Locate(QStringLiteral("PLZ"), QStringLiteral("278020")));
    // The corrected postcode was typed too, yet a cancelled dialog must not keep it either.
    EXPECT_FALSE(dm->TAOrt->Locate(QStringLiteral("PLZ"), QStringLiteral("8020")));
    // Committed without Save, so that a row already written by the dialog would show up in the
    // counts.
    trans->Commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ORT WHERE PLZ IN ('278020', '8020') OR ORT STARTING WITH 'Graz'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ADRESSE WHERE STRASSE = 'Altgasse'"), 0);
}

TEST_F(PersonFrameTest, UnknownBankCodeBecomesABankOfItsOwn)
{
    // A new installation knows no bank.
    execute("DELETE FROM BANK WHERE BLZ = 32000");
    typeInto(frame->CBBlz->InnerEdit(), QStringLiteral("32000"));
    // Leaving the bank code box makes the frame deal with the unknown code; the account number
    // follows as the clerk would type it.
    frame->EDKtoNr->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(frame->EDKtoNr, QStringLiteral("12345678"));
    frame->EDName2->setFocus();
    // The new bank has to be accepted without any message box.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_TRUE(frame->Save());
    trans->Commit();
    // The join counts the person only if a BANK row with this code exists, so 1 proves both the
    // new bank and the person's reference to it.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PERSON P JOIN BANK B ON B.BLZ = P.BLZ WHERE P.ID = 70 AND P.BLZ = 32000 "
              "AND P.KTONR = '12345678'"),
        1);
}

TEST_F(PersonFrameTest, KnownStreetBringsItsPlace)
{
    typeInto(frame->CBStrasse->InnerEdit(), QStringLiteral("Stadtplatz"));
    frame->EDName2->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.isEmpty());
    // Nothing was typed here: street 50 points to place 5, which supplies 4600 and Wels.
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("PLZ"))->AsString(), QStringLiteral("4600"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("ORT"))->AsString(), QStringLiteral("Wels"));
}

// A person who lives somewhere moves to a street the street list knows in another place: postcode and
// place follow the street, and so does the stored address.
TEST_F(PersonFrameTest, AKnownStreetOfAnotherPlaceBringsItsPostcodeInPlaceOfThePersonsOld)
{
    for (const char* sql : {"INSERT INTO ORT (ID, PLZ, ORT, STAAT) VALUES (6, '8010', 'Graz', 'A')",
                            "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (51, 'Herrengasse', 6)",
                            "INSERT INTO ADRESSE (ID, STRASSE, ORT) VALUES (52, 'Annenstraße', 6)",
                            "UPDATE PERSON SET ADRESSE = 50, HNR = 3 WHERE ID = 70"})
        execute(sql);
    // the frame's transaction reads anew, with the rows above
    for (TZPDataSet* ds : {dm->TAMaster, dm->TAAdresse, dm->TAOrt})
        ds->Close();
    // The datasets are closed first, then a new transaction begins, because the running one
    // started before these rows were inserted. SetPersonID loads the person again afterwards.
    trans->Commit();
    trans->StartTransaction();
    frame->SetPersonID(70);
    // The old place must really be showing, or the change to 8010 below would prove nothing.
    ASSERT_EQ(dm->TAMaster->FieldByName(QStringLiteral("PLZ"))->AsString(), QStringLiteral("4600"));
    // a street the list does not know would ask for its place
    clickInNextDialog(QStringLiteral("BtnAbbruch"));

    frame->CBStrasse->InnerEdit()->setFocus();
    QApplication::processEvents();
    // The box still holds Stadtplatz, which the typed street has to replace.
    frame->CBStrasse->InnerEdit()->selectAll();
    QTest::keyClicks(frame->CBStrasse->InnerEdit(), QStringLiteral("Herrengasse"));
    frame->EDHausNr->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(u'|').toStdString();
    EXPECT_EQ(frame->CBPlz->Text(), QStringLiteral("8010"));
    EXPECT_EQ(frame->CBOrt->Text(), QStringLiteral("Graz"));
    // The boxes alone could show the new place while the record kept the old one, so the field is
    // checked as well.
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("PLZ"))->AsString(), QStringLiteral("8010"));

    ASSERT_TRUE(frame->Save());
    trans->Commit();
    // The person now points to the existing row 51; row 50 has not been rewritten.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERSON WHERE ID = 70 AND ADRESSE = 51"), 1);
    // The rows 50, 51 and 52 are all there is; a fourth would be a second Herrengasse.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ADRESSE"), 3) << "no street row of its own";
}

// An IBAN typed in the address is checked when the person is saved: a wrong check digit or a digit too
// many is refused naming the field, and not even the new street of the same input is written.
TEST_F(PersonFrameTest, AWrongIbanIsRefusedNamingItsFieldAndNothingIsWritten)
{
    // The first number has check digits 62 where 61 is right, and the second has 21 characters
    // where an Austrian IBAN has 20. The accepted one must stay last, because it stores an IBAN
    // and the street Neugasse, both of which the refused cases expect to be absent.
    const struct
    {
        const char* iban;
        bool stored;
    } cases[] = {
        {"AT621904300234573201", false},
        {"AT9614000000012345678", false},
        {"AT61 1904 3002 3457 3201", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iban);
        const QString iban = QString::fromUtf8(c.iban);
        dm->TAMaster->Edit();
        dm->TAMaster->FieldByName(QStringLiteral("IBAN"))->SetAsString(iban);
        // A new street is left open beside the edited person, so that one Save has two records to
        // write and a refusal has to hold back both.
        dm->TAAdresse->Insert();
        dm->TAAdresse->FieldByName(QStringLiteral("STRASSE"))->SetAsString(QStringLiteral("Neugasse"));
        dm->TAAdresse->FieldByName(QStringLiteral("ORTID"))->SetValue(5);
        if (c.stored) {
            EXPECT_TRUE(frame->Save());
            trans->Commit();
            // The IBAN is stored as typed, with its spaces.
            EXPECT_EQ(committed(QStringLiteral("SELECT IBAN FROM PERSON WHERE ID = 70")).value(0).toString(), iban);
            continue;
        }
        try {
            frame->Save();
            // Reached only if Save does not throw, which is the failure looked for here.
            ADD_FAILURE() << "stored";
        } catch (const ERVFieldError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Die IBAN \"%1\" ist ungültig: Prüfziffern oder Länge stimmen "
                                                  "nicht.\n\rBitte prüfen Sie die Eingabe im Feld \"IBAN\".")
                                       .arg(iban));
        }
        EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Edit) << "the typed values stay";
        // Still in Insert, which shows that the IBAN is checked before the street is posted.
        EXPECT_EQ(dm->TAAdresse->State(), data::DataSetState::Insert) << "the new street is not posted";
        // Drops both open records, so that the next case starts clean and the commit would reveal
        // only what the refused Save had written.
        dm->CancelEdits();
        trans->Commit();
        EXPECT_EQ(count("SELECT COUNT(*) FROM PERSON WHERE ID = 70 AND IBAN IS NULL"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ADRESSE WHERE STRASSE = 'Neugasse'"), 0);
    }
}

// The web address is labelled by the configured region: Italy (code 0) keeps the certified mail address
// there.
TEST_F(PersonFrameTest, TheWebAddressIsLabelledByTheRegion)
{
    // Each frame takes its label while it is being built. Both are checked after the setting has
    // changed again, so a later change must not relabel them.
    SetConfiguredLand(3);
    TFRPerson oesterreich(window.get());
    SetConfiguredLand(0);
    TFRPerson italien(window.get());
    SetConfiguredLand(-1);
    EXPECT_EQ(oesterreich.findChild<QLabel*>(QStringLiteral("LblWww"))->text(), QStringLiteral("WWW"));
    EXPECT_EQ(italien.findChild<QLabel*>(QStringLiteral("LblWww"))->text(), QStringLiteral("PEC:"));
    // Before any region is chosen the frame is built without asking for it.
    int gefragt = 0;
    // The callback only counts, so any question for the region would show in gefragt.
    SetFederalStateDialog([&] { ++gefragt; });
    // A region may still be known after the reset to -1; this part then does not apply and is
    // passed over.
    if (KnownConfiguredLand() < 0) {
        TFRPerson ungewaehlt(window.get());
        EXPECT_EQ(ungewaehlt.findChild<QLabel*>(QStringLiteral("LblWww"))->text(), QStringLiteral("WWW"));
    }
    // The callback refers to the local gefragt and has to be removed before the test ends.
    SetFederalStateDialog(nullptr);
    EXPECT_EQ(gefragt, 0);
}

TEST_F(PersonFrameTest, DigitInTheStreetBoxStartsTheHouseNumber)
{
    typeInto(frame->CBStrasse->InnerEdit(), QStringLiteral("7"));
    QApplication::processEvents();
    EXPECT_EQ(frame->EDHausNr->text(), QStringLiteral("7"));
    EXPECT_TRUE(frame->EDHausNr->hasFocus());
    // The cursor stands behind the digit, so typing on adds to it: a 5 would make 75 and not 57.
    EXPECT_EQ(frame->EDHausNr->cursorPosition(), 1);
    EXPECT_EQ(frame->CBStrasse->Text(), QString());
    // The digit has to put the person into edit state, as typing directly into the house number
    // would.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Edit);
}

TEST_F(PersonFrameTest, NameKeysInTheNameEdits)
{
    frame->EDVorname->setFocus();
    // Ctrl+N moves the first word of the first name to the end of the name: Huber and Anna Maria
    // become Huber Anna and Maria.
    QTest::keyClick(frame->EDVorname, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("NAME1"))->AsString(), QStringLiteral("Huber Anna"));
    EXPECT_EQ(frame->EDVorname->text(), QStringLiteral("Maria"));
    frame->EDName1->setFocus();
    // Ctrl+B goes the other way: the last word of the name returns to the front of the first name,
    // which restores Huber and Anna Maria.
    QTest::keyClick(frame->EDName1, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(frame->EDName1->text(), QStringLiteral("Huber"));
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("VORNAME"))->AsString(), QStringLiteral("Anna Maria"));
}

TEST_F(PersonFrameTest, NumberFrameRefusesAQuestionMark)
{
    auto* nummer = new TFRNummer(window.get());
    window->layout()->addWidget(nummer);
    // The label's text becomes part of the message, so the refusal below speaks of Adressbuch,
    // while QuestionMarkText() called without an argument says Nummer.
    nummer->LblNummer->setText(QStringLiteral("Adressbuch"));
    nummer->SRMaster->SetDataSet(dm->TAMaster);
    nummer->EDNummer->SetDataField(QStringLiteral("NAME3"));
    // The edit is locked until the button releases it, and a valid number locks it again.
    EXPECT_FALSE(nummer->EDNummer->isEnabled());
    nummer->BtnNummer->click();
    ASSERT_TRUE(nummer->EDNummer->isEnabled());
    QApplication::processEvents();
    QTest::keyClicks(nummer->EDNummer, QStringLiteral("?"));
    frame->EDName2->setFocus();
    QApplication::processEvents();
    // The refusal shows a message and brings the focus back, so the events it causes are given a
    // further round before the checks.
    QApplication::processEvents();

    EXPECT_EQ(boxes, QStringList{QStringLiteral("\"?\" ist als Adressbuch nicht erlaubt!\r\nBitte geben Sie eine Nummer ein")});
    EXPECT_TRUE(nummer->EDNummer->isEnabled());
    EXPECT_TRUE(nummer->EDNummer->hasFocus());
    EXPECT_EQ(TFRNummer::QuestionMarkText(), QStringLiteral("\"?\" ist als Nummer nicht erlaubt!\r\nBitte geben Sie eine Nummer ein"));

    // Another number locks the edit and posts the record.
    nummer->EDNummer->selectAll();
    QTest::keyClicks(nummer->EDNummer, QStringLiteral("A17"));
    frame->EDName2->setFocus();
    QApplication::processEvents();
    // The one entry is the earlier refusal; a second would mean that A17 was refused too.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(nummer->EDNummer->isEnabled());
    // The number frame posts the record by itself when the edit is left; Save is not called here.
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(dm->TAMaster->FieldByName(QStringLiteral("NAME3"))->AsString(), QStringLiteral("A17"));
}

} // namespace
