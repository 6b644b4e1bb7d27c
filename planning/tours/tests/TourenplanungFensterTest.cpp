// The window "Tourenplanung" offscreen on a schema database with 31 objects of 2024 on a route of
// tour planning: 10 swept in January and July, 10 in March, June and September, 10 in February, May,
// August and November, and one without a sweep month. Message boxes are answered by the fixture and
// written down.
#include "planning/tours/FormTourenplanung.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "components/planners/ZPCalendar.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPMemTab.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DragWerte.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/DatenTourenplanung.h"
#include "planning/tours/MessageRoutenaufTouren.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "platform/registry/Registry.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Operates the tour planning window as a user would, by clicks, keys and drops, and checks
// controls, message boxes and stored rows. The objects built here are inserted once for the suite;
// SetUp() then clears tours and pass flags, points the registry to a temporary folder and opens
// the window. A test usually prepares rows with execute(), loads with laden() or switches with
// uebersicht(), acts, and reads back through gesehen(). That read uses the window's own
// transaction, because what the window writes may not be committed yet. TearDown() rolls it back
// before the window goes.
QStringList fensterDaten()
{
    QStringList sql = {
        "DELETE FROM TOURDATUM",
        "DELETE FROM TOUR",
        "DELETE FROM ROUTE WHERE ID = 9116",
        "INSERT INTO ROUTE (ID, KURZBEZEICHNUNG, ROUTENNAME, PLANUNGSTYP) VALUES (9116, 'TF', 'Touren', '8')",
        "INSERT INTO TARIF (TARIFNR, NAME, KONTONAME, HAUPTZEIT, TERMINEVERGEBEN) "
        "VALUES ('TF30', 'Kehrung 30', 150, 30, 'J')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, AKTIV) VALUES (91161, 'A', 'J')",
        "INSERT INTO MITARBEITER (ID, BEZEICHNUNG, AKTIV) VALUES (91162, 'B', 'J')",
    };
    // One letter or digit per month, January first: T marks a sweep month, and the status carries
    // a 2 in the same places. The two texts must match for an object.
    const struct
    {
        const char* kehrung;
        const char* status;
    } arten[] = {
        {"TFFFFFTFFFFF", "200000200000"}, {"FFTFFTFFTFFF", "002002002000"}, {"FTFFTFFTFFTF", "020020020020"}};
    // The remainder of i / 3 picks the kind: TF03 has January and July, TF01 March, June and
    // September, TF02 February, May, August and November. Tests choose their objects by this.
    for (int i = 1; i <= 31; ++i) {
        // Two digits, so that sorting the numbers as text gives the numeric order: TF02 before
        // TF10.
        const QString nr = QStringLiteral("TF%1").arg(i, 2, 10, QLatin1Char('0'));
        // The same id serves object, object year, planned service and sweep book entry, so TF01 is
        // 91601 in all four. Last year's rows start at 92601 to stay clear of them.
        const QString id = QString::number(91600 + i);
        // TF31 has no sweep month and shows what happens to an object that needs no tour.
        const bool ohne = i == 31;
        const QString kehrung =
            ohne ? QStringLiteral("FFFFFFFFFFFF") : QString::fromLatin1(arten[i % 3].kehrung);
        const QString status =
            ohne ? QStringLiteral("000000000000") : QString::fromLatin1(arten[i % 3].status);
        sql << QStringLiteral("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (%1, '%2', 2024)").arg(id, nr)
            << QStringLiteral(
                   "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, WEGZEIT, TOURFOLGE, "
                   "ARBEITSSTATUS, STARTSTATUS, ROUTE) VALUES (%1, '%2', 2024, 'A', 0, '%2', '%3', "
                   "'%3', 9116)")
                   .arg(id, nr, status)
            // last year's tours: ten objects a tour, 700 to 702, in every pass
            << QStringLiteral(
                   "INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, TOURFOLGE, TOUR1, TOUR2, "
                   "TOUR3, TOUR4, TOUR5, TOUR6) VALUES (%1, '%2', 2023, 'A', '%2', %3, %3, %3, %3, "
                   "%3, %3)")
                   .arg(QString::number(92600 + i), nr, QString::number(700 + (i - 1) / 10))
            << QStringLiteral("INSERT INTO PLANLEISTUNG (ID, OBJEKT, KEHRUNGPLAN) VALUES (%1, '%2', '%3')")
                   .arg(id, nr, kehrung)
            << QStringLiteral("INSERT INTO KEHRBUCH (KBID, PLANLEISTUNG, JAHR, TARIF, KEHRUNG) "
                              "VALUES (%1, %1, 2024, 'TF30', '%2')")
                   .arg(id, kehrung);
    }
    return sql;
}

// Looks the column up by its visible title, so tests do not depend on column positions; -1 if no
// column has that title.
int kTpSpalte(const QTreeWidget* liste, const char* titel)
{
    for (int c = 0; c < liste->columnCount(); ++c)
        if (liste->headerItem()->text(c) == QString::fromUtf8(titel)) return c;
    return -1;
}

QStringList spalteText(const QTreeWidget* liste, int spalte)
{
    QStringList t;
    for (int i = 0; i < liste->topLevelItemCount(); ++i)
        t << liste->topLevelItem(i)->text(spalte);
    return t;
}

// A click on the column's title as the mouse gives it.
void titelKlick(QTreeWidget* liste, int spalte)
{
    QHeaderView* kopf = liste->header();
    // The click position is relative to the visible part of the header, so a column scrolled out
    // of view could not be hit. The list needs a row for this, as an empty one has no index to
    // scroll to.
    liste->scrollTo(liste->model()->index(0, spalte));
    // The middle of the title keeps the click away from the section borders, where it would mean
    // resizing.
    const QPoint mitte(kopf->sectionViewportPosition(spalte) + kopf->sectionSize(spalte) / 2,
                       kopf->height() / 2);
    // The header is a scroll area and takes mouse events through its viewport, not through the
    // header widget itself.
    QTest::mouseClick(kopf->viewport(), Qt::LeftButton, {}, mitte);
}

