// The month frame and the appointment-type frame: their values, driven through their boxes.
#include "shell/wizards/FrameMonate.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

TEST(MonthFrame, BoxesGiveTheMonthText)
{
    TFRMonate frame;
    // The text has one place per month; "_" marks a month that is neither ticked nor unticked, the
    // state of a new frame.
    EXPECT_EQ(frame.GetMonatsString(), s("____________"));
    frame.Monat(1)->setCheckState(Qt::Checked);
    // February is left out on purpose, so its place keeps the "_".
    for (int m = 3; m <= 12; ++m)
        frame.Monat(m)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(frame.GetMonatsString(), s("T_FFFFFFFFFF"));
    EXPECT_EQ(frame.GetFirstMonat(), 1);
    EXPECT_EQ(frame.GetSingleMonat(), 1);
    frame.Monat(5)->setCheckState(Qt::Checked);
    // With January and May ticked there is no single month, which is reported as 0.
    EXPECT_EQ(frame.GetSingleMonat(), 0);

    // Too short a text changes nothing; a full one ticks its "T" months and unticks the others.
    frame.SetMonatsString(s("TTTTTTTTTTT"));
    EXPECT_EQ(frame.GetMonatsString(), s("T_FFTFFFFFFF"));
    // The "_" in the third place comes back as "F", so after a full text no month is left
    // undecided.
    frame.SetMonatsString(s("FT_FFFFFFFFT"));
    EXPECT_EQ(frame.GetMonatsString(), s("FTFFFFFFFFFT"));
    EXPECT_EQ(frame.GetFirstMonat(), 2);

    // The given month is included: February and December, the two ticked ones, are both cleared.
    frame.ClearMonateAb(2);
    EXPECT_EQ(frame.GetMonatsString(), s("FFFFFFFFFFFF"));
    EXPECT_EQ(frame.GetFirstMonat(), 0);
}

TEST(MonthFrame, AllBoxSetsEveryMonthAndReportsOnce)
{
    TFRMonate frame;
    int changes = 0;
    frame.OnChange = [&](QObject*) { ++changes; };
    frame.CBA->setCheckState(Qt::Checked);
    EXPECT_EQ(frame.GetMonatsString(), s("TTTTTTTTTTTT"));
    // Twelve boxes change but the handler runs once; ClearMonateAb below likewise reports its two
    // months as one change.
    EXPECT_EQ(changes, 1);
    frame.Monat(4)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(changes, 2);
    frame.ClearMonateAb(11);
    EXPECT_EQ(frame.GetMonatsString(), s("TTTFTTTTTTFF"));
    EXPECT_EQ(changes, 3);
}

