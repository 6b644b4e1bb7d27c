// The object list of the tour overview: loading tours with their summary rows, writing positions and
// planned times back, moving objects within the list and between tours.
#include "planning/tours/tests/TourFixture.h"

#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include "planning/tours/DatenTour.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// Drives the tour data module with a bare tree widget in place of the window and checks both the
// list and the database. LoadTourObjects() fills the widget with the objects of the given tours, a
// summary row after each tour; the other calls take the edited or selected rows from there and
// write places, times and tours back. The methods address cells by column number, so the order of
// these titles matters: 9 is the pass, 11 the tour, 13 the place and 14 the time. A list has to be
// loaded before its rows are edited or moved.
const QStringList kObjektSpalten = {"Objekt",  "Name",    "Adresse",   "PLZ",        "Ort",
                                    "VonZeit", "BisZeit", "Tourfolge", "Kehrbuch",   "Kehrung",
                                    "Monat",   "Tour",    "Zeit",      "Sortierung", "Uhrzeit"};

class TourUebersicht : public TourFixture<TDMTour>
{
public:
    // The labels also give the widget its 15 columns, which zeilen() counts on. Extended selection
    // allows several rows to be marked at once for moving them to a tour.
    void SetUp() override
    {
        TourFixture<TDMTour>::SetUp();
        liste.setHeaderLabels(kObjektSpalten);
        liste.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // One text per row with the cells joined by bars, so an empty cell shows as two bars in a row
    // and a shifted column is noticed.
    QStringList zeilen()
    {
        QStringList texte;
        for (int i = 0; i < liste.topLevelItemCount(); ++i) {
            QStringList spalten;
            for (int c = 0; c < liste.columnCount(); ++c)
                spalten << liste.topLevelItem(i)->text(c);
            texte << spalten.join(u'|');
        }
        return texte;
    }
    // The values come in the order TT1, TT2, TT3 whatever the list shows, so an expected list can
    // be written down by object.
    QVariantList plaetze(const QString& tourSpalte = QStringLiteral("SORT1"))
    {
        return gesehen(
            QStringLiteral("SELECT %1 FROM OBJEKT_JAHR WHERE OBJEKT IN ('TT1', 'TT2', 'TT3') AND JAHR = "
                           "2024 ORDER BY OBJEKT")
                .arg(tourSpalte));
    }
    QTreeWidget liste;
};

} // namespace

TEST_F(TourUebersicht, LoadingToursListsTheirObjectsInPlaceOrderEachWithASummary)
{
    // The 5 minutes are added to the service time of an object: 30 becomes 00:35 and 45 becomes
    // 00:50. Options 60 and 61 are the start and end of the break.
    optionen[59] = QStringLiteral("5");
    optionen[60] = QStringLiteral("07:00");
    optionen[61] = QStringLiteral("07:30");
    dm->ReadPlanningOptions();
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET SORT1 = 2.048 WHERE OBJEKT = 'TT2'"));
    dm->LoadTourObjects({QStringLiteral("11"), QStringLiteral("13")}, &liste, QString());
    // Tour 11 sums to 35 + 50 + 35 = 120 minutes. Starting at 06:00 the work runs into the 07:00
    // break, so the end is 06:00 + 02:00 + 00:30 = 08:30. Tour 13 is done at 06:35, before the
    // break, and gets no addition.
    EXPECT_EQ(zeilen(), (QStringList{
                            "TT1|||||||TT1||1|3|11|00:35|1|00:00",
                            "TT2|||||||TT2||1|3|11|00:50|2|08:00",
                            "TT3|||||||TT3||1|3|11|00:35|3|00:00",
                            "SUMME||Anzahl Objekte:|3|Anzahl Leistungen:|3|||11|02:00|08:30||||",
                            "TT5|||||||TT5||1|6|13|00:35|1|00:00",
                            "SUMME||Anzahl Objekte:|1|Anzahl Leistungen:|1|||13|00:35|06:35||||",
                        }));
    // The summaries exist in the widget alone: six rows there, four records in the work list.
    EXPECT_EQ(dm->TAListe->RecordCount(), 4);
    EXPECT_TRUE(liste.updatesEnabled());
    dm->TAListe->First();
    dm->TAListe->Next();
    EXPECT_EQ(NamedText(dm->TAListe, "Uhrzeit"), QStringLiteral("08:00"));
    // The work list holds the time as plain minutes where the widget shows 00:50.
    EXPECT_EQ(NamedValue(dm->TAListe, "ZEIT").toInt(), 50);
}

