// The cash, booking, creation and part-invoice dialogs of the invoices of a property, offscreen through
// their widgets.
#include "billing/windows/DlgRechnungObjekt.h"
#include "components/edits/ZPDateEdit.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/core/TMM.h"
#include "shell/windows/FormVater.h"
#include "shell/windows/UpDown.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test starts with a new main module and the same three options. They are set before a test
// creates its dialogs, because the creation dialog already shows values taken from them when it
// opens.
class RechnungObjektDialoge : public ::testing::Test
{
public:
    std::unique_ptr<TMM> mm;

    void SetUp() override
    {
        mm = std::make_unique<TMM>();
        SetOption(1, QStringLiteral("2024"), true);
        // The creation dialog test relies on both numbers: 14 is the payment term in days added to
        // the invoice date, and 6 is the month the dialog starts with.
        SetOption(92, 14, true);
        SetOption(89, 6, true);
    }
    void TearDown() override
    {
        ClearOptions();
        mm.reset();
    }
};

TEST_F(RechnungObjektDialoge, TheCashDialogSumsTheCollectedAmountAndLocksItsFields)
{
    std::unique_ptr<TDLGBarRechnung> dlg(TFOVater::CreateForm<TDLGBarRechnung>());
    int monatsWechsel = 0;
    // The dialog starts on 17 May 2024 with month 5. The callback counts changes of the month, and
    // the final count of 1 shows that Init itself does not trigger it.
    dlg->Init(
        QDate(2024, 5, 17), 5, [&monatsWechsel] { ++monatsWechsel; }, nullptr);
    // The collected amount is the billed amount plus the arrears, here 100 + 20 = 120, and is
    // recalculated when either part is set.
    dlg->SetBetrag(Currency::fromInt(100));
    dlg->SetRueckstand(Currency::fromInt(20));
    EXPECT_EQ(dlg->EDKassiert->text(), QStringLiteral("120,00"));
    EXPECT_EQ(dlg->Kassiert(), Currency::fromInt(120));
    // The amount only for an advance, the month only for a catch-up sweep.
    EXPECT_TRUE(dlg->EDBetrag->isReadOnly());
    EXPECT_FALSE(dlg->EDMonat->isEnabled());
    dlg->CBAkonto->setChecked(true);
    dlg->CBNachholung->setChecked(true);
    EXPECT_FALSE(dlg->EDBetrag->isReadOnly());
    EXPECT_TRUE(dlg->EDMonat->isEnabled());
    dlg->EDBetrag->clear();
    // Typing recalculates as well: the arrears of 20 stay in the sum, so 1000 gives 1.020,00.
    QTest::keyClicks(dlg->EDBetrag, QStringLiteral("1000"));
    EXPECT_EQ(dlg->EDKassiert->text(), QStringLiteral("1.020,00"));
    // Typed text that is no amount counts as nothing and OK refuses it.
    std::vector<QString> meldungen;
    SetMessageDlgFunction([&meldungen](const QString& text, TMsgDlgType, int) {
        meldungen.push_back(text);
        return mrOk;
    });
    dlg->EDBetrag->setText(QStringLiteral("12x"));
    dlg->BtnSpeichern()->click();
    // The function is removed as soon as the click is over, since it writes into a local vector by
    // reference.
    SetMessageDlgFunction(nullptr);
    ASSERT_EQ(meldungen.size(), 1u);
    EXPECT_EQ(meldungen.front(), QStringLiteral("Verrechneter Betrag: „12x“ ist kein gültiger Betrag."));

    // Leaving the date takes its month unless a catch-up month is chosen.
    dlg->EDDatum->SetDate(QDate(2024, 7, 2));
    // July is ignored while the catch-up box is ticked, so the month stays 5. Once the box is
    // cleared, the second call takes month 7 from the same date, and this is the one change the
    // callback reports.
    dlg->DatumVerlassen();
    EXPECT_EQ(dlg->Monat(), 5);
    dlg->CBNachholung->setChecked(false);
    dlg->DatumVerlassen();
    EXPECT_EQ(dlg->Monat(), 7);
    EXPECT_EQ(monatsWechsel, 1);
}

