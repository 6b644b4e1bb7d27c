// The pages "Routenplanung" and "Tourenplanung" of the window "Terminplanung" offscreen on a real database:
// four routes of the types "1", "2", "3" and "4" (RoutenfensterTestdaten.h, retyped here) and three tours.
// Route R3 of type "3" has properties with 1, 2 and 4 sweeps; RF00001 and RF00005 lie in tour 41.
#include "planning/routes/FormRoutenplanung.h"
#include "planning/routes/tests/RoutenfensterTestdaten.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/planners/ZPCalendar.h"
#include "database/testing/ModuleDatabaseTest.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "planning/appointments/DragWerte.h"
#include "planning/routes/DatenRoutenplanung.h"
#include "planning/tours/DatenTourDatum.h"
#include "planning/tours/FormTourenplanung.h"
#include "platform/core/BuildPaths.h"
#include "platform/firebird/testing/TempDatabase.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QMap>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// Drives the planning window through its own widgets and compares what it shows with what its
// database transaction then holds. The data set is written once for the suite, while SetUp builds
// a fresh window for a test and TearDown rolls its transaction back, so tests start from the same
// rows in whatever order they run. The helpers choose a route, type into fields and read stored
// rows back as short strings. Queries go through the window's own transaction, because the pages
// leave their writes uncommitted. The inherited answer must be set before a click that raises a
// question, and the texts of the questions collect in boxes.
class Routenseite : public ModuleDatabaseTest
{
public:
    static void SetUpTestSuite()
    {
        ModuleDatabaseTest::SetUpTestSuite();
        QStringList sql = RoutenfensterTestdaten(12, 4);
        // The routes are spread over the twelve properties in turn, so R1 holds numbers 1, 5 and 9
        // and R3 holds 3, 7 and 11. Route 9304 gets no update because the base data already give
        // it type "4".
        sql << "UPDATE ROUTE SET PLANUNGSTYP = '1' WHERE ID = 9301"
            << "UPDATE ROUTE SET PLANUNGSTYP = '2' WHERE ID = 9302"
            << "UPDATE ROUTE SET PLANUNGSTYP = '3' WHERE ID = 9303"
            // R3 holds RF00003, RF00007 and RF00011: one, two and four sweeps.
            << "UPDATE KEHRBUCH SET KEHRUNG = 'FFTFFFFFFFFF' WHERE KBID = 200003"
            << "UPDATE PLANLEISTUNG SET KEHRUNGPLAN = 'FFTFFFFFFFFF' WHERE ID = 200003"
            << "UPDATE KEHRBUCH SET KEHRUNG = 'TFFTFFTFFTFF' WHERE KBID = 200011"
            << "UPDATE PLANLEISTUNG SET KEHRUNGPLAN = 'TFFTFFTFFTFF' WHERE ID = 200011"
            << "DELETE FROM TOURDATUM"
            << "DELETE FROM TOUR"
            << "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (41, 'Nord', 1, "
               "'A', 'J')"
            << "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (42, 'Mitte', 2, "
               "'A', 'J')"
            << "INSERT INTO TOUR (ID, BEZEICHNUNG, KEHRTAG, ZUORDNUNG, AKTIVIERT) VALUES (43, 'Süd', 3, 'B', "
               "'J')"
            << "UPDATE OBJEKT_JAHR SET TOUR1 = 41, SORT1 = 1, KEHRGANG = '211111' WHERE OBJEKT IN "
               "('RF00001', "
               "'RF00005')";
        for (const QString& s : sql)
            temp->db().executeImmediate(s);
    }

