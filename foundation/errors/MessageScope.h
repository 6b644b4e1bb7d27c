#pragma once

class QObject;

// A message box runs an event loop of its own on the stack of the handler that showed it. An object
// freed from within that loop (a window closed by the program's end while the box is open) would be
// gone when the box returns to its handler: it is freed once no message is open any more.
void FreeWhenNoMessageIsOpen(QObject* object);
// True while a message shown through MessageDlg waits for its answer.
bool MessageIsOpen();
