// The new-service dialogs: the prepared schedule, the tariff's defaults on leaving the tariff, the
// refusal of an empty tariff, the three questions and the 14 values of the answer.
#include "customers/objects/DialogNeueLeistung.h"
#include "customers/objects/LeistungsZeile.h"
#include "customers/persons/tests/CustomerTestDatabase.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPMemTab.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test builds its own dialog, but all of them share the two tariffs inserted here. Renaming a
// tariff or changing its years or fuel therefore breaks the expectations further down.
class DialogNeueLeistungTest : public CustomerDatabaseTest
{
public:
    // Once for the suite's database (a repeated run gets a new one).
    static void SetUpTestSuite()
    {
        // The base set-up has to come first, because the inserts below go through temp, the
        // suite's database.
        CustomerDatabaseTest::SetUpTestSuite();
        // DZWEI carries year mode 2 and fuel G, while DALT carries year mode 3, is marked inactive
        // and names no fuel. The different years and names let a test see which of the two a
        // dialog has taken over.
        for (const char* sql : {"INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, BRENNSTOFF) VALUES "
                                "('DZWEI', 'Zweijährlich', 'TFFFFFFFFFFF', 2, 'G')",
                                "INSERT INTO TARIF (TARIFNR, NAME, KEHRSCHEMA, JAHRESMODUS, AKTIVIERT) VALUES "
                                "('DALT', 'Nicht mehr aktiv', 'TFFFFFFFFFFF', 3, 'N')"})
            temp->db().executeImmediate(QString::fromUtf8(sql));
    }
};

TEST_F(DialogNeueLeistungTest, NewLeistungPreparesTheScheduleWithTheMonth)
{
    struct Case
    {
        int monat;
        const char* schema;
    };
    // Month 0 means no month, so the schedule stays all "F". Any other month puts a "T" at that
    // position: 3 gives "FFTFFFFFFFFF" and 12 sets the last character.
    for (const Case& c : {Case{0, "FFFFFFFFFFFF"}, Case{12, "FFFFFFFFFFFT"}, Case{3, "FFTFFFFFFFFF"}}) {
        TDLGNeueLeistung dlg;
        dlg.NewLeistung(c.monat);
        EXPECT_EQ(dlg.Kehrung(), QString::fromLatin1(c.schema)) << c.monat;
        EXPECT_EQ(dlg.KehrungPlan(), QString::fromLatin1(c.schema)) << c.monat;
        EXPECT_EQ(dlg.EDStk->Value(), 1.0);
        // The new row is still in Edit after the preparation; posting is left to the OK button.
        EXPECT_EQ(dlg.TALeistung->State(), data::DataSetState::Edit);
    }
}

TEST_F(DialogNeueLeistungTest, TheScheduleRowEditsTheDialogsRowAndOkPostsIt)
{
    TDLGNeueLeistung dlg;
    dlg.NewLeistung(0);
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    // MonthLeft(9, 2) is 18, so x = 27 is the middle of February, and y = 20 lies in the lower
    // half, which sets plan and sweep together. The 9 only fits while the row is 243 pixels wide.
    QTest::mouseClick(dlg.DBSchema, Qt::LeftButton, {}, QPoint(TLeistungsZeile::MonthLeft(9, 2) + 9, 20));
    EXPECT_EQ(dlg.Kehrung(), s("FTFFFFFFFFFF"));
    dlg.BtnSpeichernClick();
    EXPECT_EQ(dlg.ModalResult(), int(mrOk));
    EXPECT_EQ(dlg.TALeistung->State(), data::DataSetState::Browse);
    EXPECT_EQ(dlg.KehrungPlan(), s("FTFFFFFFFFFF"));
}

TEST_F(DialogNeueLeistungTest, LeavingTheTariffTakesItsNameFuelAndYears)
{
    TDLGNeueLeistungBearb dlg;
    // Inactive tariffs are offered too.
    for (const char* tarif : {"dzwei", "DALT"}) {
        // The second pass overwrites the values of the first, so the checks after the loop see
        // those of DALT.
        dlg.EDTarif->SetText(QString::fromLatin1(tarif));
        dlg.EDTarifExit();
    }
    EXPECT_EQ(dlg.EDBezeichnung->text(), s("Nicht mehr aktiv"));
    EXPECT_EQ(dlg.EDJahre->Value(), 3.0);
    dlg.EDTarif->SetText(QStringLiteral("DZWEI"));
    dlg.EDTarifExit();
    EXPECT_EQ(dlg.EDBezeichnung->text(), s("Zweijährlich"));
    EXPECT_EQ(dlg.EDBrennstoff->Text(), s("G"));
    EXPECT_EQ(dlg.EDJahre->Value(), 2.0);
    // An unknown tariff leaves the values alone.
    dlg.EDTarif->SetText(QStringLiteral("GIBTSNICHT"));
    // Only the name is checked here; it must still be that of DZWEI from the previous exit.
    dlg.EDTarifExit();
    EXPECT_EQ(dlg.EDBezeichnung->text(), s("Zweijährlich"));
}

