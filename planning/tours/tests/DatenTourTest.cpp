// The tour module on a property's tour row and on the tour list: the rules of saving, appending and
// stepping tours, copying an assignment, the tour filter, editing, activating and moving tours.
#include "planning/tours/tests/TourFixture.h"

#include "planning/tours/DatenTour.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// Runs the tests on TDMTour. The helpers read tours and object rows back from the database, so
// that most checks see what was stored and not what a data set still holds.
class DatenTourTest : public TourFixture<TDMTour>
{
public:
    // Walks the module's own data set, so a filter set on it applies; the cursor ends behind the
    // last row.
    QStringList tourListe()
    {
        QStringList ids;
        for (dm->TAMaster->First(); !dm->TAMaster->Eof(); dm->TAMaster->Next())
            ids << NamedText(dm->TAMaster, "ID");
        return ids;
    }
    // Gives a tour as name/sweep day/assignment/active flag. An empty sweep day reads 0 and an
    // empty assignment "-", since one NULL part would make the whole text NULL.
    QString tourZeile(int id)
    {
        return eins(QStringLiteral("SELECT BEZEICHNUNG || '/' || COALESCE(KEHRTAG, 0) || '/' || "
                                   "COALESCE(ZUORDNUNG, '-') || '/' || AKTIVIERT FROM TOUR WHERE ID = %1")
                        .arg(id))
            .toString();
    }
    QVariant spalte(const char* objekt, const char* spalte)
    {
        return eins(QStringLiteral("SELECT %1 FROM OBJEKT_JAHR WHERE OBJEKT = '%2' AND JAHR = 2024")
                        .arg(QString::fromLatin1(spalte), QString::fromLatin1(objekt)));
    }
    // A list of the tours with those selected.
    void waehle(QTreeWidget& liste, const QStringList& touren, const QStringList& gewaehlt)
    {
        // Several tours have to be selected together, which the default single selection is not
        // meant for.
        liste.setSelectionMode(QAbstractItemView::MultiSelection);
        for (const QString& t : touren)
            new QTreeWidgetItem(&liste, QStringList{t});
        for (int i = 0; i < liste.topLevelItemCount(); ++i)
            liste.topLevelItem(i)->setSelected(gewaehlt.contains(liste.topLevelItem(i)->text(0)));
    }
};

} // namespace

TEST_F(DatenTourTest, SavingBuildsThePassFlagsFromTheSixBoxesAndNeverStoresAllOnes)
{
    // Character n of the text goes into box KGn, and a blank stands for an empty box. Both six
    // ones and six empty boxes must end as NULL.
    const struct
    {
        const char* boxen;
        QVariant kehrgang;
    } faelle[] = {{"111111", QVariant()},
                  {"212111", QVariant("212111")},
                  {"      ", QVariant()},
                  {"122222", QVariant("122222")}};
    zeigeObjekt(QStringLiteral("TT2"));
    // The cases share one row in this order, so the blank case also shows that the "212111" stored
    // before it is cleared.
    for (const auto& f : faelle) {
        dm->TAObjektTour->Edit();
        for (int n = 1; n <= 6; ++n) {
            const QString zeichen = QString::fromLatin1(f.boxen).mid(n - 1, 1).trimmed();
            SetNamed(dm->TAObjektTour, QStringLiteral("KG%1").arg(n).toLatin1().constData(),
                     zeichen.isEmpty() ? QVariant() : QVariant(zeichen));
        }
        dm->TAObjektTour->Post();
        EXPECT_EQ(spalte("TT2", "KEHRGANG"), f.kehrgang) << f.boxen;
    }
}

TEST_F(DatenTourTest, AnObjectWithoutWorkStateGetsItWhenItsRowOpens)
{
    // Removes the state first, so that opening the row has to build it.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET ARBEITSSTATUS = NULL WHERE OBJEKT = 'TT4'"));
    zeigeObjekt(QStringLiteral("TT4"));
    // Position six of the twelve is June. The display text shows the same state in groups of three
    // months, with "o" for the set month and dots for the others.
    EXPECT_EQ(NamedText(dm->TAObjektTour, "ARBEITSSTATUS"), QStringLiteral("000001000000"));
    EXPECT_EQ(NamedText(dm->TAObjektTour, "StrArbeitsstatus"), QStringLiteral("... ..o ... ..."));
    // The state must be a pending change in the database, not just a displayed value.
    EXPECT_TRUE(tr().UpdatesPending());
}

