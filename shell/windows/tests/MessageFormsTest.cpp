// The message forms, progress windows and the colour chooser through their real widgets; the one-field
// input on a data set of a real database.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "database/testing/SchemaTestDatabase.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/core/BuildPaths.h"
#include "platform/data/Field.h"
#include "platform/firebird/Transaction.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/FormCancel.h"
#include "shell/windows/FormColor.h"
#include "shell/windows/FormProgress.h"
#include "shell/windows/FormProgressBar.h"
#include "shell/windows/MessageCalcVol.h"
#include "shell/windows/MessageEdit.h"
#include "shell/windows/MessageSpeichern.h"
#include "shell/windows/MessageStatus.h"
#include "shell/windows/MessageStorno.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Runs the step on the modal dialog of the given class once it shows.
template <class D> void OnModal(std::function<void(D*)> step)
{
    // The zero timer fires only once an event loop runs, so it must be set before the call that
    // opens the dialog. That call blocks in the dialog's own loop, and the step runs inside it.
    QTimer::singleShot(0, qApp, [step] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        // A failed check leaves only this lambda: the step is skipped, and nothing here closes
        // whichever dialog is open.
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

// Shows the widget, waits until it is on screen and saves its picture in the screenshots folder of
// the build directory. A failed assertion returns from this helper only, so the calling test goes
// on, already marked as failed.
void SaveShot(QWidget& w, const char* name)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(w.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name)));
}

// Leaves an edit the way the user does: types into it and moves the focus on.
void TypeAndLeave(QLineEdit* edit, const QString& text, QWidget* next)
{
    // The window has to be active for setFocus to give the edit the real keyboard focus. Without
    // that there would be no focus-out when the next widget takes over.
    edit->window()->activateWindow();
    edit->setFocus();
    // With the old content selected, the first key replaces it instead of adding to it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Moving the focus is what makes the edit take over its text. The events still queued are then
    // handled, so the caller can check the result at once.
    next->setFocus();
    QApplication::processEvents();
}

} // namespace

// Codes 0 to 6 and the tested codes from 10 to 16 choose the button of their last digit, while 7,
// 101 and -3 end on button 1. Reading back gives 10 plus the button, so 4 returns as 14 and 7 as
// 11.
TEST(MessageFormsTest, StatusChooserSelectsByTable)
{
    struct Case
    {
        int status;
        int button;
    };
    for (const Case& c :
         {Case{0, 0}, Case{10, 0}, Case{7, 1}, Case{101, 1}, Case{11, 1}, Case{1, 1}, Case{12, 2}, Case{2, 2},
          Case{13, 3}, Case{4, 4}, Case{15, 5}, Case{6, 6}, Case{16, 6}, Case{-3, 1}}) {
        // A new form for each case keeps an earlier choice out of the result. Its status 0 cannot
        // be confused with a chosen button, because button 0 answers 10.
        TMSStatus form;
        EXPECT_EQ(form.GetStatus(), 0);
        form.SetStatus(c.status);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(form.RB(i)->isChecked(), i == c.button) << "status " << c.status << " button " << i;
        EXPECT_EQ(form.GetStatus(), 10 + c.button) << "status " << c.status;
    }
}

TEST(MessageFormsTest, FormsCarryTheirTexts)
{
    TMSStatus status;
    EXPECT_EQ(status.windowTitle(), s("Bearbeitungsstatus"));
    EXPECT_EQ(status.RB(3)->text(), s("Mängelmeldung an Kunden"));
    EXPECT_EQ(status.BtnCancel()->text(), s("Abbrechen"));
    TMSStorno storno;
    EXPECT_EQ(storno.windowTitle(), s("Angaben zum Storno"));
    EXPECT_EQ(storno.BtnCancel()->text(), s("Abbruch"));
    // The text is set by the program and not typed, and the limit must hold there too: of the 300
    // characters, GrundMaxLength remain.
    storno.EDGrund()->setPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(storno.EDGrund()->toPlainText().size(), TMSStorno::GrundMaxLength);
    TMSSpeichern speichern;
    EXPECT_EQ(speichern.windowTitle(), s("Befund speichern"));
    TFOProgress progress;
    EXPECT_EQ(progress.LblSeite()->text(), s("Seite "));
    TFOCancel cancel;
    EXPECT_EQ(cancel.windowTitle(), s("Bearbeitung"));
}