    void SetUp() override
    {
        ModuleDatabaseTest::SetUp();
        // These values are put in place before the window is created, so that options read during
        // its construction already come from here. 2025 is also the year the queries of the tests
        // filter on.
        optionen = {{1, s("2025")}, {58, s("07:00")}, {59, s("0")},
                    {79, s("N")},   {91, s("N")},     {210, s("0")}};
        // The reader looks into the map at each call, so a test may change an option later. A
        // number that is not in the map gives an empty text.
        SetOptionTextReader([this](int nummer) { return optionen.value(nummer); });
        window.reset(TFOVater::CreateForm<TFORoutenplanung>());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->TBRoutenplanung->click();
    }
    void TearDown() override
    {
        // The rollback needs the module, so it comes before the window is destroyed. It discards
        // what the test wrote and keeps the suite's shared rows as they were. The check covers a
        // window that was never created.
        if (window && window->Module()) window->Module()->Rollback();
        window.reset();
        // The reader captures this fixture object and must not stay registered after the object is
        // gone. The drag values below are likewise set through free functions and would otherwise
        // carry over into the next test.
        SetOptionTextReader(nullptr);
        SetDragMitarbeiter(QString());
        SetDragDatum(QVariant());
        ModuleDatabaseTest::TearDown();
    }
    static QString s(const char* text) { return QString::fromUtf8(text); }
    TDMRoutenplanung* dm() { return window->Module(); }
    QVariantList gesehen(const QString& sql)
    {
        // Reading inside the module's transaction makes rows visible that the window has written
        // but not committed.
        return fb::testing::seenIn(connection->DB(), *dm()->Trans, sql);
    }
    void route(const char* kurz)
    {
        const int i = window->EDKurzbez->findText(s(kurz));
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // the route chosen before.
        ASSERT_GE(i, 0) << kurz;
        window->EDKurzbez->setCurrentIndex(i);
        // Setting the index from code does not emit the combo box's activated signal, so the
        // handler for a user's choice is called directly.
        window->EDKurzbezSelect(s(kurz));
    }
    // Types into the field the way a user does: it gets the focus, its text is selected and typed over.
    void tippen(QLineEdit* feld, const char* text)
    {
        feld->setFocus();
        // Pending focus events are handled first, so that they cannot disturb the selection made
        // on the next line.
        QApplication::processEvents();
        feld->selectAll();
        // The keys arrive one by one, so change handlers also see the partial texts: "1003" passes
        // through "1", "10" and "100".
        QTest::keyClicks(feld, s(text));
    }
    // The route's dates of the working year as "count:dd.mm,dd.mm,..." (empty months as "-").
    QStringList routentermine(int route)
    {
        QStringList zeilen;
        const QVariantList werte = gesehen(
            QStringLiteral(
                "SELECT ANZAHLKEHRUNGEN || ':' || "
                "COALESCE(EXTRACT(DAY FROM TERMIN1) || '.' || EXTRACT(MONTH FROM TERMIN1), '-') || ',' || "
                "COALESCE(EXTRACT(DAY FROM TERMIN2) || '.' || EXTRACT(MONTH FROM TERMIN2), '-') || ',' || "
                "COALESCE(EXTRACT(DAY FROM TERMIN3) || '.' || EXTRACT(MONTH FROM TERMIN3), '-') "
                "FROM ROUTE_TERMINE WHERE ROUTE = %1 AND JAHR = 2025 ORDER BY ANZAHLKEHRUNGEN")
                .arg(route));
        for (const QVariant& w : werte)
            zeilen << w.toString();
        return zeilen;
    }
    void screenshot(const char* name)
    {
        // The window goes to the corner of the usable screen area and pending events run, so that
        // the layout is checked and grabbed in its final place.
        window->move(window->screen()->availableGeometry().topLeft());
        QTest::qWait(0);
        // A layout fault fails the test but does not stop it, so the picture that shows the fault
        // is still saved.
        EXPECT_EQ(layouttest::LayoutFaults(window.get()), QStringList{});
        QDir().mkpath(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots"));
        window->grab().save(ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots/") + s(name));
    }
    // Finds the row by the tour number in column 0. The result is null when the tour is not
    // listed, for instance because the filter leaves it out.
    QTreeWidgetItem* tour(int nummer)
    {
        for (int i = 0; i < window->LVTouren->topLevelItemCount(); ++i)
            if (window->LVTouren->topLevelItem(i)->text(0) == QString::number(nummer))
                return window->LVTouren->topLevelItem(i);
        return nullptr;
    }
    void waehleTouren(std::initializer_list<int> nummern)
    {
        window->LVTouren->clearSelection();
        // A tour that is not listed is skipped without a failure; the expectations that follow
        // have to reveal it.
        for (int n : nummern)
            if (QTreeWidgetItem* item = tour(n)) item->setSelected(true);
    }

    QMap<int, QString> optionen;
    // Declared after the options and therefore destroyed before them, should TearDown not have
    // released it.
    std::unique_ptr<TFORoutenplanung> window;
};

TEST_F(Routenseite, TypeThreeShowsAPanelPerCountAndTheDefaultRowFillsEmptyAndOldDefaultMonths)
{
    route("R3");
    window->BtnTermineBearbeiten->click();
    ASSERT_TRUE(window->PATyp3->isVisible());
    EXPECT_FALSE(window->PATermine->isVisible());
    EXPECT_FALSE(window->PARouteKehrtage->isVisible());
    const QStringList erwartet = {s("1 Kehrtage"), s("2 Kehrtage"), s("4 Kehrtage")};
    // The panel index is not the number of sweeps: panels take the counts that occur in the route
    // in ascending order, so panel 3 stands for 4 sweeps here.
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(window->PX[p]->isVisible()) << p;
        EXPECT_EQ(window->BX[p]->text(), erwartet[p - 1]);
    }
    for (int p = 4; p <= 6; ++p)
        EXPECT_FALSE(window->PX[p]->isVisible()) << p;
    EXPECT_TRUE(window->PX[7]->isVisible());
    EXPECT_EQ(window->BX[7]->text(), s("Vorgabe"));
    // While the view is on, the route cannot change.
    for (QWidget* w :
         std::initializer_list<QWidget*>{window->EDKurzbez, window->EDMitarbeiter, window->GBRoute,
                                         window->GBTyp, window->CBAlle, window->DBRoutenname})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // The arguments are panel and month, and the text is day then month. Panel 7 is the default
    // row, so "1003" in its March field reaches the March fields of the panels that are still
    // empty.
    tippen(window->FeldTyp3(7, 3), "1003");
    EXPECT_EQ(window->FeldTyp3(1, 3)->text(), s("1003"));
    EXPECT_EQ(window->FeldTyp3(3, 3)->text(), s("1003"));
    tippen(window->FeldTyp3(2, 3), "2003");
    tippen(window->FeldTyp3(7, 3), "1503");
    // March of 1 and 4 sweeps held the old default, March of 2 was typed on its own.
    EXPECT_EQ(window->FeldTyp3(1, 3)->text(), s("1503"));
    EXPECT_EQ(window->FeldTyp3(2, 3)->text(), s("2003"));
    EXPECT_EQ(window->FeldTyp3(3, 3)->text(), s("1503"));
    // The default passes down its own month only. April stays empty although the property with
    // four sweeps is due then.
    EXPECT_EQ(window->FeldTyp3(1, 4)->text(), QString());
    EXPECT_TRUE(window->TermineGeaendert());
    screenshot("Terminplanung-Typ3.png");

    answer = mrYes;
    window->BtnTyp3Zurueck->click();
    EXPECT_EQ(boxes, QStringList{s("Sollen die Änderungen gespeichert werden ?")});
    EXPECT_FALSE(window->Terminansicht());
    EXPECT_TRUE(window->EDKurzbez->isEnabled());
    // Rows are stored under the real count, so panel 3 becomes "4:", and the default row is kept
    // under 12. March of two sweeps retains the 20th that was typed for it.
    EXPECT_EQ(routentermine(9303),
              (QStringList{s("1:-,-,15.3"), s("2:-,-,20.3"), s("4:-,-,15.3"), s("12:-,-,15.3")}));
}

TEST_F(Routenseite, TypeOneFillsTheTwelveRowOnlyWhereItIsEmptyAndSavesEveryCount)
{
    route("R1");
    window->BtnTermineBearbeiten->click();
    ASSERT_TRUE(window->PATermine->isVisible());
    // R1 holds RF00001, RF00005 and RF00009, each with two sweeps.
    EXPECT_EQ(window->Btn[2]->text(), s("3 Objekte"));
    EXPECT_EQ(window->Btn[1]->text(), s("-"));
    // The object names carry row and position as one character each, with letters after 9, so C is
    // 12 and "EDCC" is the last field of the last row.
    EXPECT_EQ(window->findChild<QLineEdit*>(s("EDCC")), window->FeldTyp1(12, 12));
    EXPECT_EQ(window->findChild<QLineEdit*>(s("ED21")), window->FeldTyp1(2, 1));
    tippen(window->FeldTyp1(2, 1), "2003");
    // The first sweep of row 2 fills row 12 by the month inside the date: characters 3 and 4 of
    // "2003" are "03", hence field 3.
    EXPECT_EQ(window->FeldTyp1(12, 3)->text(), s("2003"));
    screenshot("Terminplanung-Typ1.png");
    // June of row 12 is filled beforehand, so the date 0906 typed next in row 2 finds it taken and
    // must leave 0206 in place.
    tippen(window->FeldTyp1(12, 6), "0206");
    tippen(window->FeldTyp1(2, 2), "0906");
    EXPECT_EQ(window->FeldTyp1(12, 6)->text(), s("0206"));
    // Characters 3 and 4 that are no month fill nothing.
    tippen(window->FeldTyp1(1, 1), "01");
    EXPECT_EQ(window->FeldTyp1(12, 1)->text(), QString());

    // "Cancel" stays in the view and writes nothing.
    answer = mrCancel;
    window->BtnTermineBearbeiten->setEnabled(true);
    window->BtnZurueckClick();
    EXPECT_TRUE(window->Terminansicht());
    EXPECT_EQ(routentermine(9301), QStringList{});
    // The unfinished "01" has to go before saving, because an entry that is no full date would
    // stand in the way of the write.
    window->FeldTyp1(1, 1)->clear();
    answer = mrYes;
    window->BtnZurueckClick();
    // Index 1 is the row for count 2 and index 11 the row for count 12. Saving writes a row for
    // every count from 1 to 12, including those without any date. value() yields an empty text for
    // a missing row instead of going out of range.
    EXPECT_EQ(routentermine(9301).value(1), s("2:20.3,9.6,-"));
    EXPECT_EQ(routentermine(9301).value(11), s("12:-,-,20.3"));
    EXPECT_EQ(routentermine(9301).size(), 12);
}

// The type-1 view has its own "Termine übertragen" and "Zurück": the typed dates become the route's and
// its properties' appointments, and the route box is free again afterwards.
TEST_F(Routenseite, TypeOneDatesTypedAreTransferredToTheRouteAndItsProperties)
{
    route("R1");
    window->BtnTermineBearbeiten->click();
    ASSERT_TRUE(window->PATermine->isVisible());
    ASSERT_TRUE(window->BtnTyp1Uebertragen->isVisible());
    ASSERT_TRUE(window->BtnTyp1Zurueck->isVisible());
    EXPECT_FALSE(window->EDKurzbez->isEnabled());
    tippen(window->FeldTyp1(2, 1), "2003");
    tippen(window->FeldTyp1(2, 2), "0906");
    answer = mrOk;
    window->BtnTyp1Uebertragen->click();
    EXPECT_EQ(window->StatusBar->currentMessage(), s("Objekttermine wurden geschrieben."));
    EXPECT_EQ(routentermine(9301).value(1), s("2:20.3,9.6,-"));
    // The inner query sorts by date so that LIST joins the dates in that order. The property is
    // swept in March and June, so both dates typed for two sweeps become appointments.
    EXPECT_EQ(gesehen(s("SELECT LIST(EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM), ' ') FROM "
                        "(SELECT DATUM FROM TERMIN WHERE OBJEKT = 'RF00001' AND TERMINTYP = 1 ORDER BY DATUM)")),
              QVariantList{s("20.3 9.6")});
    // Emptied so that the check below sees only questions raised by going back.
    boxes.clear();
    window->BtnTyp1Zurueck->click();
    EXPECT_EQ(boxes, QStringList{}) << "the dates were stored: nothing to ask";
    EXPECT_FALSE(window->Terminansicht());
    EXPECT_TRUE(window->EDKurzbez->isEnabled());
}

// "Alle Termine übertragen" on a route without dates says that nothing was written.
TEST_F(Routenseite, TransferringARouteWithoutDatesSaysNothingWasWritten)
{
    route("R1");
    answer = mrOk;
    window->BtnAlleTermineUebertragen->click();
    EXPECT_EQ(window->StatusBar->currentMessage(),
              s("Die Route hat keine Termine: es wurden keine Objekttermine geschrieben."));
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = 'RF00001'")), QVariantList{0});
}

TEST_F(Routenseite, TypeTwoWritesTheWeekdayRuleAndLabelsItsDates)
{
    route("R2");
    window->BtnTermineBearbeiten->click();
    ASSERT_TRUE(window->PARouteKehrtage->isVisible());
    EXPECT_TRUE(window->PAKehrtag->isVisible());
    EXPECT_FALSE(window->PATurnus->isVisible());
    // Filling the view from the stored route must not count as an edit, otherwise leaving it
    // untouched would ask whether to save.
    EXPECT_FALSE(window->TermineGeaendert());
    // Index 1 is week 2 and index 2 is Wednesday. The value 8 checked below agrees with weeks of
    // five days: one full week of 5, then Wednesday as the third day.
    window->EDWoche->setCurrentIndex(1);
    window->EDTag->setCurrentIndex(2);
    EXPECT_TRUE(window->TermineGeaendert());
    tippen(window->FeldRegel(3), "1203");
    // 12 March 2025 is a Wednesday, which the label next to the field shows as soon as the date is
    // complete. The bare "12" typed afterwards has no month and leaves its label empty.
    EXPECT_EQ(window->LT[3]->text(), s("Mi"));
    tippen(window->FeldRegel(4), "12");
    EXPECT_EQ(window->LT[4]->text(), QString());
    window->FeldRegel(4)->clear();
    answer = mrYes;
    window->BtnKTZurueck->click();
    EXPECT_EQ(boxes, QStringList{s("Sollen die Änderungen gespeichert werden ?")});
    EXPECT_EQ(gesehen(s("SELECT KEHRTAG FROM ROUTE WHERE ID = 9302")), QVariantList{8});
    // This type keeps one row under count 12 with its dates by month, so March stands in the third
    // place.
    EXPECT_EQ(routentermine(9302), QStringList{s("12:-,-,12.3")});
    // Shown again, the rule reads back into week and weekday.
    window->BtnTermineBearbeiten->click();
    EXPECT_EQ(window->EDWoche->currentText(), s("2"));
    EXPECT_EQ(window->EDTag->currentText(), s("Mittwoch"));
    EXPECT_EQ(window->FeldRegel(3)->text(), s("1203"));
}

TEST_F(Routenseite, ABadDateInAnyFieldWritesNothingAndKeepsTheViewEdited)
{
    route("R4");
    window->BtnTermineBearbeiten->click();
    ASSERT_TRUE(window->PATurnus->isVisible());
    EXPECT_FALSE(window->PAKehrtag->isVisible());
    tippen(window->FeldRegel(1), "0501");
    // 31 February has the right form but does not exist, while 0501 before it is a good date. The
    // save must reject the two together, so January is not stored either.
    tippen(window->FeldRegel(2), "3102");
    answer = mrYes;
    window->BtnKTZurueck->click();
    // The first box is the question whether to save, the second the message about the date.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.value(1).contains(s("\"3102\" ist kein gültiges Datum.")))
        << boxes.value(1).toStdString();
    EXPECT_TRUE(window->Terminansicht());
    EXPECT_TRUE(window->TermineGeaendert());
    EXPECT_EQ(routentermine(9304), QStringList{});
    EXPECT_FALSE(window->EDMitarbeiter->isEnabled());
}

TEST_F(Routenseite, AMonthRuleRouteComputesItsDatesNamesItsCodesAndMovesMonthsByPanel)
{
    // Working days 1, 2, ... of every month on the calendar; January 2025 starts on the 2nd (1 and 6
    // are holidays).
    window->RBKehrtage2->click();
    window->BtnKehrtageZuordnen->click();
    route("R4");
    window->BtnTermineBearbeiten->click();
    ASSERT_TRUE(window->PATurnus->isVisible());
    // Its code of January is 104: the fourth working day.
    QEvent hinein(QEvent::Enter);
    // The tooltip is checked after an Enter event sent by hand, as no real mouse pointer moves
    // over the field here.
    QApplication::sendEvent(window->M[1], &hinein);
    EXPECT_EQ(window->M[1]->toolTip(), s("4. Tag im Jan"));
    window->BtnAkt->click();
    // Counting from 2 January: the 2nd and 3rd are days 1 and 2, the 4th and 5th a weekend, the
    // 6th a holiday, the 7th is day 3 and Wednesday the 8th is day 4.
    EXPECT_EQ(window->FeldRegel(1)->text(), s("0801"));
    EXPECT_EQ(window->LT[1]->text(), s("Mi"));
    EXPECT_TRUE(window->TermineGeaendert());

    // March lists the route's properties due in March; the panel of March dropped on April asks first.
    window->BT[3]->OnClick();
    EXPECT_EQ(window->ListenAuswahl(), QVariant(3));
    ASSERT_EQ(window->LBListe->count(), 3);
    EXPECT_EQ(window->LblAnz->text(), s("3 Objekte im März"));
    QMimeData monat;
    // The dragged data hold just the number of the source month as text; the target month comes
    // from the panel that receives the drop.
    monat.setData(QString::fromLatin1(TRPMonat::DragFormat), QByteArray("3"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &monat, Qt::LeftButton, {});
    // Drag events are sent straight to the panel, because a real drag would run its own event loop
    // and block the test.
    QApplication::sendEvent(window->BT[4], &enter);
    ASSERT_TRUE(enter.isAccepted());
    answer = mrCancel;
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, &monat, Qt::LeftButton, {});
    QApplication::sendEvent(window->BT[4], &drop);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes.value(0).startsWith(s("Es werden alle Kehrungen des Monats 3 in den Monat 4 verschoben")));
    EXPECT_EQ(window->LBListe->selectedItems().size(), 3);
    // T in places 3 and 6 means March and June, so after Cancel the three properties are still due
    // in March and nothing moved to April.
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM KEHRBUCH WHERE KEHRUNG = 'FFTFFTFFFFFF' AND KBID IN (200004, "
                        "200008, 200012)")),
              QVariantList{3});
}

