#pragma once

#include <QVariant>

class QObject;
class TZPMessageHandler;

// The program's bus as the lower libraries reach it. The message module (a shell module) owns the
// process's only handler and registers it here when it is created and clears it when it goes; data
// modules attach their sources to it and send their notices through it without knowing the message
// module. While no handler is registered (before the module phase, after shutdown, in tools without a
// message module) nothing is sent.
void SetProgramMessageHandler(TZPMessageHandler* handler);
TZPMessageHandler* ProgramMessageHandler();

// The message module's send operation: a record with the id, the sender and the value (Result 0, no
// target) goes to every registered source until one marks it handled; the value as the receivers left
// it is returned. Without a registered handler nothing happens and the value comes back unchanged.
QVariant SendProgramMessage(int Msg, QVariant Value, QObject* Sender);
// The same record addressed to the sources Target owns only.
QVariant SendProgramMessageTo(int Msg, QVariant Value, QObject* Target, QObject* Sender);