// Each object's pass time is read through the object's own services: loading tours must not read the
// sweep book (or any other table) from start to end once per object.
TEST_F(TourUebersicht, LoadingToursReadsNoTableFromStartToEnd)
{
    const auto sequentiellGelesen = [this] { return fb::testing::sequentialReads(connection->DB()); };
    // Services of other objects, as many as a real sweep book holds beside the tours' objects.
    struct Aufraeumen
    {
        TourUebersicht* test;
        // Done in a destructor, so the rows also go when an ASSERT leaves the test early. The
        // sweep book goes first, as its rows refer to the planned services.
        ~Aufraeumen()
        {
            test->run(QStringLiteral("DELETE FROM KEHRBUCH WHERE KBID BETWEEN 90000 AND 91999"));
            test->run(QStringLiteral("DELETE FROM PLANLEISTUNG WHERE ID BETWEEN 90000 AND 91999"));
        }
    } aufraeumen{this};
    // The block runs on the server and adds 2000 rows to each table, enough that a full read per
    // object would stand out. The ids stay clear of those of the TT rows.
    run(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 90000; BEGIN WHILE (I < 92000) DO BEGIN "
                       "INSERT INTO PLANLEISTUNG (ID, OBJEKT) VALUES (:I, 'TX' || :I); "
                       "INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                       "VALUES (:I, :I, 2024, 'TT30', 'FFTFFFFFFFFF'); I = I + 1; END END"));
    const QStringList touren = {QStringLiteral("11"), QStringLiteral("12")};
    dm->LoadTourObjects(touren, &liste, QString()); // the tours and the statements are read once
    // Three objects and a summary for tour 11, then TT1 with its second pass, TT4, TTF and a
    // summary for tour 12.
    ASSERT_EQ(liste.topLevelItemCount(), 8);
    const qint64 anfang = sequentiellGelesen();
    const qint64 leer = sequentiellGelesen() - anfang; // what reading the counter itself reads
    dm->LoadTourObjects(touren, &liste, QString());
    // Reading the counter costs reads of its own. Two further readings lie between the first one
    // and this one, so their cost is taken off twice before comparing with 0.
    EXPECT_EQ(sequentiellGelesen() - anfang - 2 * leer, 0);
    EXPECT_EQ(liste.topLevelItemCount(), 8);
}

TEST_F(TourUebersicht, ASortTextThatIsNoListOfColumnsIsRefused)
{
    EXPECT_THROW(
        dm->LoadTourObjects({QStringLiteral("11")}, &liste, QStringLiteral("ADRESSE; DELETE FROM TOUR")),
        ERuVexaError);
    // The refusal leaves no half-filled list behind.
    EXPECT_EQ(liste.topLevelItemCount(), 0);
    // A column name with a direction is accepted: three objects and their summary.
    dm->LoadTourObjects({QStringLiteral("11")}, &liste, QStringLiteral("OBJEKT DESC"));
    EXPECT_EQ(liste.topLevelItemCount(), 4);
}

TEST_F(TourUebersicht, WritingPositionsAndTimesByMode)
{
    const struct
    {
        // 0 writes places from 1 without a time, a positive mode is a fixed step in minutes, and
        // -1 steps by the time of the object itself. With a time the places count from 0.
        int modus;
        const char* pause;
        // With step 20 the starts are 06:00, 06:20 and 06:40, stored as 0.036, 1.038 and 2.04. By
        // own time they are 06:00, 06:30 and 06:30 + 45 minutes = 07:15, so 2.0435; the break
        // makes that 07:45, so 2.0465.
        QVariantList sort;
        const char* uhrzeit;
    } faelle[] = {
        {0, "", {1.0, 2.0, 3.0}, "00:00"},
        {20, "", {0.036, 1.038, 2.04}, "06:40"},
        {-1, "", {0.036, 1.039, 2.0435}, "07:15"},
        // A break 06:40 to 07:10: the first object that would start after 06:40 starts 30 minutes later.
        {-1, "06:40", {0.036, 1.039, 2.0465}, "07:45"},
    };
    for (const auto& f : faelle) {
        // Discards what the previous case wrote, so each case starts from the seeded places 1, 2,
        // 3.
        tr().Rollback();
        optionen[60] = QString::fromLatin1(f.pause);
        optionen[61] = QString::fromLatin1(*f.pause ? "07:10" : "");
        dm->ReadPlanningOptions();
        dm->LoadTourObjects({QStringLiteral("11")}, &liste, QString());
        dm->WriteSortAndTimes(&liste, f.modus);
        EXPECT_EQ(plaetze(), f.sort) << f.modus << f.pause;
        EXPECT_EQ(liste.topLevelItem(2)->text(14), QString::fromLatin1(f.uhrzeit)) << f.modus;
        // The widget must show the new place too, and that without the decimals of the time.
        EXPECT_EQ(liste.topLevelItem(0)->text(13), QString::number(f.modus == 0 ? 1 : 0));
    }
}

TEST_F(TourUebersicht, TimesRestartForEachTourAndReachTheAppointments)
{
    // An appointment at midnight in TT5's sweep month, to see the planned time arrive there as
    // well.
    run(QStringLiteral(
        "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (98201, 'TT5', 2024, 6, "
        "'2024-06-03', 1)"));
    dm->LoadTourObjects({QStringLiteral("11"), QStringLiteral("13")}, &liste, QString());
    dm->WriteSortAndTimes(&liste, 30);
    // TT5 is the fourth object of the list but the first of tour 13, so it starts again at place 0
    // and 06:00 = 360 minutes.
    EXPECT_EQ(eins(QStringLiteral("SELECT SORT1 FROM OBJEKT_JAHR WHERE OBJEKT = 'TT5'")), QVariant(0.036));
    EXPECT_EQ(
        eins(QStringLiteral("SELECT EXTRACT(HOUR FROM DATUM) * 60 + EXTRACT(MINUTE FROM DATUM) FROM TERMIN "
                            "WHERE ID = 98201")),
        QVariant(360));
}

TEST_F(TourUebersicht, AStoredPlaceHasExactlyFourDecimals)
{
    dm->LoadTourObjects({QStringLiteral("11")}, &liste, QString());
    QTreeWidgetItem* tt2 = liste.topLevelItem(1);
    tt2->setText(13, QStringLiteral("3"));
    tt2->setText(14, QStringLiteral("08:00"));
    dm->StoreObjectRow(tt2);
    EXPECT_EQ(eins(QStringLiteral("SELECT SORT1 FROM OBJEKT_JAHR WHERE OBJEKT = 'TT2'")), QVariant(3.048));
    // Compares inside the database, where the number is held in decimal form; an equal double on
    // the C++ side alone would not show that exactly 3.048 is stored.
    EXPECT_EQ(eins(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT = 'TT2' AND SORT1 = 3.048")),
              QVariant(1));
}

TEST_F(TourUebersicht, APassOutsideOneToSixIsRefusedAndChangesNothing)
{
    dm->LoadTourObjects({QStringLiteral("11")}, &liste, QString());
    // Above the range, below it, empty and not a number. The tour is changed along with the pass,
    // so a partial write would show up in TOUR1.
    for (const char* kehrgang : {"7", "0", "", "x"}) {
        QTreeWidgetItem* tt2 = liste.topLevelItem(1);
        tt2->setText(9, QString::fromLatin1(kehrgang));
        tt2->setText(11, QStringLiteral("13"));
        try {
            dm->StoreObjectRow(tt2);
            // Reached when nothing was thrown; without it an accepted pass would go unnoticed
            // here.
            ADD_FAILURE() << kehrgang;
        } catch (const ERuVexaError& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("Kehrgänge 1 bis 6")))
                << e.message().toStdString();
        }
    }
    EXPECT_EQ(eins(QStringLiteral("SELECT TOUR1 FROM OBJEKT_JAHR WHERE OBJEKT = 'TT2'")), QVariant(11));
    // The pass must be checked before the first statement, as a later refusal would leave a
    // pending update.
    EXPECT_FALSE(tr().UpdatesPending());
}

