// The field paths beside the week's walk: measurements of two fuels judged with the fuel constants the
// installation brings, a route of planning type 1 with dates typed in its own view and set on a property
// in the property window, a count changed where the work done is entered and billed so, and the tour
// autopilot on the loaded work list.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "planning/daywork/FormBasisGeselle.h"
#include "planning/routes/FormRoutenplanung.h"
#include "planning/tours/FormTourenplanung.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/loadlist/FormBasisLoadObjekte.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

using namespace clerk;

namespace {

// The column of a grid by its title; -1 when it shows none.
int columnTitled(QAbstractItemView* grid, const QString& title)
{
    QAbstractItemModel* model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().trimmed() == title) return c;
    return -1;
}

// A new measurement of an appliance of the first property, from the explorer beside the property window,
// with the analyser's values typed and stored (F2); the appliance window stays open on it.
QWidget* newMeasurement(OfficeWeek& week, QWidget* explorer, const QString& appliance,
                        std::initializer_list<std::pair<const char*, const char*>> values)
{
    using namespace officeweekappliances;
    auto* tree = explorer->findChild<QTreeWidget*>();
    if (!tree) return nullptr;
    bringToFront(explorer);
    clickNode(tree, 2, appliance + QStringLiteral(" -"), false);
    const QStringList before = captions(tree, 3);
    click(explorer->findChild<QAbstractButton*>(QStringLiteral("TBEmission")));
    QApplication::processEvents();
    if (captions(tree, 3).size() != before.size() + 1) {
        ADD_FAILURE() << "no measurement node: " << week.takeBoxes().join(u'\n').toStdString();
        return nullptr;
    }
    // A second measurement of the day has the caption of the first: the explorer selects the new one.
    QTreeWidgetItem* measured = added(tree, 3, before);
    if (!measured && !tree->selectedItems().isEmpty()) measured = tree->selectedItems().first();
    if (!measured || !measured->parent() || numberOf(measured->parent()) != appliance) {
        ADD_FAILURE() << "the new measurement is not selected";
        return nullptr;
    }
    tree->scrollToItem(measured);
    const QPoint at = tree->visualItemRect(measured).center();
    click(tree->viewport(), at);
    asTheProgram([&] { QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at); });
    QWidget* window = applianceWindow(week);
    if (!window) return nullptr;
    bringToFront(window);
    for (const auto& [field, value] : values)
        typeField(window, shownEdit(window, field), QString::fromLatin1(value));
    press(Qt::Key_F2);
    return window;
}

} // namespace

