#pragma once

#include <QObject>
#include <QVariant>

class IActionReceiver;
class TZPAppStorage;
class TZPMessageHandler;
class TZPMessageSource;
struct TZPMessage;

// The message module: the first global module of a program. It owns the process's only bus handler
// ("ZP") and its own source ("ZPSource", registered first, so it sees every record before any window
// or module), and it offers the send operations through which windows and modules talk by message id
// (MessageIds.h).
//
// Senders reach it through TMM::instance(), which is empty before the module phase and after shutdown;
// callers test it first and skip the message while it is empty. The send operations are synchronous:
// each builds a record with Result 0, dispatches it and copies the record's Value, as the receivers
// left it, into the result.
class TMM : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TMM)

public:
    explicit TMM(QObject* owner = nullptr);
    ~TMM() override;

    // The message module of the process, or nullptr.
    static TMM* instance() { return s_instance; }

    TZPMessageHandler* ZP() const { return m_zp; }
    TZPMessageSource* ZPSource() const { return m_zpSource; }
    // Where the windows keep their placements and grid layouts ("Ruvexa\FormStorage" of the user).
    TZPAppStorage* AppStorage() const { return m_appStorage; }

    void Send(int Msg, QVariant Value, QVariant& Result, QObject* Sender = nullptr);
    // Only the sources owned by Target receive the record.
    void SendTo(int Msg, QVariant Value, QVariant& Result, QObject* Target, QObject* Sender = nullptr);
    void SendToReceiver(int Msg, QVariant Value, QVariant& Result, IActionReceiver* Receiver, QObject* Target,
                        QObject* Sender = nullptr);
    void SendToReceiverData(int Msg, QVariant Value, QVariant& Result, IActionReceiver* Receiver, void* Data,
                            QObject* Target, QObject* Sender = nullptr);
    // Dispatches a record the caller prepared; Handled is cleared by the dispatch.
    void SendMessage(TZPMessage& Mess, QVariant& Result);

    // The same, for callers that only want the answer.
    QVariant Send(int Msg, QVariant Value = {}, QObject* Sender = nullptr);
    QVariant SendTo(int Msg, QVariant Value, QObject* Target, QObject* Sender = nullptr);

private:
    void dispatch(TZPMessage& m, QVariant& result);

    TZPMessageHandler* m_zp;
    TZPMessageSource* m_zpSource;
    TZPAppStorage* m_appStorage;

    static TMM* s_instance;
};
