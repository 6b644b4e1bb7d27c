/*
 * Puts questions to the user through MessageDlg, which counts the open boxes and passes the call
 * to the replaceable function or, when none is set, to showBox. showBox first decides whether
 * anybody could answer and otherwise returns a substitute answer. Caption, termination flag, box
 * count and the list of objects awaiting deletion are process-wide state without locking. Objects
 * given to FreeWhenNoMessageIsOpen during a box are released when the outermost box closes.
 */
#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageScope.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>
#include <utility>

namespace {

MessageDlgFunction& override()
{
    static MessageDlgFunction f;
    return f;
}

bool g_terminated = false;
QString g_caption;

// Yes and All are never assumed: mbYes | mbNo gives mrNo, and mbYes alone gives mrNone.
int defaultAnswer(int buttons)
{
    if (buttons & mbOK) return mrOk;
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    return mrNone;
}

} // namespace

QString ApplicationTitle()
{
    const QCoreApplication* app = QCoreApplication::instance();
    const QString title = app ? app->property("ApplicationTitle").toString() : QString();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

void SetApplicationTitle(const QString& title)
{
    // The title lives on the application object, so one set before that object exists is dropped.
    if (QCoreApplication* app = QCoreApplication::instance()) app->setProperty("ApplicationTitle", title);
}

void HideStartupWindow()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("ZPStartupWindow") && w->isVisible()) w->hide();
}

namespace {

int showBox(const QString& text, TMsgDlgType type, int buttons)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return defaultAnswer(buttons);
    // A program told to end asks nothing more: a box would wait for an answer nobody gives, and every
    // question counts as answered "No".
    if (g_terminated) {
        // The order differs from defaultAnswer: mbOK | mbCancel gives mrCancel here but mrOk
        // there.
        if (buttons & mbNo) return mrNo;
        if (buttons & mbCancel) return mrCancel;
        return defaultAnswer(buttons);
    }
    // Without a screen nobody could answer a modal box: the text goes to standard error instead.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        std::fputs((text + u'\n').toLocal8Bit().constData(), stderr);
        return defaultAnswer(buttons);
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    switch (type) {
    case TMsgDlgType::Warning:
        icon = QMessageBox::Warning;
        title = QStringLiteral("Warnung");
        break;
    case TMsgDlgType::Error:
        icon = QMessageBox::Critical;
        title = QStringLiteral("Fehler");
        break;
    case TMsgDlgType::Information:
        icon = QMessageBox::Information;
        title = QStringLiteral("Information");
        break;
    case TMsgDlgType::Confirmation:
        icon = QMessageBox::Question;
        title = QStringLiteral("Bestätigen");
        break;
    }
    if (!g_caption.isEmpty()) title = g_caption;
    QMessageBox box(icon, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    if (buttons & mbYes) box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    if (buttons & mbNo) box.addButton(QStringLiteral("&Nein"), QMessageBox::NoRole);
    if (buttons & mbOK) box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    if (buttons & mbCancel) box.addButton(QStringLiteral("Abbrechen"), QMessageBox::RejectRole);
    if (buttons & mbAll) box.addButton(QStringLiteral("&Alle"), QMessageBox::ApplyRole);
    box.exec();
    // Each button has a role of its own, so the role alone identifies the answer; a new button
    // needs an unused role. Without a clicked button the role is invalid and the default answer
    // applies.
    switch (box.buttonRole(box.clickedButton())) {
    case QMessageBox::YesRole:
        return mrYes;
    case QMessageBox::NoRole:
        return mrNo;
    case QMessageBox::AcceptRole:
        return mrOk;
    case QMessageBox::RejectRole:
        return mrCancel;
    case QMessageBox::ApplyRole:
        return mrAll;
    default:
        return defaultAnswer(buttons);
    }
}

} // namespace

namespace {

int g_openMessages = 0;

QList<QPointer<QObject>>& freedAfterMessages()
{
    static QList<QPointer<QObject>> objects;
    return objects;
}

} // namespace

int MessageDlg(const QString& text, TMsgDlgType type, int buttons)
{
    ++g_openMessages;
    // The destructor does the counting down, so the count stays right when the replaceable
    // function throws.
    struct Close
    {
        ~Close()
        {
            // With a box opened from within another, the count falls from 2 to 1 and nothing is
            // freed; the outer box then brings it to 0 and empties the list.
            if (--g_openMessages > 0) return;
            // Posted from the handler that showed the box: freed once that handler has returned.
            for (const QPointer<QObject>& object : std::exchange(freedAfterMessages(), {}))
                if (object) object->deleteLater();
        }
    } close;
    // The replaceable function runs inside the count too, so MessageIsOpen() is true while it
    // answers.
    if (override()) return override()(text, type, buttons);
    return showBox(text, type, buttons);
}

bool MessageIsOpen()
{
    return g_openMessages > 0;
}

void FreeWhenNoMessageIsOpen(QObject* object)
{
    if (!object) return;
    if (g_openMessages == 0) {
        object->deleteLater();
        return;
    }
    // An object is listed once, and the guarded pointer turns null if something else destroys it
    // before the boxes close.
    if (!freedAfterMessages().contains(object)) freedAfterMessages().append(object);
}

void SetMessageDlgFunction(MessageDlgFunction function)
{
    override() = std::move(function);
}

int MessageDlgCaptioned(const QString& caption, const QString& text, TMsgDlgType type, int buttons)
{
    // restored also when the box's answer unwinds (a test's stand-in may throw)
    struct Restore
    {
        QString previous;
        // Putting back the previous caption, not an empty one, lets a captioned box open inside
        // another without losing the outer caption.
        ~Restore() { g_caption = previous; }
    } restore{std::exchange(g_caption, caption)};
    return MessageDlg(text, type, buttons);
}

QString MessageDlgCaption()
{
    return g_caption;
}

void TerminateApplication()
{
    // exit() has no effect while no event loop runs, so the flag is what carries the request until
    // then.
    g_terminated = true;
    QCoreApplication::exit(0);
}

bool ApplicationTerminated()
{
    return g_terminated;
}

void ResetApplicationTerminated()
{
    g_terminated = false;
}