TEST_F(DatenTourTest, AppendedToursAreNamedAndSweptAfterTheirNumber)
{
    // With -1 the module picks the number itself: one above the highest, 30, which belongs to an
    // inactive tour. The 17 appended just before does not affect that.
    const struct
    {
        int nummer;
        int erwartet;
    } faelle[] = {{17, 17}, {-1, 31}};
    for (const auto& f : faelle) {
        dm->AppendTour(f.nummer);
        EXPECT_EQ(NamedValue(dm->TAMaster, "ID").toInt(), f.erwartet);
        EXPECT_EQ(tourZeile(f.erwartet), QStringLiteral("%1/%1/-/J").arg(f.erwartet));
    }
    // An existing number is simply returned, while a missing one is created like an appended tour.
    EXPECT_EQ(dm->LocateOrCreateTour(12), 12);
    EXPECT_EQ(dm->LocateOrCreateTour(40), 40);
    EXPECT_EQ(tourZeile(40), QStringLiteral("40/40/-/J"));
    // The tour after 40 is 41; it takes the assignment C, while its name and sweep day again
    // follow its number.
    EXPECT_EQ(dm->PrepareNextTour(40, 9, QStringLiteral("C")), 41);
    EXPECT_EQ(tourZeile(41), QStringLiteral("41/41/C/J"));
}

TEST_F(DatenTourTest, SteppingMovesToAnExistingTourOnlyAndStopsAtTheLast)
{
    // Steps go by one number and not to the next row: 13 upwards stays at 13, because 14 does not
    // exist although 20 does. The same holds for 10 downwards and 30 upwards.
    const struct
    {
        int von;
        bool auf;
        int nach;
    } faelle[] = {{20, true, 21}, {21, false, 20}, {13, true, 13}, {10, false, 10}, {30, true, 30}};
    zeigeObjekt(QStringLiteral("TT6"));
    for (const auto& f : faelle) {
        // Ends the change left by the previous step before the row is set up again.
        tr().Commit();
        run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOUR1 = %1 WHERE OBJEKT = 'TT6'").arg(f.von));
        // The update went past the open data set, so it is reopened to see the new TOUR1 before
        // stepping.
        dm->TAObjektTour->Close();
        dm->TAObjektTour->Open();
        dm->StepTour(dm->TAObjektTour, QStringLiteral("TOUR1"), f.auf);
        EXPECT_EQ(spalte("TT6", "TOUR1").toInt(), f.nach) << f.von;
    }
}

