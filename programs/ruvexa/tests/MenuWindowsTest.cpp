// Every window that the main window's menus and tool bar open, opened as a clerk opens it on a new
// installation at the office's smallest screen under a window manager: each shows its whole text and
// whole button captions, keeps its single-line controls a line high, hides no tool button behind a
// chevron and no page part beyond a sideways scroll, and opens with its frame on the screen, clear of
// the main window's menu and tool bar and of the other windows the same item opened. The walk writes
// one picture per window
// ("build/screenshots/menu-<class>.png") for a person to look at and lists the faults of every window
// at the end.
#include "platform/firebird/Database.h"
#include "programs/ruvexa/tests/InstalledProgram.h"
#include "shell/windows/TDMHints.h"
#include "shell/windows/testing/LayoutCheck.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

// Items the walk leaves out, each with the reason.
struct LeftOut
{
    const char* item;
    const char* reason;
};
const LeftOut kLeftOut[] = {
    // outside programs and documents
    {"MENListora", "starts the list generator, an outside program"},
    {"MENBerigo", "starts the report generator, a program of its own"},
    {"MENWandora", "starts an outside program"},
    {"MENEmail", "starts the mail sender, an outside program"},
    {"MENBlankora", "starts the form editor, an outside program"},
    {"MENHdbSync", "starts the heating-database synchronisation, an outside program"},
    {"MENeRechnung", "starts the e-invoice transfer, an outside program"},
    {"MENSetzora", "starts the configuration program, an outside program"},
    {"MENTextora", "starts the template converter, a program of its own"},
    {"MENSweep", "starts the database sweep, an outside program"},
    {"MENArchiv", "starts the findings archiver, a program of its own"},
    {"MENPcVisit", "starts remote maintenance (AnyDesk)"},
    {"MENFernwartung", "starts remote maintenance (TeamViewer)"},
    {"MENHandbuch", "opens the manual (PDF) in the desktop's viewer"},
    {"MENKurzanleitung", "opens the short guide (PDF) in the desktop's viewer"},
    {"SBGoogle", "opens the address on a web map in the browser"},
    // the end of the program
    {"MENUpdateEngine", "ends the program and starts the update installer"},
    {"MENPflegor", "ends the program and starts the maintenance program"},
    {"MENWechslor", "ends the program and starts the engine switch tool"},
    {"MENBundesland", "ends the program after the federal state is chosen"},
    {"MENDBRestore", "restores a backup over the database and ends the program"},
    // no window of its own
    {"MENWordVersion", "shows a message about the word processor only"},
    {"SBSave", "saves the active data window"},
    {"SBLosch", "deletes in the active data window"},
    {"SBNeu", "adds a record in the active data window"},
    {"SBCancel", "reloads the active data window"},
    {"SBNeueZeile", "adds a line in the active data window"},
    {"SBDeleteZeile", "deletes a line in the active data window"},
    {"SBPrior", "moves the active data window to the previous record"},
    {"SBNext", "moves the active data window to the next record"},
    {"SBCut", "clipboard command on the focused field"},
    {"SBCopy", "clipboard command on the focused field"},
    {"SBPaste", "clipboard command on the focused field"},
    {"DragBemerkung", "is dragged onto a record, not clicked"},
};

QString leftOutReason(const QString& item)
{
    for (const LeftOut& l : kLeftOut)
        if (item == QLatin1String(l.item)) return QString::fromUtf8(l.reason);
    return QString();
}

// The windows a person sees besides the ones that were there: no menus, tips or other pop-ups.
QList<QWidget*> shownWindows()
{
    QList<QWidget*> list;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
        // the tip balloon is a tool window of the program's window, still a tip
        if (w->objectName() == QLatin1String("BalloonHint")) continue;
        list << w;
    }
    return list;
}

// The shown window of a class, or null.
QWidget* shownWindowOf(const char* className)
{
    QWidget* found = nullptr;
    for (QWidget* w : shownWindows())
        if (w->inherits(className)) found = w;
    return found;
}