TEST_F(TourUebersicht, MovingWithinATourKeepsTheRowsAndAcrossTheSummaryChangesTheTour)
{
    dm->LoadTourObjects({QStringLiteral("11"), QStringLiteral("12")}, &liste, QString());
    // TT1 (pass 2), TT4, TTF follow the summary of tour 11.
    ASSERT_EQ(liste.topLevelItem(4)->text(0), QStringLiteral("TT1"));
    liste.setCurrentItem(liste.topLevelItem(1));
    dm->MoveObjectInList(&liste, false);
    EXPECT_EQ(liste.topLevelItem(2)->text(0), QStringLiteral("TT2"));
    EXPECT_EQ(liste.currentItem()->text(0), QStringLiteral("TT2"));
    // A change of order within a tour concerns the widget alone; places are stored by
    // WriteSortAndTimes().
    EXPECT_FALSE(tr().UpdatesPending());

    // This row stands directly below the summary of tour 11, so a step up takes it into that tour.
    // It is TT1's second pass, hence TOUR2 changes from 12 to 11 while TOUR1 already was 11.
    liste.setCurrentItem(liste.topLevelItem(4));
    dm->MoveObjectInList(&liste, true);
    EXPECT_EQ(liste.topLevelItem(4)->text(0), QStringLiteral("TT1"));
    EXPECT_EQ(liste.topLevelItem(4)->text(11), QStringLiteral("11"));
    EXPECT_EQ(eins(QStringLiteral("SELECT TOUR1 || ',' || TOUR2 FROM OBJEKT_JAHR WHERE OBJEKT = 'TT1'")),
              QVariant("11,11"));
}

