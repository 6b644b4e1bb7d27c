/*
 * Turns version texts, database names and role names into the values a connection works with. The
 * functions keep no state and can be called in any order. The three version functions share one
 * parser and differ only in the number of parts and the factor. The choices by file name look for
 * the extension anywhere in the name, not just at its end.
 */
#include "foundation/data/DBConnectRoutines.h"

#include "foundation/errors/EConvertError.h"
#include "foundation/texts/TextHelpers.h"

#include <QStringList>

#include <limits>

namespace {

// Shifts the result by the factor before adding each part: "3.8.0" with three parts and factor
// 1000 goes 3, 3008, 3008000. Pieces beyond the requested parts are ignored, unread.
int versionToInt(const QString& text, int parts, int factor)
{
    const QStringList pieces = text.split(u'.');
    // Counted wide: a version beyond the integer's range ("2148.0.0") is no number, not a negative one.
    qint64 result = 0;
    for (int i = 0; i < parts; ++i) {
        result *= factor;
        if (i < pieces.size()) {
            const QString part = pieces[i].trimmed();
            int value = 0;
            if (!TryTextToInt(part, value)) throw EConvertError::invalidInteger(part);
            result += value;
        }
        // Checked in every round, so the wide result stays far too small to overflow before the
        // next multiplication. "2148.0.0" passes as 2148 and 2148000 and fails at 2148000000.
        if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
            throw EConvertError::invalidInteger(text);
    }
    return static_cast<int>(result);
}

} // namespace

int VersionToInt2(const QString& text)
{
    return versionToInt(text, 2, 1000);
}

int VersionToInt3(const QString& text)
{
    return versionToInt(text, 3, 1000);
}

int VersionToInt4(const QString& text)
{
    return versionToInt(text, 4, 100);
}

QString BuildDatabaseName(const QString& server, const QString& port, const QString& path)
{
    // With server "srv", port "3050" and path "/data/a.fdb" this gives "srv/3050:/data/a.fdb".
    if (!port.isEmpty()) return server + u'/' + port + u':' + path;
    if (!server.isEmpty()) return server + u':' + path;
    return path;
}

bool IsFirebird3Database(const QString& name)
{
    return name.toUpper().contains(QLatin1String(".FB3"));
}

QString GetClientLibraryName(const QString& name)
{
    return IsFirebird3Database(name) ? QStringLiteral("fb3client.dll") : QStringLiteral("fbclient.dll");
}

QString ChooseClientLibrary(const QString& databaseName, const TClientLibraryNames& names)
{
    const QString lower = databaseName.toLower();
    if (lower.contains(QLatin1String(".fdb"))) return names.FirebirdDLL;
    if (lower.contains(QLatin1String(".fb3"))) return names.FB30DLL;
    if (lower.contains(QLatin1String(".fb5"))) return names.FB50DLL;
    // Must come after ".fb3" and ".fb5", which contain ".fb" and would otherwise end here.
    if (lower.contains(QLatin1String(".fb"))) return names.FirebirdDLL;
    return names.InterbaseDLL;
}

QString ClientLibraryFile(const QString&)
{
    return QStringLiteral("libfbclient.so.2");
}

QString LocalConnectionName(const QString& databaseName)
{
    const qsizetype colon = databaseName.indexOf(u':');
    // Cutting at the first colon keeps later ones: "LOCAL/3050:C:/data/a.fdb" becomes
    // "C:/data/a.fdb".
    if (databaseName.contains(QLatin1String("LOCAL/")) && colon >= 0) return databaseName.mid(colon + 1);
    return databaseName;
}

int RoleNumberFromName(const QString& role)
{
    const QString upper = role.toUpper();
    if (upper == QLatin1String("ROLLE_MEISTER")) return 1;
    if (upper == QLatin1String("ROLLE_LAPTOP")) return 2;
    if (upper == QLatin1String("ROLLE_GESELLE") || upper == QLatin1String("ROLLE_TECHNIK")) return 3;
    return 0;
}
