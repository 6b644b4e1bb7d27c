// A picture of the date edits: one with its calendar open, a range and an empty mandatory one.
#include "ZPControlTestSupport.h"
#include "platform/core/BuildPaths.h"

#include "components/edits/ZPDateEdit.h"

#include <QLabel>
#include <QDir>
#include <QFormLayout>
#include <QImage>
#include <QPainter>

namespace {

class DatesForm : public QWidget
{
public:
    DatesForm()
    {
        setWindowTitle(QStringLiteral("Datumsfelder"));
        const int year = QDate::currentDate().year();
        auto* form = new QFormLayout(this);
        zeitraum = new TZPDateEdit;
        zeitraum->SetDateType(dtDateRange);
        zeitraum->FirstDate().SetDate(QDate(year, 3, 1));
        zeitraum->LastDate().SetDate(QDate(year, 3, 31));
        form->addRow(QStringLiteral("Zeitraum:"), zeitraum);
        frist = new TZPDateEdit;
        frist->SetDate(QDate());
        frist->SetMandatory(true);
        form->addRow(QStringLiteral("Frist (Pflicht):"), frist);
        // Last, so that its calendar opens below the form and hides nothing.
        pruefdatum = new TZPDateEdit;
        pruefdatum->SetDate(QDate(year, 3, 5));
        form->addRow(QStringLiteral("Prüfdatum:"), pruefdatum);
        resize(320, sizeHint().height());
    }

    TZPDateEdit* pruefdatum = nullptr;
    TZPDateEdit* zeitraum = nullptr;
    TZPDateEdit* frist = nullptr;
};

} // namespace

TEST(DateEditScreenshotTest, CalendarOpenRangeAndMandatoryEdit)
{
    DatesForm form;
    form.move(40, 40);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.pruefdatum->DropDownClick();
    QWidget* dropDown = form.pruefdatum->DropDown();
    ASSERT_TRUE(dropDown->isVisible());
    // The picture shows March; the day marked as today is put there so that its mark shows too.
    TExDateGrid* grid = form.pruefdatum->DateGrid();
    grid->SetTodayDate(QDate(QDate::currentDate().year(), 3, 14));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dropDown));

    // The form and the calendar window in one picture.
    const QPoint popupAt = dropDown->pos() - form.pos();
    const QRect area = QRect(QPoint(0, 0), form.size()).united(QRect(popupAt, dropDown->size()));
    QImage image(area.size(), QImage::Format_RGB32);
    image.fill(form.palette().color(QPalette::Window));
    {
        QPainter p(&image);
        p.drawPixmap(-area.topLeft(), form.grab());
        p.drawPixmap(popupAt - area.topLeft(), dropDown->grab());
    }
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(image.save(folder + QStringLiteral("/zp-dates.png")));

    const auto at = [&](QWidget* w, const QPoint& p) {
        const QPoint inForm = w->window() == &form ? w->mapTo(&form, p) : popupAt + w->mapTo(dropDown, p);
        return image.pixelColor(inForm - area.topLeft());
    };
    EXPECT_EQ(grid->MonthLabel()->text(), QStringLiteral("März"));
    // The empty mandatory edit is light red, the filled ones are not.
    EXPECT_EQ(at(form.frist, QPoint(6, form.frist->height() / 2)), zptest::kLightRed);
    EXPECT_NE(at(form.zeitraum, QPoint(6, form.zeitraum->height() / 2)), zptest::kLightRed);
    // The navy header band, and the navy mark of the selected day left of its number.
    EXPECT_EQ(at(grid, QPoint(40, 3)), QColor(0, 0, 128));
    QPoint cell;
    form.pruefdatum->FirstDate().GridPosition(cell.rx(), cell.ry());
    const QRect number = grid->CellRect(cell.x(), cell.y());
    EXPECT_EQ(at(grid, QPoint(number.left() + 5, number.center().y())), QColor(0, 0, 128));
}
