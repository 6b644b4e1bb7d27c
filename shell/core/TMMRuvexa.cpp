#include "shell/core/TMMRuvexa.h"

#include "foundation/errors/MessageDlg.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/TZPMessageHandler.h"
#include "platform/ipc/NamedPipe.h"
#include "platform/ipc/WindowMessages.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QMessageBox>

namespace {

const char* const kFillerPipe = "\\\\.\\pipe\\Blankora";
const char* const kFillerProgram = "Blankora.exe";
const char* const kFillerWindow = "Objekt- und Vorlagenauswahl";
const char* const kForegroundMessage = "SetForegroundWindow";
// The filler reads at most this many bytes from its pipe in one go.
constexpr int kFillerBufferBytes = 512;

int g_workingYear = 0;
bool g_grossTariffs = false;
std::function<void(const QString&)> g_errorBox;

void showError(const QString& text)
{
    if (g_errorBox) {
        g_errorBox(text);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle(), text);
    }
}

} // namespace

TMMRuvexa::TMMRuvexa(QObject* owner) : TMM(owner)
{
    ZPSource()->SetOnMessage(this, &TMMRuvexa::ZPSourceMessage);
}

void TMMRuvexa::ZPSourceMessage(TZPMessage& Mess)
{
    switch (Mess.Msg) {
    case MSG_OPTION_CHANGED: {
        TOptionPayload option;
        if (!ReadOptionPayload(Mess.Value, option)) return;
        if (option.Number == 1) {
            // A year that is no number (a hand-edited registry value) leaves the working year as it
            // was: the record goes on to every other source, and an exception here would cut it off.
            bool ok = false;
            const int year = option.Value.toString().trimmed().toInt(&ok);
            if (ok) g_workingYear = year;
        } else if (option.Number == 77) {
            g_grossTariffs = option.Value.toString() == QLatin1String("J");
        }
        break;
    }
    case MSG_PDF_FORM:
        WriteToFormFiller(Mess.Value.toString());
        break;
    default:
        break;
    }
}

void TMMRuvexa::WriteToFormFiller(const QString& text)
{
    const QString pipeName = QString::fromLatin1(kFillerPipe);
    NamedPipeClient pipe;
    if (!pipe.open(pipeName)) {
        const QString firstArgument = QCoreApplication::arguments().value(1);
        // A filler that cannot be started has shown its own question; the text is dropped.
        if (!StartCompanionProgram(QString::fromLatin1(kFillerProgram), firstArgument)) return;
        if (!pipe.open(pipeName)) return;
    }
    // The filler's buffer holds 512 bytes: a longer text is cut at a character boundary, so that the
    // filler gets whole UTF-8 characters and nothing beyond its buffer.
    const bool written = pipe.writeText(text, kFillerBufferBytes);
    pipe.close();
    if (!written) {
        showError(QStringLiteral("Programm konnte nicht gestartet werden! "));
        return;
    }
    const QString window = QString::fromUtf8(kFillerWindow);
    if (FindMessageWindow(window)) PostWindowMessage(window, QString::fromLatin1(kForegroundMessage), 0, 0);
}

void TMMRuvexa::SetErrorBoxFunction(std::function<void(const QString&)> function)
{
    g_errorBox = std::move(function);
}

int GetWorkingYear()
{
    return g_workingYear;
}

bool IsGrossTariffs()
{
    return g_grossTariffs;
}