// The three windows answer a cancel differently. TFOProgress calls OnAbort with itself as the
// sender and sets its result, TFOProgressBar raises a flag, and TFOCancel merely disappears.
TEST(MessageFormsTest, ProgressWindowsReportTheirCancel)
{
    TFOProgress progress;
    QObject* aborted = nullptr;
    progress.OnAbort = [&](QObject* sender) { aborted = sender; };
    progress.ZPBitBtn1()->click();
    EXPECT_EQ(aborted, &progress);
    EXPECT_EQ(progress.result(), mrCancel);

    TFOProgressBar bar;
    EXPECT_FALSE(bar.Cancelled);
    // The bar was never shown. click() works on an enabled button without a visible window, so the
    // flag can be tested without an event loop.
    bar.BtnCancel()->click();
    EXPECT_TRUE(bar.Cancelled);

    TFOCancel cancel;
    cancel.show();
    cancel.Button1()->click();
    EXPECT_FALSE(cancel.isVisible());
}

TEST(MessageFormsTest, ColorChooserGivesNullOrTheShapesColour)
{
    {
        TFOColor form;
        EXPECT_TRUE(form.GetColorValue().isNull());
        OnModal<TFOColor>([](TFOColor* d) { QTest::mouseClick(d->Shape(8), Qt::LeftButton); });
        EXPECT_EQ(form.exec(), mrOk);
        EXPECT_EQ(form.GetColorValue(), QVariant(255)); // clRed, blue-green-red
    }
    {
        TFOColor form;
        OnModal<TFOColor>([](TFOColor* d) { QTest::mouseClick(d->Shape(3), Qt::LeftButton); });
        form.exec();
        // 16777088 is hexadecimal FFFF80: blue 255, green 255 and, in the lowest byte, red 128. As
        // a sum that is 255 * 65536 + 255 * 256 + 128.
        EXPECT_EQ(form.GetColorValue(), QVariant(16777088));
    }
    {
        // A colour is chosen first and the same form is opened again. On a new form the value is
        // null anyway, so only this order shows that BitBtn2 clears an earlier choice and still
        // answers OK.
        TFOColor form;
        OnModal<TFOColor>([](TFOColor* d) { QTest::mouseClick(d->Shape(1), Qt::LeftButton); });
        form.exec();
        OnModal<TFOColor>([](TFOColor* d) { d->BitBtn2()->click(); });
        EXPECT_EQ(form.exec(), mrOk);
        EXPECT_TRUE(form.GetColorValue().isNull());
    }
    {
        // Escape backs out: the chooser answers Cancel, which callers take as no choice.
        TFOColor form;
        OnModal<TFOColor>([](TFOColor* d) { QTest::keyClick(d, Qt::Key_Escape); });
        EXPECT_EQ(form.exec(), mrCancel);
    }
}

