#pragma once

#include <QObject>
#include <QVariant>
#include <functional>
#include <unordered_map>
#include <vector>

// The message bus over which windows and data modules talk without holding references to each other.
//
// One handler per process keeps the registered sources in the order in which they registered; every
// window and data module owns one source (by convention named "ZPSource") whose OnMessage receives the
// records. Delivery is synchronous in the calling thread: a record goes to every source in list order,
// or, when it has a target, only to the sources owned by that target, until a receiver sets Handled.
// The bus belongs to the main thread.

class TZPMessageHandler;
class TZPMessageSource;

// A callback a sender hands along with a record: the window opened on its behalf keeps it and reports
// its selection back through it.
class IActionReceiver
{
public:
    virtual ~IActionReceiver() = default;
    virtual void ReceiveAction(int Action, const QVariant& Value, QVariant& Result) = 0;
    // The object that implements the receiver; holders watch its destroyed() signal so that they drop
    // the receiver in time.
    virtual QObject* GetReceiverOwner() = 0;
};

// One record on the bus, passed by reference to every receiver in turn.
struct TZPMessage
{
    int Msg = 0;
    int Result = 0;            // senders set 0; a receiver that answers sets 1 (some set 2 for "cancelled")
    QObject* Sender = nullptr; // the sending window or module
    QObject* Target = nullptr; // when set, only the sources owned by it receive the record
    void* Data = nullptr;      // extra payload, usually none
    IActionReceiver* Receiver = nullptr;
    QVariant Value;       // payload in and answer out
    bool Handled = false; // set by a receiver to stop the delivery
};

using TZPMessageEvent = std::function<void(TZPMessage& Mess)>;

// A window's or module's end of the bus. Its owner is the QObject parent given at construction and
// stays so, as a component's owner does (a later setParent() does not change it); a targeted record
// reaches the source when the target is that owner.
class TZPMessageSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPMessageSource)

public:
    explicit TZPMessageSource(QObject* owner, TZPMessageHandler* handler = nullptr);
    ~TZPMessageSource() override;

    TZPMessageHandler* MessageHandler() const { return m_handler; }
    // Unregisters from the current handler and appends the source to the new one's list; setting the
    // same handler again changes nothing.
    void SetMessageHandler(TZPMessageHandler* handler);

    const TZPMessageEvent& OnMessage() const { return m_onMessage; }
    void SetOnMessage(TZPMessageEvent event) { m_onMessage = std::move(event); }
    // Binds a member function of the owner, e.g. SetOnMessage(this, &TFOKunde::ZPSourceMessage).
    template <class T> void SetOnMessage(T* object, void (T::*method)(TZPMessage&))
    {
        m_onMessage = [object, method](TZPMessage& m) { (object->*method)(m); };
    }

    // Calls OnMessage when one is assigned; a source without one is skipped silently. A receiver may
    // free other sources and their owners while it runs, but frees its own owner with deleteLater().
    void DoMessage(TZPMessage& Mess)
    {
        if (m_onMessage) m_onMessage(Mess);
    }

    QObject* Owner() const { return m_owner; }

private:
    friend class TZPMessageHandler;

    TZPMessageHandler* m_handler = nullptr;
    QObject* m_owner = nullptr;
    TZPMessageEvent m_onMessage;
};

class TZPMessageHandler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TZPMessageHandler)

public:
    explicit TZPMessageHandler(QObject* owner = nullptr);
    // Leaves every registered source with no handler.
    ~TZPMessageHandler() override;

    // Delivers the record: Handled is cleared first; the record's Value, Result and Handled as the
    // receivers leave them are what the caller sees afterwards.
    void Dispatch(TZPMessage& Mess);
    // A record with only the id (no sender, target, data or receiver, Value Null) to every source.
    void Broadcast(int Msg);

    // Registered sources in list order.
    int SourceCount() const;
    TZPMessageSource* Source(int index) const;

private:
    friend class TZPMessageSource;

    void Register(TZPMessageSource* source);
    void Unregister(TZPMessageSource* source);
    void Compact();

    // All sources in registration order, for records without target; and the same sources grouped by
    // owner, each group in registration order, so that a targeted record (every window sends each
    // option to itself after its construction) costs a look-up and its own sources, not a walk over
    // every registered source. A walk reads its list by position up to the size it took at its start:
    // sources registering meanwhile come after that and do not get the record. Sources that unregister
    // while a delivery runs leave an empty slot, so that no one is skipped or called twice; the slots
    // are removed when the outermost delivery ends.
    std::vector<TZPMessageSource*> m_sources;
    std::unordered_map<QObject*, std::vector<TZPMessageSource*>> m_byOwner;
    int m_depth = 0;
    bool m_hasHoles = false;
};