namespace {

// Types 1, 3, 7 and 11 behind "Alle".
void FillTypes(TFRTermintyp& frame)
{
    // Names and numbers are parallel lists, so a row is not a type number: row 2 is type 3 and row
    // 3 is type 7.
    frame.SetTermintypen({s("Alle"), s("Kehrung"), s("Messung"), s("Überprüfung"), s("Sonstiges")},
                         {0, 1, 3, 7, 11});
    frame.SetStatusList({s("Aufgenommen"), s("Kontrolliert")}, {101, 102});
}

void Tick(TFRTermintyp& frame, int row, bool on)
{
    frame.LBTermintyp->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TEST(AppointmentTypeFrame, TickedTypesBecomeTheInList)
{
    TFRTermintyp frame;
    FillTypes(frame);
    EXPECT_EQ(frame.GetTermintypenIn(), QString());
    frame.UncheckAllTermintypen();
    // Nothing ticked gives the same empty text as the freshly filled list, so the text alone does
    // not tell the two apart.
    EXPECT_EQ(frame.GetTermintypenIn(), QString());
    Tick(frame, 2, true);
    Tick(frame, 3, true);
    EXPECT_EQ(frame.GetTermintypenIn(), s("(3,7)"));
    EXPECT_EQ(frame.GetTermintypenFilter(), s("(3,7)"));
    EXPECT_EQ(frame.GetCheckedTermintypen(), s("3;7;"));
    EXPECT_FALSE(frame.GetSingleTermintyp().isValid());
    Tick(frame, 3, false);
    EXPECT_EQ(frame.GetSingleTermintyp(), QVariant(3));

    // The text replaces the earlier ticks: type 3, ticked until now, is gone afterwards.
    frame.SetCheckedTermintypen(s("11;"));
    EXPECT_EQ(frame.GetCheckedTermintypen(), s("11;"));
    EXPECT_EQ(frame.LBTermintyp->item(1)->checkState(), Qt::Unchecked);
    frame.SetCheckedTermintypen(s(">1"));
    EXPECT_EQ(frame.LBTermintyp->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(frame.GetCheckedTermintypen(), s("1;3;7;11;"));
    frame.CheckFirstTermintyp(false);
    EXPECT_EQ(frame.GetTermintypenIn(), s("(3,7,11)"));
    // The two calls are not opposites: false only unticks type 1 and keeps the others, true leaves
    // type 1 as the only ticked type.
    frame.CheckFirstTermintyp(true);
    EXPECT_EQ(frame.GetSingleTermintyp(), QVariant(1));
}

TEST(AppointmentTypeFrame, AllItemAndSingleChoice)
{
    TFRTermintyp frame;
    FillTypes(frame);
    int changes = 0;
    frame.OnChange = [&](QObject*) { ++changes; };
    Tick(frame, 0, false); // "Alle" unticked: every type unticked
    EXPECT_EQ(frame.GetCheckedTermintypen(), QString());
    Tick(frame, 0, true);
    EXPECT_EQ(frame.GetCheckedTermintypen(), s("1;3;7;11;"));
    // Each click on "Alle" changes all the type rows but counts as one change.
    EXPECT_EQ(changes, 2);

    frame.SetSingleChoice(true);
    Tick(frame, 2, false);
    // All four types were ticked before the switch to single choice; ticking row 3 leaves type 7
    // alone.
    Tick(frame, 3, true);
    EXPECT_EQ(frame.GetCheckedTermintypen(), s("7;"));
    Tick(frame, 0, true); // "Alle" with one type only unticks everything
    EXPECT_EQ(frame.GetCheckedTermintypen(), QString());
}

TEST(AppointmentTypeFrame, FilterStatusAndOpenStep)
{
    TFRTermintyp frame;
    FillTypes(frame);
    // An index without a button is ignored and the filter stays at 0.
    frame.SetTerminFilterIndex(7);
    EXPECT_EQ(frame.GetTerminFilterIndex(), 0);
    EXPECT_TRUE(frame.GetOffenStatusCondition().isEmpty());

    frame.RBFilter.at(1)->click();
    EXPECT_EQ(frame.GetTerminFilter(), 1);
    // The frame is never shown here, so isVisible would be false in any case; isHidden tells the
    // panel's own state.
    EXPECT_FALSE(frame.PAOffen->isHidden());
    EXPECT_TRUE(frame.GetOffenStatusCondition().isEmpty()); // "-"
    frame.RBOffenSchritt.at(2)->click();
    // IS DISTINCT FROM also matches rows whose status is NULL, which a plain comparison would
    // drop.
    EXPECT_EQ(frame.GetOffenStatusCondition(), s("bin_and(BEARBEITUNGSSTATUS, 8) IS DISTINCT FROM 8"));
    // Leaving filter 1 drops the condition, although the step buttons are not touched.
    frame.RBFilter.at(2)->click();
    EXPECT_TRUE(frame.PAOffen->isHidden());
    EXPECT_TRUE(frame.GetOffenStatusCondition().isEmpty());

    EXPECT_FALSE(frame.GetStatus().isValid());
    // Index 0 is an entry without a status, so index 2 is the second status of the list, 102.
    frame.CBStatus->setCurrentIndex(2);
    EXPECT_EQ(frame.GetStatus(), QVariant(102));
    // A hidden status box gives no status even though an entry is still chosen.
    frame.SetStatusVisible(false);
    EXPECT_FALSE(frame.GetStatus().isValid());
}