class TourenplanungFenster : public ModuleDatabaseTest
{
public:
    // The base class comes first, because it provides the database the rows are written to.
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        for (const QString& sql : fensterDaten())
            temp->db().executeImmediate(sql);
    }

    // Tours and dates are deleted and the 2024 objects lose their tours and pass flags before the
    // window opens, so it starts from an unplanned year. Added objects or a changed route are not
    // covered by this; the tests concerned put them back themselves.
    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        execute("DELETE FROM TOURDATUM");
        execute("DELETE FROM TOUR");
        execute(
            "UPDATE OBJEKT_JAHR SET KEHRGANG = NULL, TOUR1 = NULL, TOUR2 = NULL, TOUR3 = NULL, TOUR4 = NULL, "
            "TOUR5 = NULL, TOUR6 = NULL WHERE JAHR = 2024 AND OBJEKT STARTING WITH 'TF'");
        ASSERT_TRUE(registry.isValid());
        // The window keeps its settings in the registry. With the root in this test's own folder,
        // neither the user's settings nor those of another test get in.
        Registry::setRootFolder(RegistryRoot::CurrentUser,
                                registry.filePath(QStringLiteral("user")).toStdString());
        optionen = {{1, QStringLiteral("2024")}, {58, QStringLiteral("06:00")}, {59, QStringLiteral("0")}};
        // The map is read at the moment of the call, so an option missing from it is an empty
        // text. The reader holds a pointer to this fixture and must be removed in TearDown().
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        oeffnen();
    }
    // The order matters: first the rollback, while the module still exists, then the window, and
    // then the option reader it may still ask. The drag values and the registry root are global
    // and would otherwise reach the next test.
    void TearDown() override
    {
        if (window && window->Module()) window->Module()->Rollback();
        window.reset();
        SetOptionTextReader(nullptr);
        SetDragMitarbeiter(QString());
        SetDragDatum(QVariant());
        Registry::setRootFolder(RegistryRoot::CurrentUser, "");
        ModuleDatabaseTest::TearDown();
    }
    // Also used by tests that close the window and open it again to see what was stored. A failed
    // ASSERT in here ends this method, not the calling test.
    void oeffnen()
    {
        window.reset(TFOVater::CreateForm<TFOTourenplanung>());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(window->Module(), nullptr);
        // A new window starts without this setting, so it is made at each opening, ahead of the
        // first click on the load button.
        window->Module()->SetLadeauswahl(0);
    }
    // Expects exactly the 31 seeded objects; tests that add an object or cancel the load click the
    // button themselves.
    void laden()
    {
        window->BtnLaden->click();
        ASSERT_EQ(window->Module()->TAListe->RecordCount(), 31);
    }
    // Reads in the transaction of the window's module. Another transaction would not see changes
    // that are still uncommitted.
    QVariantList gesehen(const QString& sql)
    {
        return fb::testing::seenIn(connection->DB(), *window->Module()->Trans, sql);
    }
    // Without a row this is an invalid QVariant, which toInt() turns into 0.
    QVariant eins(const QString& sql) { return gesehen(sql).value(0); }
    // Creates tours 1 to bis. The one argument replaces all three markers, so id, name and sweep
    // day of a tour are equal. Call it before the list of tours is shown.
    void tourenAnlegen(int bis)
    {
        for (int t = 1; t <= bis; ++t)
            execute(QStringLiteral(
                        "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, AKTIVIERT) VALUES (%1, '%1', %1, 'J')")
                        .arg(t)
                        .toUtf8()
                        .constData());
    }
    void uebersicht()
    {
        window->PageControlBase->setCurrentIndex(1);
        // The window can refuse a change of page, as it does during a load, so the switch itself
        // is checked.
        ASSERT_EQ(window->PageControlBase->currentIndex(), 1);
    }
    // Finds the row by the number in the first column and gives nullptr if the tour is not listed.
    // Fetch it again after an action that may have rebuilt the list.
    QTreeWidgetItem* tour(int nummer)
    {
        for (int i = 0; i < window->LVTouren->topLevelItemCount(); ++i)
            if (window->LVTouren->topLevelItem(i)->text(0) == QString::number(nummer))
                return window->LVTouren->topLevelItem(i);
        return nullptr;
    }
    // The autopilot with the mode (1 to 5), the start tour and the 1000 steps.
    void autopilot(int modus, const char* start, bool tausender, const char* einheit = "420")
    {
        // The modes count from 1, the array of buttons from 0.
        window->RBAuto[static_cast<size_t>(modus - 1)]->click();
        window->EDStarttour->setText(QString::fromLatin1(start));
        window->CB1000er->setChecked(tausender);
        window->EDAutoEinheit->setText(QString::fromLatin1(einheit));
        // Emptied right before the run, so that the first entry is the autopilot's question. The
        // answer OK applies to it and to any box that follows.
        boxes.clear();
        answer = mrOk;
        window->BtnAutopilot->click();
    }
    // MIN skips objects without a tour in that pass; if no object has one, the result is 0.
    int kleinsteTour(int kehrgang)
    {
        return eins(
                   QStringLiteral("SELECT MIN(TOUR%1) FROM OBJEKT_JAHR WHERE JAHR = 2024 AND OBJEKT STARTING "
                                  "WITH 'TF'")
                       .arg(kehrgang))
            .toInt();
    }

    // A fixture object is created anew for each test, and with it this folder, so stored layouts
    // cannot carry over.
    QTemporaryDir registry;
    QMap<int, QString> optionen;
    // May be null: tests reset it to close the window, and TearDown() checks for that.
    std::unique_ptr<TFOTourenplanung> window;
};

} // namespace

