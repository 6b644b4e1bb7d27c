#pragma once

#include "shell/app/TCTInit.h"

#include <memory>

class NamedMutex;
class TFOSyncPVexa;

// The synchronisation program's start-up: one instance at a time. Its mutex "SyncPVexa" is held from
// the start until the message loop has ended, not only for the module phase.
class TCTPVexa : public TCTBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTPVexa)

public:
    explicit TCTPVexa(QObject* owner = nullptr, const QStringList& arguments = QCoreApplication::arguments());
    ~TCTPVexa() override;

    QString GetMutexName() const override { return QStringLiteral("SyncPVexa"); }
    void CreateModules() override;
    void CreateForms() override;

    // Takes the mutex and runs both phases; false when another instance holds the mutex. The mutex
    // stays taken until ReleaseMutex (after the message loop).
    bool Start();
    void ReleaseMutex();
    bool AnotherInstance() const { return m_another; }
    TFOSyncPVexa* Window() const { return m_window; }

private:
    QStringList m_arguments;
    std::unique_ptr<NamedMutex> m_mutex;
    TFOSyncPVexa* m_window = nullptr;
    bool m_another = false;
};
