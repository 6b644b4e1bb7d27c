// The office week: the report generator, started from the main program's menu while the main program
// keeps the database open, shows a report's preview. The report generator is a program of its own: the
// clerk's hands reach it through the X server (xdotool), and what it shows is read off the screen.
#include "programs/ruvexa/tests/OfficeWeek.h"

#include <QAction>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QScreen>

#include <iostream>

namespace officeweekreports {

// Runs xdotool and returns what it printed, trimmed; empty when it failed.
QString xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The first shown window of that exact title, waiting while the main program goes on with its events.
QString waitForWindow(const QString& title, int timeoutMs = 60000)
{
    QString id;
    // an empty id says it did not come
    (void)QTest::qWaitFor(
        [&] {
            id = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                          u'^' + title + u'$'})
                     .section(u'\n', 0, 0);
            return !id.isEmpty();
        },
        timeoutMs);
    return id;
}

QRect geometryOf(const QString& window)
{
    // "X=..", "Y=..", "WIDTH=..", "HEIGHT=.." lines
    const QString shell = xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QHash<QString, int> values;
    for (const QString& line : shell.split(u'\n'))
        values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
    return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                 values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
}

struct PageLook
{
    int white = 0; // pixels of the paper
    int ink = 0;   // dark pixels: text and lines printed on it
};

// What the screen shows inside a window: paper and print.
PageLook lookAt(const QRect& area)
{
    PageLook look;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = screen.pixel(x, y);
            if (qRed(pixel) > 250 && qGreen(pixel) > 250 && qBlue(pixel) > 250)
                ++look.white;
            else if (qGray(pixel) < 90)
                ++look.ink;
        }
    return look;
}

} // namespace officeweekreports

namespace officeweek {

using namespace officeweekreports;

void reportGenerator(OfficeWeek& week)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // Headless there is no screen the two programs share.
        std::cout << "Reportgenerator: nur unter einem X-Server begangen\n";
        return;
    }
    ASSERT_TRUE(week.program.installProgram(QStringLiteral("Berigo")));
    QAction* item = week.program.MainWindow()->MenuItem(QStringLiteral("MENBerigo"));
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text().remove(u'&'), QStringLiteral("Reportgenerator"));
    clerk::asTheProgram([&] { item->trigger(); });

    const QString generator = waitForWindow(QStringLiteral("Reportgenerator"));
    ASSERT_FALSE(generator.isEmpty()) << "the report generator did not come up";
    EXPECT_TRUE(xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("^Fehler$")})
                    .isEmpty())
        << "the report generator showed an error";
    const QString pid = xdotool({QStringLiteral("getwindowpid"), generator});

    // The customer list, found in the tree by typing its name; "Report" › "Voransicht". The window may
    // be up before its tree is filled: the clerk tries again.
    QString preview;
    for (int attempt = 0; attempt < 5 && preview.isEmpty(); ++attempt) {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), generator});
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                 QStringLiteral("Kundenliste")});
        xdotool({QStringLiteral("key"), QStringLiteral("alt+r")});
        QTest::qWait(500);
        xdotool({QStringLiteral("key"), QStringLiteral("v")});
        preview = waitForWindow(QStringLiteral("Druckvoransicht"), 10000);
    }
    ASSERT_FALSE(preview.isEmpty()) << "no preview";
    const QRect area = geometryOf(preview);
    ASSERT_FALSE(area.isEmpty());

    // The page arrives while the preview is up: a sheet of paper with the list printed on it, not a
    // small blank square.
    PageLook look;
    // what the screen showed last is judged below
    (void)QTest::qWaitFor(
        [&] {
            look = lookAt(area);
            return look.white > area.width() * area.height() / 4 && look.ink > 300;
        },
        30000);
    week.screenshot(QStringLiteral("reportgenerator-voransicht"));
    EXPECT_GT(look.white, area.width() * area.height() / 4) << "the preview shows no page";
    EXPECT_GT(look.ink, 300) << "the page is empty";

    if (!pid.isEmpty()) QProcess::execute(QStringLiteral("kill"), {pid});
}

} // namespace officeweek
