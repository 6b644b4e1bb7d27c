// The frame of one fire inspection bound to its module on a schema database: what shows for a recorded
// and an unrecorded inspection, the status button, the row colours, and catalogue entries dropped on the
// defects.
#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/records/DatenBasisFeuerbeschau.h"
#include "inspections/windows/FrameBasisFeuerbeschau.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/MessageStatus.h"
#include "shell/windows/testing/LayoutCheck.h"
#include "shell/windows/tests/AnswerModalDialog.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Property FR1: a fire inspection carried out (completion 96831) and a check task not yet carried out;
// one catalogue entry.
const char* const kRahmenZeilen[] = {
    "DELETE FROM MANGEL WHERE OBJEKT = 'FR1'",
    "DELETE FROM TERMINERLEDIGT WHERE OBJEKT = 'FR1'",
    "DELETE FROM AUFGABEN WHERE OBJEKT = 'FR1'",
    "DELETE FROM OBJEKT WHERE NUMMER = 'FR1'",
    "DELETE FROM MANGELINHALT WHERE ID = 96841",
    "DELETE FROM MANGELKATALOG WHERE ID = 96840",
    "INSERT INTO MANGELKATALOG (ID, BEZEICHNUNG, DATUM, AKTIV, INVERWENDUNG) VALUES (96840, 'FR', "
    "'2024-01-01', 'J', 'J')",
    "INSERT INTO MANGELINHALT (ID, KATALOGID, NUMMER, TITEL, AKTIV) VALUES (96841, 96840, '7', 'Putztür', "
    "'J')",
    "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (96820, 'FR1', 'FRK', 2024, 0)",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (96830, 'FR1', 4, 'Feuerbeschau')",
    "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG) VALUES (96832, 'FR1', 2, 'Leer')",
    "INSERT INTO TERMINERLEDIGT (ID, OBJEKT, AUFGABENID, TERMINTYP, DATUM, ZEIT, STATUSID) VALUES (96831, "
    "'FR1', 96830, 4, '2024-03-05 10:30', 30, 104)",
};

// Tests the frame by itself, without the window around it: the fixture owns the module and the
// frame, and both work in the one transaction that gesehen reads from.
class FeuerbeschauFrameTest : public ModuleDatabaseTest
{
public:
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql : kRahmenZeilen)
            execute(sql);
        // Made without a parent, so the unique_ptr is its only owner.
        dm.reset(CreateDataModule<TDMFeuerbeschau>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
        // Parameter first, then Open: the query reads the property number when it opens.
        dm->TAMaster->ParamByName(s("NUMMER")).SetValue(s("FR1"));
        dm->TAMaster->Open();
        frame = std::make_unique<TFRFeuerbeschau>();
        // Bound when the list is already open, so the frame has a current record from the start.
        frame->SetDataModule(dm.get());
    }
    void TearDown() override
    {
        // The frame goes before the module, because its data sources point to the module's
        // datasets.
        frame.reset();
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
    // The recorded inspection 96831 with one defect taken from the catalogue by a drop, shown.
    void ShowTheRecordedInspectionWithOneDefect()
    {
        QObject katalog;
        katalog.setObjectName(s("GridInhalt"));
        QVariant result;
        dm->ReceiveAction(72, QVariantList{96840, 96841}, result);
        // The drop adds the defect to the current inspection, so the move comes before it. The
        // entry given with action 72 stays in the module meanwhile.
        ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96831));
        frame->GridMangelDragDrop(&katalog);
        frame->resize(900, 640);
        frame->show();
        layouttest::Settle();
    }
    QVariantList gesehen(const char* sql)
    {
        return fb::testing::seenIn(connection->DB(), connection->Transaction(), s(sql));
    }
    std::unique_ptr<TDMFeuerbeschau> dm;
    std::unique_ptr<TFRFeuerbeschau> frame;
};

// StatusAnzeige is static and works from the status value alone, so neither a database nor a frame
// is needed.
TEST(FeuerbeschauFrameFarben, TheStatusButtonShowsTextAndColourOfTheStatus)
{
    // An inspection just recorded (104) and a missing status give the same result: "Erfasst" on
    // white.
    const struct
    {
        QVariant status;
        const char* text;
        QColor farbe;
    } faelle[] = {
        {10, "Hinweis", Qt::white},
        {11, "Aufgenommen", Qt::yellow},
        {12, "Kontrolle negativ", QColor(255, 158, 164)},
        {13, "MM an Kunde", Qt::red},
        {14, "MM an Gemeinde", QColor(128, 0, 0)},
        {15, "Beh. gemeldet", QColor(0, 128, 0)},
        {16, "Behoben", QColor(0, 255, 0)},
        {17, "Gelöscht", Qt::white},
        {104, "Erfasst", Qt::white},
        {QVariant(), "Erfasst", Qt::white},
    };
    for (const auto& f : faelle) {
        QString text;
        QColor farbe;
        TFRBasisFeuerbeschau::StatusAnzeige(f.status, text, farbe);
        EXPECT_EQ(text, QString::fromUtf8(f.text)) << f.status.toInt();
        EXPECT_EQ(farbe, f.farbe) << f.status.toInt();
    }
}

