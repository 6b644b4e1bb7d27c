#pragma once

#include <QObject>
#include <QPointer>

// Started with the main program: opens the maker's companion task server (when it is installed) and
// creates the appointment reminder, which lives as long as this module.
class TDMStartTaskServer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMStartTaskServer)

public:
    explicit TDMStartTaskServer(QObject* owner = nullptr);
    ~TDMStartTaskServer() override;

    // The appointment reminder; null when its library is not part of the program.
    QObject* Reminder() const { return m_reminder; }

private:
    QPointer<QObject> m_reminder;
};

void RegisterStartTaskServerModule();
