#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

namespace fb {

class Database;

// Listens for POST_EVENT names of one attachment. Notifications arrive on the server's thread and
// are delivered as a signal on the thread that owns this object (the main thread).
class EventListener : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(EventListener)
public:
    explicit EventListener(Database& db, QObject* parent = nullptr);
    ~EventListener() override;

    void registerEvents(const QStringList& names);
    void unregisterEvents();
    bool isRegistered() const;
    QStringList events() const;

signals:
    void eventPosted(const QString& name, int count);

private:
    void deliver(const QByteArray& result);
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace fb
