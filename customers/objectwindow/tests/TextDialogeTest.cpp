// The two small text dialogs through their real widgets: "Gemeinden zusammenfassen" (the old
// municipality, the contact box, a chosen number proposing its name, creation by class name) and
// "Bauartentext auswählen" (its list keys, confirming from the grid, where the short mark goes).
#include "components/controls/ZPButton.h"
#include "components/controls/ZPCustomBox.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objectwindow/DialogBauart.h"
#include "customers/objectwindow/ObjectWindowClasses.h"
#include "customers/persons/MessageChangeGemeinde.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/interfaces/IAllgemeinDialogs.h"
#include "shell/interfaces/WindowFactory.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The caller owns the table, while the dialogs below get only a raw pointer to it, so each test
// declares the table before its dialog and it is destroyed after it. Number 37 stands apart from
// its row position 3, so a lookup by position instead of by NR would not find Bergheim.
std::unique_ptr<data::MemTable> textDialogGemeinden()
{
    auto table = std::make_unique<data::MemTable>();
    table->FieldDefs().Add(s("NR"), data::FieldType::Integer);
    table->FieldDefs().Add(s("GEMEINDE"), data::FieldType::String, 40);
    table->Open();
    table->AppendRecord({1, s("Altdorf")});
    table->AppendRecord({2, s("Neustadt")});
    table->AppendRecord({37, s("Bergheim")});
    table->First();
    return table;
}

// The keyboard tests call this before they set focus, because a widget gets real keyboard focus
// only in an active window. The assertion leaves just this helper when activation times out; the
// calling test runs on and fails at its own checks.
void textDialogActivate(QWidget* w)
{
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

TEST(ChangeGemeindeTest, ShowsTheOldMunicipalityAndTakesTheContactPresetFromTheCaller)
{
    auto list = textDialogGemeinden();
    // Both presets are run, so a check box that merely keeps a fixed default fails one of the two
    // passes.
    for (bool kontakt : {true, false}) {
        // Runs once per pass, so registering the same classes a second time must stay harmless.
        RegisterObjectWindowClasses();
        std::unique_ptr<QWidget> made(CreateWindowOfClass(s("TMSChangeGemeinde"), nullptr));
        // Creation by name yields a plain QWidget, so the dynamic cast proves that the registered
        // class offers the interface. The static cast further down is unchecked and relies on the
        // class name passed above.
        auto* dialog = dynamic_cast<IChangeGemeindeDialog*>(made.get());
        ASSERT_NE(dialog, nullptr);
        auto* ms = static_cast<TMSChangeGemeinde*>(made.get());
        dialog->SetGemeinden(list.get(), s("1 Altdorf"), kontakt);
        EXPECT_EQ(ms->windowTitle(), s("Gemeinden zusammenfassen"));
        EXPECT_EQ(ms->LbgemeindeAlt->text(), s("1 Altdorf"));
        EXPECT_NE(ms->findChild<QLabel*>(s("LblDieGemeinde")), nullptr);
        EXPECT_EQ(ms->findChild<QLabel*>(s("LblDieGemeinde"))->text(), s("Die Gemeinde "));
        EXPECT_EQ(ms->findChild<QLabel*>(s("LblErsetzt"))->text(), s("wird ersetzt durch:"));
        EXPECT_EQ(ms->CBAnsprechpartner->text(), s("Alten Ansprechpartner übernehmen"));
        EXPECT_EQ(dialog->Ansprechpartner(), kontakt);
    }
}

TEST(ChangeGemeindeTest, ChoosingANumberProposesItsNameWhichMayBeTypedOver)
{
    auto list = textDialogGemeinden();
    TMSChangeGemeinde dialog;
    dialog.SetGemeinden(list.get(), s("1 Altdorf"), false);
    textDialogActivate(&dialog);
    TZPCustomEdit* edit = dialog.EDGemeindeNeu->InnerEdit();
    edit->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(edit, s("37"));
    // Moving the focus away ends the input in the number box; the proposed name is read only after
    // that, not after each typed digit.
    dialog.EDName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialog.NeueNummer(), s("37"));
    EXPECT_EQ(dialog.NeuerName(), s("Bergheim"));

    // A number the list does not have leaves the typed name.
    dialog.EDName->setText(s("Bergheim-Süd"));
    edit->setFocus(Qt::TabFocusReason);
    // Emptied first so that the box holds 99 alone, wherever the cursor or selection was left
    // after the 37.
    dialog.EDGemeindeNeu->SetText(QString());
    QTest::keyClicks(edit, s("99"));
    dialog.EDName->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(dialog.NeuerName(), s("Bergheim-Süd"));
}