TEST(MessageFormsTest, CalculatorKeepsAreaAndVolume)
{
    // Closed before a height was left: no volume.
    OnModal<TMSCalcVol>([](TMSCalcVol* d) {
        TypeAndLeave(d->EDLaenge(), s("4"), d->EDBreite());
        TypeAndLeave(d->EDBreite(), s("3"), d->EDHoehe());
        // With the height still open the label shows the area, 4 * 3 = 12. The function
        // nevertheless returns 0.0 below, so an area is not handed out as a volume.
        EXPECT_EQ(d->LblVol()->text(), s("12"));
        d->BtnOk()->click();
    });
    EXPECT_EQ(CalcRaumvolumen(), 0.0);

    OnModal<TMSCalcVol>([](TMSCalcVol* d) {
        TypeAndLeave(d->EDLaenge(), s("4"), d->EDBreite());
        // The comma is the decimal sign here: 4 * 2,5 * 2 gives 20.
        TypeAndLeave(d->EDBreite(), s("2,5"), d->EDHoehe());
        TypeAndLeave(d->EDHoehe(), s("2"), d->EDLaenge());
        EXPECT_EQ(d->LblVol()->text(), s("20"));
        // Backing out does not discard the result: once the height was left, the function returns
        // the volume even after reject().
        d->reject();
    });
    EXPECT_EQ(CalcRaumvolumen(), 20.0);

    // A width changed after the height was left: OK returns the volume of what the dialog shows.
    OnModal<TMSCalcVol>([](TMSCalcVol* d) {
        TypeAndLeave(d->EDLaenge(), s("4"), d->EDBreite());
        TypeAndLeave(d->EDBreite(), s("3"), d->EDHoehe());
        TypeAndLeave(d->EDHoehe(), s("2,5"), d->EDLaenge());
        // 4 * 3 * 2,5 gives 30. The width then becomes 4, and after OK both the label and the
        // return value must be 4 * 4 * 2,5 = 40.
        EXPECT_EQ(d->Volume(), 30.0);
        TypeAndLeave(d->EDBreite(), s("4"), d->EDLaenge());
        d->BtnOk()->click();
        EXPECT_EQ(d->LblVol()->text(), s("40"));
    });
    EXPECT_EQ(CalcRaumvolumen(), 40.0);

    // The cross-section: OK takes the width that was typed but not yet left.
    OnModal<TMSCalcVol>([](TMSCalcVol* d) {
        // The cross-section uses the same dialog class with the height hidden and other texts.
        // Lengths are in centimetres here, so 20 * 30 gives 600 square centimetres.
        EXPECT_FALSE(d->EDHoehe()->isVisible());
        EXPECT_EQ(d->LblRes()->text(), s("Querschnitt: "));
        EXPECT_EQ(d->EDLaenge()->AttachString(), s(" cm"));
        TypeAndLeave(d->EDLaenge(), s("20"), d->EDBreite());
        // SetValue does not move the focus, so OK is clicked while the width has not been left.
        d->EDBreite()->SetValue(30);
        d->BtnOk()->click();
    });
    EXPECT_EQ(CalcQuerschnitt(), 600.0);
}

TEST(MessageFormsTest, Screenshots)
{
    TFOColor color;
    SaveShot(color, "message-color.png");
    TMSStatus status;
    // Status 13 checks button 3, so the picture shows a choice other than the first button.
    status.SetStatus(13);
    SaveShot(status, "message-status.png");
    TMSStorno storno;
    storno.EDGrund()->setPlainText(s("Doppelt verrechnet"));
    SaveShot(storno, "message-storno.png");
}

namespace {

// The one-field input on a table of a real database: an integer, an amount and a date column (a
// time stamp in dialect 1).
class EditFieldValueTest : public ::testing::Test
{
protected:
    // The database is built once for the suite because all tests can share its single row. SetUp
    // puts the row's values back before each test.
    static void SetUpTestSuite()
    {
        temp = new schema::testing::SchemaTestDatabase(QStringLiteral("editfield.fdb"));
        temp->db().executeImmediate(s("CREATE TABLE EDITWERT (ID INTEGER NOT NULL PRIMARY KEY, ANZAHL "
                                      "INTEGER, BETRAG DOUBLE PRECISION, DATUM DATE)"));
        temp->db().executeImmediate(s("INSERT INTO EDITWERT VALUES (1, 5, 12.5, '2024-03-01')"));
    }
    static void TearDownTestSuite()
    {
        delete temp;
        temp = nullptr;
    }

