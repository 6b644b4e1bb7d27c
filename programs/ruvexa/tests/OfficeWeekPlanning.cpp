// The office week's planning: the employee calendar with an appointment made by double click, the day
// list printed with it.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FrameNummer.h"
#include "customers/persons/FramePerson.h"
#include "planning/employeecalendar/FormMitarbeiterKalender.h"
#include "planning/employeecalendar/ZPDayPlanner.h"
#include "planning/routes/FormRoutenplanung.h"
#include "reports/engine/TFOFR3Preview.h"
#include "shell/loadlist/FormBasisLoadObjekte.h"
#include "shell/loadlist/FrameGridLoadObjekte.h"
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using namespace clerk;

namespace officeweekplanning {

// The point of the day view at a time in the column of an employee on a day, scrolled into view.
QPoint cellAt(TZPDayPlanner* planner, const QString& employeeName, const QDate& day, const QTime& time)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (int c = 0; c < planner->ColumnCount(); ++c) {
            if (planner->ColumnResource(c) != employeeName || planner->ColumnDate(c) != day) continue;
            const int x = planner->ColumnRect(c).center().x();
            for (int y = planner->ContentRect().top(); y < planner->ContentRect().bottom(); ++y)
                if (const TSPCell cell = planner->CellAt(QPoint(x, y));
                    cell.Valid && cell.Start.time() == time)
                    return QPoint(x, y + 2);
        }
        planner->SetTopSlot(time.hour() * 60 / planner->SlotMinutes() - 1);
    }
    return {};
}

// A double click as the window system delivers it: press, release, the double click, release.
void doubleClick(QWidget* widget, const QPoint& at)
{
    const auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        asTheProgram([&] { QApplication::sendEvent(widget, &event); });
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// An entry of a list box chosen as the clerk does: the box opened with a click, the arrow keys moved to
// the entry in its list, Enter.
void chooseIn(QComboBox* box, const QString& text)
{
    click(box);
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); })) << "the list did not open";
    const int row = box->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    asTheProgram([&] {
        for (int at = box->currentIndex(); at < row; ++at)
            QTest::keyClick(list, Qt::Key_Down);
        for (int at = box->currentIndex(); at > row; --at)
            QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
    });
    EXPECT_TRUE(QTest::qWaitFor([list] { return !list->isVisible(); })) << "the list stayed open";
    EXPECT_EQ(box->currentText(), text);
}

} // namespace officeweekplanning

void toTheAppointmentDay(TFOMitarbeiterkalender* calendar, const OfficeWeek& week)
{
    ASSERT_TRUE(week.appointmentDay.isValid()) << "no appointment was made";
    // a walk is not days long: the bound only stops a calendar that does not step
    for (int days = 0; calendar->DateCal->selectedDate() > week.appointmentDay && days < 7; ++days)
        asTheProgram([&] { calendar->ACDatePrev->trigger(); });
    ASSERT_EQ(calendar->DateCal->selectedDate(), week.appointmentDay);
}

