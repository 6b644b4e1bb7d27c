#pragma once

#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QString>

namespace registry::testing {

// Moves the current user's registry below a plain file in the folder, where nothing can be written;
// false when the file could not be made. Tests restore the root folder themselves.
inline bool MakeUserRegistryUnwritable(const QString& folder)
{
    QFile blocker(QDir(folder).filePath(QStringLiteral("blocker")));
    if (!blocker.open(QIODevice::WriteOnly)) return false;
    blocker.close();
    Registry::setRootFolder(RegistryRoot::CurrentUser,
                            (blocker.fileName() + QStringLiteral("/reg")).toStdString());
    return true;
}

} // namespace registry::testing
