/*
 * Delivers records synchronously and keeps the registration lists usable while receivers register
 * or unregister sources in mid-delivery. A registered source sits in m_sources and, when it has an
 * owner, also in that owner's group in m_byOwner; Register and Unregister keep the two in step.
 * Dispatch counts its nesting in m_depth. While that is above zero Unregister only blanks slots,
 * and Compact removes them once the outermost Dispatch ends.
 */
#include "foundation/errors/TZPMessageHandler.h"

#include <algorithm>

TZPMessageSource::TZPMessageSource(QObject* owner, TZPMessageHandler* handler)
    : QObject(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("ZPSource"));
    SetMessageHandler(handler);
}

TZPMessageSource::~TZPMessageSource()
{
    // Takes the source off both lists before its memory goes. The owner may already be in
    // destruction here: Unregister uses m_owner only as a map key and does not call into it.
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
    // A source can outlive the handler; its destructor would otherwise call Unregister on a freed
    // object.
    for (TZPMessageSource* s : m_sources)
        if (s) s->m_handler = nullptr;
}

void TZPMessageHandler::Register(TZPMessageSource* source)
{
    m_sources.push_back(source);
    if (source->m_owner) m_byOwner[source->m_owner].push_back(source);
}

void TZPMessageHandler::Unregister(TZPMessageSource* source)
{
    const auto drop = [this](std::vector<TZPMessageSource*>& list, TZPMessageSource* s) {
        const auto it = std::find(list.begin(), list.end(), s);
        if (it == list.end()) return;
        // Erasing would shift the list under a running walk: with A, B, C and B at index 1
        // removing A, C would move to index 1, be passed over, and index 2 would lie past the end.
        if (m_depth > 0) {
            *it = nullptr;
            m_hasHoles = true;
        } else {
            list.erase(it);
        }
    };
    drop(m_sources, source);
    if (!source->m_owner) return;
    const auto group = m_byOwner.find(source->m_owner);
    if (group == m_byOwner.end()) return;
    drop(group->second, source);
    // Groups stay while a delivery may still read them (unordered_map keeps references to its
    // elements valid only as long as they are not erased).
    if (m_depth == 0 && group->second.empty()) m_byOwner.erase(group);
}

void TZPMessageHandler::Compact()
{
    std::erase(m_sources, nullptr);
    for (auto it = m_byOwner.begin(); it != m_byOwner.end();) {
        std::erase(it->second, nullptr);
        it = it->second.empty() ? m_byOwner.erase(it) : std::next(it);
    }
    m_hasHoles = false;
}

void TZPMessageHandler::Dispatch(TZPMessage& Mess)
{
    Mess.Handled = false;
    ++m_depth;
    // The destructor lowers m_depth on every way out, including the early return below and an
    // exception from a receiver.
    struct Leave
    {
        TZPMessageHandler* h;
        ~Leave()
        {
            if (--h->m_depth == 0 && h->m_hasHoles) h->Compact();
        }
    } leave{this};

    // The lists are indexed afresh at every step: a receiver may register sources and so move them.
    const std::vector<TZPMessageSource*>* list = &m_sources;
    if (Mess.Target) {
        const auto group = m_byOwner.find(Mess.Target);
        if (group == m_byOwner.end()) return;
        list = &group->second;
    }
    const std::size_t count = list->size();
    for (std::size_t i = 0; i < count && !Mess.Handled; ++i)
        if (TZPMessageSource* const s = (*list)[i]) s->DoMessage(Mess);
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
    return int(m_sources.size() - std::count(m_sources.begin(), m_sources.end(), nullptr));
}

TZPMessageSource* TZPMessageHandler::Source(int index) const
{
    // Only live slots count down the index: with A, blank, B, index 1 gives B.
    for (TZPMessageSource* s : m_sources)
        if (s && index-- == 0) return s;
    return nullptr;
}