TEST_F(RechnungObjektDialoge, TheCashDialogKeepsItsTwoBoxesForTheUser)
{
    // Running with true and then false shows that both states are kept; a single pass could
    // succeed merely because the value equals a default.
    for (const bool an : {true, false}) {
        SCOPED_TRACE(an);
        {
            // This dialog is destroyed at the end of the inner block, before the next one is
            // created, so the box states must survive outside the dialog object.
            std::unique_ptr<TDLGBarRechnung> dlg(TFOVater::CreateForm<TDLGBarRechnung>());
            dlg->show();
            dlg->CBAkonto->setChecked(an);
            dlg->CBNachholung->setChecked(an);
            dlg->hide();
        }
        std::unique_ptr<TDLGBarRechnung> dlg(TFOVater::CreateForm<TDLGBarRechnung>());
        dlg->show();
        EXPECT_EQ(dlg->CBAkonto->isChecked(), an);
        EXPECT_EQ(dlg->CBNachholung->isChecked(), an);
        // The fields follow the restored boxes.
        EXPECT_EQ(dlg->EDBetrag->isReadOnly(), !an);
        EXPECT_EQ(dlg->EDMonat->isEnabled(), an);
        dlg->hide();
    }
}

TEST_F(RechnungObjektDialoge, TheDialogsFitTheSmallScreen)
{
    std::unique_ptr<TDLGBarRechnung> bar(TFOVater::CreateForm<TDLGBarRechnung>());
    std::unique_ptr<TDLGErstelleRechnung> erstellen(TFOVater::CreateForm<TDLGErstelleRechnung>());
    std::unique_ptr<TDlgBerechnung> vorschau(TFOVater::CreateForm<TDlgBerechnung>());
    std::unique_ptr<TMSBuchung> buchung(TFOVater::CreateForm<TMSBuchung>());
    for (QWidget* w :
         std::initializer_list<QWidget*>{bar.get(), erstellen.get(), vorschau.get(), buchung.get()}) {
        w->show();
        // Pending events are processed so that the layout is done before it is measured.
        QApplication::processEvents();
        EXPECT_EQ(layouttest::LayoutFaults(w), QStringList()) << w->windowTitle().toStdString();
        layouttest::SaveScreenshot(w, w->objectName());
        w->hide();
    }
    // Only the start of each title is compared, which leaves room for text after it.
    EXPECT_TRUE(bar->windowTitle().startsWith(QStringLiteral("Kassaeingang verbuchen")));
    EXPECT_TRUE(erstellen->windowTitle().startsWith(QStringLiteral("Rechnungserstellung")));
    EXPECT_TRUE(buchung->windowTitle().startsWith(QStringLiteral("Buchung durchführen")));
}

TEST_F(RechnungObjektDialoge, TheCreationDialogDueDateModeAndWarning)
{
    std::unique_ptr<TDLGErstelleRechnung> dlg(TFOVater::CreateForm<TDLGErstelleRechnung>());
    // At creation: today, due by the payment term.
    EXPECT_EQ(dlg->Datum(), QDate::currentDate());
    EXPECT_EQ(dlg->Faellig(), QDate::currentDate().addDays(14));
    EXPECT_EQ(dlg->Monat(), 6);
    EXPECT_EQ(dlg->LblJahr->text(), QStringLiteral("2024"));
    dlg->EDDatum->SetDate(QDate(2024, 5, 17));
    // Leaving the date field recalculates the due date from the new date: 17 May plus 14 days is
    // 31 May.
    dlg->DatumVerlassen();
    EXPECT_EQ(dlg->Faellig(), QDate(2024, 5, 31));

    const struct
    {
        int modus;
        const char* text;
    } faelle[] = {{1, "1-Monatlich"},     {2, "2-Alle 2 Monate"}, {3, "3-Vierteljährlich"},
                  {4, "4-Alle 4 Monate"}, {6, "6-Halbjährlich"},  {8, "8-8 Monate"},
                  {12, "12-Jährlich"}};
    // The number in front is the mode itself, while the wording after it is specific to each mode,
    // so all seven supported values are listed.
    for (const auto& f : faelle) {
        dlg->SetModus(f.modus);
        EXPECT_EQ(dlg->LblModus->text(), QString::fromUtf8(f.text));
    }
    // A mode without a text leaves the label as it was.
    dlg->SetModus(5);
    EXPECT_EQ(dlg->LblModus->text(), QStringLiteral("12-Jährlich"));

    // The dialog has to be visible here, because isVisible() on a label of a hidden dialog is
    // false whatever the flag says.
    dlg->show();
    EXPECT_FALSE(dlg->LblDeaktiviert->isVisible());
    dlg->SetAbrechnungDeaktiviert(true);
    EXPECT_TRUE(dlg->LblDeaktiviert->isVisible());
    EXPECT_EQ(dlg->LblDeaktiviert->text(), QStringLiteral("Achtung: Abrechnung deaktiviert !"));
}

