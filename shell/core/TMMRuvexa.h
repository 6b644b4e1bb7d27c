#pragma once

#include "shell/core/TMM.h"

#include <QString>
#include <functional>

// The main program's message module. Its source reacts to two messages and lets every other source
// see them too (neither is marked handled):
// - MSG_OPTION_CHANGED: option 1 (JAHR) sets the working year, option 77 (BRUTTO) the gross-tariffs
//   flag;
// - MSG_PDF_FORM: the text goes to the PDF form filler "Blankora" through its named pipe
//   "\\.\pipe\Blankora" (a local socket of the user's session), at most 512 bytes of UTF-8 cut at a
//   character boundary. When nobody serves the pipe the filler is started once as a companion program
//   and the pipe is tried once more at once. The filler's window "Objekt- und Vorlagenauswahl" is then
//   asked to come to the front: it listens under that title, and it receives the window message
//   "SetForegroundWindow" there.
class TMMRuvexa : public TMM
{
    Q_OBJECT
    Q_DISABLE_COPY(TMMRuvexa)

public:
    explicit TMMRuvexa(QObject* owner = nullptr);

    void ZPSourceMessage(TZPMessage& Mess);

    // Where the error box "Programm konnte nicht gestartet werden! " goes; tests and programs without
    // windows put in their own. Null restores the box.
    static void SetErrorBoxFunction(std::function<void(const QString& text)> function);

private:
    void WriteToFormFiller(const QString& text);
};

// Process-wide state kept from the option messages; valid once the options are loaded.
int GetWorkingYear();
bool IsGrossTariffs();