TEST_F(TourUebersicht, MovingSelectedObjectsToATour)
{
    dm->LoadTourObjects({QStringLiteral("11")}, &liste, QString());
    liste.topLevelItem(0)->setSelected(true);
    liste.topLevelItem(2)->setSelected(true);
    EXPECT_TRUE(dm->MoveObjectsToTour(QStringLiteral("20"), &liste));
    EXPECT_EQ(
        gesehen(QStringLiteral("SELECT TOUR1 FROM OBJEKT_JAHR WHERE OBJEKT IN ('TT1', 'TT2', 'TT3') ORDER BY "
                               "OBJEKT")),
        (QVariantList{20, 11, 20}));
    // Repeating the call reports false, whereas a tour that is not a number is an error and
    // throws.
    EXPECT_FALSE(dm->MoveObjectsToTour(QStringLiteral("20"), &liste));
    EXPECT_THROW(dm->MoveObjectsToTour(QStringLiteral("x"), &liste), ERuVexaError);
}

TEST_F(TourUebersicht, TheTourListShowsActiveToursWithTheirDates)
{
    QTreeWidget touren;
    touren.setColumnCount(6);
    int fortschritt = 0;
    // The last parameter is the flag by which a caller can cancel; the test leaves it alone. The
    // final value -2 marks the end of the progress.
    dm->OnProgress = [&](const QString& text, int wert, bool&) {
        EXPECT_EQ(text, QStringLiteral("Touren laden"));
        fortschritt = wert;
    };
    dm->LoadTourList(&touren);
    EXPECT_EQ(fortschritt, -2);
    // Seven tours are seeded; tour 30 is not active and must be missing.
    ASSERT_EQ(touren.topLevelItemCount(), 6);
    QStringList zeile;
    for (int c = 0; c < 6; ++c)
        zeile << touren.topLevelItem(1)->text(c);
    EXPECT_EQ(zeile, (QStringList{"11", "2", "A", "12.03.2024", "B", "Nord"}));
}
