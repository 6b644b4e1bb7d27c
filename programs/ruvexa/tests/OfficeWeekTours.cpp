// The office week's tour planning: the properties of the year planned into tours in "Tourenplanung",
// through the window a clerk uses, and checked in the database.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include "planning/tours/FormTourenplanung.h"

#include <QDate>
#include <QPushButton>

using namespace clerk;

namespace officeweek {

void tours(OfficeWeek& week)
{
    auto* window = qobject_cast<TFOTourenplanung*>(week.openFromMenu("MENTourenplanung", "TFOTourenplanung"));
    ASSERT_NE(window, nullptr);
    {
        // every property of the year, whatever its tour order
        ModalAnswer alle([](QWidget* modal) {
            qWarning() << "TOURDEBUG modal" << modal->windowTitle();
            clickButton(modal, "OK");
        });
        click(window->BtnLaden);
        EXPECT_TRUE(alle.Given());
    }
    qWarning() << "TOURDEBUG boxes" << week.takeBoxes();
    week.screenshot(QStringLiteral("Tourenplanung-geladen"));
    click(window->BtnZuweisen3Alle);
    qWarning() << "TOURDEBUG boxes2" << week.takeBoxes();
    qWarning() << "TOURDEBUG kg" << week.stored(QStringLiteral("SELECT LIST(OBJEKT || ':' || COALESCE(KEHRGANG, '-') || ':' || COALESCE(TOUR1, '-')) FROM OBJEKT_JAHR WHERE JAHR = %1").arg(QDate::currentDate().year())).toString();
    ModalAnswer fertig([](QWidget* modal) {
        qWarning() << "TOURDEBUG modal2" << modal->windowTitle() << modal->metaObject()->className();
        modal->close();
    });
    click(window->BtnFinish);
    qWarning() << "TOURDEBUG boxes3" << week.takeBoxes();
    week.screenshot(QStringLiteral("Tourenplanung-fertig"));
    qWarning() << "TOURDEBUG kg2" << week.stored(QStringLiteral("SELECT LIST(OBJEKT || ':' || COALESCE(KEHRGANG, '-') || ':' || COALESCE(TOUR1, '-')) FROM OBJEKT_JAHR WHERE JAHR = %1").arg(QDate::currentDate().year())).toString() << week.stored(QStringLiteral("SELECT COUNT(*) FROM TOUR")).toString();
    week.program.answer = mrYes;
    closeWindow(window);
    week.program.answer = mrNo;
    qWarning() << "TOURDEBUG boxes4" << week.takeBoxes();
    qWarning() << "TOURDEBUG kg3" << week.stored(QStringLiteral("SELECT LIST(OBJEKT || ':' || COALESCE(KEHRGANG, '-') || ':' || COALESCE(TOUR1, '-')) FROM OBJEKT_JAHR WHERE JAHR = %1").arg(QDate::currentDate().year())).toString() << week.stored(QStringLiteral("SELECT COUNT(*) FROM TOUR")).toString();
}

} // namespace officeweek