TEST_F(DatenTourTest, PastingPutsEachCopiedPassOnTheNearestSweepMonthOfTheTarget)
{
    run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (98011, 'TTA', 2024)"));
    run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (98012, 'TTB', 2024)"));
    run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (98013, 'TTC', 2024)"));
    // Each position of ARBEITSSTATUS is a month. TTA sweeps in April and October, one month after
    // the March and September passes of TT1, so both passes find a place.
    run(QStringLiteral(
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ARBEITSSTATUS) VALUES (98011, 'TTA', 2024, "
        "'000200000200')"));
    // TTB sweeps only in August: the September pass is one month away and the March pass five, so
    // the second pass wins and keeps its position in the flags and in TOUR2.
    run(QStringLiteral(
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ARBEITSSTATUS) VALUES (98012, 'TTB', 2024, "
        "'000000020000')"));
    // KEHRGANG and TOUR1 are filled beforehand to show what a paste without a matching month does:
    // the flags are cleared, tour 5 stays and TOURFOLGE is still taken over.
    run(QStringLiteral(
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ARBEITSSTATUS, KEHRGANG, TOUR1) VALUES (98013, "
        "'TTC', 2024, '200000000002', '221111', 5)"));
    const struct
    {
        const char* quelle;
        const char* ziel;
        const char* zeile; // KEHRGANG, TOUR1, TOUR2 and TOURFOLGE afterwards
    } faelle[] = {
        // Equal counts: the flags are taken over, April and October get the copied tours.
        {"TT1", "TTA", "221111/11/12/TT1"},
        // One sweep month against two copied passes: August is nearest to the September pass.
        {"TT1", "TTB", "121111/-/12/TT1"},
        // The June pass finds neither January nor December within three months.
        {"TT4", "TTC", "-/5/-/TT4"},
    };
    for (const auto& f : faelle) {
        // Copy and paste act on the object shown at that moment, so the source has to be shown
        // before copying and the target before pasting.
        zeigeObjekt(QString::fromLatin1(f.quelle));
        ASSERT_TRUE(dm->CopyTourZuordnung());
        zeigeObjekt(QString::fromLatin1(f.ziel));
        dm->PasteTourZuordnung();
        EXPECT_EQ(
            eins(QStringLiteral("SELECT COALESCE(KEHRGANG, '-') || '/' || COALESCE(TOUR1, '-') || '/' || "
                                "COALESCE(TOUR2, '-') || '/' || COALESCE(TOURFOLGE, '-') FROM OBJEKT_JAHR "
                                "WHERE OBJEKT = '%1'")
                     .arg(QString::fromLatin1(f.ziel))),
            QVariant(QString::fromLatin1(f.zeile)))
            << f.quelle << " -> " << f.ziel;
    }
    // The last copy came from TT4, which has a single pass in June; the missing second pass
    // answers 0.
    EXPECT_EQ(dm->KopierterMonat(1), 6);
    EXPECT_EQ(dm->KopierterMonat(2), 0);
}

