// The tour planning module beyond the split: the first load's choice (a Tourfolge range with an apostrophe,
// cancelling), the background task at construction, freezing the start state, pass flags from months,
// inserting and deleting tour numbers, tours from appointments, and loading the statistics of every kind.
#include "planning/tours/tests/TourenplanungFixture.h"

#include "foundation/data/DatabaseTasks.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/MessageAuswahlTourfolge.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Adds two things to the fixture: message boxes that answer themselves and are recorded, and
// readers that flatten the module's datasets into string lists, so that a whole result can be
// compared in one EXPECT_EQ.
class TourenplanungHilfenTest : public TourenplanungFixture
{
public:
    void SetUp() override
    {
        TourenplanungFixture::SetUp();
        // Stands in for the user: the text is kept in meldungen and antwort is read at the moment
        // of the call, so a test can change its answer between two calls of the module.
        SetMessageDlgFunction([this](const QString& text, TMsgDlgType, int) {
            meldungen << text;
            return antwort;
        });
    }
    void TearDown() override
    {
        // The dialog function captures this fixture, and a task runner may capture locals of a
        // test body. Both are global hooks and have to go before the next test, also when a test
        // ended early.
        SetMessageDlgFunction(nullptr);
        SetDatabaseTaskRunner(nullptr);
        TourenplanungFixture::TearDown();
    }
    // Moves the dataset's own cursor and leaves it at the end, so callers must not count on the
    // current row afterwards.
    QStringList liste(const char* feld = "OBJEKT")
    {
        QStringList werte;
        for (dm->TAListe->First(); !dm->TAListe->Eof(); dm->TAListe->Next())
            werte << NamedText(dm->TAListe, feld);
        return werte;
    }
    QString feld(const QString& sql) { return eins(sql).toString(); }
    // "pass/tour/employee/objects/services/sweep minutes" of each statistics row.
    QStringList statistik()
    {
        QStringList zeilen;
        // A row without a tour shows "-" in the second place, which keeps it apart from a tour
        // number. The minutes pass through a double, so that they print as "30" whatever scale the
        // column has.
        for (dm->TAStatistik->First(); !dm->TAStatistik->Eof(); dm->TAStatistik->Next())
            zeilen << QStringLiteral("%1/%2/%3/%4/%5/%6")
                          .arg(NamedText(dm->TAStatistik, "KEHRGANG"),
                               NamedIsNull(dm->TAStatistik, "TOURID") ? QStringLiteral("-")
                                                                      : NamedText(dm->TAStatistik, "TOURID"),
                               NamedText(dm->TAStatistik, "MITARBEITER"),
                               NamedText(dm->TAStatistik, "OBJEKTE"),
                               NamedText(dm->TAStatistik, "LEISTUNGEN"),
                               QString::number(NamedValue(dm->TAStatistik, "KEHRZEIT").toDouble()));
        return zeilen;
    }
    // Sets the load choice directly, in place of an answer through OnAuswahlZeigen.
    void alleLaden()
    {
        dm->SetLadeauswahl(0);
        dm->LoadListe(1);
    }
    QStringList meldungen;
    int antwort = mrOk;
};

} // namespace

TEST_F(TourenplanungHilfenTest, TheFirstLoadAsksForTheSourceAndARangeMayHoldAnApostrophe)
{
    // The doubled quote is SQL for a single one: TT2 gets the Tourfolge O'1TT2 and TT3 gets
    // O'1TT3, while the other objects keep theirs.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOURFOLGE = 'O''1' || OBJEKT WHERE OBJEKT IN ('TT2', 'TT3')"));
    int gezeigt = 0;
    QStringList fehler;
    // Plays the user in the choice dialog. The dialog has to be shown first, because isVisible is
    // false for the children of a hidden window. The range panel must appear only once its radio
    // button is checked. Layout faults are gathered here and compared after the loop.
    const auto waehle = [&](TMSAuswahlTourfolge& d, const char* von, const char* bis) {
        ++gezeigt;
        d.resize(d.sizeHint());
        d.show();
        EXPECT_FALSE(d.PNVonBis->isVisible());
        // No objects window answers: the work list is not offered.
        EXPECT_FALSE(d.RBArbeitsliste->isVisible());
        d.RBVonBis->setChecked(true);
        EXPECT_TRUE(d.PNVonBis->isVisible());
        fehler << layouttest::LayoutFaults(&d);
        d.EDVonTourfolge->setText(QString::fromUtf8(von));
        d.EDBisTourfolge->setText(QString::fromUtf8(bis));
        return int(mrOk);
    };
    // The end of a range also takes in texts that begin with it: O'1TT2 sorts after O'1, yet the
    // first case finds it. In the second case O'1TT2 lies before the start O'1TT3 and drops out.
    const struct
    {
        const char* von;
        const char* bis;
        QStringList erwartet;
    } faelle[] = {
        {"O'1", "O'1", {"TT2", "TT3"}},
        {"O'1TT3", "O'1TT9", {"TT3"}},
        {"TT", "", {"TT1", "TT4", "TT5", "TT6", "TTF"}},
    };
    for (const auto& f : faelle) {
        // A module asks once in its life, so each case needs a fresh one.
        dm.reset(CreateDataModule<TDMTourenplanung>(nullptr));
        dm->SetTransaction(&tr());
        dm->OnAuswahlZeigen = [&](TMSAuswahlTourfolge& d) { return waehle(d, f.von, f.bis); };
        dm->LoadListe(1);
        EXPECT_EQ(liste(), f.erwartet) << f.von;
        EXPECT_EQ(dm->Lademodus(), 1);
        // The choice is made once; the range stays for later loads.
        dm->LoadListe(1);
        EXPECT_EQ(liste(), f.erwartet) << f.von;
    }
    // Six loads on three modules: the dialog came up for the first load of each and not for the
    // second.
    EXPECT_EQ(gezeigt, 3);
    EXPECT_EQ(fehler, QStringList());
}