TEST(FeuerbeschauFrameFarben, RowsOfInspectionsAndDefectsTakeTheirColours)
{
    // Without a first value the row is black whatever the status, even 106. With one, 104 gives
    // green, 106 red and others such as 103 black.
    EXPECT_EQ(TFRBasisFeuerbeschau::TerminFarbe(QVariant(), 106), QColor(Qt::black));
    EXPECT_EQ(TFRBasisFeuerbeschau::TerminFarbe(1, 104), QColor(0, 128, 0));
    EXPECT_EQ(TFRBasisFeuerbeschau::TerminFarbe(1, 106), QColor(Qt::red));
    EXPECT_EQ(TFRBasisFeuerbeschau::TerminFarbe(1, 103), QColor(Qt::black));
    // The current time is passed in, so the colours do not depend on the day the test runs.
    const QDateTime jetzt(QDate(2025, 6, 1), QTime(12, 0));
    const QVariant vorbei = QDateTime(QDate(2025, 5, 1), QTime(0, 0));
    const QVariant kommend = QDateTime(QDate(2025, 7, 1), QTime(0, 0));
    // The first date decides before the second: with it set the row is green even though the
    // second date has passed. Without it a second date of 1 May is past on 1 June and gives red; 1
    // July or no date gives black.
    EXPECT_EQ(TFRBasisFeuerbeschau::MangelFarbe(vorbei, vorbei, jetzt), QColor(0, 128, 0));
    EXPECT_EQ(TFRBasisFeuerbeschau::MangelFarbe(QVariant(), vorbei, jetzt), QColor(Qt::red));
    EXPECT_EQ(TFRBasisFeuerbeschau::MangelFarbe(QVariant(), kommend, jetzt), QColor(Qt::black));
    EXPECT_EQ(TFRBasisFeuerbeschau::MangelFarbe(QVariant(), QVariant(), jetzt), QColor(Qt::black));
}

TEST_F(FeuerbeschauFrameTest, BindsToTheModuleAndShowsTheInspectionOnlyWhenCarriedOut)
{
    EXPECT_EQ(frame->SRMaster->DataSet(), dm->TAMaster);
    EXPECT_EQ(frame->SRMitarbeiter->DataSet(), dm->TAMitarbeiter);
    EXPECT_EQ(frame->SREingabe->DataSet(), dm->TAEingabe);
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96831));
    // Asks isHidden and not isVisible, because the frame itself is not shown here and isVisible
    // would be false for all its children.
    EXPECT_FALSE(frame->PAFB->isHidden());
    EXPECT_FALSE(frame->GridMangel->isHidden());
    EXPECT_TRUE(frame->PANichtDurchgefuehrt->isHidden());
    EXPECT_TRUE(frame->PAAnzPartei->isHidden());
    EXPECT_EQ(frame->BtnStatus->text(), s("Erfasst"));
    // Found by the task's key, since a task not carried out has no completion key to look for.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 96832));
    EXPECT_TRUE(frame->PAFB->isHidden());
    EXPECT_TRUE(frame->GridMangel->isHidden());
    EXPECT_TRUE(frame->FRRisikoklassen->isHidden());
    EXPECT_FALSE(frame->PANichtDurchgefuehrt->isHidden());
}

TEST_F(FeuerbeschauFrameTest, TheExecutionBoxesShowTheStartDayTimeAndDuration)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96831));
    layouttest::Settle();
    // Ended at 10:30 after 30 minutes: started on that day at 10:00.
    EXPECT_EQ(frame->DBDatum->text(), s("05.03.2024"));
    EXPECT_EQ(frame->DBStartzeit->GetTime(), QTime(10, 0));
    EXPECT_EQ(frame->DBDauer->text(), s("30"));

    // A new day keeps the time of day and moves the end with it.
    frame->resize(900, 640);
    frame->show();
    frame->activateWindow();
    layouttest::Settle();
    frame->DBDatum->setFocus();
    // With the old text selected, the typed date replaces it instead of being added to it.
    frame->DBDatum->selectAll();
    QTest::keyClicks(frame->DBDatum, s("07.03.2024"));
    // Moving the focus away ends the input in the date box, and PostEdits then writes the record.
    frame->DBDauer->setFocus();
    layouttest::Settle();
    dm->PostEdits();
    // The stored value is the end, so it stays 10:30: only the day moves from the 5th to the 7th,
    // and the 30 minutes still lead back to 10:00.
    EXPECT_EQ(gesehen("SELECT DATUM FROM TERMINERLEDIGT WHERE ID = 96831"),
              QVariantList{QDateTime(QDate(2024, 3, 7), QTime(10, 30))});
}