namespace officeweek {

void routes(OfficeWeek& week)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // Services are planned on routes only when their tariff gives appointments: the clerk ticks it on the
    // tariff first.
    {
        QWidget* tarif = week.openFromMenu("MENTarifVerwaltung", "TFOTarifArtikel");
        ASSERT_NE(tarif, nullptr);
        auto* search = tarif->findChild<QWidget*>(QStringLiteral("DBIdent1"));
        ASSERT_NE(search, nullptr);
        click(search);
        press(Qt::Key_A, Qt::ControlModifier);
        typeHere(week.tariff);
        press(Qt::Key_Return);
        auto* termine = tarif->findChild<QAbstractButton*>(QStringLiteral("CBTERMINEVERGEBEN"));
        ASSERT_NE(termine, nullptr);
        ASSERT_TRUE(termine->isVisible()) << "Termine vergeben für:";
        // the box spans the form's row: the clerk clicks its square
        click(termine, QPoint(8, termine->height() / 2));
        EXPECT_TRUE(termine->isChecked());
        press(Qt::Key_F2);
        EXPECT_EQ(
            week.stored(
                    QStringLiteral("SELECT TERMINEVERGEBEN FROM TARIF WHERE TARIFNR = '%1'").arg(week.tariff))
                .toString(),
            QStringLiteral("J"));
        closeWindow(tarif);
    }
    auto* window = qobject_cast<TFORoutenplanung*>(week.openFromMenu("MENRoutenplanung", "TFORoutenplanung"));
    ASSERT_NE(window, nullptr);
    week.screenshot(QStringLiteral("Terminplanung"));
    click(window->TBRoutenplanung);
    click(window->BtnNeueRoute);
    typeInto(window->DBKurzBez, QStringLiteral("R1"));
    click(window->BtnOK);
    // the main window's "Speichern" stores the new route, no question on closing needed
    QToolButton* save = week.program.MainWindow()->ToolButton(QStringLiteral("SBSave"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isEnabled());
    bringToFront(window);
    click(save);
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM ROUTE WHERE KURZBEZEICHNUNG = 'R1'")).toInt(),
              1);
    week.route = QStringLiteral("R1");

    // The first property still stands on the route "-" ("Ohne Route"): listed there, marked and moved to R1.
    const QString property = week.properties.first();
    officeweekplanning::chooseIn(window->EDKurzbez, QStringLiteral("-"));
    ASSERT_EQ(window->EDKurzbez->currentText(), QStringLiteral("-"));
    click(window->BtnObjekteAnzeigen);
    QListWidgetItem* row = nullptr;
    for (int i = 0; i < window->LBListe->count(); ++i)
        if (window->LBListe->item(i)->text().contains(property)) row = window->LBListe->item(i);
    ASSERT_NE(row, nullptr) << window->LblAnz->text().toStdString();
    window->LBListe->scrollToItem(row);
    click(window->LBListe->viewport(), window->LBListe->visualItemRect(row).center());
    ASSERT_TRUE(row->isSelected());
    click(window->BtnAndereRoute);
    ASSERT_TRUE(window->PARoute->isVisible());
    typeInto(window->EDRouteNeu, QString());
    press(Qt::Key_A, Qt::ControlModifier);
    typeHere(QStringLiteral("R1"));
    click(window->BtnRouteOK);
    EXPECT_FALSE(window->PARoute->isVisible());
    bringToFront(window);
    click(save);
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM OBJEKT_JAHR OJ JOIN ROUTE R ON R.ID = OJ.ROUTE "
                                   "WHERE R.KURZBEZEICHNUNG = 'R1' AND OJ.OBJEKT = '%1' AND OJ.JAHR = %2")
                        .arg(property)
                        .arg(week.year))
            .toInt(),
        1);

    // R1 plans one day a month; its day in this month, the month of the property's sweep, becomes the
    // property's sweep appointment.
    const int month = week.sweepMonth;
    const QString day = QStringLiteral("15%1").arg(month, 2, 10, QLatin1Char('0'));
    officeweekplanning::chooseIn(window->EDKurzbez, week.route);
    ASSERT_EQ(window->EDKurzbez->currentText(), week.route);
    click(window->DBTyp[4]);
    ASSERT_TRUE(window->BtnTermineBearbeiten->isEnabled());
    click(window->BtnTermineBearbeiten);
    ASSERT_TRUE(window->EDKTC[month]->isVisible());
    click(window->EDKTC[month]);
    press(Qt::Key_Home);
    typeHere(day);
    // "Zurück" asks whether to keep the typed dates; the clerk says yes.
    week.takeBoxes();
    week.program.answer = mrYes;
    click(window->BtnKTZurueck);
    week.program.answer = mrNo;
    EXPECT_EQ(week.takeBoxes(), QStringList{QStringLiteral("Sollen die Änderungen gespeichert werden ?")});
    // the year has begun: the transfer warns before it writes, the clerk goes on
    click(window->BtnAlleTermineUebertragen);
    EXPECT_EQ(week.takeBoxes(), QStringList{QStringLiteral(
                                    "ACHTUNG: Sie sind im Begriff Termine für ein bereits angefangenes\r\n"
                                    "Jahr zu überschreiben. Wollen Sie fortfahren ?")});
    bringToFront(window);
    click(save);
    const int year = week.year;
    EXPECT_EQ(week.stored(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE OBJEKT = '%1' AND TERMINTYP = 1 "
                                         "AND CAST(DATUM AS DATE) = '%2'")
                              .arg(property)
                              .arg(QDate(year, month, 15).toString(Qt::ISODate)))
                  .toInt(),
              1)
        << week.takeBoxes().join(u'\n').toStdString();
    // the sweep book row carries the day as the planned day
    EXPECT_TRUE(
        week.stored(QStringLiteral("SELECT PLANTAG FROM VW_LEISTUNG WHERE OBJEKT = '%1' AND JAHR = %2")
                        .arg(property)
                        .arg(year))
            .toString()
            .contains(day));
    week.screenshot(QStringLiteral("Routenplanung"));
    closeWindow(window);
}