// The faults of the window on every page of its page controls: each page is shown in turn (nested
// ones within their page), the way a person clicks through them; the pages shown at first come back.
void collectFaults(QWidget* window, QWidget* within, const QString& page, QStringList& faults)
{
    const QStringList found = layouttest::LayoutFaults(window) + layouttest::CutButtonFaults(window) +
                              layouttest::HiddenContentFaults(window);
    for (const QString& f : found) {
        const QString fault = page.isEmpty() ? f : page + QStringLiteral(": ") + f;
        if (!faults.contains(fault) && !faults.contains(f)) faults << fault;
    }
    // the page controls of this part: itself when it is one, else those not inside another one of it
    QList<QTabWidget*> controls;
    if (auto* self = qobject_cast<QTabWidget*>(within); self && within != window) {
        controls << self;
    } else {
        for (QTabWidget* tabs : within->findChildren<QTabWidget*>()) {
            if (!tabs->isVisible() || tabs->window() != window) continue;
            bool nested = false;
            for (QWidget* p = tabs->parentWidget(); p && p != within; p = p->parentWidget())
                if (qobject_cast<QTabWidget*>(p)) nested = true;
            if (!nested) controls << tabs;
        }
    }
    for (QTabWidget* tabs : controls) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            if (tabs->currentIndex() != i) continue;
            const QString name =
                (page.isEmpty() ? QString() : page + u'/') + tabs->tabText(i).remove(u'&').trimmed();
            collectFaults(window, tabs->widget(i), name, faults);
        }
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
    // the sections of a tool box, opened one after the other as a person clicks their headers
    if (within != window) return;
    for (QToolBox* box : window->findChildren<QToolBox*>()) {
        if (!box->isVisible() || box->window() != window) continue;
        const int shown = box->currentIndex();
        for (int i = 0; i < box->count(); ++i) {
            if (!box->isItemEnabled(i)) continue;
            box->setCurrentIndex(i);
            layouttest::Settle();
            const QString name = box->itemText(i).remove(u'&').trimmed();
            const QStringList found = layouttest::LayoutFaults(window) + layouttest::CutButtonFaults(window) +
                                      layouttest::HiddenContentFaults(window);
            for (const QString& f : found)
                if (!faults.contains(f)) faults << name + QStringLiteral(": ") + f;
        }
        box->setCurrentIndex(shown);
        QApplication::processEvents();
    }
}

// Opens windows through one item after the other, inspects each window that shows up meanwhile
// (modal ones from inside their own event loop) and closes it again.
class WindowWalk
{
public:
    struct Window
    {
        QStringList items;
        QStringList faults;
        QSize size;
        QSize least; // the smallest size its layout allows
    };

    // The main window, whose menu and tool bar the other windows leave free.
    explicit WindowWalk(QWidget* main) : m_main(main) {}

    // Runs `open` for `item`; every new window is checked, pictured and, unless `keep`, closed.
    // Returns the windows that showed up.
    QList<QPointer<QWidget>> Open(const QString& item, const std::function<void()>& open, bool keep = false)
    {
        m_item = item;
        m_keep = keep;
        m_found.clear();
        m_known.clear();
        for (QWidget* w : shownWindows())
            m_known.insert(w);
        QTimer timer;
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [this] { sweep(); });
        timer.start();
        open();
        timer.stop();
        QApplication::processEvents();
        sweep();
        if (m_found.isEmpty()) opened.insert(item, QString());
        return m_found;
    }

    // Checks one window as a person looks at it and pictures it.
    void Inspect(QWidget* window, const QString& item)
    {
        // A window that goes with another one (a companion window freed with its owner) may be gone
        // once the pending events have run.
        QPointer<QWidget> alive(window);
        // A person looks at the window once the window manager has framed it and the windows that came
        // with it have taken their places.
        // (a busy machine takes its time: the wait ends when the window has its frame, not after a while)
        if (window->isVisible()) (void)layouttest::WaitUntilFramed(window);
        if (!alive) return;
        layouttest::Settle();
        if (!alive) return;
        const QString cls = QString::fromLatin1(window->metaObject()->className());
        Window& seen = windows[cls];
        if (!seen.items.contains(item)) seen.items << item;
        seen.size = window->size();
        seen.least = window->minimumSizeHint().expandedTo(window->minimumSize());
        QStringList faults;
        collectFaults(window, window, QString(), faults);
        if (window != m_main) faults << placementFaults(window);
        // a frame is a part of a window, never a window of its own
        if (window->inherits("TFRBasis") || cls.startsWith(QLatin1String("TFR")))
            faults
                << QStringLiteral("Rahmen %1 steht als eigenes Fenster außerhalb seines Fensters").arg(cls);
        for (const QString& f : faults)
            if (!seen.faults.contains(f)) seen.faults << f;
        EXPECT_TRUE(layouttest::SaveScreenshot(window, QStringLiteral("menu-") + cls)) << cls.toStdString();
        opened.insert(item, opened.value(item).isEmpty() ? cls : opened.value(item) + u' ' + cls);
    }

    QMap<QString, Window> windows;
    // item → classes of the windows it opened ("" when none showed up)
    QMap<QString, QString> opened;