TEST_F(Routenseite, PlanningTypesWithoutDatesDisableTermineBearbeiten)
{
    route("R4");
    EXPECT_TRUE(window->BtnTermineBearbeiten->isEnabled());
    struct Fall
    {
        int knopf;
        const char* wert;
        bool frei;
    };
    // Button index and stored type differ for two entries: button 3 stores "2" and button 2 stores
    // "3". Their captions, checked below, follow the index and not the stored value.
    for (const Fall& f : {Fall{0, "0", false}, Fall{3, "2", true}, Fall{8, "8", false}, Fall{2, "3", true}}) {
        TZPDBRadioButton* b = window->DBTyp[f.knopf];
        // The click lands near the left edge, on the round indicator, because a radio button
        // ignores clicks beside its indicator and text.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        EXPECT_EQ(dm()->TAMaster->FieldByName(s("PLANUNGSTYP"))->AsString(), s(f.wert)) << f.knopf;
        EXPECT_EQ(window->BtnTermineBearbeiten->isEnabled(), f.frei) << f.knopf;
    }
    EXPECT_EQ(window->DBTyp[3]->text(), s("Typ 3 (1.Mo, 1.Di)"));
    EXPECT_EQ(window->DBTyp[2]->text(), s("Typ 2 (Anzahl Kehr.)"));
}

