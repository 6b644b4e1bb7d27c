// The copy tool against a real database: what the appliance module hands it, copying and moving flues
// and fireplaces with new designations and a party, the services with and without appliances, and the
// refusal of a designation the target already has, which leaves nothing of the run.
#include "admin/tools/tests/CopyToolFixture.h"
#include "platform/firebird/FbError.h"

#include <gtest/gtest.h>

namespace {

TEST_F(CopyToolTest, TheApplianceModuleMakesTheRealToolAndItsChoiceIsListedOnce)
{
    EXPECT_EQ(tool->Art(), 1);
    // Sharing the transaction makes the copies part of the module's unsaved changes.
    EXPECT_EQ(tool->Transaction(), dm->Transaction());
    // The levels are those of the appliance tree: 2 for the flue 2001, 3 for the fireplace 2002.
    // The repeated third message must not add a second entry.
    explorerSends(MSG_COPYTOOL_ADD, 2, 2001);
    explorerSends(MSG_COPYTOOL_ADD, 3, 2002);
    explorerSends(MSG_COPYTOOL_ADD, 3, 2002);
    // No test step set the source; it came with the first appliance added.
    EXPECT_EQ(tool->Quelle().Nummer, s("A1"));
    EXPECT_FALSE(tool->Quelle().Name.isEmpty());
    ASSERT_EQ(tool->Items().Size(), 2);
    // An entry holds level, designation, type, new designation and flue. The new designation
    // starts as the old one, and the flue place of a flue is empty.
    EXPECT_EQ(tool->Items().GetField(0).Value.toList(),
              (QVariantList{2, s("1"), s("Schiedel"), s("1"), QString()}));
    EXPECT_EQ(tool->Items().GetField(1).Value.toList(),
              (QVariantList{3, s("F1"), s("Ölkessel"), s("F1"), s("1")}));

    tool->SetZiel(s("B1"), 1110);
    EXPECT_EQ(tool->Ziel().Nummer, s("B1"));
    EXPECT_EQ(tool->Partei().ID.toInt(), 1110);
    EXPECT_EQ(tool->Partei().Lage, s("2/EG/7"));
    EXPECT_FALSE(tool->Partei().Suchname.isEmpty());
    // A plain object as target drops the party; kind 3 drops target and party.
    tool->SetZiel(s("B1"), QVariant());
    EXPECT_TRUE(tool->Partei().ID.isNull());
    EXPECT_EQ(tool->Ziel().Nummer, s("B1"));
    tool->SetSelection(TDMCopyTool::SelKeinZiel, {});
    EXPECT_TRUE(tool->Ziel().Nummer.isEmpty());
    // Another source clears the choice and the target.
    tool->SetZiel(s("B1"), 1110);
    // B1 was the target a moment ago and now becomes the source, so everything chosen for A1 has
    // to go.
    tool->SetQuelle(s("B1"));
    EXPECT_EQ(tool->Items().Size(), 0);
    EXPECT_TRUE(tool->Ziel().Nummer.isEmpty());
    EXPECT_TRUE(tool->Partei().ID.isNull());
    EXPECT_EQ(tool->Quelle().Nummer, s("B1"));
}

TEST_F(CopyToolTest, RenamedFlueIsCopiedFirstAndTheFireplaceLandsOnIt)
{
    chooseFlueAndFireplace();
    // The fireplace was chosen before the flue's new name is known: the list order must not matter.
    ASSERT_TRUE(tool->FindItem(0, s("1 Schiedel")).isValid());
    // FindItem also makes the entry it finds the current one, and the setters change that entry. A
    // new name without the right FindItem before it would land on another appliance.
    tool->SetNewDesignation(s("5"));
    ASSERT_TRUE(tool->FindItem(1, s("F1 Ölkessel --> F1 an 1")).isValid());
    // The fireplace has to be told the new flue itself; renaming the flue to 5 does not change the
    // entry of the fireplace.
    tool->SetNewFlue(s("5"));
    ASSERT_TRUE(tool->Execute(TDMCopyTool::ModeKopieren)) << tool->LastMessage().toStdString();

    // The aggregates put the number of copies and their values into a single row, which is all
    // that seen returns.
    EXPECT_EQ(seen(s("SELECT COUNT(*), MIN(PARTEIID), MIN(TYPBEZEICHNUNG) FROM RAUCHFANG "
                     "WHERE OBJEKT = 'B1' AND BEZEICHNUNG = '5'")),
              (QVariantList{1, 1110, s("Schiedel")}));
    // A copy gets a key of its own, while 2001 stays with the original.
    EXPECT_NE(seen(s("SELECT ID FROM RAUCHFANG WHERE OBJEKT = 'B1'")).value(0).toInt(), 2001);
    EXPECT_EQ(seen(s("SELECT RAUCHFANG, PARTEIID, BRENNSTOFFART FROM FEUERSTAETTE WHERE OBJEKT = 'B1' "
                     "AND BEZEICHNUNG = 'F1'")),
              (QVariantList{s("5"), 1110, s("Ö")}));
    EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'A1' AND ID = 2002")), 1);
    // Saving is the object window's business.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = 'B1'")), 0);
    // The module must know of the copies, or there would be nothing for it to save.
    EXPECT_TRUE(dm->UpdatesPending());
}

// The first case clashes at the fireplace, when the flue has no conflict of its own; the second
// clashes at the flue itself. Either way nothing new may stay at B1.
TEST_F(CopyToolTest, ADesignationTheTargetHasEndsTheRunAndLeavesNothingOfIt)
{
    struct Case
    {
        const char* existing;
        const char* message;
    } cases[] = {
        {"INSERT INTO FEUERSTAETTE (ID, OBJEKT, BEZEICHNUNG) VALUES (2100, 'B1', 'F1')",
         "Feuerstätte F1 existiert im Objekt B1 bereits."},
        {"INSERT INTO RAUCHFANG (ID, OBJEKT, BEZEICHNUNG) VALUES (2100, 'B1', '1')",
         "Abgasanlage 1 existiert im Objekt B1 bereits."},
    };
    for (const Case& c : cases) {
        // Removes the clashing row of the round before, so that each case has exactly one.
        execute("DELETE FROM FEUERSTAETTE WHERE OBJEKT = 'B1'");
        execute("DELETE FROM RAUCHFANG WHERE OBJEKT = 'B1'");
        execute(c.existing);
        // Ends the module's transaction together with the uncommitted copies of the round before;
        // the next one begins after the new row is stored.
        dm->Transaction()->Rollback();
        chooseFlueAndFireplace();
        EXPECT_FALSE(tool->Execute(TDMCopyTool::ModeKopieren));
        EXPECT_EQ(tool->LastMessage(), s(c.message));
        // The sum of 1 is the row put there beforehand and nothing else.
        EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = 'B1'")) +
                      seenCount(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'B1'")),
                  1)
            << c.message;
        // The transaction goes on: a later run works.
        tool->SetZiel(s("B1"), QVariant());
        ASSERT_TRUE(tool->FindItem(0, s("1")).isValid());
        // 9 and F9 are free at B1 in both cases, so the same choice can now go through.
        tool->SetNewDesignation(s("9"));
        ASSERT_TRUE(tool->FindItem(1, s("F1")).isValid());
        tool->SetNewDesignation(s("F9"));
        EXPECT_TRUE(tool->Execute(TDMCopyTool::ModeKopieren)) << tool->LastMessage().toStdString();
        // Clears the choice, so that the next round starts from an empty tool.
        tool->Reset();
    }
}

TEST_F(CopyToolTest, ServicesOfTheWorkingYearAreCopiedWithOrWithoutAppliances)
{
    for (const int mode : {int(TDMCopyTool::ModeLeistungen), int(TDMCopyTool::ModeObjekt)}) {
        // Throws away the copies of the first mode, so that the second finds B1 empty again.
        dm->Transaction()->Rollback();
        tool->SetQuelle(s("A1"));
        tool->SetZiel(s("B1"), QVariant());
        ASSERT_TRUE(tool->Execute(mode)) << tool->LastMessage().toStdString();
        // One joined row means that only the 2024 entry was copied and the one of 2023 was not.
        // Customer, flue, tariff and sweep plan are kept, while the billing status goes from 1 to
        // 0 and the sweep day is emptied; COALESCE turns its null into an empty text for the
        // comparison.
        EXPECT_EQ(
            seen(s("SELECT COUNT(*), MIN(P.KUNDE), MIN(P.RAUCHFANG), MIN(K.TARIF), MIN(K.KEHRUNG), "
                   "MIN(K.JAHR), MAX(K.ABRSTATUS), MIN(COALESCE(K.KEHRTAG, '')) "
                   "FROM PLANLEISTUNG P JOIN KEHRBUCH K ON K.PLANLEISTUNG = P.ID WHERE P.OBJEKT = 'B1'")),
            (QVariantList{1, s("K1"), s("1"), s("T10"), s("FFTFFFFFFFFF"), 2024, 0, QString()}))
            << mode;
        EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT = 'B1' AND JAHR = 2024")), 1);
        // Only the mode for the whole object brings the flue and the fireplace along.
        const int appliances = mode == TDMCopyTool::ModeObjekt ? 1 : 0;
        EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM RAUCHFANG WHERE OBJEKT = 'B1' AND BEZEICHNUNG = '1'")),
                  appliances);
        EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'B1' AND BEZEICHNUNG = 'F1' "
                              "AND RAUCHFANG = '1'")),
                  appliances);
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM PLANLEISTUNG WHERE OBJEKT = 'B1'")), 0);
    }
}

