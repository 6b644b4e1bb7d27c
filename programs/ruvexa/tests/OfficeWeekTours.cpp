// The office week's tour planning: the properties of the year planned into tours in "Tourenplanung",
// through the window a clerk uses, and checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "planning/tours/FormTourenplanung.h"

#include <QDate>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace clerk;

namespace officeweektours {

// The property's tour columns of the year, "-" for none: "TOUR1 .. TOUR6".
QString toursOf(OfficeWeek& week, const QString& property)
{
    return week
        .stored(QStringLiteral("SELECT COALESCE(TOUR1, '-') || ' ' || COALESCE(TOUR2, '-') || ' ' || "
                               "COALESCE(TOUR3, '-') || ' ' || COALESCE(TOUR4, '-') || ' ' || "
                               "COALESCE(TOUR5, '-') || ' ' || COALESCE(TOUR6, '-') FROM OBJEKT_JAHR "
                               "WHERE OBJEKT = '%1' AND JAHR = %2")
                    .arg(property)
                    .arg(QDate::currentDate().year()))
        .toString();
}

QString passesOf(OfficeWeek& week, const QString& property)
{
    return week
        .stored(QStringLiteral("SELECT KEHRGANG FROM OBJEKT_JAHR WHERE OBJEKT = '%1' AND JAHR = %2")
                    .arg(property)
                    .arg(QDate::currentDate().year()))
        .toString();
}

} // namespace officeweektours

namespace officeweek {

void tours(OfficeWeek& week)
{
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    // The first property is swept once, in this month, and stands on R1; the second is on no route.
    const QString swept = week.properties.first();
    const QString other = week.properties.last();
    ASSERT_NE(swept, other);
    const auto routeType = [&week](const QString& route) {
        return week
            .stored(QStringLiteral("SELECT PLANUNGSTYP FROM ROUTE WHERE KURZBEZEICHNUNG = '%1'").arg(route))
            .toString();
    };
    const QString withoutRoute = routeType(QStringLiteral("-"));
    ASSERT_NE(withoutRoute, QStringLiteral("8"));
    auto* window = qobject_cast<TFOTourenplanung*>(week.openFromMenu("MENTourenplanung", "TFOTourenplanung"));
    ASSERT_NE(window, nullptr);
    week.takeBoxes();
    {
        // every property of the year, whatever its tour order
        ModalAnswer alle([](QWidget* modal) { clickButton(modal, "OK"); });
        click(window->BtnLaden);
        ASSERT_TRUE(alle.Given()) << "no choice of the properties to load";
    }
    EXPECT_TRUE(window->PCZuweisen->isEnabled());

    // Appointments come from tours only on routes planned by tours: the help function lists the routes
    // of the loaded properties; the clerk leaves "Ohne Route" out and switches R1.
    ASSERT_TRUE(clickTab(window->PageControlBase, QStringLiteral("Hilfsfunktionen")));
    {
        QStringList listed;
        ModalAnswer routen([&listed](QWidget* modal) {
            auto* list = modal->findChild<QListWidget*>(QStringLiteral("LBRouten"));
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                listed << item->text() + (item->isSelected() ? QStringLiteral("*") : QString());
                if (item->text().startsWith(QStringLiteral("- ")))
                    click(list->viewport(), list->visualItemRect(item).center());
            }
            clickButton(modal, "OK");
        });
        click(window->findChild<QPushButton*>(QStringLiteral("BtnRouten")));
        ASSERT_TRUE(routen.Given()) << "no list of routes";
        EXPECT_EQ(listed, (QStringList{QStringLiteral("- - Ohne Route*"), QStringLiteral("R1 - *")}));
    }
    EXPECT_EQ(week.takeBoxes(), QStringList());

    // The autopilot sets the passes from the sweep months and gives every pass its day tours, each pass
    // in its own thousand.
    ASSERT_TRUE(clickTab(window->PageControlBase, QStringLiteral("Tourenplanung")));
    ASSERT_TRUE(window->BtnAutopilot->isEnabled());
    click(window->BtnAutopilot);
    EXPECT_EQ(week.takeBoxes(),
              QStringList{QStringLiteral("Es werden alle Objekte der Liste automatisch eingeteilt\r\n"
                                         "Dieser Vorgang kann einige Minuten ggf. Stunden dauern!\r\n"
                                         "Weitermachen?")});
    QToolButton* save = week.program.MainWindow()->ToolButton(QStringLiteral("SBSave"));
    ASSERT_NE(save, nullptr);
    bringToFront(window);
    click(save);
    EXPECT_EQ(week.takeBoxes(), QStringList());

    // Its one sweep, in the last month, falls in the last pass (from November): the first tour of pass 6.
    EXPECT_EQ(officeweektours::passesOf(week, swept), QStringLiteral("111112"));
    EXPECT_EQ(officeweektours::toursOf(week, swept), QStringLiteral("- - - - - 6001"));
    // without a sweep of its own the other property takes part in no pass
    EXPECT_EQ(officeweektours::passesOf(week, other), QStringLiteral("111111"));
    EXPECT_EQ(officeweektours::toursOf(week, other), QStringLiteral("- - - - - -"));
    EXPECT_EQ(week.stored(QStringLiteral("SELECT AKTIVIERT FROM TOUR WHERE ID = 6001")).toString(),
              QStringLiteral("J"));
    EXPECT_EQ(routeType(QStringLiteral("-")), withoutRoute);
    EXPECT_EQ(routeType(week.route), QStringLiteral("8"));
    week.screenshot(QStringLiteral("Tourenplanung"));
    closeWindow(window);
    EXPECT_EQ(week.takeBoxes(), QStringList());
}

} // namespace officeweek