TEST_F(DatenTourTest, CopyingAnObjectWithoutPassesAndSweepsAnswersFalse)
{
    // The new object has no KEHRGANG and no month set, so there is nothing to copy.
    run(QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (98014, 'TTD', 2024)"));
    run(QStringLiteral(
        "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ARBEITSSTATUS) VALUES (98014, 'TTD', 2024, "
        "'000000000000')"));
    zeigeObjekt(QStringLiteral("TTD"));
    EXPECT_FALSE(dm->CopyTourZuordnung());
    zeigeObjekt(QStringLiteral("TT1"));
    EXPECT_TRUE(dm->CopyTourZuordnung());
    // The passes of TT1 lie in March and September, the months the paste test measures its
    // distances from.
    EXPECT_EQ(dm->KopierterMonat(1), 3);
    EXPECT_EQ(dm->KopierterMonat(2), 9);
}

TEST_F(DatenTourTest, TheTourFilterComparesExactlyAndIgnoresTheSweepDayForAnAssignmentWithoutName)
{
    // Sweep day 5 with assignment A still lists 10, 11 and 30, but once a name is given the day
    // counts: "Nord" with 2 finds tour 11, with 3 nothing. Unlike the tour list by assignment, "A"
    // does not find AB here, and case matters in both texts.
    const struct
    {
        const char* name;
        const char* kehrtag;
        const char* zuordnung;
        QStringList touren;
    } faelle[] = {
        {"", "", "", {"10", "11", "12", "13", "20", "21", "30"}},
        {"", "", "A", {"10", "11", "30"}},
        {"", "5", "A", {"10", "11", "30"}},
        {"Nord", "2", "A", {"11"}},
        {"Nord", "3", "A", {}},
        {"", "3", "", {"12"}},
        {"", "", "a", {}},
        {"süd", "", "", {}},
    };
    // Opened with true, the data set also contains the inactive tour 30, as the first case
    // expects.
    dm->OpenTouren(true);
    for (const auto& f : faelle) {
        dm->SetTourFilter(QString::fromUtf8(f.name), QString::fromLatin1(f.kehrtag),
                          QString::fromLatin1(f.zuordnung));
        EXPECT_EQ(tourListe(), f.touren) << f.name << "|" << f.kehrtag << "|" << f.zuordnung;
    }
}

TEST_F(DatenTourTest, EditingSelectedToursByMode)
{
    // Mode 1 sets the name, 2 one sweep day for all, 3 the assignment. Mode 4 counts the sweep day
    // up from the first tour, 7 then 8, and mode 5 does so with the name, 100 then 101. "x1" is no
    // number, so mode 5 changes nothing.
    const struct
    {
        int modus;
        const char* name;
        int kehrtag;
        const char* zuordnung;
        const char* tour12;
        const char* tour13;
    } faelle[] = {
        {1, "Ost", 0, "", "Ost/3/B/J", "Ost/4/-/J"}, {2, "", 9, "", "Süd/9/B/J", "13/9/-/J"},
        {3, "", 0, "XY", "Süd/3/XY/J", "13/4/XY/J"}, {4, "", 7, "", "Süd/7/B/J", "13/8/-/J"},
        {5, "100", 0, "", "100/3/B/J", "101/4/-/J"}, {5, "x1", 0, "", "Süd/3/B/N", "13/4/-/N"},
    };
    for (const auto& f : faelle) {
        // Brings back the stored tours, so that no case builds on the result of another.
        tr().Rollback();
        // Starting inactive shows that a successful edit also activates the tours, while the
        // refused "x1" leaves them at N.
        run(QStringLiteral("UPDATE TOUR SET AKTIVIERT = 'N' WHERE ID IN (12, 13)"));
        // The data set would otherwise still hold rows from before the rollback and the update.
        dm->TAMaster->Close();
        QTreeWidget liste;
        waehle(liste, {"11", "12", "13"}, {"12", "13"});
        // The call takes assignment, sweep day and name, the reverse of the order in the table.
        dm->EditSelectedTours(&liste, f.modus, QString::fromLatin1(f.zuordnung), f.kehrtag,
                              QString::fromUtf8(f.name));
        EXPECT_EQ(tourZeile(12), QString::fromUtf8(f.tour12)) << f.modus << f.name;
        EXPECT_EQ(tourZeile(13), QString::fromUtf8(f.tour13)) << f.modus << f.name;
    }
}

TEST_F(DatenTourTest, ActivationKinds)
{
    // The inner ORDER BY gives the list a fixed order for the comparison; without an active tour
    // LIST yields NULL.
    const QString aktiv =
        QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM TOUR WHERE AKTIVIERT = 'J' ORDER BY ID)");
    // Kind 2 activates every tour and kind 3 none. Kind 1 leaves just the tours that have objects:
    // 10, 21 and 30 have none. It runs after kind 3, so it must switch tours on itself.
    const struct
    {
        int art;
        QVariant touren;
    } faelle[] = {{2, "10,11,12,13,20,21,30"}, {3, QVariant()}, {1, "11,12,13,20"}};
    for (const auto& f : faelle) {
        dm->SetActivation(f.art);
        EXPECT_EQ(eins(aktiv), f.touren) << f.art;
        EXPECT_TRUE(tr().UpdatesPending());
    }
    // Adds tour 30 to the tours kind 1 left active; a number without a tour answers false and
    // changes nothing.
    EXPECT_TRUE(dm->ActivateTour(QStringLiteral("30")));
    EXPECT_FALSE(dm->ActivateTour(QStringLiteral("99")));
    EXPECT_EQ(eins(aktiv), QVariant("11,12,13,20,30"));
}

TEST_F(DatenTourTest, DeactivatingStopsAtTheFirstTourWithObjects)
{
    QTreeWidget liste;
    dm->LoadTourList(&liste);
    ASSERT_EQ(liste.topLevelItemCount(), 6);
    // Tour 20 comes first and has objects, so the run ends there and tour 21 stays active although
    // it has none.
    dm->DeactivateTours({QStringLiteral("20"), QStringLiteral("21")});
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "Der Tour 20 sind Objekte zugewiesen.\nDeaktivieren der Tour nicht möglich!")});
    EXPECT_EQ(tourZeile(20), QStringLiteral("20/5/AB/J"));
    EXPECT_EQ(tourZeile(21), QStringLiteral("21/6/O'B/J"));
    boxes.clear();
    // In this order tour 21 is deactivated before the run stops at 20, and tour 10 is never
    // reached. The loaded list loses the item of tour 21, from six to five.
    dm->DeactivateTours({QStringLiteral("21"), QStringLiteral("20"), QStringLiteral("10")});
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(tourZeile(21), QStringLiteral("21/6/O'B/N"));
    EXPECT_EQ(tourZeile(10), QStringLiteral("10/1/A/J"));
    EXPECT_EQ(liste.topLevelItemCount(), 5);
}

