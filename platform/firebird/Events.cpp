#include "platform/firebird/Events.h"

#include "FbInternal.h"

#include <QMutex>
#include <QPointer>
#include <atomic>
#include <ibase.h>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {

// The callback outlives the listener when the server is still delivering; it reaches the listener
// only through this guarded pointer.
struct Target
{
    QMutex mutex;
    QPointer<EventListener> listener;
};

class Callback final : public IEventCallbackImpl<Callback, ThrowStatusWrapper>
{
public:
    Callback(std::shared_ptr<Target> target, std::function<void(EventListener*, QByteArray)> deliver)
        : m_target(std::move(target)), m_deliver(std::move(deliver))
    {
    }
    void addRef() override { ++m_refs; }
    int release() override
    {
        if (--m_refs == 0) {
            delete this;
            return 0;
        }
        return 1;
    }
    void eventCallbackFunction(unsigned length, const ISC_UCHAR* events) override
    {
        QByteArray data(reinterpret_cast<const char*>(events), static_cast<qsizetype>(length));
        QMutexLocker lock(&m_target->mutex);
        if (EventListener* l = m_target->listener) {
            auto deliver = m_deliver;
            QPointer<EventListener> guard(l);
            QMetaObject::invokeMethod(
                l,
                [guard, deliver, data]() {
                    if (guard) deliver(guard, data);
                },
                Qt::QueuedConnection);
        }
    }

private:
    std::atomic<int> m_refs{1};
    std::shared_ptr<Target> m_target;
    std::function<void(EventListener*, QByteArray)> m_deliver;
};

// Event parameter block: version, then per name its length, the name and a 4-byte count.
QByteArray buildBlock(const QStringList& names)
{
    QByteArray b;
    b.append(char(1)); // block version 1
    for (const QString& n : names) {
        const QByteArray name = n.toUtf8();
        b.append(char(name.size()));
        b.append(name);
        b.append(QByteArray(4, '\0'));
    }
    return b;
}

QList<quint32> counts(const QByteArray& block, int names)
{
    QList<quint32> out;
    qsizetype p = 1;
    for (int i = 0; i < names && p < block.size(); ++i) {
        const int len = static_cast<unsigned char>(block.at(p));
        p += 1 + len;
        out << static_cast<quint32>(
            isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(block.constData() + p), 4));
        p += 4;
    }
    return out;
}

} // namespace

struct EventListener::Impl
{
    Database* db = nullptr;
    QStringList names;
    QByteArray block; // counts as last seen
    bool primed = false;
    std::shared_ptr<Target> target = std::make_shared<Target>();
    Callback* callback = nullptr;
    IEvents* events = nullptr;
};

EventListener::EventListener(Database& db, QObject* parent) : QObject(parent), d(std::make_unique<Impl>())
{
    d->db = &db;
    d->target->listener = this;
}

EventListener::~EventListener()
{
    {
        QMutexLocker lock(&d->target->mutex);
        d->target->listener = nullptr;
    }
    try {
        unregisterEvents();
    } catch (const Error&) {
        // the attachment is gone and took the registration with it
    }
}

void EventListener::registerEvents(const QStringList& names)
{
    unregisterEvents();
    if (names.isEmpty()) return;
    for (const QString& n : names)
        if (n.toUtf8().size() > 255) throw Error(QStringLiteral("Ereignisname zu lang: %1").arg(n));
    d->names = names;
    d->block = buildBlock(names);
    d->primed = false;
    d->callback = new Callback(d->target, [](EventListener* l, QByteArray data) { l->deliver(data); });
    IAttachment* att = d->db->impl()->att;
    if (!att) throw Error(QStringLiteral("Keine Verbindung zur Datenbank."));
    d->events = call([&](ThrowStatusWrapper* st) {
        return att->queEvents(st, d->callback, static_cast<unsigned>(d->block.size()),
                              reinterpret_cast<const ISC_UCHAR*>(d->block.constData()));
    });
}

void EventListener::unregisterEvents()
{
    if (d->events) {
        IEvents* ev = d->events;
        d->events = nullptr;
        try {
            call([&](ThrowStatusWrapper* st) { ev->cancel(st); });
        } catch (const Error&) {
            ev->release();
        }
    }
    if (d->callback) {
        d->callback->release();
        d->callback = nullptr;
    }
    d->names.clear();
}

bool EventListener::isRegistered() const
{
    return d->events != nullptr;
}

QStringList EventListener::events() const
{
    return d->names;
}

void EventListener::deliver(const QByteArray& result)
{
    if (!d->events || result.size() != d->block.size()) return;
    const int n = static_cast<int>(d->names.size());
    // The first answer after queuing only reports the current counts.
    if (d->primed) {
        const QList<quint32> before = counts(d->block, n);
        const QList<quint32> after = counts(result, n);
        for (int i = 0; i < n && i < after.size(); ++i)
            if (after[i] > before.value(i))
                emit eventPosted(d->names.at(i), static_cast<int>(after[i] - before.value(i)));
        if (!d->events) return; // a slot unregistered
    }
    d->primed = true;
    d->block = result;
    IEvents* old = d->events;
    IAttachment* att = d->db->impl()->att;
    if (!att) return;
    d->events = call([&](ThrowStatusWrapper* st) {
        return att->queEvents(st, d->callback, static_cast<unsigned>(d->block.size()),
                              reinterpret_cast<const ISC_UCHAR*>(d->block.constData()));
    });
    old->release();
}

} // namespace fb
