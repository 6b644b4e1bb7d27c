// Windows placed under a real window manager (scripts/with-display), which frames a window in its own
// time: on a busy machine after the program has already learnt the window's place.
#include "shell/windows/FormVater.h"
#include "shell/windows/WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMoveEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace framedwindows {

// A guard against hanging only: every wait ends as soon as its condition holds.
constexpr int kPatience = 120000;

// The window system knows the window's frame: the window manager has framed it.
bool Framed(const QWidget& window)
{
    return window.windowHandle() && !window.windowHandle()->frameMargins().isNull();
}

QString Describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace framedwindows

using namespace framedwindows;

// The main strip learnt its place while it had no frame, and the window manager framed it afterwards
// without moving its inner area, as a busy machine delivers the framing after the last move the program
// saw: the widget keeps the frame of the unframed window. A window opened below the strip goes below the
// frame the window manager drew, and both frames lie on the screen.
TEST(FramedWindows, AWindowOpensBelowTheWholeFrameOfAStripFramedAfterItLearntItsPlace)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager (scripts/with-display)";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget strip;
    strip.setWindowTitle(QStringLiteral("Leiste"));
    // the inner area where the frame leaves it room at the screen's top left corner
    strip.setGeometry(screen.left() + 1, screen.top() + 20, screen.width() - 2, 60);
    strip.winId();
    strip.windowHandle()->setFlags(strip.windowHandle()->flags() | Qt::FramelessWindowHint);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip, kPatience));
    strip.windowHandle()->setFlags(strip.windowHandle()->flags() & ~Qt::FramelessWindowHint);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(strip); }, kPatience));
    const QRect stripFrame = strip.windowHandle()->frameGeometry();
    SetMainStrip(&strip);

    TFOVater window(nullptr, QStringLiteral("FOUnterLeiste"));
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.windowHandle()->isExposed() && Framed(window); }, kPatience));
    SetMainStrip(nullptr);
    const QRect frame = window.windowHandle()->frameGeometry();
    EXPECT_EQ(FrameGeometry(&strip), stripFrame) << Describe(FrameGeometry(&strip)).toStdString();
    EXPECT_EQ(frame.top(), stripFrame.bottom() + 1)
        << "strip " << Describe(stripFrame).toStdString() << ", window " << Describe(frame).toStdString();
    EXPECT_EQ(frame.left(), screen.left()) << Describe(frame).toStdString();
    EXPECT_TRUE(screen.contains(frame)) << Describe(frame).toStdString();
}

// Without a main strip to learn the frame from, a window opened for the first time is placed before the
// window manager has told its frame: once it has, the whole frame lies on the screen, title bar included.
TEST(FramedWindows, AWindowPlacedBeforeItsFrameIsKnownEndsWithItsWholeFrameOnTheScreen)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs a window manager (scripts/with-display)";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SetMainStrip(nullptr);
    TFOVater window(nullptr, QStringLiteral("FOOhneLeiste"));
    window.resize(600, screen.height() - 10);
    window.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window.windowHandle()->isExposed() && Framed(window); }, kPatience));
    const QRect frame = window.windowHandle()->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << Describe(frame).toStdString();
}

// A window whose content needs more room than the screen has (a large form at 1024 x 600 or 1366 x 768)
// fits the screen with its whole frame and scrolls its content: every control can be scrolled to. A
// window that fits keeps its content as it was laid out, and shrinks to the screen where its code made
// it larger.
TEST(FramedWindows, AWindowLargerThanTheScreenFitsItAndScrollsItsContent)
{
    SetMainStrip(nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& [larger, sizedByCode] : {std::pair{true, false}, std::pair{false, false}, std::pair{false, true}}) {
        SCOPED_TRACE(testing::Message() << larger << sizedByCode);
        TFOVater window(nullptr, QStringLiteral("FOGross%1%2").arg(larger).arg(sizedByCode));
        if (sizedByCode) window.resize(screen.size() + QSize(400, 300));
        auto* rows = new QGridLayout(&window);
        const QSize need = larger ? screen.size() + QSize(300, 200) : QSize(300, 200);
        auto* first = new QLineEdit(&window);
        first->setObjectName(QStringLiteral("EDErstes"));
        auto* middle = new QWidget(&window);
        middle->setMinimumSize(need);
        auto* last = new QPushButton(QStringLiteral("Speichern"), &window);
        last->setObjectName(QStringLiteral("BtnLetzter"));
        auto* hidden = new QLineEdit(&window);
        hidden->hide();
        rows->addWidget(first, 0, 0);
        rows->addWidget(middle, 1, 0);
        rows->addWidget(last, 2, 1);
        rows->addWidget(hidden, 3, 1);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kPatience));
        if (QGuiApplication::platformName() == QLatin1String("xcb"))
            ASSERT_TRUE(QTest::qWaitFor([&] { return Framed(window); }, kPatience));
        auto* area = window.findChild<QScrollArea*>(QStringLiteral("Fensterinhalt"));
        EXPECT_EQ(area != nullptr, larger);
        // the controls are the window's still, found by their names, and keep their visibility
        EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("EDErstes")), first);
        EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("BtnLetzter")), last);
        EXPECT_TRUE(last->isVisibleTo(&window));
        EXPECT_FALSE(hidden->isVisibleTo(&window));
        EXPECT_EQ(middle->size(), need.expandedTo(middle->size()));
        const QRect frame = FrameGeometry(&window);
        EXPECT_TRUE(screen.contains(frame))
            << Describe(frame).toStdString() << " on " << Describe(screen).toStdString();
        if (!area) continue;
        // the bars come with the layout's first pass over the shown window
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return area->verticalScrollBar()->isVisible() && area->horizontalScrollBar()->isVisible(); },
            kPatience))
            << Describe(window.geometry()).toStdString() << " viewport "
            << Describe(area->viewport()->geometry()).toStdString() << " content "
            << Describe(area->widget()->geometry()).toStdString();
        // the last control scrolled to lies within the window's visible part
        area->ensureWidgetVisible(last);
        QApplication::processEvents();
        const QRect shown(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << Describe(shown).toStdString();
    }
}