TEST_F(DialogNeueLeistungTest, AnEmptyTariffIsRefusedAndTheDialogStaysOpen)
{
    TDLGNeueLeistungBearb dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    dlg.BtnSpeichernClick();
    // Comparing the whole list also proves that no question followed the refusal.
    EXPECT_EQ(boxes, QStringList{s("Tarifnummer darf nicht leer sein!")});
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.ModalResult(), int(mrNone));
}

TEST_F(DialogNeueLeistungTest, OnlyYesToTheActionsQuestionAnswersOk)
{
    struct Case
    {
        int aktion;
        int antwort;
        const char* frage;
        int ergebnis;
    };
    // Index 0 adds, 1 changes and 2 deletes services, as the question texts show. Both mrNo and
    // mrCancel must end in mrCancel, so a caller has to look for one result only.
    const Case cases[] = {
        {0, mrYes, "Soll für alle markierten Objekte eine Leistung des Tarifs DZWEI angelegt werden?", mrOk},
        {0, mrNo, "Soll für alle markierten Objekte eine Leistung des Tarifs DZWEI angelegt werden?", mrCancel},
        {1, mrCancel,
         "ACHTUNG\r\nSoll für alle markierten Objekte die Leistung des Tarifs DZWEI gemäß den Angaben geändert werden?",
         mrCancel},
        {2, mrYes, "ACHTUNG:\r\nSoll wirklich für alle markierten Objekte jede Leistung des Tarifs DZWEI gelöscht werden?",
         mrOk}};
    TDLGNeueLeistungBearb dlg;
    for (const Case& c : cases) {
        boxes.clear();
        // The reply must be set before the save click, since the question is asked and answered
        // inside that call.
        answer = c.antwort;
        // The same dialog serves all cases and each answer closes it, so it has to be shown again
        // for the next one.
        dlg.show();
        dlg.RBBearbeitung->SetItemIndex(c.aktion);
        dlg.EDTarif->SetText(QStringLiteral("DZWEI"));
        dlg.BtnSpeichernClick();
        EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.frage)});
        EXPECT_EQ(dlg.ModalResult(), c.ergebnis) << c.aktion << " " << c.antwort;
        EXPECT_FALSE(dlg.isVisible());
    }
}

TEST_F(DialogNeueLeistungTest, TheAnswerHoldsTheFourteenValuesAndAHiddenScheduleKeepsItsMonths)
{
    TDLGNeueLeistungBearb dlg;
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.windowTitle(), s("Neue Leistung anlegen"));
    EXPECT_EQ(dlg.RBKehrung->ItemIndex(), 0);
    EXPECT_EQ(dlg.RBBearbeitung->ItemIndex(), 0);
    EXPECT_FALSE(dlg.DBSchema->isVisible());
    EXPECT_FALSE(dlg.LbSchema->isVisible());

    // Choice 4 is the one that brings up the schedule row and its label; choice 0 hides them
    // again.
    dlg.RBKehrung->Button(4)->click();
    EXPECT_TRUE(dlg.DBSchema->isVisible());
    EXPECT_EQ(dlg.DBSchema->height(), 28);
    EXPECT_TRUE(dlg.LbSchema->isVisible());
    // MonthLeft(9, 6) is 99, five months of 18 pixels plus one gap of 9, so x = 108 hits the
    // middle of June.
    QTest::mouseClick(dlg.DBSchema, Qt::LeftButton, {}, QPoint(TLeistungsZeile::MonthLeft(9, 6) + 9, 20));
    dlg.RBKehrung->Button(0)->click();
    EXPECT_FALSE(dlg.DBSchema->isVisible());
    EXPECT_FALSE(dlg.LbSchema->isVisible());

    dlg.RBBearbeitung->SetItemIndex(1);
    dlg.EDTarif->SetText(QStringLiteral("DZWEI"));
    // Leaving the tariff fills in the years 2, the name and the fuel G, which the test never types
    // itself but expects in the answer.
    dlg.EDTarifExit();
    dlg.EDText->setText(QStringLiteral("Kehrbuch"));
    dlg.EDRechtext->setText(QStringLiteral("Rechnung"));
    dlg.EDStk->SetValue(3);
    dlg.EDGM->SetValue(4);
    dlg.EDPauschale->SetValue(12.5);
    dlg.EdErschwernis->SetText(QStringLiteral("E"));
    QVariantList params;
    dlg.GetBearbParams(params);
    // The order is the contract with whoever reads the answer by index: action first, then tariff,
    // years, name, the two texts, the amounts, and at the end the schedule choice 0 with both
    // schedules. June stays "T" in both although the row is hidden.
    const QVariantList expected = {1,
                                   s("DZWEI"),
                                   2.0,
                                   s("Zweijährlich"),
                                   s("Kehrbuch"),
                                   s("Rechnung"),
                                   3.0,
                                   4.0,
                                   12.5,
                                   s("E"),
                                   s("G"),
                                   0,
                                   s("FFFFFTFFFFFF"),
                                   s("FFFFFTFFFFFF")};
    ASSERT_EQ(params.size(), 14);
    // Values are compared as text, so an integer 2 and a double 2.0 count as equal; a changed
    // variant type would go unnoticed here.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(params[i].toString(), expected[i].toString()) << i;
}

} // namespace