void calendarAppointment(OfficeWeek& week)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QString employeeName =
        week.stored(QStringLiteral("SELECT u_Str2Name(P.TITEL, P.VORNAME, P.NAME1) FROM MITARBEITER M JOIN "
                                   "PERSON P ON P.ID = M.PERSON WHERE M.BEZEICHNUNG = '%1'")
                        .arg(week.employee))
            .toString();
    auto* calendar = qobject_cast<TFOMitarbeiterkalender*>(
        week.openFromMenu("MENMitarbeiterKalender", "TFOMitarbeiterkalenderRuvexa"));
    ASSERT_NE(calendar, nullptr);
    calendar->ViewDay->trigger();
    const QDate today = calendar->DateCal->selectedDate();
    week.appointmentDay = today;
    const QPoint ten = officeweekplanning::cellAt(calendar->DayPlanner, employeeName, today, QTime(10, 0));
    ASSERT_FALSE(ten.isNull()) << "no cell at 10:00 for " << employeeName.toStdString();

    ModalAnswer editor([&](QWidget* modal) {
        auto* objekt = modal->findChild<QComboBox*>(QStringLiteral("EDObjekt"));
        auto* bezeichnung = modal->findChild<QComboBox*>(QStringLiteral("EDBezeichnung"));
        ASSERT_TRUE(objekt && bezeichnung) << modal->metaObject()->className();
        typeInto(objekt, week.properties.first());
        press(Qt::Key_Tab);
        typeInto(bezeichnung, QStringLiteral("Kehrung"));
        clickButton(modal, "OK");
    });
    officeweekplanning::doubleClick(calendar->DayPlanner, ten);
    ASSERT_TRUE(editor.Given()) << "no appointment editor: " << week.program.boxes.join(u'\n').toStdString();
    bringToFront(calendar);
    asTheProgram([&] { calendar->FileSave->trigger(); });
    EXPECT_EQ(
        week.stored(QStringLiteral("SELECT COUNT(*) FROM TERMIN WHERE MITARBEITER = '%1' AND OBJEKT = '%2' "
                                   "AND BEZEICHNUNG = 'Kehrung' AND DATUM = '%3 10:00:00'")
                        .arg(week.employee, week.properties.first(), today.toString(Qt::ISODate)))
            .toInt(),
        1);
    week.screenshot(QStringLiteral("Mitarbeiterkalender"));
    closeWindow(calendar);
}