TEST_F(TourenplanungHilfenTest, CancellingTheFirstChoiceLoadsNothing)
{
    dm->OnAuswahlZeigen = [](TMSAuswahlTourfolge&) { return int(mrCancel); };
    dm->LoadListe(1);
    EXPECT_EQ(dm->TAListe->RecordCount(), 0);
    // A cancelled choice is not stored as a load mode; -1 differs from the mode 1 that a range
    // leaves behind.
    EXPECT_EQ(dm->Lademodus(), -1);
}

TEST_F(TourenplanungHilfenTest, ConstructionStartsTheWorkStateTask)
{
    QList<QStringList> auftraege;
    // The runner must be in place before the module is built, since the constructor itself hands
    // over the task.
    SetDatabaseTaskRunner([&](const QStringList& namen) { auftraege << namen; });
    std::unique_ptr<TDMTourenplanung> m(CreateDataModule<TDMTourenplanung>(nullptr));
    // One call that carries a list of one task name; a second call or a second name would fail
    // here.
    EXPECT_EQ(auftraege, (QList<QStringList>{{QStringLiteral("Refresh_Objektstatus")}}));
    // Without a runner nothing happens.
    SetDatabaseTaskRunner(nullptr);
    m.reset(CreateDataModule<TDMTourenplanung>(nullptr));
    EXPECT_EQ(auftraege.size(), 1);
}

// Freezing copies ARBEITSSTATUS to STARTSTATUS. Two rows with equal states, one for the current
// year and one for the next, show that the year alone decides.
TEST_F(TourenplanungHilfenTest, TheStartStateIsFrozenOnlyBeforeTheWorkingYear)
{
    // Taken from the clock, as the rule compares the working year with today; fixed years would
    // turn the expectation round as time passes.
    const int heuer = QDate::currentDate().year();
    for (const int jahr : {heuer, heuer + 1})
        run(QStringLiteral("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, ARBEITSSTATUS, STARTSTATUS) VALUES "
                           "(%1, 'TT1', %2, '002000000000', '000000000000')")
                .arg(97000 + jahr - heuer)
                .arg(jahr));
    for (const int jahr : {heuer, heuer + 1}) {
        // The working year reaches the module through option 1, so it is set before the module is
        // constructed.
        optionen[1] = QString::number(jahr);
        dm.reset(CreateDataModule<TDMTourenplanung>(nullptr));
        dm->SetTransaction(&tr());
        dm->FreezeStartStatus();
    }
    // In year order: the current year has already begun and keeps its zeros, while the next year
    // takes over the work state.
    EXPECT_EQ(texte(QStringLiteral("SELECT STARTSTATUS FROM OBJEKT_JAHR WHERE OBJEKT = 'TT1' AND JAHR >= %1 "
                                   "ORDER BY JAHR")
                        .arg(heuer)),
              (QStringList{"000000000000", "002000000000"}));
}

