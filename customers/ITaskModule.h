#pragma once

#include <QStringList>

// What subsystem 5 asks of the task module of the administration ("TDMTasks", made by class name with
// the module registry): the named background database tasks, run in threads with their own connection.
class ITaskModule
{
public:
    virtual ~ITaskModule() = default;
    virtual void RunTasks(const QStringList& Tasks) = 0;
};