TEST_F(RechnungObjektDialoge, ThePreviewRemovesTheCurrentRowWithF8AndDelete)
{
    data::MemTable rechnung;
    rechnung.FieldDefs().Add(QStringLiteral("STK"), data::FieldType::Integer);
    rechnung.FieldDefs().Add(QStringLiteral("TarifBez"), data::FieldType::String, 40);
    rechnung.FieldDefs().Add(QStringLiteral("Gesamt"), data::FieldType::Float);
    rechnung.CreateDataSet();
    rechnung.AppendRecord({1, QStringLiteral("Kehrung"), 12.0});
    rechnung.AppendRecord({1, QStringLiteral("Überprüfung"), 6.0});
    rechnung.AppendRecord({2, QStringLiteral("Messung"), 30.0});

    std::unique_ptr<TDlgBerechnung> dlg(TFOVater::CreateForm<TDlgBerechnung>());
    // Zeige does not return until the dialog is closed. The timer is therefore set beforehand and
    // fires inside the dialog's event loop, where the final click on the save button ends it with
    // mrOk.
    QTimer::singleShot(0, dlg.get(), [&] {
        ASSERT_EQ(dlg->Grid->rowCount(), 3);
        EXPECT_EQ(dlg->Grid->horizontalHeaderItem(1)->text(), QStringLiteral("Tarifbezeichnung"));
        dlg->Grid->selectRow(1);
        QTest::keyClick(dlg.get(), Qt::Key_F8);
        // Row 1 is chosen twice on purpose. F8 removes "Überprüfung", "Messung" moves up into row
        // 1, and Delete then removes that one, leaving "Kehrung".
        dlg->Grid->selectRow(1);
        QTest::keyClick(dlg.get(), Qt::Key_Delete);
        dlg->BtnSpeichern()->click();
    });
    EXPECT_EQ(dlg->Zeige(&rechnung), mrOk);
    // The count is taken from the table passed in, which shows that removal deletes its records
    // and not just lines of the grid.
    ASSERT_EQ(rechnung.RecordCount(), 1);
    rechnung.First();
    EXPECT_EQ(rechnung.FieldByName(QStringLiteral("TarifBez"))->AsString(), QStringLiteral("Kehrung"));
    EXPECT_EQ(dlg->BtnEntfernen->text(), QStringLiteral("Leistung entfernen (F8)"));

    const struct
    {
        int hoehe;
        int zeilen;
    } faelle[] = {{100, 12}, {260, 12}, {280, 13}, {500, 24}};
    for (const auto& f : faelle)
        EXPECT_EQ(TDlgBerechnung::Zeilen(f.hoehe), f.zeilen) << f.hoehe;
}

TEST_F(RechnungObjektDialoge, BuchenNeedsAnAmountAnAccountAndAKind)
{
    std::unique_ptr<TMSBuchung> dlg(TFOVater::CreateForm<TMSBuchung>());
    EXPECT_FALSE(dlg->BtnSpeichern()->isEnabled());
    // Amount and kind are filled in so that the account is the one requirement left; the button
    // must stay disabled for that alone.
    dlg->EDBetrag->setText(QStringLiteral("12,00"));
    dlg->RBSoll->setChecked(true);
    // No account list, no account: still refused.
    EXPECT_FALSE(dlg->BtnSpeichern()->isEnabled());
    EXPECT_EQ(dlg->BtnSpeichern()->text(), QStringLiteral("Buchen"));
}

} // namespace
