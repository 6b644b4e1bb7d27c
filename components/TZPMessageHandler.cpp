/*
 * Delivers message records to the sources registered with a handler, in order of registration,
 * until Handled is set; a record with a target goes only to sources with that owner. Source and
 * handler point at each other, and SetMessageHandler and both destructors keep the two sides in
 * step. An entry removed during a delivery is only blanked, and the outermost Dispatch clears it
 * away at its end.
 */
#include "components/TZPMessageHandler.h"

#include <algorithm>

TZPMessageSource::TZPMessageSource(QObject* owner, TZPMessageHandler* handler)
    : QObject(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("ZPSource"));
    SetMessageHandler(handler);
}

TZPMessageSource::~TZPMessageSource()
{
    SetMessageHandler(nullptr);
}

void TZPMessageSource::SetMessageHandler(TZPMessageHandler* handler)
{
    if (handler == m_handler) return;
    if (m_handler) m_handler->Unregister(this);
    m_handler = handler;
    if (m_handler) m_handler->Register(this);
}

TZPMessageHandler::TZPMessageHandler(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("ZP"));
}

TZPMessageHandler::~TZPMessageHandler()
{
    // Sources that outlive the handler lose their pointer to it; otherwise their destructor would
    // unregister from a destroyed object.
    for (const Entry& e : m_entries)
        if (e.source) e.source->m_handler = nullptr;
}

void TZPMessageHandler::Register(TZPMessageSource* source)
{
    m_entries.push_back({source, source->m_owner});
}

void TZPMessageHandler::Unregister(TZPMessageSource* source)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [source](const Entry& e) { return e.source == source; });
    if (it == m_entries.end()) return;
    // A Dispatch is walking the list by index. If A were erased from A, B, C while index 0 is
    // being served, B would move to 0 and the loop would go on with C.
    if (m_depth > 0) {
        *it = {nullptr, nullptr};
        m_hasHoles = true;
    } else {
        m_entries.erase(it);
    }
}

void TZPMessageHandler::Compact()
{
    std::erase_if(m_entries, [](const Entry& e) { return e.source == nullptr; });
    m_hasHoles = false;
}

void TZPMessageHandler::Dispatch(TZPMessage& Mess)
{
    Mess.Handled = false;
    // Sources registering during the delivery are appended behind this count and do not get the record.
    const std::size_t count = m_entries.size();
    ++m_depth;
    // The destructor also runs when DoMessage throws, so the depth is always restored. A nested
    // delivery ends above depth 0 and does not compact, because the outer loop still relies on its
    // index and count.
    struct Leave
    {
        TZPMessageHandler* h;
        ~Leave()
        {
            if (--h->m_depth == 0 && h->m_hasHoles) h->Compact();
        }
    } leave{this};

    // The list is indexed afresh at every step: a receiver may register sources and so move the array.
    if (QObject* const target = Mess.Target) {
        for (std::size_t i = 0; i < count && !Mess.Handled; ++i) {
            const Entry& e = m_entries[i];
            if (e.owner == target && e.source) e.source->DoMessage(Mess);
        }
    } else {
        for (std::size_t i = 0; i < count && !Mess.Handled; ++i)
            if (TZPMessageSource* const s = m_entries[i].source) s->DoMessage(Mess);
    }
}

void TZPMessageHandler::Broadcast(int Msg)
{
    TZPMessage m;
    m.Msg = Msg;
    m.Value = QVariant::fromValue(nullptr);
    Dispatch(m);
}

int TZPMessageHandler::SourceCount() const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return e.source != nullptr; }));
}

TZPMessageSource* TZPMessageHandler::Source(int index) const
{
    // Blanked entries do not count: with A, a blank and B, index 1 gives B.
    for (const Entry& e : m_entries)
        if (e.source && index-- == 0) return e.source;
    return nullptr;
}
