/*
 * Creates the message handler and passes records to it, publishing both itself and the handler for
 * the whole process. The send operations differ only in the record fields they fill, and all end
 * in Dispatch on the one handler. They return after the dispatch, so the answer is what the
 * receivers left in the record's Value.
 */
#include "shell/core/TMM.h"

#include "components/controls/ZPFormStorage.h"
#include "foundation/errors/ProgramMessages.h"
#include "foundation/errors/TZPMessageHandler.h"

TMM* TMM::s_instance = nullptr;

TMM::TMM(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("MM"));
    m_zp = new TZPMessageHandler(this);
    m_zpSource = new TZPMessageSource(this, m_zp);
    m_appStorage = new TZPAppStorage(this);
    m_appStorage->setObjectName(QStringLiteral("AppStorage"));
    s_instance = this;
    // The data modules of the lower libraries send and attach through the same handler.
    SetProgramMessageHandler(m_zp);
}

TMM::~TMM()
{
    // Each pointer is cleared only while it still refers to this object, so an instance created
    // later keeps its registration. The handler is a child and dies after this body, when nobody
    // can fetch it any more.
    if (s_instance == this) s_instance = nullptr;
    if (ProgramMessageHandler() == m_zp) SetProgramMessageHandler(nullptr);
}

void TMM::dispatch(TZPMessage& m, QVariant& result)
{
    // The record belongs to the calling send operation and ends with it, so its value can be moved
    // out.
    m_zp->Dispatch(m);
    result = std::move(m.Value);
}

void TMM::Send(int Msg, QVariant Value, QVariant& Result, QObject* Sender)
{
    TZPMessage m;
    m.Msg = Msg;
    m.Sender = Sender;
    m.Value = std::move(Value);
    dispatch(m, Result);
}

void TMM::SendTo(int Msg, QVariant Value, QVariant& Result, QObject* Target, QObject* Sender)
{
    TZPMessage m;
    m.Msg = Msg;
    m.Sender = Sender;
    m.Target = Target;
    m.Value = std::move(Value);
    dispatch(m, Result);
}

void TMM::SendToReceiver(int Msg, QVariant Value, QVariant& Result, IActionReceiver* Receiver,
                         QObject* Target, QObject* Sender)
{
    SendToReceiverData(Msg, std::move(Value), Result, Receiver, nullptr, Target, Sender);
}

void TMM::SendToReceiverData(int Msg, QVariant Value, QVariant& Result, IActionReceiver* Receiver, void* Data,
                             QObject* Target, QObject* Sender)
{
    TZPMessage m;
    m.Msg = Msg;
    m.Sender = Sender;
    m.Target = Target;
    m.Data = Data;
    m.Receiver = Receiver;
    m.Value = std::move(Value);
    dispatch(m, Result);
}

void TMM::SendMessage(TZPMessage& Mess, QVariant& Result)
{
    m_zp->Dispatch(Mess);
    // Copied, not moved: the record belongs to the caller, who may still read its Value.
    Result = Mess.Value;
}

QVariant TMM::Send(int Msg, QVariant Value, QObject* Sender)
{
    QVariant result;
    Send(Msg, std::move(Value), result, Sender);
    return result;
}

QVariant TMM::SendTo(int Msg, QVariant Value, QObject* Target, QObject* Sender)
{
    QVariant result;
    SendTo(Msg, std::move(Value), result, Target, Sender);
    return result;
}