TEST_F(DatenTourTest, MovingToursShiftsTheirObjectsAndReportsThoseThatCouldNotMove)
{
    run(QStringLiteral("CREATE EXCEPTION TT_GESPERRT 'gesperrt'"));
    // Refuses a changed TOUR1 for TTF alone, which gives exactly one object that cannot move.
    run(QStringLiteral(
        "CREATE TRIGGER TT_SPERRE FOR OBJEKT_JAHR BEFORE UPDATE AS BEGIN IF (NEW.OBJEKT = 'TTF' "
        "AND NEW.TOUR1 IS DISTINCT FROM OLD.TOUR1) THEN EXCEPTION TT_GESPERRT; END"));
    const QString touren =
        QStringLiteral("SELECT LIST(T, ' ') FROM (SELECT OBJEKT || ':' || COALESCE(TOUR1, '-') || ',' || "
                       "COALESCE(TOUR2, '-') AS T "
                       "FROM OBJEKT_JAHR WHERE OBJEKT STARTING WITH 'TT' AND JAHR = 2024 ORDER BY OBJEKT)");
    // Objects move to the neighbouring tour in the given list: forward takes 12 to 11 and 13 to
    // 12, backward 11 to 12 and 12 to 13. The tour at the end of the list keeps its objects, and
    // no object moves twice. TT6 on tour 20 is outside the list and stays.
    const struct
    {
        bool vorwaerts;
        const char* danach;
    } faelle[] = {
        {true, "TT1:11,11 TT2:11,- TT3:11,- TT4:11,- TT5:12,- TT6:20,- TTF:12,-"},
        {false, "TT1:12,13 TT2:12,- TT3:12,- TT4:13,- TT5:13,- TT6:20,- TTF:12,-"},
    };
    for (const auto& f : faelle) {
        tr().Rollback();
        boxes.clear();
        dm->TAMaster->Close();
        dm->MoveTours({QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}, f.vorwaerts);
        EXPECT_EQ(eins(touren), QVariant(QString::fromLatin1(f.danach))) << f.vorwaerts;
        // A failed object does not stop the others: they have moved, and one message names TTF.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().contains(QStringLiteral("TTF"))) << boxes.first().toStdString();
        EXPECT_TRUE(tr().UpdatesPending());
    }
    tr().Rollback();
    dm->TAMaster->Close();
    // The trigger uses the exception, so it has to be dropped first.
    run(QStringLiteral("DROP TRIGGER TT_SPERRE"));
    run(QStringLiteral("DROP EXCEPTION TT_GESPERRT"));
}

TEST_F(DatenTourTest, PlanningOptionsKeepTheirDefaultsAndWhatConvertedBeforeAFailure)
{
    // Times become minutes, so "07:30" gives 7 * 60 + 30 = 450. "08:xx" keeps the converted hour
    // as 480, while "xx:30" fails at the hour and leaves the default 360. A time without minutes
    // is accepted: "12" gives 720.
    const struct
    {
        const char* start;
        const char* pause;
        const char* wegzeit;
        int tagesbeginn;
        int pauseStart;
        int zusatz;
    } faelle[] = {{"", "", "", 360, 0, 0},
                  {"07:30", "12:00", "5", 450, 720, 5},
                  {"08:xx", "1x:00", "x", 480, 0, 0},
                  {"xx:30", "12", "-3", 360, 720, -3}};
    for (const auto& f : faelle) {
        optionen[58] = QString::fromLatin1(f.start);
        optionen[60] = QString::fromLatin1(f.pause);
        optionen[59] = QString::fromLatin1(f.wegzeit);
        // Announcing option 58 alone refreshes all three values, so the options have to be set
        // before this call. The third case also shows that the break falls back to 0 instead of
        // keeping the 720 of the case before.
        dm->OptionChanged(58, optionen[58]);
        EXPECT_EQ(dm->Tagesbeginn(), f.tagesbeginn) << f.start;
        EXPECT_EQ(dm->PauseStart(), f.pauseStart) << f.pause;
        EXPECT_EQ(dm->ZusatzWegzeit(), f.zusatz) << f.wegzeit;
    }
}