TEST_F(TourenplanungFenster, OpensWithTheWorkingYearsDefaultsAndEveryPageFitsTheSmallScreen)
{
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Tourenplanung")));
    // The page for assigning tours stays hidden until the filter names a single pass.
    EXPECT_FALSE(window->PCZuweisen->isTabVisible(window->PCZuweisen->indexOf(window->TSTourZuweisen)));
    EXPECT_EQ(window->LblKg1Datum->text(), QStringLiteral("01.01.2024"));
    // The starts of passes 2 to 6, two months apart; pass 1 is the fixed label checked above.
    // EDV[0] therefore belongs to pass 2.
    const QDate erwartet[] = {QDate(2024, 3, 1), QDate(2024, 5, 1), QDate(2024, 7, 1), QDate(2024, 9, 1),
                              QDate(2024, 11, 1)};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(window->EDV[i]->date(), erwartet[i]) << i;
    // The year proposed for planning is the one before the working year.
    EXPECT_EQ(window->EDJahrPlan->text(), QStringLiteral("2023"));
    EXPECT_EQ(window->CBMitplanen->text(), QStringLiteral("Touren für Jahr 2023 mitplanen"));
    EXPECT_EQ(window->CBMonat[0]->currentText(), QStringLiteral("März"));
    EXPECT_EQ(window->CBMonat[4]->currentText(), QStringLiteral("November"));
    // Assigning passes needs loaded objects, so the page is locked now and open after laden().
    EXPECT_FALSE(window->TSKehrgaenge->isEnabled());

    tourenAnlegen(6);
    // tour 1 with objects for the screenshot of the overview
    execute("UPDATE OBJEKT_JAHR SET KEHRGANG = '211211', TOUR1 = 1, SORT1 = ID - 91600 WHERE JAHR = 2024 "
            "AND ID BETWEEN 91601 AND 91608");
    laden();
    EXPECT_TRUE(window->TSKehrgaenge->isEnabled());
    EXPECT_TRUE(window->RBKgZuordnen3->isChecked());
    EXPECT_TRUE(window->GBAutopilot->isEnabled());
    for (int seite = 0; seite < window->PageControlBase->count(); ++seite) {
        window->PageControlBase->setCurrentIndex(seite);
        // Lets pending layout work finish; sizes measured directly after the page change could
        // still be the old ones.
        layouttest::Settle();
        const QString name = window->PageControlBase->tabText(seite);
        EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{}) << name.toStdString();
        if (seite == 1) {
            // Selecting the row in code is followed by an explicit call to fill the object list,
            // so the screenshot below shows a tour with its objects.
            window->LVTouren->topLevelItem(0)->setSelected(true);
            window->ShowSelectedTourObjects();
        }
        if (seite <= 1) {
            EXPECT_TRUE(
                layouttest::SaveScreenshot(window.get(), QStringLiteral("tourenplanung-%1").arg(seite)));
        }
    }
}

TEST_F(TourenplanungFenster, TheFilterShowsTourZuweisenOnlyForExactlyOnePass)
{
    laden();
    const struct
    {
        std::vector<int> kehrgaenge;
        Qt::CheckState zugewiesen;
        // The first letter stands for the state of the "assigned" box: J checked, N unchecked, X
        // undecided. Six digits follow, one per pass, with 2 for a ticked pass and 1 otherwise, so
        // passes 1 and 3 give J212111.
        const char* filter;
        // The number of the pass if exactly one is ticked, 0 for none and -1 for several.
        int gewaehlt;
        bool seite;
    } faelle[] = {
        {{1}, Qt::Checked, "J211111", 1, true},
        {{1, 3}, Qt::Checked, "J212111", -1, false},
        {{}, Qt::PartiallyChecked, "X111111", 0, false},
        {{6}, Qt::Unchecked, "N111112", 6, true},
    };
    for (const auto& f : faelle) {
        for (size_t i = 0; i < 6; ++i)
            window->CBKehrgang[i]->setChecked(
                std::find(f.kehrgaenge.begin(), f.kehrgaenge.end(), int(i) + 1) != f.kehrgaenge.end());
        window->CBKgZugewiesen->setCheckState(f.zugewiesen);
        // Setting the state in code is no click, so the handler is called directly.
        window->CBKgZugewiesenClick();
        // The button is enabled while the choice differs from the applied filter and is locked
        // again once it has been applied, which the end of the loop checks.
        ASSERT_TRUE(window->BtnFilter->isEnabled());
        window->BtnFilter->click();
        EXPECT_EQ(window->BuildKehrgangFilter(), QString::fromLatin1(f.filter));
        EXPECT_EQ(window->GewaehlterKehrgang(), f.gewaehlt) << f.filter;
        EXPECT_EQ(window->PCZuweisen->isTabVisible(window->PCZuweisen->indexOf(window->TSTourZuweisen)),
                  f.seite)
            << f.filter;
        EXPECT_EQ(window->PCZuweisen->currentWidget() == window->TSTourZuweisen, f.seite) << f.filter;
        EXPECT_FALSE(window->BtnFilter->isEnabled());
    }
}

TEST_F(TourenplanungFenster, TheWorkListTitlesItsColumnsInGerman)
{
    window->BtnLaden->click();
    // The work list and the two further grids, all of which must have German titles.
    QTableView* grids[] = {window->FRGrid->GridMaster(), window->GridObjekte, window->GridKeineTouren};
    for (QTableView* grid : grids) {
        ASSERT_NE(grid->model(), nullptr);
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
            // A column without a title of its own would show the raw field name in capitals, which
            // equals its own upper-case form. PLZ is a proper title that happens to be in
            // capitals.
            EXPECT_TRUE(title != title.toUpper() || title == QStringLiteral("PLZ"))
                << grid->objectName().toStdString() << ": " << title.toStdString();
        }
    }
    QStringList titles;
    QAbstractItemModel* liste = window->FRGrid->GridMaster()->model();
    for (int c = 0; c < liste->columnCount(); ++c)
        titles << liste->headerData(c, Qt::Horizontal).toString();
    // For the first six columns the order counts as well; the titles below may stand anywhere.
    EXPECT_EQ(titles.mid(0, 6),
              (QStringList{QStringLiteral("Objekt"), QStringLiteral("Kehrbuch"), QStringLiteral("Tourfolge"),
                           QStringLiteral("Einteilung"), QStringLiteral("Von"), QStringLiteral("Bis")}));
    for (const char* title : {"Anzahl Kehrungen", "Tour Kehrgang 1", "Reihung Kehrgang 6",
                              "Tour Kehrgang 2 Vorjahr", "Arbeitsstatus", "Summe Zeit"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(title))) << title;
}