TEST_F(CopyToolTest, MovingAFireplaceKeepsItsKeyAndTakesItsMeasurements)
{
    tool->SetQuelle(s("A1"));
    tool->AddFeuer(2002);
    tool->SetZiel(s("B1"), 1110);
    ASSERT_TRUE(tool->FindItem(1, s("F1")).isValid());
    tool->SetNewDesignation(s("F3"));
    // The flue 1 stays behind at A1, so the fireplace is moved without one; the empty text is
    // stored as null.
    tool->SetNewFlue(QString());
    ASSERT_TRUE(tool->Execute(TDMCopyTool::ModeVerschieben)) << tool->LastMessage().toStdString();
    // The row is looked up by its old key 2002, which proves that it was changed in place and not
    // copied and deleted.
    EXPECT_EQ(seen(s("SELECT OBJEKT, BEZEICHNUNG, RAUCHFANG, PARTEIID FROM FEUERSTAETTE WHERE ID = 2002")),
              (QVariantList{s("B1"), s("F3"), QVariant(), 1110}));
    // A measurement names its fireplace by object and designation, not by key, so both have to
    // follow the move: A1 and F1 become B1 and F3.
    EXPECT_EQ(seen(s("SELECT OBJEKT, FEUERSTAETTE FROM EMISSION WHERE ID = 2003")),
              (QVariantList{s("B1"), s("F3")}));
    EXPECT_EQ(seenCount(s("SELECT COUNT(*) FROM FEUERSTAETTE WHERE OBJEKT = 'A1'")), 0);
}

