#pragma once

#include <exception>

// The program's display of an exception that escaped a window's own handling. The main window sits
// above the window bases, so it hands its display in at start; until then (and in programs without
// it) the exception's German message is shown in a plain error box.
void HandleApplicationException(const std::exception& E);

using TApplicationExceptionHandler = void (*)(const std::exception& E);
void SetApplicationExceptionHandler(TApplicationExceptionHandler Handler);

// The plain error box: the message of an ERuVexaError, otherwise the exception's own text.
void ShowExceptionMessage(const std::exception& E);
