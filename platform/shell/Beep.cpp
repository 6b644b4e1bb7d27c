#include "platform/shell/Beep.h"

#include <QApplication>
#include <QThread>

namespace {
BeepFunction& beepFunction()
{
    static BeepFunction function;
    return function;
}
} // namespace

void SetBeepFunction(BeepFunction Function)
{
    beepFunction() = std::move(Function);
}

void Beep(int Frequency, int Milliseconds)
{
    if (beepFunction()) {
        beepFunction()(Frequency, Milliseconds);
        return;
    }
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
    if (Milliseconds > 0) QThread::msleep(static_cast<unsigned long>(Milliseconds));
}
