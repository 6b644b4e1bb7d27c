#pragma once

// A window for the control tests: controls are added one under another, the window is shown and
// active so that focus changes and key events behave as on screen; messages of the controls are
// collected instead of shown.

#include "components/controls/ZPCustomBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace zptest {

// The window records the keys that reach it (the window's own key handling).
class Window : public QWidget
{
public:
    Window() { new QVBoxLayout(this); }
    template <class W> W* Add()
    {
        auto* w = new W(this);
        layout()->addWidget(w);
        return w;
    }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
};

class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetZPControlMessageFunction([this](const QString& text) { messages << text; });
    }
    void TearDown() override { SetZPControlMessageFunction({}); }

    void Show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void Focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(w->hasFocus() || (w->focusProxy() && w->focusProxy()->hasFocus()));
    }
    // Types keys: '<' Left, '^' Home, '#' Backspace, '~' Delete, every other character as itself.
    static void Type(QWidget* w, const QString& keys)
    {
        for (const QChar c : keys) {
            switch (c.unicode()) {
            case '<':
                QTest::keyClick(w, Qt::Key_Left);
                break;
            case '^':
                QTest::keyClick(w, Qt::Key_Home);
                break;
            case '#':
                QTest::keyClick(w, Qt::Key_Backspace);
                break;
            case '~':
                QTest::keyClick(w, Qt::Key_Delete);
                break;
            default:
                if (c.unicode() < 128) {
                    QTest::keyClicks(w, QString(c));
                } else { // umlauts and the like come with a key of their own
                    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
                }
            }
        }
    }
    static QColor Base(const QWidget* w) { return w->palette().color(QPalette::Base); }

    Window window;
    QStringList messages;
};

inline const QColor kLightRed(255, 198, 198);
inline const QColor kLightYellow(255, 255, 204);

} // namespace zptest