    void SetUp() override
    {
        // No message box opens during the tests: the text is collected and OK is answered. The
        // lambda holds this fixture, so TearDown has to take it out again before the fixture is
        // destroyed.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            messages << text;
            return int(mrOk);
        });
        // One test commits its changes, so the row is reset here, before the test's own
        // transaction starts and reads it.
        temp->db().executeImmediate(s("UPDATE EDITWERT SET ANZAHL = 5, BETRAG = 12.5, DATUM = '2024-03-01'"));
        ds.SetDatabase(&temp->db());
        ds.SetTransaction(&tr);
        ds.SetSelectSQL(s("SELECT ID, ANZAHL, BETRAG, DATUM FROM EDITWERT"));
        ds.SetUpdateSQL(s("UPDATE EDITWERT SET ANZAHL = :ANZAHL, BETRAG = :BETRAG, DATUM = :DATUM WHERE ID "
                          "= :OLD_ID"));
        // The field is declared before Open, which makes BETRAG a currency field although its
        // column is DOUBLE PRECISION. The edit-kind test relies on this for its two decimals.
        ds.AddField<data::CurrencyField>(s("BETRAG"));
        tr.start();
        ds.Open();
    }
    void TearDown() override
    {
        // The data set is closed before its transaction ends. The transaction may already be
        // finished, because a test can commit it, so the rollback runs only while it is active.
        ds.Close();
        if (tr.isActive()) tr.rollback();
        SetMessageDlgFunction(nullptr);
    }

    static schema::testing::SchemaTestDatabase* temp;
    // This initializer uses temp, which works because the test framework runs SetUpTestSuite
    // before it constructs a fixture. The data set is declared after the transaction and so is
    // destroyed before it.
    fb::Transaction tr{temp->db()};
    TZPDataSet ds;
    QStringList messages;
};

schema::testing::SchemaTestDatabase* EditFieldValueTest::temp = nullptr;

} // namespace

TEST_F(EditFieldValueTest, NullFieldAnswersFalse)
{
    // No step is prepared for a dialog, so the call has to return without opening one; otherwise
    // the test would hang.
    EXPECT_FALSE(EditFieldValue(nullptr));
}

// The field's type decides which of the two edits is visible. The maximum length is checked on the
// text edit even while it is hidden: for the integer it is 11, as many characters as -2147483648
// has.
TEST_F(EditFieldValueTest, EditKindFollowsTheFieldType)
{
    struct Case
    {
        const char* field;
        bool number;
        int scale;
        int maxLength;
    };
    for (const Case& c :
         {Case{"ANZAHL", true, 0, 11}, Case{"BETRAG", true, 2, 10}, Case{"DATUM", false, 0, 18}}) {
        // Without this flag a call that returned false without opening a dialog would pass. The
        // step may capture local variables by reference because EditFieldValue returns only after
        // the dialog has closed.
        bool seen = false;
        OnModal<TMSEdit>([&](TMSEdit* d) {
            seen = true;
            EXPECT_EQ(d->EDZahl()->isVisible(), c.number) << c.field;
            EXPECT_EQ(d->EDKennung()->isVisible(), !c.number) << c.field;
            if (c.number) {
                EXPECT_EQ(d->EDZahl()->Scale(), c.scale) << c.field;
            }
            EXPECT_EQ(d->EDKennung()->maxLength(), c.maxLength) << c.field;
            EXPECT_EQ(d->LblName()->text(), s(c.field));
            d->reject();
        });
        EXPECT_FALSE(EditFieldValue(ds.FieldByName(s(c.field))));
        EXPECT_TRUE(seen);
    }
    EXPECT_EQ(ds.State(), data::DataSetState::Browse);
}