// Calls the stored procedures directly, without the tool. The results are read as committed data,
// and the steps build on each other.
TEST_F(CopyToolTest, TheProceduresCopyAndMoveAndRefuseAnExistingDesignation)
{
    execute("EXECUTE PROCEDURE COPY_RAUCHFANG ('A1', '1', 'B1', '2', 1110)");
    execute("EXECUTE PROCEDURE COPY_FEUERSTAETTE ('A1', 'F1', 'B1', 'F2', '2', NULL)");
    // After this step B1 has the copied flue 2 and the moved flue 3. The fireplace F1 does not go
    // with its flue but stays at A1, where a later step fetches it.
    execute("EXECUTE PROCEDURE MOVE_RAUCHFANG ('A1', '1', 'B1', '3', NULL)");
    EXPECT_EQ(committed(s("SELECT BEZEICHNUNG FROM RAUCHFANG WHERE OBJEKT = 'B1' ORDER BY BEZEICHNUNG")),
              (QVariantList{s("2"), s("3")}));
    // The moved flue keeps its key 2001; only its object and designation change.
    EXPECT_EQ(committed(s("SELECT OBJEKT FROM RAUCHFANG WHERE ID = 2001")), (QVariantList{s("B1")}));
    EXPECT_EQ(committed(s("SELECT RAUCHFANG FROM FEUERSTAETTE WHERE OBJEKT = 'B1' AND BEZEICHNUNG = 'F2'")),
              (QVariantList{s("2")}));
    execute("EXECUTE PROCEDURE MOVE_FEUERSTAETTE ('A1', 'F1', 'B1', 'F4', '3', 1110)");
    EXPECT_EQ(committed(s("SELECT FEUERSTAETTE FROM EMISSION WHERE ID = 2003")), (QVariantList{s("F4")}));

    // B1 holds the flues 2 and 3 and the fireplaces F2 and F4 by now, so every call aims at a name
    // already taken. The error text names the constraint: 026 for a flue, 025 for a fireplace.
    const char* refused[][2] = {
        {"EXECUTE PROCEDURE COPY_RAUCHFANG ('B1', '2', 'B1', '3', NULL)", "RVCONSTR_026"},
        {"EXECUTE PROCEDURE COPY_FEUERSTAETTE ('B1', 'F2', 'B1', 'F4', NULL, NULL)", "RVCONSTR_025"},
        {"EXECUTE PROCEDURE MOVE_RAUCHFANG ('B1', '2', 'B1', '3', NULL)", "RVCONSTR_026"},
        {"EXECUTE PROCEDURE MOVE_FEUERSTAETTE ('B1', 'F2', 'B1', 'F4', NULL, NULL)", "RVCONSTR_025"}};
    for (const auto& r : refused) {
        try {
            execute(r[0]);
            // Reached only when the database accepted the call.
            ADD_FAILURE() << r[0];
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(r[1]))) << e.message().toStdString();
        }
    }
}

} // namespace
