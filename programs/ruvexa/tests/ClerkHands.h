#pragma once
// The clerk's hands in the program tests: key clicks into the focused control, mouse clicks, buttons
// by their caption and answers to the window that comes up modally. An exception that leaves an event
// handler reaches the main window's display as in the program.
#include "components/edits/ZPEditComponents.h"
#include "customers/persons/EingabePerson.h"
#include "customers/persons/FramePerson.h"
#include "shell/app/TMF.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace clerk {

// An exception that leaves an event handler reaches the main window's display, as the program's event
// dispatch hands it there (the box is recorded).
template <class Step> inline void asTheProgram(Step step)
{
    try {
        step();
    } catch (const std::exception& e) {
        TMF::HandleApplicationException(e);
    }
}

// Windows are activated by queued events, headless and under a window manager: the window is active
// once they are through. A window manager may pass over a request that crosses the unmapping of a
// modal window before it (a file dialog just answered), so the request is repeated until the window is
// in front; the bound only stops a walk that would hang.
inline void bringToFront(QWidget* window)
{
    for (int tries = 0; tries < 120 && !window->isActiveWindow(); ++tries) {
        window->raise();
        window->activateWindow();
        (void)QTest::qWaitFor([window] { return window->isActiveWindow(); }, 1000);
    }
    if (!window->isActiveWindow())
        ADD_FAILURE() << window->objectName().toStdString() << " did not come to the front";
}

// Closes a window that frees itself when closed, and waits until it is gone.
inline void closeWindow(QWidget* window)
{
    QPointer<QWidget> guard(window);
    window->close();
    if (!QTest::qWaitFor([&guard] { return guard.isNull(); }))
        ADD_FAILURE() << window->objectName().toStdString() << " stayed";
}

// A mouse click on a control (at a point of it, else its middle).
inline void click(QWidget* control, QPoint at = QPoint())
{
    ASSERT_NE(control, nullptr);
    asTheProgram([&] { QTest::mouseClick(control, Qt::LeftButton, {}, at); });
}

// A key pressed where the clerk's focus is.
inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target =
        QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    asTheProgram([&] { QTest::keyClick(target, Qt::Key(key), modifiers); });
}

// Text typed key by key where the focus is (a grid hands the keys after the first to its cell editor).
inline void typeHere(const QString& text)
{
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        asTheProgram([&] { QTest::keyClick(target, c.toLatin1()); });
    }
}

// A click on the button (or check box) of that caption in a window.
inline void clickButton(QWidget* window, const char* caption)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->text().remove(u'&') == QString::fromUtf8(caption)) {
            click(button);
            return;
        }
    ADD_FAILURE() << "no button \"" << caption << "\" in " << window->objectName().toStdString();
}

// A click on the tab of that caption (blanks around it do not count); false when the pages show no such
// tab, it is disabled, or the click did not bring its page up.
inline bool clickTab(QTabWidget* pages, const QString& caption)
{
    if (!pages) return false;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i).trimmed() == caption && pages->isTabVisible(i) && pages->isTabEnabled(i)) {
            click(pages->tabBar(), pages->tabBar()->tabRect(i).center());
            return pages->currentIndex() == i;
        }
    return false;
}

// The same on a window's page control ("PageControl").
inline bool clickTab(QWidget* window, const QString& caption)
{
    return clickTab(window ? window->findChild<QTabWidget*>(QStringLiteral("PageControl")) : nullptr,
                    caption);
}

// Text typed into a control the clerk clicks first.
inline void typeInto(QWidget* control, const QString& text)
{
    ASSERT_NE(control, nullptr);
    click(control);
    asTheProgram([&] { QTest::keyClicks(control, text); });
}

// Answers the next window that comes up modally, once it is in front; the answer is given at most once
// and not at all after this object is gone.
class ModalAnswer
{
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            m_timer.stop();
            m_given = true;
            bringToFront(modal);
            m_answer(modal);
        });
        m_timer.start();
    }
    bool Given() const { return m_given; }

private:
    QTimer m_timer;
    std::function<void(QWidget*)> m_answer;
    bool m_given = false;
};

// Answers each window that comes up modally while this object lives, once it is in front: a window is
// answered once, the next one (of another name) again. The names of the windows answered, in order.
class EachModalAnswer
{
public:
    explicit EachModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() ||
                (!m_asked.isEmpty() && m_asked.last() == modal->objectName()))
                return;
            m_asked << modal->objectName();
            bringToFront(modal);
            m_answer(modal);
        });
        m_timer.start();
    }
    void Stop() { m_timer.stop(); }
    const QStringList& Asked() const { return m_asked; }

private:
    QTimer m_timer;
    std::function<void(QWidget*)> m_answer;
    QStringList m_asked;
};

// Answers the next window of class T that comes up modally (also above another modal window).
template <class T> class DialogAnswer
{
public:
    explicit DialogAnswer(std::function<void(T*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            m_timer.stop();
            m_given = true;
            bringToFront(dialog);
            m_answer(dialog);
        });
        m_timer.start();
    }
    bool Given() const { return m_given; }

private:
    QTimer m_timer;
    std::function<void(T*)> m_answer;
    bool m_given = false;
};

// The top-level windows shown now.
inline QSet<QWidget*> shownNow()
{
    QSet<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) shown.insert(w);
    return shown;
}

// A shown window of the class that was not shown before, waiting up to the time given.
template <class Window> Window* newWindow(const QSet<QWidget*>& before, int waitMs)
{
    Window* found = nullptr;
    // nullptr says none came
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* candidate = qobject_cast<Window*>(w);
                    candidate && w->isVisible() && !before.contains(w))
                    found = candidate;
            return found != nullptr;
        },
        waitMs);
    return found;
}

// F5 in the window in front, the name typed into the address dialog that comes up, OK, F2.
inline void newPersonRecord(QWidget* window, const QString& name)
{
    SCOPED_TRACE(name.toStdString());
    ModalAnswer address([&](QWidget* modal) {
        auto* dialog = qobject_cast<TEINPersonBezeichnung*>(modal);
        ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
        typeInto(dialog->FRPerson->EDName1, name);
        dialog->FRPerson->BtnSpeichern->click();
    });
    press(Qt::Key_F5);
    EXPECT_TRUE(address.Given()) << "no address dialog";
    // the dialog has closed: the window is in front again
    bringToFront(window);
    press(Qt::Key_F2);
}

} // namespace clerk