void dayList(OfficeWeek& week)
{
    auto* calendar = qobject_cast<TFOMitarbeiterkalender*>(
        week.openFromMenu("MENMitarbeiterKalender", "TFOMitarbeiterkalenderRuvexa"));
    ASSERT_NE(calendar, nullptr);
    calendar->ViewDay->trigger();
    toTheAppointmentDay(calendar, week);
    const QWidgetList shown = QApplication::topLevelWidgets();
    const QSet<QWidget*> before(shown.cbegin(), shown.cend());
    asTheProgram([&] { calendar->TBPrint->trigger(); });
    TFOFR3Preview* preview = nullptr;
    // the preview is looked for below
    (void)QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TFOFR3Preview*>(w); p && p->isVisible() && !before.contains(w))
                preview = p;
        return preview != nullptr;
    });
    ASSERT_NE(preview, nullptr) << "no preview: " << week.program.boxes.join(u'\n').toStdString();
    bringToFront(preview);
    const QString pdf = OfficeWeek::outputDir() + QStringLiteral("/Tagesliste.pdf");
    OfficeWeek::exportPdf(preview, pdf);
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = OfficeWeek::pdfText(pdf);
    // the appointment's day headed by its employee's name, under it the appointment's time with the
    // property and the occupant
    const QString name = week.employeeName();
    ASSERT_FALSE(name.isEmpty());
    const QString line =
        QStringLiteral("%1 +%2\\s*\\n\\s*\\d\\d:\\d\\d +%3 +%4")
            .arg(QRegularExpression::escape(week.appointmentDay.toString(QStringLiteral("dd.MM.yyyy"))),
                 QRegularExpression::escape(name), QRegularExpression::escape(week.properties.first()),
                 QRegularExpression::escape(week.occupantOf(week.properties.first())));
    EXPECT_TRUE(text.contains(QRegularExpression(line))) << line.toStdString() << " in " << text.toStdString();
    week.screenshot(QStringLiteral("Tagesliste"));
    asTheProgram([&] { preview->close(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isVisible(); }));
    closeWindow(calendar);
}
// The sweep book's row of the first property this year: its sweep months and the days they were done.
QString sweepBookRow(OfficeWeek& week)
{
    return week
        .stored(QStringLiteral("SELECT KEHRUNG || '/' || COALESCE(TRIM(KEHRTAG), '') FROM VW_LEISTUNG WHERE "
                               "OBJEKT = '%1' AND JAHR = %2")
                    .arg(week.properties.first())
                    .arg(week.year))
        .toString();
}

void workDone(OfficeWeek& week)
{
    // The property open in the object window is the one "+" takes into the list.
    QWidget* objekt = week.propertyWindowOn(week.properties.first());
    ASSERT_NE(objekt, nullptr);
    auto* window = qobject_cast<TFOBasisLoadObjekte*>(week.openFromMenu("MENVexaGeselle", "TFOGeselle"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("Erledigte Arbeit eintragen")));
    click(window->BtnLoadObjekt);
    QAbstractItemView* grid = window->GridFrame()->GridMaster();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    QStringList row;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        row << grid->model()->index(0, c).data().toString();
    EXPECT_TRUE(row.contains(week.properties.first())) << row.join(u'|').toStdString();
    EXPECT_TRUE(row.contains(week.occupantOf(week.properties.first())))
        << "the occupant's name: " << row.join(u'|').toStdString();
    week.screenshot(QStringLiteral("ErledigteArbeit"));
    const QString kehrbuchVorher = sweepBookRow(week);
    clickButton(window, "Erledigt");
    bringToFront(window);
    press(Qt::Key_F2);
    // The sweep of this month is recorded as done today: the sweep book's row changes and has its day,
    // and the appointment is done.
    const QString kehrbuch = sweepBookRow(week);
    EXPECT_NE(kehrbuch, kehrbuchVorher) << kehrbuch.toStdString();
    EXPECT_FALSE(kehrbuch.section(u'/', 1).isEmpty()) << "the day it was done: " << kehrbuch.toStdString();
    EXPECT_GE(week.stored(QStringLiteral("SELECT COUNT(*) FROM TERMINERLEDIGT WHERE OBJEKT = '%1'")
                              .arg(week.properties.first()))
                  .toInt(),
              1);
    closeWindow(window);
    closeWindow(objekt);
}

} // namespace officeweek
