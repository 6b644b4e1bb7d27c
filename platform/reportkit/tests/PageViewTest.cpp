// A prepared page on the screen: drawn at its zoom, clicks reach the module with the object.
#include "platform/reportkit/Report.h"
#include "platform/reportkit/ReportPageView.h"
#include "platform/reportkit/tests/ReportKitTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace reportkit;

// Puts one black box on a page in memory, shows the page at half zoom and checks the view from
// outside, through its size hint, its grabbed pixels, its click signal and its cursor. Positions
// are given in millimetres of the page and turned into widget pixels by a single factor, so
// painting and hit testing are held to the same scale.
TEST(ReportPageView, ShowsThePageAtItsZoomAndPassesClicksOn)
{
    Report report;
    PreparedReport prepared;
    PreparedPage page;
    PreparedObject box;
    box.kind = ObjectKind::Shape;
    box.shape = ShapeKind::RoundRectangle;
    box.name = s("Mahnen");
    box.className = s("TFRRoundRectView");
    box.text = s("4711");
    box.fillColor = Qt::black;
    box.rect = QRectF(20, 20, 40, 20);
    page.objects.push_back(box);
    prepared.pages.push_back(page);
    report.setPrepared(prepared);
    QString clickedText;
    QString clickedClass;
    Qt::KeyboardModifiers clickedModifiers;
    report.events().objectClick = [&](const ObjectClick& click) {
        clickedClass = click.className;
        clickedModifiers = click.modifiers;
        // The text is looked up through the page and object indexes, so it only matches if both
        // lead back to the box in the report's own pages.
        clickedText = report.prepared().pages[size_t(click.page)].objects[size_t(click.object)].text;
        return true;
    };

    ReportPageView view;
    view.setReport(&report);
    view.setZoom(0.5);
    // At 96 dpi this is 96 / 25.4 * 0.5, about 1.89 pixels per millimetre, which makes the 210 mm
    // page about 397 pixels wide.
    const double pxPerMm = view.logicalDpiX() / 25.4 * 0.5;
    EXPECT_NEAR(view.sizeHint().width(), 210 * pxPerMm, 1);
    view.resize(view.sizeHint());
    view.show();

    const QImage shot = view.grab().toImage();
    // The box covers 20 to 60 mm across and 20 to 40 mm down, so (40, 30) is its centre, clear of
    // the rounded corners, while (100, 100) is bare paper.
    EXPECT_EQ(QColor(shot.pixel(int(40 * pxPerMm), int(30 * pxPerMm))), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(int(100 * pxPerMm), int(100 * pxPerMm))), QColor(Qt::white));

    QSignalSpy spy(&view, &ReportPageView::objectClicked);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::ControlModifier, QPoint(int(40 * pxPerMm), int(30 * pxPerMm)));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 0);
    EXPECT_EQ(clickedText, s("4711"));
    EXPECT_EQ(clickedClass, s("TFRRoundRectView"));
    EXPECT_EQ(clickedModifiers, Qt::KeyboardModifiers(Qt::ControlModifier));

    // A click on bare paper must not emit the signal, so the count stays at 1.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(int(150 * pxPerMm), int(200 * pxPerMm)));
    EXPECT_EQ(spy.count(), 1);

    // The mouse resting on the box: the module decides about the hand cursor.
    report.events().mouseOver = [](const ObjectClick& object) { return object.className == s("TFRRoundRectView"); };
    const auto move = [&](QPointF mm) {
        QMouseEvent event(QEvent::MouseMove, mm * pxPerMm, view.mapToGlobal(mm * pxPerMm), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers before it returns, so the cursor can be read straight afterwards.
        QCoreApplication::sendEvent(&view, &event);
        return view.cursor().shape();
    };
    EXPECT_EQ(move(QPointF(40, 30)), Qt::PointingHandCursor);
    EXPECT_EQ(move(QPointF(150, 200)), Qt::ArrowCursor);
}
