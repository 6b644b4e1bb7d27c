// The small appliance dialogs, headless with the answers given by the test: the heating-database
// status on a real appliance row, the bends text and the fuel-kind question.
#include "appliances/data/MessageNeuanlageFeuer.h"
#include "appliances/tests/ApplianceTestSupport.h"
#include "appliances/windows/MessageBogen.h"
#include "appliances/windows/MessageHdbStatus.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPMaskEdit.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using schema::testing::SchemaTestDatabase;

namespace {

// Queues the answer before the caller enters exec(), which blocks in its own event loop. The zero
// timer fires once that loop runs, when the dialog is the active modal widget. The step is copied
// into the lambda and must end by closing the dialog, otherwise exec() does not return.
template <class D> void AnswerDialog(std::function<void(D*)> step)
{
    QTimer::singleShot(0, qApp, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

class HdbStatusTest : public ::testing::Test
{
public:
    // Shared by the tests of the suite and built in SetUpTestSuite, which gtest runs before it
    // constructs the first fixture object; the initialiser of db below already dereferences it.
    static inline std::unique_ptr<SchemaTestDatabase> temp;
    static void SetUpTestSuite() { temp = std::make_unique<SchemaTestDatabase>(); }
    static void TearDownTestSuite() { temp.reset(); }

    // The order of these three members matters: tr is built on db, and destruction in reverse
    // order takes ds away before the transaction it reads through.
    fb::Database& db = temp->db();
    fb::Transaction tr{db, fb::TransactionOptions::readCommitted(false)};
    fb::FibDataSet ds;

    // One appliance with the given status and number.
    void openRow(const char* status, const char* anlnr = "1234-5678")
    {
        // A test may call this more than once, so the previous cursor and transaction are ended
        // before the row beneath them is replaced through db instead of tr.
        ds.Close();
        if (tr.isActive()) tr.commit();
        // Frees the fixed ID 77001, because the database and its rows outlive the single test.
        db.executeImmediate(QStringLiteral("DELETE FROM FEUERSTAETTE WHERE OBJEKT = 'HDB'"));
        db.executeImmediate(QStringLiteral("INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG, HDBSTATUS, ANLNR, "
                                           "HDBBETRIEB) VALUES (77001, 'HDB', 'F1', '%1', '%2', '042')")
                                .arg(QString::fromLatin1(status), QString::fromLatin1(anlnr)));
        ds.SetDatabase(&db);
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(QStringLiteral("SELECT ID, HDBSTATUS, ANLNR, HDBBETRIEB, HDBDATUM, HDBERRMESS "
                                       "FROM FEUERSTAETTE WHERE ID = 77001"));
        // Writes back three of the selected columns; HDBDATUM and HDBERRMESS are only read.
        ds.SetUpdateSQL(QStringLiteral("UPDATE FEUERSTAETTE SET HDBSTATUS = :HDBSTATUS, ANLNR = :ANLNR, "
                                       "HDBBETRIEB = :HDBBETRIEB WHERE ID = :OLD_ID"));
        ds.Open();
    }
    // Reads the row with a separate statement instead of from the buffer of ds, but in the same
    // transaction, so it sees what the dialog wrote there. The list holds HDBSTATUS at 0, ANLNR at
    // 1 and HDBBETRIEB at 2.
    QVariantList stored()
    {
        return fb::Statement::selectRow(
            db, tr, QStringLiteral("SELECT HDBSTATUS, ANLNR, HDBBETRIEB FROM FEUERSTAETTE WHERE ID = 77001"));
    }
};

} // namespace

TEST(HdbStatusLookTest, EveryStatusHasItsTextAndColours)
{
    struct Case
    {
        const char* status;
        const char* text;
        QColor panel, button;
    };
    // A default QColor is invalid and equals no real colour, not even black, so it stands for "no
    // colour set".
    const QColor none, yellow(255, 255, 0);
    // Statuses 5, 6 and 7 share the text of 0 and leave the panel uncoloured; 5 and 6 can be told
    // from 0 only by the button.
    const Case cases[] = {
        {"0", "Keine Übertragung", none, none},
        {"1", "Zur Synchronisation vorbereitet", yellow, yellow},
        {"2", "Fehler bei der Synchronisation", QColor(255, 0, 0), QColor(255, 0, 0)},
        {"3", "Synchronisation erfolgreich", QColor(0, 255, 0), QColor(0, 255, 0)},
        {"4", "Vorbereitet / Kein Adresscheck", yellow, yellow},
        {"5", "Keine Übertragung", none, yellow},
        {"6", "Keine Übertragung", none, QColor(0, 0, 255)},
        {"7", "Keine Übertragung", none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const THdbStatusLook look = HdbStatusLook(QString::fromLatin1(c.status));
        EXPECT_EQ(look.Text, QString::fromUtf8(c.text));
        EXPECT_EQ(look.Panel, c.panel);
        EXPECT_EQ(look.Button, c.button);
    }
    // The number's form follows the argument: 1 gives two groups of four characters, 2 two groups
    // of five, and 3 no mask at all.
    EXPECT_EQ(HdbAnlNrMask(1), s(">cccc-cccc;1;_"));
    EXPECT_EQ(HdbAnlNrMask(2), s(">ccccc-ccccc;1;_"));
    EXPECT_EQ(HdbAnlNrMask(3), QString());
}

TEST_F(HdbStatusTest, ClickingTheNumberPreparesTheRowWithOrWithoutAddressCheck)
{
    openRow("2");
    TMSHdbStatus dialog(&ds, 1);
    EXPECT_EQ(dialog.PNStatus()->text(), s("Fehler bei der Synchronisation"));
    // The button joins HDBBETRIEB and ANLNR with a hyphen: 042 and 1234-5678.
    EXPECT_EQ(dialog.BtnHdbAnlNr()->text(), s("042-1234-5678"));
    dialog.BtnHdbAnlNr()->click();
    EXPECT_EQ(stored().value(0), QVariant(s("1")));
    EXPECT_EQ(dialog.PNStatus()->text(), s("Zur Synchronisation vorbereitet"));
    // The same action with the box ticked stores 4 instead of 1, and the box must still be ticked
    // after the status has changed.
    dialog.CBAdresse()->setChecked(true);
    dialog.StatusClick();
    EXPECT_EQ(stored().value(0), QVariant(s("4")));
    EXPECT_TRUE(dialog.CBAdresse()->isChecked());
    dialog.BtnFremd()->click();
    EXPECT_EQ(stored().value(0), QVariant(s("7")));
}

TEST_F(HdbStatusTest, OkWithTheBoxKeepsASuccessfulTransfer)
{
    // With the box ticked, OK turns the prepared status 1 into 4, but a 3 has to survive, as the
    // transfer is already done.
    for (const auto& [before, after] : {std::pair{"3", "3"}, std::pair{"1", "4"}}) {
        SCOPED_TRACE(before);
        openRow(before);
        TMSHdbStatus dialog(&ds, 3);
        // Has to be queued before exec(), since nothing after that call runs until the dialog is
        // closed.
        AnswerDialog<TMSHdbStatus>([](TMSHdbStatus* d) {
            d->CBAdresse()->setChecked(true);
            d->BtnOK()->click();
        });
        EXPECT_EQ(dialog.exec(), mrOk);
        EXPECT_EQ(stored().value(0), QVariant(QString::fromLatin1(after)));
        ds.Close();
    }
}

TEST_F(HdbStatusTest, AnEmptyNumberMaskStoresNullAndAbbruchChangesNothing)
{
    openRow("0");
    {
        // The inner block ends the cancelled dialog before a second one is opened on the same data
        // set.
        TMSHdbStatus dialog(&ds, 1);
        AnswerDialog<TMSHdbStatus>([](TMSHdbStatus* d) {
            d->BtnAnlNr()->click();
            EXPECT_FALSE(d->EDAnlNrMask()->isHidden());
            d->EDAnlNr()->setText(s("9999"));
            d->EDBetrieb()->setText(s("777"));
            d->CBAdresse()->setChecked(true);
            d->BtnCancel()->click();
        });
        EXPECT_EQ(dialog.exec(), mrCancel);
    }
    // Status, number and HDBBETRIEB were all edited or affected by the box, so the whole row is
    // compared.
    EXPECT_EQ(stored(), (QVariantList{s("0"), s("1234-5678"), s("042")}));

    TMSHdbStatus dialog(&ds, 1);
    AnswerDialog<TMSHdbStatus>([](TMSHdbStatus* d) {
        d->BtnAnlNr()->click();
        EXPECT_TRUE(d->EDAnlNr()->isHidden());
        // Emptying the mask has to store NULL in ANLNR, while the untouched HDBBETRIEB keeps its
        // 042.
        d->EDAnlNrMask()->SetText(QString());
        d->BtnOK()->click();
    });
    EXPECT_EQ(dialog.exec(), mrOk);
    const QVariantList row = stored();
    EXPECT_TRUE(row.value(1).isNull());
    EXPECT_EQ(row.value(2), QVariant(s("042")));
}

TEST_F(HdbStatusTest, GisResetCallsTheCallersCallback)
{
    openRow("0");
    int resets = 0;
    // The callback holds a reference to resets, which is therefore declared before the dialog.
    TMSHdbStatus dialog(&ds, 0, [&] { ++resets; });
    dialog.BtnResetGis()->click();
    EXPECT_EQ(resets, 1);
    // The callback is optional: a click in a dialog built without one has to pass without calling
    // anything.
    TMSHdbStatus without(&ds, 0);
    without.BtnResetGis()->click();
    SaveDialogShot(dialog, "appliance-hdb-status.png");
}

TEST(BogenTest, BendsAreAddedBeforeTheRemark)
{
    struct Case
    {
        const char* display;
        const char* count;
        const char* angle;
        const char* expected;
    };
    // A new bend goes in front of the comma that starts the remark. In "2*90 , eng" the blank
    // before the comma stays, and " + 1*45" follows it, which gives the two blanks in "2*90  +
    // 1*45, eng". With nothing before the comma, as in ", eng", no plus sign is written.
    const Case cases[] = {
        {"", "2", "90", "2*90"},
        {"2*90", "1", "45", "2*90 + 1*45"},
        {"2*90 , eng", "1", "45", "2*90  + 1*45, eng"},
        {", eng", "3", "30", "3*30, eng"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BogenMitBogen(QString::fromUtf8(c.display), QString::fromUtf8(c.count), QString::fromUtf8(c.angle)),
                  QString::fromUtf8(c.expected))
            << c.display;
    // The first remark is set off with " , ". Once there is a comma, further text is appended as
    // it is, so " Knie" has to bring its own blank.
    EXPECT_EQ(BogenMitText(s("2*90"), s("eng")), s("2*90 , eng"));
    EXPECT_EQ(BogenMitText(s("2*90 , eng"), s(" Knie")), s("2*90 , eng Knie"));
}

TEST(BogenTest, TheDialogBuildsTheDisplay)
{
    TMSBogen dialog;
    dialog.EDAnzahl()->setText(s("2"));
    dialog.EDWinkel()->setText(s("90"));
    dialog.BtnBogen()->click();
    // The remark is entered between the two bends, so the second bend has to be inserted before
    // "Putztür" instead of being appended at the end.
    dialog.EDText()->setText(s("Putztür"));
    dialog.BtnText()->click();
    dialog.EDAnzahl()->setText(s("1"));
    dialog.EDWinkel()->setText(s("45"));
    dialog.BtnBogen()->click();
    EXPECT_EQ(dialog.Anzeige(), s("2*90  + 1*45, Putztür"));
    SaveDialogShot(dialog, "appliance-bends.png");
    dialog.BtnLoeschen()->click();
    EXPECT_EQ(dialog.Anzeige(), QString());
}

TEST(NeuanlageFeuerTest, TheFirstTickedChoiceGivesTheLetter)
{
    struct Case
    {
        QList<int> ticked;
        const char* letter;
    };
    // Several choices can be ticked at once and the lowest index wins: 1 and 2 give "Ö", 3 and 4
    // give "-". With none ticked, OK is still accepted and the letter is empty.
    const Case cases[] = {{{}, ""}, {{0}, "F"}, {{1, 2}, "Ö"}, {{2}, "G"}, {{3, 4}, "-"}, {{4}, "?"}};
    for (const Case& c : cases) {
        // A new dialog for each case, so that ticks of the previous case do not count.
        TMSNeuanlageFeuer dialog;
        for (int i : c.ticked)
            dialog.Choice(i)->setChecked(true);
        AnswerDialog<TMSNeuanlageFeuer>([](TMSNeuanlageFeuer* d) { d->BtnOK()->click(); });
        EXPECT_EQ(dialog.exec(), mrOk);
        EXPECT_EQ(dialog.Brennstoffart(), QString::fromUtf8(c.letter));
    }
    TMSNeuanlageFeuer dialog;
    AnswerDialog<TMSNeuanlageFeuer>([](TMSNeuanlageFeuer* d) { d->BtnCancel()->click(); });
    EXPECT_EQ(dialog.exec(), mrCancel);
    // Ticked after the dialog was cancelled; it only shows in the saved picture.
    dialog.Choice(1)->setChecked(true);
    SaveDialogShot(dialog, "appliance-new-fuel.png");
}