TEST(ChangeGemeindeTest, OkAndCancelAnswerTheCaller)
{
    for (const bool ok : {true, false}) {
        auto list = textDialogGemeinden();
        TMSChangeGemeinde dialog;
        dialog.SetGemeinden(list.get(), s("1 Altdorf"), false);
        // ShowModal blocks, so the click is queued beforehand and runs once the modal event loop
        // turns. The captured references stay valid because ShowModal returns within the same
        // pass.
        QTimer::singleShot(0, &dialog, [&] { (ok ? dialog.BtnOK() : dialog.BtnCancel())->click(); });
        EXPECT_EQ(dialog.ShowModal(), ok ? int(mrOk) : int(mrCancel));
    }
}

// The dialog works on the two tables held here. TearDown destroys it first, while both are still
// alive.
class BauartTest : public ::testing::Test
{
public:
    data::MemTable list;
    data::MemTable leistung;
    std::unique_ptr<TDLGBauart> dialog;

    void SetUp() override
    {
        list.FieldDefs().Add(s("WERT"), data::FieldType::String, 80);
        list.FieldDefs().Add(s("KENNUNG"), data::FieldType::String, 10);
        list.Open();
        // Names are padded to two digits and marks are not: record 7 is "Bauart 07" with "B7".
        // With 25 records, paging by ten also runs into a short last page.
        for (int i = 1; i <= 25; ++i)
            list.AppendRecord(
                {QStringLiteral("Bauart %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("B%1").arg(i)});
        list.First();
        for (const char* f : {"BEZEICHNUNG", "TEXTFELD1", "TEXTFELD2", "TEXTFELD3", "TEXT", "KURZTEXT"})
            leistung.FieldDefs().Add(QString::fromLatin1(f), data::FieldType::String, 80);
        leistung.Open();
        // The old name "alt" and five null text fields give WriteTo an existing record to change.
        leistung.AppendRecord({s("alt"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        dialog.reset(TFOVater::CreateForm<TDLGBauart>());
        dialog->SREingabe->SetDataSet(&list);
    }
    void TearDown() override { dialog.reset(); }
    // Counts from one: after First it is 1, and after a further MoveBy(4) it is 5.
    int row() const { return list.RecNo(); }
};

TEST_F(BauartTest, CaptionsAndThePresetChoice)
{
    EXPECT_EQ(dialog->windowTitle(), s("Bauartentext auswählen"));
    EXPECT_EQ(dialog->findChild<QLabel*>(s("LblBauart"))->text(), s("Bauartentext auswählen:"));
    EXPECT_EQ(dialog->RGKennung->title(), s("Kurzkennung speichern "));
    // The order matters, since the position of a caption is the index that picks the target field
    // in TheChosenFieldTakesTheShortMark. The ampersands mark the shortcut letters and belong to
    // the compared text.
    EXPECT_EQ(dialog->RGKennung->Items(), (QStringList{s("Kurztext&1"), s("Kurztext&2"), s("Kurztext&3"),
                                                       s("&Kehrbuchtext"), s("Kur&ztext"), s("&gar nicht")}));
    EXPECT_EQ(dialog->KennungFeld(), s("TEXT"));
    ASSERT_EQ(dialog->Grid->Columns().size(), 2);
    EXPECT_EQ(dialog->Grid->Columns().at(0).Title, s("Bauartentext"));
    EXPECT_EQ(dialog->Grid->Columns().at(1).Title, s("Kurzkennung"));
}

TEST_F(BauartTest, ListKeysInTheTextBox)
{
    textDialogActivate(dialog.get());
    QWidget* edit = dialog->CBBauart->InnerEdit();
    edit->setFocus(Qt::TabFocusReason);
    struct Step
    {
        Qt::Key key;
        int row;
    } steps[] = {{Qt::Key_Down, 2},      {Qt::Key_Down, 3},      {Qt::Key_Up, 2},
                 {Qt::Key_PageDown, 12}, {Qt::Key_PageDown, 22}, {Qt::Key_PageDown, 25},
                 {Qt::Key_PageUp, 15},   {Qt::Key_PageUp, 5},    {Qt::Key_PageUp, 1}};
    // The steps build on each other, starting at row 1. Paging adds or takes ten and stops at the
    // ends: 22 + 10 gives 25, and 5 - 10 gives 1.
    for (const Step& step : steps) {
        QTest::keyClick(edit, step.key);
        EXPECT_EQ(row(), step.row) << step.key;
    }
}

TEST_F(BauartTest, TheGridKeepsItsArrowKeysButPagesByTenRows)
{
    // False means the dialog leaves the key to the grid, which moves the row itself.
    EXPECT_FALSE(dialog->ListKey(Qt::Key_Down, true));
    EXPECT_FALSE(dialog->ListKey(Qt::Key_Up, true));
    textDialogActivate(dialog.get());
    dialog->Grid->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog->Grid, Qt::Key_PageDown);
    EXPECT_EQ(row(), 11);
    QTest::keyClick(dialog->Grid, Qt::Key_PageUp);
    EXPECT_EQ(row(), 1);
}

TEST_F(BauartTest, EnterReleasedInTheGridConfirms)
{
    textDialogActivate(dialog.get());
    list.MoveBy(4);
    dialog->Grid->setFocus(Qt::TabFocusReason);
    // Only the release is sent, without a press, so confirming must hang on the release event. Row
    // 5 is checked afterwards to show that Enter did not also move the list.
    QTest::keyRelease(dialog->Grid, Qt::Key_Return);
    EXPECT_EQ(dialog->ModalResult(), int(mrOk));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(row(), 5);
}

// All six cases share one dialog and one record, so each pass must first undo what the one before
// wrote.
TEST_F(BauartTest, TheChosenFieldTakesTheShortMark)
{
    struct Case
    {
        int choice;
        const char* feld; // nullptr: none
    } cases[] = {{0, "TEXTFELD1"}, {1, "TEXTFELD2"}, {2, "TEXTFELD3"},
                 {3, "TEXT"},      {4, "KURZTEXT"},  {5, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        leistung.First();
        leistung.Edit();
        // Without this, the mark from the previous case would remain in its field and fail the
        // check for empty fields. The name is cleared too, so every pass has to write it anew.
        for (data::Field* f : leistung.Fields())
            f->Clear();
        leistung.Post();
        list.First();
        // From row 1 to row 7, hence "Bauart 07" and "B7" below.
        list.MoveBy(6);
        dialog->RGKennung->SetItemIndex(c.choice);
        EXPECT_EQ(dialog->KennungFeld(), c.feld ? QString::fromLatin1(c.feld) : QString());
        dialog->WriteTo(leistung);
        // The record was posted before the call, so WriteTo itself has to open the edit, and it
        // leaves it open.
        EXPECT_EQ(leistung.State(), data::DataSetState::Edit) << "the caller posts";
        leistung.Post();
        EXPECT_EQ(leistung.FieldByName(s("BEZEICHNUNG"))->AsString(), s("Bauart 07"));
        for (const char* f : {"TEXTFELD1", "TEXTFELD2", "TEXTFELD3", "TEXT", "KURZTEXT"}) {
            // QByteArray compares the characters, not the pointers. For choice 5 the null test
            // ends the expression early, so all five fields are expected empty while the name is
            // still written.
            const bool chosen = c.feld && QByteArray(c.feld) == f;
            EXPECT_EQ(leistung.FieldByName(QString::fromLatin1(f))->AsString(), chosen ? s("B7") : QString())
                << f;
        }
    }
}

} // namespace
