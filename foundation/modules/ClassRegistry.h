#pragma once

#include <QHash>
#include <QString>

// The process-wide table from class name to creator through which the lower libraries make the modules and
// windows of higher subsystems without including them. One table per creator type.
template <class Creator> class ClassRegistry
{
public:
    static void Register(const QString& className, Creator creator)
    {
        if (creator)
            table().insert(className, std::move(creator));
        else
            table().remove(className);
    }
    static void Unregister(const QString& className) { table().remove(className); }
    static bool Contains(const QString& className) { return table().contains(className); }
    // A copy of the creator, empty when the name is not registered: a creator may register further
    // classes, so callers must not hold on to the entry while it runs.
    static Creator Find(const QString& className) { return table().value(className); }

private:
    static QHash<QString, Creator>& table()
    {
        static QHash<QString, Creator> creators;
        return creators;
    }
};