namespace officeweek {

void fieldMeasurements(OfficeWeek& week)
{
    using namespace officeweekappliances;
    ASSERT_FALSE(weekAppliance().isEmpty()) << "the oil appliance of the week";
    const QString property = week.properties.first();
    // The installation brought the fuels' constants, and the fuel box offers the fuels.
    ASSERT_TRUE(QFile::exists(QDir(GetAppPath(apIni)).filePath(QStringLiteral("Emission.ini"))));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT LIST(TEXT, ',') FROM (SELECT TEXT FROM BRENNSTOFF ORDER BY "
                                         "KENNUNG)"))
                  .toString(),
              QStringLiteral("Erdgas,Flüssiggas,HEL,Hackgut,Kohle,Pellets,Scheitholz"));

    QWidget* explorer = week.openFromMenu("MENAnlagenexplorer", "TFOAnlagenExplorer");
    ASSERT_NE(explorer, nullptr);
    auto* tree = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    bringToFront(explorer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return node(tree, 2, weekAppliance() + QStringLiteral(" -")) != nullptr; }))
        << "the explorer shows the week's appliance";

    // Oil with CO 480 ppm: the loss by Siegert, the undiluted CO above the limit of 300 ppm in red.
    QWidget* window = newMeasurement(week, explorer, weekAppliance(),
                                     {{"EM_HEIZRAUMTEMP", "20"}, {"EM_ABGASTEMP", "180"}, {"EM_O2", "4"},
                                      {"EM_CO", "480"}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    showNow(window);
    week.screenshot(QStringLiteral("feld-messung-oel"));
    EXPECT_EQ(shownValue(window, "hA"), QStringLiteral("7,57"));
    EXPECT_EQ(shownValue(window, "COunverd"), QStringLiteral("592,94 ppm"));
    EXPECT_EQ(valueColour(window, "COunverd"), QColor(Qt::red)) << "CO above the limit";
    EXPECT_EQ(valueColour(window, "hA"), QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM EMISSION WHERE OBJEKT = '%1' AND FEUERSTAETTE = "
                                         "'%2' AND EM_CO = 480")
                              .arg(property, weekAppliance()))
                  .toInt(),
              1);
    hideWindow(window);

    // A gas appliance on the same flue, its fuel "Erdgas" picked by its code, measured.
    bringToFront(explorer);
    const QString flue = numberOf(node(tree, 2, weekAppliance() + QStringLiteral(" -"))->parent());
    clickNode(tree, 1, flue + QStringLiteral(" -"), false);
    const QString gasNumber = newAppliance(explorer, tree, "Gas");
    ASSERT_FALSE(gasNumber.isEmpty()) << "no new appliance";
    clickNode(tree, 2, gasNumber + QStringLiteral(" -"), true);
    window = applianceWindow(week);
    ASSERT_NE(window, nullptr);
    bringToFront(window);
    typeField(window, QStringLiteral("CBBrennstoffTyp"), QStringLiteral("ER"));
    typeField(window, QStringLiteral("EDW_BAUJAHR"), QStringLiteral("2018"));
    typeField(window, QStringLiteral("EDNENNLEISTUNG_MAX"), QStringLiteral("20"));
    press(Qt::Key_F2);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    EXPECT_EQ(week.stored(QStringLiteral("SELECT BRENNSTOFF || ':' || BRENNSTOFFTYP FROM FEUERSTAETTE WHERE "
                                         "OBJEKT = '%1' AND BEZEICHNUNG = '%2'")
                              .arg(property, gasNumber))
                  .toString(),
              QStringLiteral("Erdgas:ER"));
    hideWindow(window);
    window = newMeasurement(week, explorer, gasNumber,
                            {{"EM_HEIZRAUMTEMP", "20"}, {"EM_ABGASTEMP", "120"}, {"EM_O2", "3"}, {"EM_CO", "20"}});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    showNow(window);
    week.screenshot(QStringLiteral("feld-messung-gas"));
    EXPECT_EQ(shownValue(window, "hA"), QStringLiteral("4,57"));
    EXPECT_EQ(shownValue(window, "Wirkungsgrad"), QStringLiteral("95,43"));
    EXPECT_EQ(valueColour(window, "COunverd"), QApplication::palette().color(QPalette::WindowText));
    hideWindow(window);
    hideWindow(explorer);
    closeWindow(objekt);
    EXPECT_EQ(week.takeBoxes(), QStringList());

    // The measurement record printed from the form selection: both measurements with their losses.
    officeweek_inspections::offerInFormSelection(week, QStringLiteral("Messprotokoll"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    QWidget* auswahl = officeweek_inspections::formSelection(week);
    ASSERT_NE(auswahl, nullptr);
    const QString text = officeweek_inspections::reportPdf(week, auswahl, QStringLiteral("Messprotokoll"),
                                                           QStringLiteral("Feld-Messprotokoll.pdf"));
    for (const QString& line : {QStringLiteral("180 +4 +7,57"), QStringLiteral("120 +3 +4,57")})
        EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString() << " in " << text.toStdString();
    // Beside each: the CO judged (undiluted), its limit and the loss limit from the fuel's constants, and
    // the verdict; the oil's CO above its limit fails, the gas appliance keeps its limits.
    for (const QString& line : {QStringLiteral("180 +4 +7,57 .*\\b593 +300 +12,00 +nicht eingehalten"),
                                QStringLiteral("120 +3 +4,57 .*\\b23 +300 +12,00 +eingehalten")})
        EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString() << " in " << text.toStdString();
    closeWindow(auswahl);
    closeWindow(objekt);
}

void fieldRoutes(OfficeWeek& week)
{
    const QString property = week.properties.last();
    // The property window stands open on the second property while the route is made elsewhere.
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);

    auto* plan = qobject_cast<TFORoutenplanung*>(week.openFromMenu("MENRoutenplanung", "TFORoutenplanung"));
    ASSERT_NE(plan, nullptr);
    click(plan->TBRoutenplanung);
    click(plan->BtnNeueRoute);
    typeInto(plan->DBKurzBez, QStringLiteral("GS"));
    click(plan->BtnOK);
    QToolButton* save = week.program.MainWindow()->ToolButton(QStringLiteral("SBSave"));
    ASSERT_NE(save, nullptr);
    bringToFront(plan);
    click(save);
    const QString route = week.stored(QStringLiteral("SELECT ID FROM ROUTE WHERE KURZBEZEICHNUNG = 'GS'")).toString();
    ASSERT_FALSE(route.isEmpty()) << "the route GS is stored";

    // Planning type 1: the date of the one sweep typed in the view of type 1, transferred with its own
    // button, and back to the route selection with "Zurück".
    officeweekplanning::chooseIn(plan->EDKurzbez, QStringLiteral("GS"));
    click(plan->DBTyp[1]);
    ASSERT_TRUE(plan->BtnTermineBearbeiten->isEnabled());
    click(plan->BtnTermineBearbeiten);
    QLineEdit* einmal = plan->FeldTyp1(1, 1);
    ASSERT_TRUE(einmal->isVisible());
    click(einmal);
    press(Qt::Key_Home);
    typeHere(QStringLiteral("1711"));
    EXPECT_EQ(plan->FeldTyp1(12, 11)->text(), QStringLiteral("1711")) << "the row of twelve sweeps takes it";
    week.screenshot(QStringLiteral("feld-routentermine-typ1"));
    click(plan->BtnTyp1Uebertragen);
    EXPECT_EQ(week.takeBoxes(), QStringList{QStringLiteral(
                                    "ACHTUNG: Sie sind im Begriff Termine für ein bereits angefangenes\r\n"
                                    "Jahr zu überschreiben. Wollen Sie fortfahren ?")});
    click(plan->BtnTyp1Zurueck);
    EXPECT_EQ(week.takeBoxes(), QStringList()) << "the typed dates are stored: nothing to ask";
    EXPECT_TRUE(plan->EDKurzbez->isEnabled()) << "the route box is free again";
    bringToFront(plan);
    click(save);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT CAST(TERMIN1 AS DATE) FROM ROUTE_TERMINE WHERE ROUTE = %1 AND "
                                         "JAHR = %2 AND ANZAHLKEHRUNGEN = 1 AND MITARBEITER IS NULL")
                              .arg(route)
                              .arg(week.year))
                  .toDate(),
              QDate(week.year, 11, 17));
    closeWindow(plan);
    EXPECT_EQ(week.takeBoxes(), QStringList());

    // The route typed by its short name on the master page of the property window, opened before the
    // route was made.
    bringToFront(objekt);
    ASSERT_TRUE(clickTab(objekt, QStringLiteral("Stamm")));
    auto* box = objekt->findChild<TZPDBLookupCombo*>(QStringLiteral("DBRoute"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isVisible());
    QWidget* edit = box->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    click(edit);
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("GS"));
    press(Qt::Key_Tab);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    press(Qt::Key_F2);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    EXPECT_EQ(week.stored(QStringLiteral("SELECT ROUTE FROM OBJEKT_JAHR WHERE OBJEKT = '%1' AND JAHR = %2")
                              .arg(property)
                              .arg(week.year))
                  .toString(),
              route);
    week.screenshot(QStringLiteral("feld-route-objekt"));
    closeWindow(objekt);
    EXPECT_EQ(week.takeBoxes(), QStringList());
}

