#include "shell/core/ProgramTermination.h"

#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"

#include <QApplication>
#include <QWidget>

ProgramTermination::ProgramTermination()
{
    m_signals.SetHandler([](int) {
        // Ends every message loop of the main thread, the one of an open question among them.
        TerminateApplication();
        if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    });
    // The program ends on these signals itself; the database library must not cut its connections.
    fb::RefuseSignalShutdown();
}

bool ProgramTermination::Received() const
{
    return m_signals.Received() != 0;
}
