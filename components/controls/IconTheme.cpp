#include "components/controls/IconTheme.h"

#include <QDir>
#include <QStringList>

void UseIconTheme()
{
    const QString theme = QStringLiteral("breeze");
    if (QIcon::themeName() == theme) return;
    // Without a desktop the platform may name no folders at all; Debian installs themes here.
    QStringList paths = QIcon::themeSearchPaths();
    const QString system = QStringLiteral("/usr/share/icons");
    if (!paths.contains(system) && QDir(system).exists()) {
        paths.append(system);
        QIcon::setThemeSearchPaths(paths);
    }
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

QIcon ThemeIcon(const char* name)
{
    return QIcon::fromTheme(QString::fromLatin1(name));
}