private:
    // Where the window manager put the window: over the main window's menu and tool bar only when the
    // screen leaves no room below them, and over no other window that the same item opened.
    QStringList placementFaults(QWidget* window) const
    {
        QStringList faults;
        const QRect frame = layouttest::FrameOnScreen(window);
        // a window the window manager has not framed yet shows nothing a person could see
        if (frame.width() <= 1 || frame.height() <= 1) return faults;
        const QString where = QStringLiteral("(%1,%2 %3x%4)")
                                  .arg(frame.x())
                                  .arg(frame.y())
                                  .arg(frame.width())
                                  .arg(frame.height());
        if (m_main && m_main->isVisible()) {
            QRect bars;
            const auto* mainWindow = qobject_cast<QMainWindow*>(m_main.data());
            for (QWidget* bar : {mainWindow ? static_cast<QWidget*>(mainWindow->menuBar()) : nullptr,
                                 m_main->findChild<QWidget*>(QStringLiteral("PAToolBar"))})
                if (bar && bar->isVisible()) bars |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
            const QRect screen = window->screen()->availableGeometry();
            const bool room = frame.height() <= screen.bottom() - bars.bottom();
            if (!bars.isEmpty() && room && frame.intersects(bars))
                faults << QStringLiteral("Fenster %1 liegt über Menü und Werkzeugleiste des Hauptfensters")
                              .arg(where);
        }
        // a modal question stands over the window that asks it, as it should
        for (const QPointer<QWidget>& other : m_found)
            if (other && other != window && other->isVisible() && !other->isModal() && !window->isModal() &&
                layouttest::FrameOnScreen(other).intersects(frame))
                faults << QStringLiteral("Fenster %1 liegt über %2, das derselbe Befehl geöffnet hat")
                              .arg(where, QString::fromLatin1(other->metaObject()->className()));
        return faults;
    }

    void sweep()
    {
        QList<QPointer<QWidget>> shown;
        for (QWidget* w : shownWindows())
            shown << w;
        // the windows that came together are all looked at before any of them closes
        QList<QPointer<QWidget>> fresh;
        for (const QPointer<QWidget>& guard : shown)
            if (guard && !m_known.contains(guard.data())) fresh << guard;
        m_found << fresh;
        for (const QPointer<QWidget>& guard : shown) {
            // closing one window may free another of the list
            if (!guard) continue;
            QWidget* w = guard.data();
            if (m_known.contains(w)) continue;
            m_known.insert(w);
            Inspect(w, m_item);
        }
        if (m_keep) return;
        for (const QPointer<QWidget>& guard : fresh)
            closeWindow(guard);
    }
    static void closeWindow(QPointer<QWidget> w)
    {
        if (auto* dialog = qobject_cast<QDialog*>(w.data()); dialog && dialog->isModal())
            dialog->reject();
        else if (w)
            w->close();
        QApplication::processEvents();
        // a window that refuses to go is hidden, which also ends its modal loop
        if (w && w->isVisible()) w->hide();
    }

    QPointer<QWidget> m_main;
    QString m_item;
    bool m_keep = false;
    QSet<QWidget*> m_known;
    QList<QPointer<QWidget>> m_found;
};

QList<QAction*> menuItems(TMF* main)
{
    QList<QAction*> items;
    for (QAction* top : main->menuBar()->actions())
        if (QMenu* menu = top->menu())
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && !a->objectName().isEmpty() &&
                    a->objectName() != QLatin1String("MIWindow"))
                    items << a;
    return items;
}

QList<QToolButton*> toolButtons(TMF* main)
{
    QList<QToolButton*> buttons;
    if (QWidget* bar = main->findChild<QWidget*>(QStringLiteral("PAToolBar")))
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            buttons << b;
    return buttons;
}

// The "&Anzeige" items and the buttons that act on the object window: they open its side windows.
bool actsOnObjectWindow(const QString& name)
{
    static const QStringList names = {
        "MISuche",      "MIVerlauf",     "MIFormularauswahl",  "MIAnlagenexplorer", "MITermine",
        "MINotizen",    "MIBefunde",     "MIPreise",           "MIParteienfilter",  "MISelektion",
        "MIErledigung", "MIBearbeitung", "MENPreise",          "MENSuchTab",        "SBSuchTab",
        "SBPrint",      "SBAnlage",      "SBOpenErledigungen", "SBSearch",          "BtnHistory",
        "SBExplorer",   "SBTermine",     "SBParteienFilter",   "SBKontakt"};
    return names.contains(name);
}