TEST_F(FeuerbeschauFrameTest, TheRemediedCheckBoxOfADefectMarksItAndTakesTheMarkBack)
{
    ASSERT_NO_FATAL_FAILURE(ShowTheRecordedInspectionWithOneDefect());
    TZPXDBGrid* grid = frame->GridMangel;
    ASSERT_EQ(grid->model()->rowCount(), 1);
    // Column 4 draws the check box as a character, so its state can be read as text from the
    // model.
    const QModelIndex zelle = grid->model()->index(0, 4);
    EXPECT_EQ(grid->model()->data(zelle).toString(), s("☐"));
    // Clicks the middle of the cell through the viewport, as a user would. This needs the grid
    // shown and laid out, which the helper has done.
    const auto klick = [&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(zelle).center());
    };
    klick();
    EXPECT_EQ(grid->model()->data(zelle).toString(), s("☑"));
    // Counted straight after the click without PostEdits: the click itself has to write the date.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 96831 AND BEHEBUNGSDATUM IS NOT NULL"),
              QVariantList{1});
    klick();
    EXPECT_EQ(grid->model()->data(zelle).toString(), s("☐"));
    // The second click sets the date back to null and leaves the defect in place.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE ERLEDIGTID = 96831 AND BEHEBUNGSDATUM IS NULL"),
              QVariantList{1});
}

TEST_F(FeuerbeschauFrameTest, OnlyTheCatalogueGridDropsAndOnlyOnAnInspectionWithDate)
{
    QObject katalog;
    katalog.setObjectName(s("GridInhalt"));
    QObject anderes;
    anderes.setObjectName(s("GridMangel"));
    QVariant result;
    // Given once for all the drops below. The refused drops must not use the entry up, since the
    // last one still needs it.
    dm->ReceiveAction(72, QVariantList{96840, 96841}, result);

    // The task without a completion: the drop must end with the message and make no defect.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 96832));
    frame->GridMangelDragDrop(&katalog);
    EXPECT_EQ(boxes, QStringList{s("Feuerbeschau wurde noch nicht angelegt, bzw. Durchführungsdatum noch "
                                   "nicht eingetragen.")});

    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96831));
    // A foreign source is refused twice over, when asked during the drag and again when dropped.
    EXPECT_FALSE(TFRBasisFeuerbeschau::AcceptsDragFrom(&anderes));
    frame->GridMangelDragDrop(&anderes);
    // Counts the whole property, so it also shows that the earlier drop on the open task left
    // nothing behind.
    EXPECT_EQ(gesehen("SELECT COUNT(*) FROM MANGEL WHERE OBJEKT = 'FR1'"), QVariantList{0});
    frame->GridMangelDragDrop(&katalog);
    EXPECT_EQ(gesehen("SELECT MANGELID FROM MANGEL WHERE ERLEDIGTID = 96831"), QVariantList{96841});
    // The drop changes the inspection too: its status goes from 104 to 106 with the first defect.
    EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 96831"), QVariantList{106});
}

TEST_F(FeuerbeschauFrameTest, TheStatusChosenInTheDialogReachesTheCompletion)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96831));
    // The lambda presses OK itself, so no button name is given for the helper to click.
    AnswerModalDialogs({ModalAnswer{QString(), QString(), [](QWidget* w) {
                                        auto* d = qobject_cast<TMSStatus*>(w);
                                        ASSERT_NE(d, nullptr);
                                        d->RB(3)->setChecked(true);
                                        d->BtnOK()->click();
                                    }}});
    frame->BtnStatus->click();
    // The fourth choice, RB(3), is stored as status 13, which the button then shows as "MM an
    // Kunde".
    EXPECT_EQ(gesehen("SELECT STATUSID FROM TERMINERLEDIGT WHERE ID = 96831"), QVariantList{13});
    // The list is placed on the completion again, so that the button text is read for this
    // inspection.
    ASSERT_TRUE(dm->TAMaster->Locate(s("ERLEDIGTID"), 96831));
    EXPECT_EQ(frame->BtnStatus->text(), s("MM an Kunde"));
}

TEST_F(FeuerbeschauFrameTest, ARecordedInspectionWithADefectFitsTheSmallScreen)
{
    ASSERT_NO_FATAL_FAILURE(ShowTheRecordedInspectionWithOneDefect());
    // Checked with a defect in the grid, at the 900 by 640 the helper sets, so a filled row takes
    // part in the layout.
    EXPECT_EQ(layouttest::LayoutFaults(frame.get()), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(frame.get(), s("Feuerbeschau Rahmen")));
}

} // namespace
