// The input frame of one task on a schema database: what its controls edit once bound to a task module,
// the time boxes, the appliance list read only while the reference has the focus, and discarding edits.
#include "components/lookups/ZPLookupComponents.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "inspections/records/DatenEvidenzen.h"
#include "inspections/windows/FrameInputEvidenz.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class InputEvidenzTest : public ModuleDatabaseTest
{
public:
    std::unique_ptr<TDMEvidenzen> dm;
    std::unique_ptr<TFRInputEvidenz> frame;

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        for (const char* sql :
             {"DELETE FROM AUFGABEN WHERE OBJEKT = 'IE1'", "DELETE FROM OBJEKT WHERE NUMMER = 'IE1'",
              "DELETE FROM TERMINTYPEN WHERE ID = 81",
              "INSERT INTO TERMINTYPEN (ID, KATEGORIE) VALUES (81, 'Prüfung')",
              "INSERT INTO OBJEKT (ID, NUMMER, KUNDE, JAHR, FIRMA) VALUES (98820, 'IE1', 'IEK', "
              "2024, 0)",
              "INSERT INTO AUFGABEN (ID, OBJEKT, TERMINTYP, BEZEICHNUNG, PERIODE, FAELLIGBIS) VALUES (98821, "
              "'IE1', 81, 'Kehrung', 12, '2024-06-01')"})
            execute(sql);
        dm.reset(CreateDataModule<TDMEvidenzen>(nullptr));
        dm->SetTransaction(&connection->Transaction());
        dm->SetReadTransaction(&connection->Transaction());
        connection->Transaction().StartTransaction();
        dm->LoadObjekt(s("IE1"), s("A"), QDate(2024, 5, 2));
        dm->SetListKind(2);
        frame = std::make_unique<TFRInputEvidenz>();
        frame->SetDataModule(dm.get());
    }
    void TearDown() override
    {
        frame.reset();
        dm.reset();
        if (connection->Transaction().Active()) connection->Transaction().Rollback();
        ModuleDatabaseTest::TearDown();
    }
};

TEST_F(InputEvidenzTest, BindsToTheModulesListsAndTheTimeBoxesStoreTheirWay)
{
    EXPECT_EQ(frame->SRMaster->DataSet(), dm->TAMaster);
    EXPECT_EQ(frame->SRMitarbeiter->DataSet(), dm->TAMitarbeiter);
    EXPECT_EQ(frame->SREingabe->DataSet(), dm->TAEingabe);
    EXPECT_EQ(frame->SRPartei->DataSet(), dm->TAPartei);
    EXPECT_EQ(frame->SRFeuer->DataSet(), dm->TAFeuer);
    EXPECT_EQ(frame->SRTermintyp->DataSet(), dm->TATermintyp);
    EXPECT_EQ(frame->DBUhrzeit->StoreFormat(), TTimeStoreFormat::tfAsDate);
    EXPECT_EQ(frame->DBVonZeit->StoreFormat(), TTimeStoreFormat::tfAsShortInt);
    EXPECT_EQ(frame->DBBisZeit->StoreFormat(), TTimeStoreFormat::tfAsShortInt);
    for (TZPDBTimeComboBox* box : {frame->DBUhrzeit, frame->DBVonZeit, frame->DBBisZeit}) {
        EXPECT_EQ(box->RangeFrom(), 6);
        EXPECT_EQ(box->RangeTo(), 20);
    }
}

TEST_F(InputEvidenzTest, TheApplianceListIsOpenOnlyWhileTheReferenceHasTheFocus)
{
    EXPECT_FALSE(frame->SRFeuer->Active());
    frame->DBReferenzEnter();
    EXPECT_TRUE(frame->SRFeuer->Active());
    frame->DBReferenzExit();
    EXPECT_FALSE(frame->SRFeuer->Active());
}

TEST_F(InputEvidenzTest, DiscardingDropsTheEditsOfTheTask)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98821));
    dm->TAMaster->Edit();
    SetNamed(dm->TAMaster, "BEZEICHNUNG", s("Geändert"));
    frame->Verwerfen();
    EXPECT_EQ(dm->TAMaster->State(), data::DataSetState::Browse);
    EXPECT_EQ(NamedText(dm->TAMaster, "BEZEICHNUNG"), s("Kehrung"));
}

TEST_F(InputEvidenzTest, AnUnlistedCategoryIsRefusedWithAMessageAndTheTaskKeepsItsType)
{
    ASSERT_TRUE(dm->TAMaster->Locate(s("ID"), 98821));
    auto* anderes = new QLineEdit(frame.get());
    frame->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    struct Fall
    {
        const char* getippt;
        QStringList meldungen;
    };
    const Fall faelle[] = {
        {"Gibtsnicht",
         {s("Die Kategorie \"Gibtsnicht\" gibt es nicht.\nBitte wählen Sie eine Kategorie aus der "
            "Liste.")}},
        // a listed category in other case is no fault
        {"PRÜFUNG", {}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        boxes.clear();
        frame->DBTermintyp->setFocus(Qt::TabFocusReason);
        frame->DBTermintyp->SetText(QString());
        QTest::keyClicks(frame->DBTermintyp->InnerEdit(), s(fall.getippt));
        anderes->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(boxes, fall.meldungen);
        EXPECT_EQ(NamedValue(dm->TAMaster, "TERMINTYP").toInt(), 81);
        EXPECT_EQ(frame->DBTermintyp->Text(), s("Prüfung"));
    }
}

} // namespace