// OK writes into the field but does not post. The three inputs therefore gather in one open edit
// of the record, and Post and commit at the end store them together.
TEST_F(EditFieldValueTest, OkWritesTheTypedValue)
{
    OnModal<TMSEdit>([](TMSEdit* d) {
        d->EDZahl()->SetValue(7);
        d->BtnOK()->click();
    });
    ASSERT_TRUE(EditFieldValue(ds.FieldByName(s("ANZAHL"))));
    EXPECT_EQ(ds.State(), data::DataSetState::Edit);
    EXPECT_EQ(ds.FieldByName(s("ANZAHL"))->AsInteger(), 7);

    OnModal<TMSEdit>([](TMSEdit* d) {
        d->EDZahl()->SetValue(19.9);
        d->BtnOK()->click();
    });
    ASSERT_TRUE(EditFieldValue(ds.FieldByName(s("BETRAG"))));
    EXPECT_EQ(ds.FieldByName(s("BETRAG"))->AsFloat(), 19.9);

    OnModal<TMSEdit>([](TMSEdit* d) {
        // The text edit starts with the stored value as day, month and year, without the time
        // part.
        EXPECT_EQ(d->EDKennung()->text(), s("01.03.2024"));
        d->EDKennung()->setText(s("15.04.2024"));
        d->BtnOK()->click();
    });
    ASSERT_TRUE(EditFieldValue(ds.FieldByName(s("DATUM"))));
    ds.Post();
    tr.commit();
    // The values are read back from the database and not from the data set, which proves that they
    // were stored. The date column holds a time stamp, hence midnight of 15 April.
    EXPECT_EQ(fb::testing::firstColumn(temp->db(), s("SELECT ANZAHL FROM EDITWERT")), QVariantList{7});
    EXPECT_EQ(fb::testing::firstColumn(temp->db(), s("SELECT DATUM FROM EDITWERT")),
              QVariantList{QDateTime(QDate(2024, 4, 15), QTime(0, 0))});
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(EditFieldValueTest, RefusedValueAnswersFalseAndCancels)
{
    // A text that is no date: the field refuses it with an error of the data layer.
    OnModal<TMSEdit>([](TMSEdit* d) {
        d->EDKennung()->setText(s("31.02.x"));
        d->BtnOK()->click();
    });
    EXPECT_FALSE(EditFieldValue(ds.FieldByName(s("DATUM"))));
    // A refused value cancels the record's edit: the data set is back in Browse and the field
    // still holds 1 March.
    EXPECT_EQ(ds.State(), data::DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName(s("DATUM"))->AsDateTime().date(), QDate(2024, 3, 1));
    ASSERT_EQ(messages.size(), 1);

    // A validator's refusal shows the field's constraint message.
    data::Field* anzahl = ds.FieldByName(s("ANZAHL"));
    anzahl->SetConstraintErrorMessage(s("Anzahl zu groß"));
    // 500 is above 100, so the validator throws. The user must see the constraint message and not
    // the text of the exception, and the field keeps its 5. The message count is 2 because the
    // refused date above already left one.
    anzahl->OnValidate = [](data::Field& f) {
        if (f.AsInteger() > 100) throw ERVFieldError(s("zu groß"));
    };
    OnModal<TMSEdit>([](TMSEdit* d) {
        d->EDZahl()->SetValue(500);
        d->BtnOK()->click();
    });
    EXPECT_FALSE(EditFieldValue(anzahl));
    EXPECT_EQ(anzahl->AsInteger(), 5);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), s("Anzahl zu groß"));
}

// Cancel in the dialog cancels the whole record, not just the field shown. The 9 set in ANZAHL is
// lost although the dialog was opened for BETRAG, so a caller has to post earlier changes first if
// they are to survive.
TEST_F(EditFieldValueTest, CancelCancelsAnEditBegunBefore)
{
    ds.Edit();
    ds.FieldByName(s("ANZAHL"))->SetAsInteger(9);
    OnModal<TMSEdit>([](TMSEdit* d) { d->ZPBitBtn1()->click(); });
    EXPECT_FALSE(EditFieldValue(ds.FieldByName(s("BETRAG"))));
    EXPECT_EQ(ds.State(), data::DataSetState::Browse);
    EXPECT_EQ(ds.FieldByName(s("ANZAHL"))->AsInteger(), 5);
}
