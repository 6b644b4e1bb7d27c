/*
 * Holds one process-wide handler pointer and wraps each send in a TZPMessage, which goes through
 * Dispatch before the send returns.
 */
#include "foundation/errors/ProgramMessages.h"

#include "foundation/errors/TZPMessageHandler.h"

#include <QPointer>

namespace {

QPointer<TZPMessageHandler>& handlerSlot()
{
    // Becomes null by itself when the handler is destroyed, so later sends take the no-handler
    // path.
    static QPointer<TZPMessageHandler> handler;
    return handler;
}

} // namespace

void SetProgramMessageHandler(TZPMessageHandler* handler)
{
    handlerSlot() = handler;
}

TZPMessageHandler* ProgramMessageHandler()
{
    return handlerSlot().data();
}

QVariant SendProgramMessage(int Msg, QVariant Value, QObject* Sender)
{
    return SendProgramMessageTo(Msg, std::move(Value), nullptr, Sender);
}

QVariant SendProgramMessageTo(int Msg, QVariant Value, QObject* Target, QObject* Sender)
{
    TZPMessageHandler* handler = ProgramMessageHandler();
    if (!handler) return Value;
    TZPMessage m;
    m.Msg = Msg;
    m.Sender = Sender;
    m.Target = Target;
    m.Value = std::move(Value);
    handler->Dispatch(m);
    // Read after Dispatch, so it carries the receivers' changes.
    return std::move(m.Value);
}