TEST_F(Routenseite, ANewRouteAndAnotherRouteForTheSelectedProperties)
{
    window->BtnNeueRoute->click();
    ASSERT_TRUE(window->DBKurzBez->isVisible());
    window->DBKurzBez->setText(s("NEU1"));
    window->BtnOK->click();
    EXPECT_FALSE(window->DBKurzBez->isVisible());
    EXPECT_EQ(window->EDKurzbez->currentText(), s("NEU1"));
    // A new route starts as type "0" and active, giving "0J". Type "0" has no dates, which is why
    // the button for editing them is disabled below.
    EXPECT_EQ(gesehen(s("SELECT PLANUNGSTYP || AKTIVIERT FROM ROUTE WHERE KURZBEZEICHNUNG = 'NEU1'")),
              QVariantList{s("0J")});
    EXPECT_FALSE(window->BtnTermineBearbeiten->isEnabled());

    route("R1");
    window->BtnObjekteAnzeigen->click();
    ASSERT_EQ(window->LBListe->count(), 3);
    EXPECT_EQ(window->LblAnz->text(), s("3 Objekte in Route"));
    EXPECT_FALSE(window->BtnAndereRoute->isEnabled());
    // The button is disabled without a selection, so its handler is called directly to check that
    // it also refuses by itself.
    window->BtnAndereRouteClick();
    EXPECT_EQ(boxes, QStringList{s("Bitte markieren Sie die gewünschten Objekte in der Liste")});
    EXPECT_FALSE(window->PARoute->isVisible());
    window->LBListe->item(0)->setSelected(true);
    window->LBListe->item(2)->setSelected(true);
    ASSERT_TRUE(window->BtnAndereRoute->isEnabled());
    window->BtnAndereRoute->click();
    ASSERT_TRUE(window->PARoute->isVisible());
    EXPECT_EQ(window->EDRouteNeu->currentText(), s("R1"));
    EXPECT_GE(window->EDRouteNeu->findText(s("NEU1")), 0);
    // No route has this short name yet. Confirming it creates the route and moves the two selected
    // properties, 1 and 9, while RF00005 stays behind and the page remains on R1.
    window->EDRouteNeu->setCurrentText(s("R9X"));
    window->BtnRouteOK->click();
    EXPECT_FALSE(window->PARoute->isVisible());
    EXPECT_EQ(gesehen(s("SELECT OJ.OBJEKT FROM OBJEKT_JAHR OJ JOIN ROUTE R ON R.ID = OJ.ROUTE "
                        "WHERE R.KURZBEZEICHNUNG = 'R9X' AND OJ.JAHR = 2025 ORDER BY 1")),
              (QVariantList{s("RF00001"), s("RF00009")}));
    EXPECT_EQ(window->EDKurzbez->currentText(), s("R1"));
}