void fieldCount(OfficeWeek& week)
{
    const QString property = week.properties.first();
    const QString stk = QStringLiteral("SELECT CAST(K.STK AS INTEGER) FROM KEHRBUCH K JOIN PLANLEISTUNG P ON "
                                       "P.ID = K.PLANLEISTUNG WHERE P.OBJEKT = '%1' AND K.JAHR = %2")
                            .arg(property)
                            .arg(week.year);
    ASSERT_EQ(week.stored(stk).toInt(), 1);
    QWidget* objekt = week.propertyWindowOn(property);
    ASSERT_NE(objekt, nullptr);
    auto* window = qobject_cast<TFOBasisGeselle*>(week.openFromMenu("MENVexaGeselle", "TFOGeselle"));
    ASSERT_NE(window, nullptr);
    // The day list of the appointment's day (F9): the property with the time of its appointment in the
    // employee calendar.
    ASSERT_EQ(week.appointmentDay, QDate::currentDate()) << "the walk crossed midnight";
    press(Qt::Key_F9);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    QAbstractItemView* liste = window->GridFrame()->GridMaster();
    ASSERT_EQ(liste->model()->rowCount(), 1);
    const int uhrzeit = columnTitled(liste, QStringLiteral("Uhrzeit"));
    ASSERT_GE(uhrzeit, 0);
    EXPECT_EQ(liste->model()->index(0, uhrzeit).data().toString(), QStringLiteral("10:00"));

    // The count of the sweep from 1 to 2, in the services' grid, then the sweep done.
    TZPDBGrid* grid = window->GridLeistung;
    const int column = columnTitled(grid, QStringLiteral("Stk"));
    ASSERT_GE(column, 0);
    ASSERT_GE(grid->model()->rowCount(), 1);
    const QModelIndex cell = grid->model()->index(0, column);
    EXPECT_FALSE(cell.data().toString().contains(u'€')) << "a count, not money: " << cell.data().toString().toStdString();
    grid->scrollTo(cell);
    click(grid->viewport(), grid->visualRect(cell).center());
    // the first key opens the cell's editor on the count; the clerk types it over
    typeHere(QStringLiteral("2"));
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("2"));
    press(Qt::Key_Return);
    EXPECT_TRUE(grid->model()->index(0, column).data().toString().startsWith(u'2'))
        << grid->model()->index(0, column).data().toString().toStdString();
    week.screenshot(QStringLiteral("feld-stueckzahl"));
    clickButton(window, "Erledigt");
    bringToFront(window);
    press(Qt::Key_F2);
    EXPECT_EQ(week.takeBoxes(), QStringList());
    EXPECT_EQ(week.stored(stk).toInt(), 2) << "the count is stored";
    closeWindow(window);
    closeWindow(objekt);
    EXPECT_EQ(week.takeBoxes(), QStringList());

    // The invoice run bills the two pieces: twice the other property's one.
    officeweekmoney::runInvoices(week, QStringLiteral("2"));
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const auto netto = [&](const QString& objektNr) {
        return week
            .stored(QStringLiteral("SELECT ROUND(R.NETTOBETRAG * 100) FROM RECHNUNG R JOIN OBJEKTABRECHNUNG O ON "
                                   "O.RECHNUNG = R.ID WHERE O.OBJEKT = '%1' AND R.JAHR = %2")
                        .arg(objektNr)
                        .arg(week.year))
            .toInt();
    };
    EXPECT_GT(netto(week.properties.last()), 0);
    EXPECT_EQ(netto(property), 2 * netto(week.properties.last()));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT CAST(MAX(L.STK) AS INTEGER) FROM LEISTUNGSABRECHNUNG L JOIN "
                                         "RECHNUNG R ON R.ID = L.RECHNUNG WHERE L.OBJEKT = '%1' AND R.JAHR = %2")
                              .arg(property)
                              .arg(week.year))
                  .toInt(),
              2);
}