TEST_F(TourenplanungFenster, AnObjectWithoutRouteLoadsAndATypedEmployeeFiltersTheList)
{
    // TF40 has neither route nor services. A load that required a matching route would drop it
    // from the list.
    execute("INSERT INTO OBJEKT (ID, NUMMER, JAHR) VALUES (91640, 'TF40', 2024)");
    execute("INSERT INTO OBJEKT_JAHR (ID, OBJEKT, JAHR, MITARBEITER, WEGZEIT, TOURFOLGE) "
            "VALUES (91640, 'TF40', 2024, 'B', 0, 'TF40')");
    struct Aufraeumen
    {
        TourenplanungFenster* t;
        // The year row goes before the object it belongs to. As a destructor this also runs when
        // an ASSERT ends the test early.
        ~Aufraeumen()
        {
            t->execute("DELETE FROM OBJEKT_JAHR WHERE OBJEKT = 'TF40'");
            t->execute("DELETE FROM OBJEKT WHERE NUMMER = 'TF40'");
        }
    } aufraeumen{this};
    window->BtnLaden->click();
    TZPMemTab* liste = window->Module()->TAListe;
    // The 31 seeded objects and TF40.
    EXPECT_EQ(liste->RecordCount(), 32);
    QLineEdit* eingabe = window->EDMitarbeiter->lineEdit();
    ASSERT_NE(eingabe, nullptr);
    eingabe->setFocus();
    // Typed into the edit part key by key instead of chosen from the list; the filter button has
    // to become available from the typing alone.
    QTest::keyClicks(eingabe, QStringLiteral("B"));
    ASSERT_TRUE(window->BtnFilter->isEnabled());
    QTest::mouseClick(window->BtnFilter, Qt::LeftButton);
    QStringList objekte;
    // TF40 is the one object of employee B, as the seeded ones all belong to A.
    for (liste->First(); !liste->Eof(); liste->Next())
        objekte << NamedText(liste, "OBJEKT");
    EXPECT_EQ(objekte, QStringList{QStringLiteral("TF40")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

TEST_F(TourenplanungFenster, RoutenAnzeigenListsTheRoutesOfTheLoadedObjectsAndOkSwitchesThem)
{
    // The seeded type is 8, for which there would be nothing to switch; with 4 the dialog has a
    // route to offer.
    execute("UPDATE ROUTE SET PLANUNGSTYP = '4' WHERE ID = 9116");
    struct Zurueck
    {
        TourenplanungFenster* t;
        // The window's open transaction may still hold a change of this route row. Without the
        // rollback first, the update here would run into that lock.
        ~Zurueck()
        {
            if (t->window && t->window->Module()) t->window->Module()->Rollback();
            t->execute("UPDATE ROUTE SET PLANUNGSTYP = '8' WHERE ID = 9116");
        }
    } zurueck{this};
    laden();
    window->PageControlBase->setCurrentIndex(3);
    auto* routen = window->findChild<QPushButton*>(QStringLiteral("BtnRouten"));
    ASSERT_NE(routen, nullptr);
    QStringList gelistet;
    bool gezeigt = false;
    // The click below does not return until the modal dialog is closed. The timer is therefore set
    // beforehand and fires inside the dialog's event loop, where it can read and answer it.
    QTimer::singleShot(0, window.get(), [&] {
        auto* d = qobject_cast<TMSRoutenAufTouren*>(QApplication::activeModalWidget());
        if (!d) return;
        gezeigt = true;
        // A star marks a selected entry, so the comparison covers the preselection too.
        for (int i = 0; i < d->LBRouten->count(); ++i)
            gelistet << d->LBRouten->item(i)->text() + (d->LBRouten->item(i)->isSelected() ? "*" : "");
        d->BtnOK()->click();
        // If OK did not close the dialog, Cancel does; otherwise the test would hang in the
        // dialog's loop.
        if (d->isVisible()) d->BtnCancel()->click();
    });
    QTest::mouseClick(routen, Qt::LeftButton);
    ASSERT_TRUE(gezeigt);
    EXPECT_EQ(gelistet, QStringList{QStringLiteral("TF - Touren*")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Read through the window's transaction, in which the switch was made.
    EXPECT_EQ(eins(QStringLiteral("SELECT PLANUNGSTYP FROM ROUTE WHERE ID = 9116")).toString(),
              QStringLiteral("8"));
}

TEST_F(TourenplanungFenster, APassDateSetsTheNextPassTwoMonthsLaterAndTheLastMovesNothing)
{
    // EDV[1] is the start of pass 3: pass 4 follows it, and pass 2 before it stays at 1 March.
    window->EDV[1]->setDate(QDate(2024, 4, 15));
    EXPECT_EQ(window->EDV[2]->date(), QDate(2024, 6, 15));
    EXPECT_EQ(window->EDV[0]->date(), QDate(2024, 3, 1));
    // The change runs on through the later passes: 31 May, 31 July and then 30 September, because
    // September has no 31st day.
    window->EDV[0]->setDate(QDate(2024, 3, 31));
    EXPECT_EQ(window->EDV[1]->date(), QDate(2024, 5, 31));
    EXPECT_EQ(window->EDV[2]->date(), QDate(2024, 7, 31));
    EXPECT_EQ(window->EDV[3]->date(), QDate(2024, 9, 30));
    const QList<QDate> vorher = {window->EDV[0]->date(), window->EDV[1]->date(), window->EDV[2]->date(),
                                 window->EDV[3]->date()};
    // The last pass has no successor, and the dates before it must not react.
    window->EDV[4]->setDate(QDate(2024, 12, 24));
    EXPECT_EQ((QList<QDate>{window->EDV[0]->date(), window->EDV[1]->date(), window->EDV[2]->date(),
                            window->EDV[3]->date()}),
              vorher);
}

TEST_F(TourenplanungFenster, EveryNthTourFromVonToBisIsMarkedCountingFromVon)
{
    tourenAnlegen(15);
    uebersicht();
    ASSERT_EQ(window->LVTouren->topLevelItemCount(), 15);
    const struct
    {
        // Step, first and last tour as typed. An empty start means from the first tour, an empty
        // end up to the last.
        const char *jeden, *von, *bis;
        // Counting starts at the first tour given: 5, 7, 9, 11 for step 2. From 12 in steps of 4
        // the next would be 16, beyond the 15 tours, so 12 stands alone.
        QStringList markiert;
    } faelle[] = {
        {"2", "5", "11", {"5", "7", "9", "11"}},
        {"3", "", "7", {"1", "4", "7"}},
        {"4", "12", "", {"12"}},
    };
    for (const auto& f : faelle) {
        window->EDJeden->setText(QString::fromLatin1(f.jeden));
        window->EDVon->setText(QString::fromLatin1(f.von));
        window->EDBis->setText(QString::fromLatin1(f.bis));
        window->BtnSelectTour->click();
        QStringList markiert;
        for (int i = 0; i < window->LVTouren->topLevelItemCount(); ++i)
            if (window->LVTouren->topLevelItem(i)->isSelected())
                markiert << window->LVTouren->topLevelItem(i)->text(0);
        EXPECT_EQ(markiert, f.markiert) << f.jeden << " " << f.von << " " << f.bis;
    }
}

TEST_F(TourenplanungFenster, MovingWithOneTourSelectedIsRefusedAndMovesNothing)
{
    tourenAnlegen(3);
    // Gives tour 2 an object, so that a move carried out in spite of the message would be visible
    // in TOUR1.
    execute("UPDATE OBJEKT_JAHR SET KEHRGANG = '211211', TOUR1 = 2 WHERE OBJEKT = 'TF03' AND JAHR = 2024");
    uebersicht();
    tour(2)->setSelected(true);
    boxes.clear();
    window->BtnMoveUp->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("FEHLER:\r\nEs müssen mindestens 2 Touren markiert sein!")});
    EXPECT_EQ(
        eins(QStringLiteral("SELECT TOUR1 FROM OBJEKT_JAHR WHERE OBJEKT = 'TF03' AND JAHR = 2024")).toInt(),
        2);
}

TEST_F(TourenplanungFenster, F11AndADoubleClickOpenTheObjectAndPlusIsSwallowed)
{
    tourenAnlegen(2);
    execute("UPDATE OBJEKT_JAHR SET KEHRGANG = '211211', TOUR1 = 1, SORT1 = 1 WHERE OBJEKT = 'TF03' AND JAHR "
            "= 2024");
    execute("UPDATE OBJEKT_JAHR SET KEHRGANG = '211211', TOUR1 = 1, SORT1 = 2 WHERE OBJEKT = 'TF06' AND JAHR "
            "= 2024");
    QVariantList geoeffnet;
    // A second participant on the message bus stands in for the window that would open the object,
    // and notes the value of each locate message.
    TZPMessageSource empfaenger(nullptr, bus.get());
    empfaenger.SetOnMessage([&](TZPMessage& m) {
        if (m.Msg == MSG_LOCATE) geoeffnet << m.Value;
    });
    uebersicht();
    tour(1)->setSelected(true);
    // The object list is filled by an explicit call after the selection; TF03 comes first because
    // of its place 1.
    window->ShowSelectedTourObjects();
    ASSERT_GE(window->LVObjekte->topLevelItemCount(), 2);
    window->LVObjekte->setCurrentItem(window->LVObjekte->topLevelItem(0));
    QTest::keyClick(window->LVObjekte, Qt::Key_F11);
    ASSERT_EQ(geoeffnet.size(), 1);
    // The message carries the field to search and the key to find in it.
    EXPECT_EQ(geoeffnet.value(0).toList(), (QVariantList{QStringLiteral("OBJEKT"), QStringLiteral("TF03")}));
    // a "+" outside the number pad moves nothing and does not reach the list's search
    QTest::keyClick(window->LVObjekte, Qt::Key_Plus);
    EXPECT_EQ(window->LVObjekte->currentItem()->text(0), QStringLiteral("TF03"));
    // Calls the double-click handler directly; the count of 2 also shows that the plus key sent no
    // message of its own.
    window->LVObjekteDblClick();
    EXPECT_EQ(geoeffnet.size(), 2);
}

TEST_F(TourenplanungFenster, TheAutopilotNumbersPassesInThousandStepsOrOnFromTheLastTour)
{
    const struct
    {
        int modus;
        const char* start;
        bool tausender;
        const char* einheit;
        // With thousand steps a start of 1 gives 1001, 2001, 3001, and a start of 1005 is used as
        // it is and raised by 1000 for each further pass. Without steps, 20 objects of January and
        // February at three a tour fill 7 tours; the 10 of March fill 8 to 11, so pass 3 begins at
        // 12.
        std::array<int, 3> erste; // first tour of passes 1, 2 and 3
    } faelle[] = {
        {1, "1", true, "420", {1001, 2001, 3001}},
        {1, "1005", true, "420", {1005, 2005, 3005}},
        // three objects a tour: the twenty objects of pass 1 fill tours 1 to 7, pass 2 starts at 8
        {2, "1", false, "3", {1, 8, 12}},
    };
    for (const auto& f : faelle) {
        // Each case on a window opened anew: the previous run's transaction holds the rows it wrote,
        // and its list filter stays on after a load.
        window->Module()->Rollback();
        window.reset();
        // Clears all objects of the year, not just TF ones, and has to follow the rollback, since
        // the previous window's transaction would still hold these rows.
        execute(
            "UPDATE OBJEKT_JAHR SET TOUR1 = NULL, TOUR2 = NULL, TOUR3 = NULL, TOUR4 = NULL, TOUR5 = NULL, "
            "TOUR6 = NULL, KEHRGANG = NULL WHERE JAHR = 2024");
        execute("DELETE FROM TOUR");
        oeffnen();
        laden();
        autopilot(f.modus, f.start, f.tausender, f.einheit);
        // The question before the run must come first; the autopilot goes on after the answer OK.
        ASSERT_EQ(boxes.value(0), QStringLiteral("Es werden alle Objekte der Liste automatisch eingeteilt\r\n"
                                                 "Dieser Vorgang kann einige Minuten ggf. Stunden dauern!\r\n"
                                                 "Weitermachen?"));
        EXPECT_EQ(kleinsteTour(1), f.erste[0]) << f.start;
        EXPECT_EQ(kleinsteTour(2), f.erste[1]) << f.start;
        EXPECT_EQ(kleinsteTour(3), f.erste[2]) << f.start;
        // TF31 has no sweeps, so each of its six flags is 1 and none of its tour columns may be
        // filled. TF02, checked below, gets a 2 for passes 1, 3, 4 and 6.
        EXPECT_EQ(
            eins(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TF31' AND JAHR = 2024"))
                .toString(),
            QStringLiteral("111111"));
        EXPECT_EQ(
            eins(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE OBJEKT = 'TF31' AND JAHR = 2024 AND "
                                "COALESCE(TOUR1, TOUR2, TOUR3, TOUR4, TOUR5, TOUR6) IS NOT NULL"))
                .toInt(),
            0);
        // pass 3 of an object of February, May, August and November
        EXPECT_EQ(
            eins(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TF02' AND JAHR = 2024"))
                .toString(),
            QStringLiteral("212212"));
        // The autopilot works with the filter of the list, pass by pass, and leaves it on the last
        // pass with the employee field empty.
        EXPECT_TRUE(window->CBKehrgang[5]->isChecked());
        EXPECT_FALSE(window->CBKehrgang[0]->isChecked());
        EXPECT_TRUE(window->EDMitarbeiter->currentText().isEmpty());
    }
    // without steps the tour prepared after pass 1 got the first assignment entry
    EXPECT_EQ(eins(QStringLiteral("SELECT ZUORDNUNG FROM TOUR WHERE ID = 8")).toString(),
              QStringLiteral("A"));
}

// An object swept in November and December has both sweeps in the last pass: the autopilot gives it no
// tour, and says so with the object's number instead of leaving it out without a word.
TEST_F(TourenplanungFenster, TheAutopilotNamesTheObjectsItCouldNotGiveATour)
{
    // Pass 6 begins in November, so both months fall into it, while a pass holds one sweep.
    // Status, sweep book and plan are changed together so that they still describe the same
    // months.
    execute("UPDATE OBJEKT_JAHR SET ARBEITSSTATUS = '000000000022', STARTSTATUS = '000000000022' WHERE "
            "OBJEKT = 'TF01' AND JAHR = 2024");
    execute("UPDATE KEHRBUCH SET KEHRUNG = 'FFFFFFFFFFTT' WHERE KBID = 91601");
    execute("UPDATE PLANLEISTUNG SET KEHRUNGPLAN = 'FFFFFFFFFFTT' WHERE ID = 91601");
    laden();
    autopilot(1, "1", true);
    // The question before the run and the report after it.
    ASSERT_EQ(boxes.size(), 2) << boxes.join(u'|').toStdString();
    // TF31 has no tour either but is not counted, since without sweeps it needs none. The report
    // therefore speaks of 1 object, not 2.
    EXPECT_EQ(boxes.value(1),
              QStringLiteral("Der Autopilot hat 1 von 31 Objekten der Arbeitsliste keine Tour gegeben.\r\n"
                             "Mehr Kehrungen als Kehrgänge (zwei Kehrmonate in einem Kehrgang): TF01. Bitte die "
                             "Kehrgänge unter \"Kehrgänge zuweisen\" von Hand setzen oder die Startmonate der "
                             "Kehrgänge ändern."));
    // Counts objects without a tour in any pass, leaving out TF31, so TF01 must be the one found.
    EXPECT_EQ(eins(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE JAHR = 2024 AND OBJEKT STARTING WITH 'TF' "
                                  "AND OBJEKT <> 'TF31' AND TOUR1 IS NULL AND TOUR2 IS NULL AND TOUR3 IS NULL AND "
                                  "TOUR4 IS NULL AND TOUR5 IS NULL AND TOUR6 IS NULL"))
                  .toInt(),
              1)
        << "every other object with sweeps got its tours";
}

TEST_F(TourenplanungFenster, AusVorjahrKeepsLastYearsToursAndCompletePassFlags)
{
    // complete, but not as the months would give it
    execute("UPDATE OBJEKT_JAHR SET KEHRGANG = '221111' WHERE OBJEKT = 'TF03' AND JAHR = 2024");
    laden();
    // Mode 4 takes the tours from last year. The months of TF03, January and July, would give
    // 211211; the complete flags 221111 set above have to survive the run.
    autopilot(4, "1", true);
    EXPECT_EQ(eins(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TF03' AND JAHR = 2024"))
                  .toString(),
              QStringLiteral("221111"));
    // Looks for objects swept in pass 1 whose tour differs from that of 2023. IS DISTINCT FROM
    // also reports a missing tour, which a plain comparison with NULL would pass over.
    const QVariantList abweichend = gesehen(QStringLiteral(
        "SELECT J.OBJEKT FROM OBJEKT_JAHR J JOIN OBJEKT_JAHR V ON V.OBJEKT = J.OBJEKT AND V.JAHR = 2023 "
        "WHERE J.JAHR = 2024 AND J.OBJEKT STARTING WITH 'TF' AND SUBSTRING(J.KEHRGANG FROM 1 FOR 1) = '2' "
        "AND J.TOUR1 IS DISTINCT FROM V.TOUR1"));
    EXPECT_TRUE(abweichend.isEmpty()) << abweichend.value(0).toString().toStdString();
    // TF25 is swept in June, which is pass 3, and had tour 700 + 24 / 10 = 702 last year.
    EXPECT_EQ(
        eins(QStringLiteral("SELECT TOUR3 FROM OBJEKT_JAHR WHERE OBJEKT = 'TF25' AND JAHR = 2024")).toInt(),
        702);
}

TEST_F(TourenplanungFenster, CancellingTheProgressStopsALoadAndTheWindowCannotCloseMeanwhile)
{
    // The starting values are the opposite of what is expected, so the test also fails if the
    // timer below never ran.
    bool schliessenWaehrend = true;
    int seiteWaehrend = -1;
    bool panelWaehrend = false;
    // The load handles events while it runs, so this timer fires in the middle of it and acts as
    // the user would.
    QTimer::singleShot(0, window.get(), [&] {
        panelWaehrend = window->PNProgress->isVisible();
        window->FormCloseQuery(schliessenWaehrend);
        // The change of page is attempted on purpose; during a load the window must stay on page
        // 0.
        window->PageControlBase->setCurrentIndex(2);
        seiteWaehrend = window->PageControlBase->currentIndex();
        window->BtnCancel->click();
    });
    // Returns when the load has ended, here by the cancel, so the checks below see the final
    // state.
    window->BtnLaden->click();
    EXPECT_TRUE(panelWaehrend);
    EXPECT_FALSE(schliessenWaehrend);
    EXPECT_EQ(seiteWaehrend, 0);
    // Some objects may already have been read, hence fewer than 31 rather than a fixed number.
    EXPECT_LT(window->Module()->TAListe->RecordCount(), 31);
    EXPECT_FALSE(window->PNProgress->isVisible());
    EXPECT_TRUE(window->PCZuweisen->isEnabled());
    bool schliessen = true;
    // Once the load is over, the window must allow closing again.
    window->FormCloseQuery(schliessen);
    EXPECT_TRUE(schliessen);
}

TEST_F(TourenplanungFenster, ShowProgressDrivesThePanelAndAnswersTheCancelFlag)
{
    // -1 opens the panel and locks the pages, -2 closes it and releases them. Other values report
    // progress, and the result tells the caller whether to stop.
    EXPECT_FALSE(window->ShowProgress(QStringLiteral("Objekte laden"), -1));
    EXPECT_TRUE(window->PNProgress->isVisible());
    EXPECT_FALSE(window->PCZuweisen->isEnabled());
    EXPECT_FALSE(window->ShowProgress(QStringLiteral("Objekte laden"), 40));
    EXPECT_EQ(window->LblProgress->text(), QStringLiteral("Objekte laden  "));
    EXPECT_EQ(window->PBProgress->value(), 40);
    // The value 100 leaves the bar where it was, at 40.
    EXPECT_FALSE(window->ShowProgress(QStringLiteral("x"), 100));
    EXPECT_EQ(window->PBProgress->value(), 40);
    window->BtnCancel->click();
    // The click on Cancel is remembered and answered at the next report; it does not interrupt
    // anything by itself.
    EXPECT_TRUE(window->ShowProgress(QStringLiteral("x"), 50));
    window->ShowProgress(QString(), -2);
    EXPECT_FALSE(window->PNProgress->isVisible());
    EXPECT_TRUE(window->PCZuweisen->isEnabled());
    // A new start forgets the earlier cancel, otherwise the next job would stop at its first
    // report.
    window->ShowProgress(QString(), -1);
    EXPECT_FALSE(window->CancelRequested());
    window->ShowProgress(QString(), -2);
}

TEST_F(TourenplanungFenster, ACalendarDayDroppedOnSelectedToursGivesEachTheDateAndEmployee)
{
    tourenAnlegen(6);
    uebersicht();
    // The day and the employee are set in the global drag values, as when a drag is under way;
    // TearDown() clears them.
    SetDragDatum(QDate(2024, 5, 14));
    SetDragMitarbeiter(QStringLiteral("B"));
    tour(3)->setSelected(true);
    tour(4)->setSelected(true);
    QMimeData tag;
    tag.setData(QLatin1String(TZPCalendar::kDragMimeType), QByteArray("2024-05-14|135"));
    ASSERT_TRUE(window->LVTourenDragOver(tag));
    // Tour 4 belongs to the selection, so tour 3 gets the same date and employee.
    window->LVTourenDragDrop(tag, tour(4));
    // a tour outside the selection takes the day alone
    window->LVTourenDragDrop(tag, tour(6));
    // Tour 5 must be missing: it was neither selected nor the target of a drop.
    EXPECT_EQ(gesehen(QStringLiteral("SELECT TOURID || ' ' || MITARBEITER || ' ' || CAST(DATUM AS DATE) FROM "
                                     "TOURDATUM WHERE JAHR = 2024 ORDER BY TOURID")),
              (QVariantList{QStringLiteral("3 B 14-MAY-2024"), QStringLiteral("4 B 14-MAY-2024"),
                            QStringLiteral("6 B 14-MAY-2024")}));
}

TEST_F(TourenplanungFenster, TheSortChoiceAndTheStartMonthsComeBackInTheNextWindow)
{
    window->RBSort1->setChecked(true);
    // The months count from 0, so 3 is April. Unlike the date fields, the later months do not
    // follow; the May of the next box is checked below.
    window->CBMonat[0]->setCurrentIndex(3);
    window->CBMonat[3]->setCurrentText(QStringLiteral("Kein 5. Kehrgang"));
    window->EDFixMinuten->setText(QStringLiteral("25"));
    // Writes the settings to the test's registry folder. The window is then destroyed, so the
    // values found later can come from there alone.
    window->SavePlacement();
    window.reset();
    oeffnen();
    EXPECT_TRUE(window->RBSort1->isChecked());
    EXPECT_FALSE(window->RBSort3->isChecked());
    EXPECT_EQ(window->CBMonat[0]->currentText(), QStringLiteral("April"));
    EXPECT_EQ(window->CBMonat[3]->currentText(), QStringLiteral("Kein 5. Kehrgang"));
    EXPECT_EQ(window->CBMonat[1]->currentText(), QStringLiteral("Mai"));
    EXPECT_EQ(window->EDFixMinuten->text(), QStringLiteral("25"));
}

TEST_F(TourenplanungFenster, HelpFunctionsWarnForAPastYearFirstAndTheTakeoverAsksWithTheYear)
{
    execute("UPDATE OBJEKT_JAHR SET KEHRGANG = '211211' WHERE OBJEKT = 'TF03' AND JAHR = 2024");
    window->PageControlBase->setCurrentIndex(3);
    auto* a = window->findChild<QPushButton*>(QStringLiteral("BtnHilfeA"));
    ASSERT_NE(a, nullptr);
    // Cancelling the warning must leave the flags untouched; the same click with OK clears them
    // further down.
    answer = mrCancel;
    a->click();
    ASSERT_EQ(boxes.size(), 1);
    // The warning appears for 2024 because it is not a future year.
    EXPECT_TRUE(boxes.value(0).startsWith(
        QStringLiteral("ACHTUNG: Sie führen diese Aktion für das aktuelle oder vergangene Jahre durch.")));
    EXPECT_EQ(eins(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TF03' AND JAHR = 2024"))
                  .toString(),
              QStringLiteral("211211"));
    answer = mrOk;
    a->click();
    EXPECT_TRUE(eins(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = 'TF03' AND JAHR = 2024"))
                    .isNull());

    // Choosing the third entry fills in the offset 2000.
    window->EDMitarbeiter1->setCurrentIndex(2);
    EXPECT_EQ(window->EDTourOffset->text(), QStringLiteral("2000"));
    boxes.clear();
    // Cancelled both times: the test is about the year named in the question, and nothing is to be
    // rewritten.
    answer = mrCancel;
    window->BtnExecute->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "ACHTUNG:  Es werden alle Touren für das Jahr 2024 neu geschrieben. OK?")});
    // With this box ticked the action concerns 2023, and the question has to say so.
    window->CBMitplanen->setChecked(true);
    boxes.clear();
    window->BtnExecute->click();
    EXPECT_EQ(boxes, QStringList{QStringLiteral(
                         "ACHTUNG:  Es werden alle Touren für das Jahr 2023 neu geschrieben. OK?")});
}

TEST_F(TourenplanungFenster, RowsAndPanelsTakeTheirColours)
{
    laden();
    TZPMemTab* liste = window->Module()->TAListe;
    liste->First();
    // The values are changed in the work list in memory, to get a row with a known colour and a
    // contradiction in its flags.
    liste->Edit();
    SetNamed(liste, "Einteilung", 3);
    SetNamed(liste, "KEHRGANG", QStringLiteral("222111"));
    SetNamed(liste, "ANZAHLKEHRUNGEN", 2);
    liste->Post();
    // Both are filled by the paint handler, which is called directly with the first row current.
    QColor hinten, schrift;
    window->GridMasterPaintColumnCell(hinten, schrift);
    EXPECT_EQ(hinten, QColor(192, 220, 192));
    window->DBKehrgangFieldChanged();
    // 222111 marks three passes, but the object has two sweeps, so the panel is flagged as wrong.
    EXPECT_TRUE(window->PNKehrgaenge->property("falsch").toBool());
    // Pass 1 carries a 2 and is highlighted; pass 4 carries a 1 and is not.
    EXPECT_EQ(window->PNKg[0]->palette().color(QPalette::Window),
              window->palette().color(QPalette::Highlight));
    EXPECT_NE(window->PNKg[3]->palette().color(QPalette::Window),
              window->palette().color(QPalette::Highlight));

    const struct
    {
        const char* tour;
        // The step field also sets how many tours share a colour. At 1, tours 5 to 8 have four
        // different backgrounds; at 8, the colour changes between tours 6 and 7.
        const char* jeden;
        QColor farbe;
    } faelle[] = {{"5", "1", QColor(192, 220, 192)},
                  {"6", "1", QColor(255, 255, 225)},
                  {"7", "1", QColor(255, 198, 198)},
                  {"8", "1", Qt::white},
                  {"6", "8", Qt::white},
                  {"7", "8", QColor(192, 220, 192)},
                  {"SUMME", "1", Qt::yellow}};
    for (const auto& f : faelle) {
        window->EDJeden->setText(QString::fromLatin1(f.jeden));
        // The list owns the item, so it needs no deleting here.
        auto* item = new QTreeWidgetItem(window->LVObjekte);
        item->setText(0, QString::fromLatin1(f.tour) == QLatin1String("SUMME") ? QStringLiteral("SUMME")
                                                                               : QStringLiteral("TF01"));
        item->setText(11, QString::fromLatin1(f.tour));
        window->LVObjekteCustomDrawItem(item);
        EXPECT_EQ(item->background(0).color(), f.farbe) << f.tour << " " << f.jeden;
    }
}

TEST_F(TourenplanungFenster, AClickOnAColumnTitleSortsByNumberDateOrTextAndASecondTheOtherWay)
{
    uebersicht();
    const struct
    {
        int seite;
        QTreeWidget* liste;
        const char* titel;
        // Values in the order of insertion and in the expected ascending order. They are chosen so
        // that plain text order would fail: 9 before 10, an empty cell first, dates by year, 9:30
        // before 10:05, decimal commas, and letters regardless of case with Ä next to a.
        QStringList werte, aufsteigend;
    } faelle[] = {
        {1, window->LVObjekte, "Kehrung", {"10", "9", "", "2"}, {"", "2", "9", "10"}},
        {1, window->LVObjekte, "Ort", {"b", "A", "c"}, {"A", "b", "c"}},
        {1,
         window->LVTouren,
         "Datum",
         {"01.02.2024", "15.01.2024", "03.12.2023"},
         {"03.12.2023", "15.01.2024", "01.02.2024"}},
        {2, window->LVStatistik, "Gesamt", {"  10:05", "  9:30", "  1:00"}, {"  1:00", "  9:30", "  10:05"}},
        {2, window->LVStatistik, "Tage", {"  12,5", "  3", "  3,25"}, {"  3", "  3,25", "  12,5"}},
        {2, window->LVStatistik, "Mitarbeiter", {"  B", "  a", "  C", "  Ä"}, {"  a", "  Ä", "  B", "  C"}},
    };
    for (const auto& f : faelle) {
        // The page has to be visible, since the click is a real mouse event on the header.
        window->PageControlBase->setCurrentIndex(f.seite);
        const int spalte = kTpSpalte(f.liste, f.titel);
        ASSERT_GE(spalte, 0) << f.titel;
        f.liste->clear();
        for (const QString& w : f.werte) {
            auto* item = new QTreeWidgetItem(f.liste);
            item->setText(spalte, w);
        }
        // The second row is selected to see that the selection follows the item when it moves, not
        // the position.
        f.liste->topLevelItem(1)->setSelected(true);
        QStringList absteigend = f.aufsteigend;
        // No value occurs twice in a case, so descending is exactly the reverse.
        std::reverse(absteigend.begin(), absteigend.end());
        titelKlick(f.liste, spalte);
        EXPECT_EQ(spalteText(f.liste, spalte), f.aufsteigend) << f.titel;
        EXPECT_EQ(f.liste->selectedItems().value(0)->text(spalte), f.werte.value(1)) << f.titel;
        titelKlick(f.liste, spalte);
        EXPECT_EQ(spalteText(f.liste, spalte), absteigend) << f.titel;
    }
}

TEST_F(TourenplanungFenster, TheTourObjectsGridReadsItsStoredLayoutBack)
{
    TZPGridColumn objekt;
    objekt.FieldName = QStringLiteral("OBJEKT");
    objekt.Width = 133;
    objekt.Title = QStringLiteral("Objektnummer");
    TZPGridColumn name;
    // The hidden column is part of the test: its name, width and invisibility must be stored as
    // well, not just the columns on view.
    name.FieldName = QStringLiteral("SUCHNAME");
    name.Width = 211;
    name.Visible = false;
    window->GridObjekte->SetColumns({objekt, name});
    window->SavePlacement();
    // The grid is destroyed with its window, so the columns read next come from the storage.
    window.reset();
    oeffnen();
    const QList<TZPGridColumn> spalten = window->GridObjekte->Columns();
    ASSERT_EQ(spalten.size(), 2);
    EXPECT_EQ(spalten[0].FieldName, QStringLiteral("OBJEKT"));
    EXPECT_EQ(spalten[0].Width, 133);
    EXPECT_EQ(spalten[0].Title, QStringLiteral("Objektnummer"));
    EXPECT_TRUE(spalten[0].Visible);
    EXPECT_EQ(spalten[1].FieldName, QStringLiteral("SUCHNAME"));
    EXPECT_FALSE(spalten[1].Visible);
    // under the grid's own section of the program's key, not the window's
    TZPAppStorage raster;
    // Reads the key independently of the window, to fix the place where the layout is kept and not
    // merely that it comes back.
    raster.SetRoot(QStringLiteral("Ruvexa"));
    EXPECT_EQ(raster.ReadString(QStringLiteral("TourenObjekte"), QStringLiteral("Title0")),
              QStringLiteral("Objektnummer"));
}