TEST_F(Routenseite, TheTourPageGivesToursDatesAndFixesThem)
{
    window->PageControl->setCurrentIndex(2);
    ASSERT_EQ(window->LVTouren->topLevelItemCount(), 3);
    EXPECT_EQ(window->LVTouren->columnCount(), 6);
    EXPECT_EQ(window->LVTouren->headerItem()->text(3), s("Datum"));

    // With a filter but the firm's calendar: the first warning; Cancel changes nothing.
    window->EDZuordnung->setText(s("A"));
    answer = mrCancel;
    window->BtnDatumFuerAlle->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.value(0).startsWith(s("ACHTUNG: Bei Terminvergabe für einen Mitarbeiter")));
    // Still three tours: after Cancel the filter typed above has not been applied to the list.
    EXPECT_EQ(window->LVTouren->topLevelItemCount(), 3);
    // An employee's calendar without a filter: the second warning.
    boxes.clear();
    window->EDMitarbeiter->setCurrentText(s("A"));
    // Choosing an employee fills the filter too, so it must be cleared again to reach the case of
    // a calendar without a filter.
    EXPECT_EQ(window->EDZuordnung->text(), s("A"));
    window->EDZuordnung->clear();
    window->BtnDatumFuerAlle->click();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(
        boxes.value(0).startsWith(s("ACHTUNG: Es ist zwar ein spezieller Mitarbeiterkalender geladen")));
    // With both, no question; the changed filter reloads the list first.
    boxes.clear();
    window->EDZuordnung->setText(s("A"));
    window->BtnDatumFuerAlle->click();
    EXPECT_EQ(boxes, QStringList{});
    EXPECT_EQ(window->GeladeneZuordnung(), s("A"));
    // Tours 41 and 42 are assigned to A and tour 43 to B, so the reload leaves two.
    EXPECT_EQ(window->LVTouren->topLevelItemCount(), 2);

    // The calendar's drag date dropped on tour 42.
    window->EDZuordnung->clear();
    window->BtnTourLaden->click();
    const QDate tag(2025, 3, 12);
    window->Kalender->SetSelectedDate(tag);
    // Pressing the mouse on the calendar makes the selected day the drag date; the handler is
    // called directly with a cell.
    window->KalenderMouseDown(1, 1, {});
    ASSERT_EQ(window->DragDatum(), tag);
    QMimeData tagDaten;
    tagDaten.setData(QLatin1String(TZPCalendar::kDragMimeType), QByteArray("2025-03-12|71"));
    QTreeWidgetItem* ziel = tour(42);
    ASSERT_TRUE(ziel);
    // The reloaded tree must be laid out first, otherwise the rectangle of the item would not yet
    // be reliable.
    QTest::qWait(0);
    const QPoint punkt = window->LVTouren->visualItemRect(ziel).center();
    ASSERT_EQ(window->LVTouren->itemAt(punkt), ziel);
    QDragEnterEvent enter(punkt, Qt::MoveAction, &tagDaten, Qt::LeftButton, {});
    // An item view takes drops on its viewport, and the point from visualItemRect is in the
    // viewport's coordinates as well.
    QApplication::sendEvent(window->LVTouren->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(punkt, Qt::MoveAction, &tagDaten, Qt::LeftButton, {});
    QApplication::sendEvent(window->LVTouren->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The date is stored for employee A, who is still chosen from the warnings tested above.
    EXPECT_EQ(
        gesehen(s("SELECT MITARBEITER || '/' || EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM) "
                  "FROM TOURDATUM WHERE TOURID = 42 AND JAHR = 2025")),
        QVariantList{s("A/12.3")});

    // Selected tours dropped on a calendar day.
    waehleTouren({41, 43});
    // The caller owns the drag data, since no drag takes them over here.
    std::unique_ptr<QMimeData> touren(window->LVTouren->DragDaten());
    int spalte = -1;
    int zeile = -1;
    // Looks for the cell of 7 April instead of fixing its position. The inner loop stops at the
    // match and the outer one through its condition; without a match both values stay -1 and the
    // ASSERT ends the test.
    for (int c = 1; c < TZPCalendar::kColCount && spalte < 0; ++c)
        for (int r = 1; r < TZPCalendar::kRowCount; ++r)
            if (TZPCalendar::MonthOfCol(c) == 4 && window->Kalender->DayOfCell(c, r) == 7) {
                spalte = c;
                zeile = r;
                break;
            }
    ASSERT_GE(spalte, 0);
    window->KalenderDragDrop(*touren, spalte, zeile);
    // The drop dates both selected tours and leaves 42 on its earlier day. One row per tour shows
    // that a new date replaces an old one instead of being added.
    EXPECT_EQ(gesehen(s("SELECT TOURID || ':' || EXTRACT(DAY FROM DATUM) || '.' || EXTRACT(MONTH FROM DATUM) "
                        "FROM TOURDATUM WHERE JAHR = 2025 ORDER BY TOURID")),
              (QVariantList{s("41:7.4"), s("42:12.3"), s("43:7.4")}));

    // One tour selected: its properties in the list.
    waehleTouren({41});
    EXPECT_EQ(window->Nummern(), (QStringList{s("RF00001"), s("RF00005")}));
    // The list now comes from a tour and not from a month, so there is no month to report, unlike
    // the 3 after the click on March.
    EXPECT_TRUE(window->ListenAuswahl().isNull());
    window->BtnTourFixieren->click();
    EXPECT_EQ(
        gesehen(s("SELECT OBJEKT FROM OBJEKT_JAHR WHERE TERMINFIXIERUNG = 12 AND JAHR = 2025 ORDER BY 1")),
        (QVariantList{s("RF00001"), s("RF00005")}));
    window->BtnTourAufheben->click();
    EXPECT_EQ(gesehen(s("SELECT COUNT(*) FROM OBJEKT_JAHR WHERE TERMINFIXIERUNG = 12")), QVariantList{0});

    // The three "Zuordnen" of the tour data panel.
    window->CBTourdaten->click();
    ASSERT_TRUE(window->PATourdaten->isVisible());
    // Tour 41 is left out on purpose: its row must still read "Nord/1/A" at the end.
    waehleTouren({42, 43});
    window->EDTourName->setText(s("Ost"));
    window->BtnZuordnen[1]->click();
    window->EDTourKehrtag->setValue(1);
    // From 1 the first step down reaches 0 and the second has no effect, as 0 is the lower limit.
    // Two steps up then give the 2 that is assigned.
    window->EDTourKehrtag->stepDown();
    window->EDTourKehrtag->stepDown();
    EXPECT_EQ(window->EDTourKehrtag->value(), 0);
    window->EDTourKehrtag->stepUp();
    window->EDTourKehrtag->stepUp();
    window->BtnZuordnen[2]->click();
    window->EDTourZuordnung->setText(s("Z"));
    window->BtnZuordnen[3]->click();
    EXPECT_EQ(
        gesehen(
            s("SELECT ID || ':' || BEZEICHNUNG || '/' || KEHRTAG || '/' || ZUORDNUNG FROM TOUR ORDER BY ID")),
        (QVariantList{s("41:Nord/1/A"), s("42:Ost/2/Z"), s("43:Ost/2/Z")}));
    // The changes are still uncommitted at this point, so the rollback in TearDown can undo them.
    EXPECT_TRUE(dm()->UpdatesPending());
}

TEST_F(Routenseite, TheTourListSortsItsDateColumnByDateNotByText)
{
    window->PageControl->setCurrentIndex(2);
    // The days are chosen so that the two orders differ. As text beginning with the day, 02, 11
    // and 30 would give 41, 42, 43; by date, March, November and December give 42, 43, 41.
    dm()->GetTourDatum()->SetTourDate(s("A"), 41, QDate(2025, 12, 2));
    dm()->GetTourDatum()->SetTourDate(s("A"), 42, QDate(2025, 3, 11));
    dm()->GetTourDatum()->SetTourDate(s("A"), 43, QDate(2025, 11, 30));
    // The dates were stored behind the page's back, so the list has to be loaded again before it
    // can sort them.
    window->BtnTourLaden->click();
    ASSERT_EQ(window->LVTouren->topLevelItemCount(), 3);
    window->SortiereTourenNachDatum(Qt::AscendingOrder);
    QStringList folge;
    for (int i = 0; i < 3; ++i)
        folge << window->LVTouren->topLevelItem(i)->text(0);
    EXPECT_EQ(folge, (QStringList{s("42"), s("43"), s("41")}));
}

TEST_F(Routenseite, TheTourPageFitsTheSmallScreen)
{
    window->PageControl->setCurrentIndex(2);
    // The tour data panel is opened first because it takes extra room, which makes this the
    // tighter case for the layout check.
    window->CBTourdaten->click();
    screenshot("Terminplanung-Touren.png");
}

} // namespace