void fieldAutopilot(OfficeWeek& week)
{
    // The work list loaded and planned by the autopilot straight away: no route was switched to tour
    // planning first. The property swept this month gets its tour, or the window names what is missing.
    const QString swept = week.properties.first();
    auto* window = qobject_cast<TFOTourenplanung*>(week.openFromMenu("MENTourenplanung", "TFOTourenplanung"));
    ASSERT_NE(window, nullptr);
    {
        ModalAnswer alle([](QWidget* modal) { clickButton(modal, "OK"); });
        click(window->BtnLaden);
        ASSERT_TRUE(alle.Given()) << "no choice of the properties to load";
    }
    week.takeBoxes();
    ASSERT_TRUE(clickTab(window->PageControlBase, QStringLiteral("Tourenplanung")));
    ASSERT_TRUE(window->BtnAutopilot->isEnabled());
    click(window->BtnAutopilot);
    const QStringList boxes = week.takeBoxes();
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Es werden alle Objekte der Liste automatisch eingeteilt")));
    QToolButton* save = week.program.MainWindow()->ToolButton(QStringLiteral("SBSave"));
    ASSERT_NE(save, nullptr);
    bringToFront(window);
    click(save);
    const QString tours =
        week.stored(QStringLiteral("SELECT COALESCE(TOUR1, TOUR2, TOUR3, TOUR4, TOUR5, TOUR6, 0) FROM OBJEKT_JAHR "
                                   "WHERE OBJEKT = '%1' AND JAHR = %2")
                        .arg(swept)
                        .arg(week.year))
            .toString();
    if (tours == QStringLiteral("0"))
        EXPECT_TRUE(boxes.size() == 2 && boxes.last().contains(swept))
            << "no tour and no word why: " << boxes.join(u'|').toStdString();
    else
        EXPECT_EQ(boxes.size(), 1) << boxes.join(u'|').toStdString();
    week.screenshot(QStringLiteral("feld-autopilot"));
    closeWindow(window);
    EXPECT_EQ(week.takeBoxes(), QStringList());
}

} // namespace officeweek
