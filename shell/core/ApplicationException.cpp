/*
 * Passes an escaped exception to the registered handler, or shows it in an error box while there
 * is none.
 */
#include "shell/core/ApplicationException.h"

#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"

#include <QString>

namespace {
TApplicationExceptionHandler g_handler = nullptr;
}

void SetApplicationExceptionHandler(TApplicationExceptionHandler Handler)
{
    g_handler = Handler;
}

void HandleApplicationException(const std::exception& E)
{
    // Only one display runs; registering nullptr brings back the plain box.
    if (g_handler) {
        g_handler(E);
        return;
    }
    ShowExceptionMessage(E);
}

void ShowExceptionMessage(const std::exception& E)
{
    MessageDlg(ErrorTextForClerk(E), TMsgDlgType::Error, mbOK);
}