TEST_F(TourenplanungHilfenTest, PassFlagsFromMonthsSkipCompleteRowsOnlyWhenAsked)
{
    // TT1 sweeps in March and September but is flagged for one pass only: incomplete.
    const struct
    {
        // Start months of passes 2 to 6, where 13 means that the pass does not start. Pass 1 runs
        // from January to the first start. With 7, TT1's March falls into pass 1 and September
        // into pass 2, hence 221111. With 2, pass 1 holds January alone and both sweeps land in
        // pass 2, hence 121111. TT2's work lies between February and June, so it has one flag in
        // each case.
        std::array<int, 5> monate;
        bool ueberspringen;
        const char* tt1;
        const char* tt2;
    } faelle[] = {
        {{7, 13, 13, 13, 13}, false, "221111", "211111"},
        {{2, 13, 13, 13, 13}, true, "121111", "211111"}, // TT2 is complete and stays
        {{2, 13, 13, 13, 13}, false, "121111", "121111"},
        {{13, 13, 13, 13, 13}, false, "211111", "211111"},
    };
    for (const auto& f : faelle) {
        // The module's changes are saved first: the reset runs beside its transaction.
        if (tr().Active()) tr().CommitRetaining();
        run(QStringLiteral("UPDATE OBJEKT_JAHR SET KEHRGANG = '211111' WHERE OBJEKT IN ('TT1', 'TT2')"));
        // The flags were changed behind the module's back, so the list is loaded again before
        // zeilenVon takes bookmarks from it.
        alleLaden();
        dm->KehrgangFromMonths(zeilenVon({"TT1", "TT2"}), f.monate, f.ueberspringen);
        EXPECT_EQ(
            feld(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TT1' AND JAHR = 2024")),
            QString::fromLatin1(f.tt1));
        EXPECT_EQ(
            feld(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TT2' AND JAHR = 2024")),
            QString::fromLatin1(f.tt2));
        // The list is loaded again with the new flags.
        EXPECT_EQ(liste("KEHRGANG").value(0), QString::fromLatin1(f.tt1));
    }
    alleLaden();
    // 13 is the highest value accepted. The error has to come before anything is written: the
    // flags stay as the last case left them.
    EXPECT_THROW(dm->KehrgangFromMonths(zeilenVon({"TT1"}), {14, 13, 13, 13, 13}, false), ERuVexaError);
    EXPECT_EQ(feld(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TT1' AND JAHR = 2024")),
              QStringLiteral("211111"));
}

TEST_F(TourenplanungHilfenTest, InsertingAndDeletingToursRenumbersAndAsksBeforeLosingAssignments)
{
    // One text per tour: number, ZUORDNUNG and KEHRTAG. COALESCE is needed because in SQL one NULL
    // in a concatenation makes the whole text NULL.
    const QString touren = QStringLiteral("SELECT ID || '/' || COALESCE(ZUORDNUNG, '-') || '/' || "
                                          "COALESCE(CAST(KEHRTAG AS VARCHAR(6)), '-') FROM TOUR ORDER BY ID");
    const QString tt =
        QStringLiteral("SELECT OBJEKT || ':' || COALESCE(CAST(TOUR1 AS VARCHAR(6)), '-') || ',' || "
                       "COALESCE(CAST(TOUR2 AS VARCHAR(6)), '-') FROM OBJEKT_JAHR WHERE OBJEKT IN "
                       "('TT1', 'TT4', 'TT5') ORDER BY OBJEKT");
    dm->GetTourModule()->LocateOrCreateTour(11);
    dm->InsertTour(11);
    // The new tour 12 takes ZUORDNUNG A and KEHRTAG 2 from tour 11. The former 12 and all later
    // tours move up by one, also across the gaps, and the objects follow: TT4 goes from 12 to 13.
    EXPECT_EQ(texte(touren), (QStringList{"10/A/1", "11/A/2", "12/A/2", "13/B/3", "14/-/4", "21/AB/5",
                                          "22/O'B/6", "31/A/7"}));
    EXPECT_EQ(texte(tt), (QStringList{"TT1:11,13", "TT4:13,-", "TT5:14,-"}));
    // The new tour is empty: no question.
    EXPECT_TRUE(dm->DeleteTour(12));
    EXPECT_TRUE(meldungen.isEmpty());
    // Deleting the empty tour undoes the insertion: later numbers move down and the objects are
    // back on their old tours.
    EXPECT_EQ(texte(tt), (QStringList{"TT1:11,12", "TT4:12,-", "TT5:13,-"}));
    antwort = mrCancel;
    EXPECT_FALSE(dm->DeleteTour(12));
    // Tour 12 is now the one that TT1 and TT4 use. This is the sole message so far, which also
    // proves that the first deletion asked nothing. Cancelling makes DeleteTour return false and
    // changes no number.
    EXPECT_EQ(meldungen,
              QStringList{QStringLiteral("ACHTUNG: Der Tour sind noch Objekte zugeordnet. Die Zuordnung "
                                         "geht verloren!!\nSind sie sicher?")});
    EXPECT_EQ(texte(tt), (QStringList{"TT1:11,12", "TT4:12,-", "TT5:13,-"}));
    antwort = mrOk;
    EXPECT_TRUE(dm->DeleteTour(12));
    // After consent the uses of 12 become NULL, so TT1 loses its second tour and TT4 its first,
    // and TT5 moves from 13 to 12.
    EXPECT_EQ(texte(tt), (QStringList{"TT1:11,-", "TT4:-,-", "TT5:12,-"}));
}

TEST_F(TourenplanungHilfenTest, ToursFromAppointmentsOfASmallYear)
{
    // Old tours are cleared, so that the numbers read below come from the appointments.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET TOUR1 = NULL, TOUR2 = NULL WHERE OBJEKT STARTING WITH 'TT'"));
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET MITARBEITER = 'B' WHERE OBJEKT = 'TT3'"));
    int id = 99100;
    // The first element names the pair type; the braces after it rely on that.
    for (const auto& [objekt, datum] : {std::pair{"TT1", "2024-03-05 08:00"},
                                        {"TT1", "2024-09-10 08:00"},
                                        {"TT2", "2024-03-05 10:00"},
                                        {"TT3", "2024-03-06 09:00"}})
        run(QStringLiteral(
                "INSERT INTO TERMIN (ID, OBJEKT, JAHR, MONAT, DATUM, TERMINTYP) VALUES (%1, '%2', 2024, "
                "EXTRACT(MONTH FROM CAST('%3' AS DATE)), '%3', 1)")
                .arg(++id)
                .arg(QString::fromLatin1(objekt), QString::fromLatin1(datum)));
    const QString tt =
        QStringLiteral("SELECT OBJEKT || ':' || COALESCE(CAST(TOUR1 AS VARCHAR(6)), '-') || ',' || "
                       "COALESCE(CAST(TOUR2 AS VARCHAR(6)), '-') FROM OBJEKT_JAHR WHERE OBJEKT IN "
                       "('TT1', 'TT2', 'TT3') ORDER BY OBJEKT");
    dm->ToursFromAppointments(2024, QString(), false, false, false, 0, 200);
    // Numbers follow 200 in the order of the days: 5 March is 201 and shared by TT1 and TT2, 6
    // March is 202, and 10 September is 203, which becomes TT1's second tour.
    EXPECT_EQ(texte(tt), (QStringList{"TT1:201,203", "TT2:201,-", "TT3:202,-"}));
    dm->ToursFromAppointments(2024, QStringLiteral("B"), true, false, false, 0, 300);
    // Restricted to employee B, the second run reaches TT3 alone and counts from 300; the others
    // keep the tours of the first run.
    EXPECT_EQ(texte(tt), (QStringList{"TT1:201,203", "TT2:201,-", "TT3:301,-"}));
}

TEST_F(TourenplanungHilfenTest, TheStatisticsLoadEveryKindAndTheLoadedObjectsAlone)
{
    // Without a route TT2 drops out of the general statistics, though the work list still loads
    // it.
    run(QStringLiteral("UPDATE OBJEKT_JAHR SET ROUTE = NULL WHERE OBJEKT = 'TT2'"));
    // The kinds check one another. In kind 1 the tours of pass 1 add up to 6 objects and 180
    // minutes; kind 2 adds the one object without a tour with 45, and kind 3 gives 7 objects and
    // 225 for the whole pass. Kind 4 puts the month into the first place, and its 105, 30, 90 and
    // 30 equal the 225 and 30 of the two passes. Kind 7 must leave no rows behind from kind 4.
    const struct
    {
        int art;
        QStringList erwartet;
    } faelle[] = {
        {1, {"1/11/A/2/2/60", "1/12/A/2/2/60", "1/13/A/1/1/30", "1/20/A/1/1/30", "2/12/A/1/1/30"}},
        {2, {"1/-/A/1/1/45"}},
        {3, {"1/-/A/7/7/225", "2/-/A/1/1/30"}},
        {4, {"3/-/A/3/3/105", "5/-/A/1/1/30", "6/-/A/3/3/90", "9/-/A/1/1/30"}},
        {7, {}},
    };
    for (const auto& f : faelle) {
        dm->LoadStatistik(f.art, false);
        EXPECT_EQ(statistik(), f.erwartet) << f.art;
    }
    // The loaded objects alone, each on its own (TT2 without a route is in the work list too).
    dm->SetLadeauswahl(1, QStringLiteral("TT1"), QStringLiteral("TT3"));
    dm->LoadListe(1);
    EXPECT_EQ(liste(), (QStringList{"TT1", "TT2", "TT3"}));
    dm->ApplyListFilter(QStringLiteral("X000000"), -1, QStringLiteral("Z"), 0);
    // An assertion that stops the test, because the last check means nothing unless a filter was
    // on before the statistics ran.
    ASSERT_TRUE(dm->TAListe->Filtered());
    dm->LoadStatistik(3, true);
    // Kind 3 again, but not summed by employee: TT1, TT2 with its 45 minutes and TT3 in pass 1,
    // then TT1 alone in pass 2.
    EXPECT_EQ(statistik(), (QStringList{"1/-/A/1/1/30", "1/-/A/1/1/45", "1/-/A/1/1/30", "2/-/A/1/1/30"}));
    // The work list keeps its filter.
    EXPECT_TRUE(dm->TAListe->Filtered());
}