TEST(MenuWindows, EveryWindowOfTheMenusAndTheToolBarFitsTheSmallScreenAndShowsItsWholeText)
{
    InstalledProgram program;
    {
        // A new installation stores no reports: the report items then only say that none is set up. The
        // address list gets a stored customer list, so that the walk meets a report's selection wizard.
        fb::ConnectionParams params;
        params.database =
            program.path(QStringLiteral("home/.local/share/Ruvexa")) + QStringLiteral("/ruvexa.fdb");
        fb::Database db(params);
        db.attach();
        db.executeImmediate(
            QStringLiteral("INSERT INTO REPORT (ID, NAME, DMTYP, WIZARDTYP, FRVERSION, AKTIV) "
                           "VALUES (9001, 'Kundenliste', 50, 610, 2, 'J')"));
        db.executeImmediate(
            QStringLiteral("UPDATE OR INSERT INTO OPTIONS (NAME, WERT) VALUES ('REP_ADRESSLISTE', "
                           "'Kundenliste') MATCHING (NAME)"));
        db.detach();
    }
    ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                 << program.boxes.join('\n').toStdString();
    TMF* main = program.MainWindow();
    // a clerk starts working once the window manager has framed the main window
    ASSERT_TRUE(layouttest::WaitUntilFramed(main));
    layouttest::Settle();
    QApplication::processEvents();
    WindowWalk walk(main);
    walk.Inspect(main, QStringLiteral("Start"));
    // the first start's tip hangs under its button and leaves the tool bar's buttons free
    if (TDMHints* hints = TDMHints::instance();
        hints && hints->BalloonHint() && hints->BalloonHint()->isVisible()) {
        const QRect balloon = hints->BalloonHint()->frameGeometry();
        for (const QToolButton* button : toolButtons(main))
            if (button->isVisible())
                EXPECT_FALSE(balloon.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
                    << "the tip at " << balloon.y() << " covers " << button->objectName().toStdString();
    }

    QStringList notes;
    const auto click = [&](QObject* item, bool objectPhase) {
        const QString name = item->objectName();
        if (const QString reason = leftOutReason(name); !reason.isEmpty()) {
            if (!objectPhase) notes << name + QStringLiteral(": left out, ") + reason;
            return;
        }
        auto* action = qobject_cast<QAction*>(item);
        auto* button = qobject_cast<QToolButton*>(item);
        if ((action && !action->isVisible()) || (button && button->isHidden())) {
            notes << name + QStringLiteral(": hidden");
            return;
        }
        if ((action && !action->isEnabled()) || (button && !button->isEnabled())) {
            notes << name + QStringLiteral(": disabled");
            return;
        }
        const int boxes = program.boxes.size();
        // a switch that is on is switched off first: the walk wants what switching it on opens
        if (action && action->isCheckable() && action->isChecked()) action->setChecked(false);
        if (button && button->isCheckable() && button->isChecked()) button->setChecked(false);
        walk.Open(name, [&] {
            if (action)
                action->trigger();
            else
                button->click();
        });
        // a switch goes back off, so that its window stays closed
        if (action && action->isCheckable() && action->isChecked()) action->trigger();
        if (button && button->isCheckable() && button->isChecked()) button->click();
        if (program.boxes.size() > boxes)
            notes << name + QStringLiteral(": message \"") + program.boxes.mid(boxes).join(" / ") + u'"';
    };

    // every item and button with no data window open
    for (QAction* a : menuItems(main))
        if (!actsOnObjectWindow(a->objectName())) click(a, false);
    for (QToolButton* b : toolButtons(main))
        if (!actsOnObjectWindow(b->objectName())) click(b, false);

    // the object window's side windows, with the object window open
    const QList<QPointer<QWidget>> objectWindows = walk.Open(
        QStringLiteral("MENObjekt"), [&] { main->MenuItem(QStringLiteral("MENObjekt"))->trigger(); }, true);
    // the side windows that came with it go again, so that their items open them anew
    for (const QPointer<QWidget>& w : objectWindows)
        if (w && !w->inherits("TFOObjektAngebot")) w->close();
    QApplication::processEvents();
    for (QAction* a : menuItems(main))
        if (actsOnObjectWindow(a->objectName())) click(a, true);
    for (QToolButton* b : toolButtons(main))
        if (actsOnObjectWindow(b->objectName())) click(b, true);
    for (const QPointer<QWidget>& w : objectWindows)
        if (w) w->close();
    QApplication::processEvents();

    // what each item did, for the person who reads the run
    std::cout << "Items and the windows they opened:\n";
    for (auto it = walk.opened.cbegin(); it != walk.opened.cend(); ++it)
        std::cout << "  " << it.key().toStdString() << " -> "
                  << (it.value().isEmpty() ? std::string("(no window)") : it.value().toStdString()) << '\n';
    for (const QString& n : notes)
        std::cout << "  " << n.toStdString() << '\n';
    std::cout << "Windows and their sizes:\n";
    for (auto it = walk.windows.cbegin(); it != walk.windows.cend(); ++it)
        std::cout << "  " << it.key().toStdString() << ' ' << it->size.width() << 'x' << it->size.height()
                  << " (at least " << it->least.width() << 'x' << it->least.height() << ")\n";

    // every item and button has what it opens: none answers that this version lacks it
    for (const QString& n : notes)
        EXPECT_FALSE(n.contains(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.")))
            << n.toStdString();

    ASSERT_FALSE(walk.windows.isEmpty());
    for (auto it = walk.windows.cbegin(); it != walk.windows.cend(); ++it)
        EXPECT_TRUE(it->faults.isEmpty())
            << it.key().toStdString() << " (" << it->items.join(", ").toStdString() << "):\n  "
            << it->faults.join("\n  ").toStdString();
}

// The form selection comes with the object window (its side panel is on in a new installation) and
// serves its record: it opens beside the window, or over its right-hand part when the screen has no
// room beside it, with its whole frame on the screen, and leaves the window's search fields free.
TEST(MenuWindows, TheFormSelectionOpensBesideTheObjectWindowWithItsWholeFrameOnTheScreen)
{
    InstalledProgram program;
    ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                 << program.boxes.join('\n').toStdString();
    TMF* main = program.MainWindow();
    // a clerk starts working once the window manager has framed the main window
    ASSERT_TRUE(layouttest::WaitUntilFramed(main));
    layouttest::Settle();
    main->MenuItem(QStringLiteral("MENObjekt"))->trigger();
    layouttest::Settle();
    QWidget* objekt = shownWindowOf("TFOObjektAngebot");
    QWidget* druck = shownWindowOf("TFODruck");
    ASSERT_NE(objekt, nullptr);
    ASSERT_NE(druck, nullptr) << "the form selection opens with the object window";
    ASSERT_TRUE(layouttest::WaitUntilFramed(objekt));
    ASSERT_TRUE(layouttest::WaitUntilFramed(druck));
    const QRect screen = druck->screen()->availableGeometry();
    const QRect frame = layouttest::FrameOnScreen(druck);
    const QRect besides = layouttest::FrameOnScreen(objekt);
    EXPECT_TRUE(screen.contains(frame))
        << frame.x() << ',' << frame.y() << ' ' << frame.width() << 'x' << frame.height();
    const bool beside = frame.left() > besides.right() || frame.right() < besides.left();
    EXPECT_TRUE(beside || frame.left() >= besides.center().x())
        << "at " << frame.x() << ',' << frame.y() << " over the object window at " << besides.x() << ','
        << besides.y() << ' ' << besides.width() << 'x' << besides.height();
    EXPECT_EQ(frame.top(), besides.top()) << "level with the window it serves";
}

// The fire inspections of a property open from the object window's button, as a clerk opens them on a
// new installation: the window fits the small screen, shows its whole text and offers to record one.
TEST(MenuWindows, TheFireInspectionsOpenFromTheObjectWindowAndFitTheSmallScreen)
{
    InstalledProgram program;
    ASSERT_TRUE(program.Start()) << program.ConfigError().toStdString()
                                 << program.boxes.join('\n').toStdString();
    TMF* main = program.MainWindow();
    // a clerk starts working once the window manager has framed the main window
    ASSERT_TRUE(layouttest::WaitUntilFramed(main));
    layouttest::Settle();
    main->MenuItem(QStringLiteral("MENObjekt"))->trigger();
    layouttest::Settle();
    QWidget* objekt = shownWindowOf("TFOObjektAngebot");
    ASSERT_NE(objekt, nullptr);
    auto* knopf = objekt->findChild<QAbstractButton*>(QStringLiteral("BtnFeuerbeschau"));
    ASSERT_NE(knopf, nullptr);
    knopf->click();
    layouttest::Settle();
    QWidget* feuerbeschau = shownWindowOf("TFOFeuerbeschau");
    ASSERT_NE(feuerbeschau, nullptr) << program.boxes.join('\n').toStdString();
    EXPECT_TRUE(feuerbeschau->windowTitle().startsWith(QStringLiteral("Feuerbeschau")));
    EXPECT_EQ(layouttest::LayoutFaults(feuerbeschau), QStringList());
    EXPECT_TRUE(layouttest::SaveScreenshot(feuerbeschau, QStringLiteral("menu-TFOFeuerbeschau")));
    feuerbeschau->close();
    objekt->close();
    QApplication::processEvents();
}

} // namespace
