/*
 * Gives the message forms their shared look and behaviour: background colour, matching buttons,
 * centring when shown and a cancel result on closing. Derived constructors run later, so the
 * object name and title set here are defaults.
 */
#include "shell/windows/MessageVater.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

QColor MessageFormColor()
{
    return QColor(0xF0, 0xFB, 0xFF);
}

TMSVater::TMSVater(QWidget* parent) : TZPForm(parent)
{
    setObjectName(QStringLiteral("MSVater"));
    setWindowTitle(QStringLiteral("MSVater"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, MessageFormColor());
    setPalette(pal);
    setAutoFillBackground(true);
}

TMSVater::~TMSVater() = default;

TZPBitBtn* TMSVater::AddButton(const char* name, const QString& caption, TZPBitBtnKind kind)
{
    auto* b = new TZPBitBtn(this);
    b->setObjectName(QString::fromLatin1(name));
    b->SetKind(kind);
    b->setText(caption);
    b->SetColor(MessageFormColor());
    // A caption 50 pixels wide gives 90; one of 20 would give 60 and is raised to 75.
    b->setMinimumWidth(std::max(75, b->fontMetrics().horizontalAdvance(caption) + 40));
    return b;
}

void TMSVater::showEvent(QShowEvent* event)
{
    TZPForm::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window;
    // the user's placement is kept then.
    if (!event->spontaneous()) CenterOnScreen(this);
}

void CenterOnScreen(QWidget* Window)
{
    if (QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen()) {
        QRect r = Window->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        Window->move(r.topLeft());
    }
}

void TMSVater::reject()
{
    done(mrCancel);
}
