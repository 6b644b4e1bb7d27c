/*
 * Compares the modification time of the flue program's data file with the last synchronisation and
 * launches the companion program when the file is newer by more than the grace period.
 * CheckKesaSync finds the folder through the registry, does the comparison and hands over to
 * StartKesaSync, whose result it returns.
 */
#include "appliances/kesa/KesaSync.h"

#include "platform/data/GermanFormat.h"
#include "platform/registry/Registry.h"
#include "shell/core/ApplicationPaths.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

QDate lastSyncDate(const QVariant& value)
{
    QDate date;
    if (value.metaType().id() == QMetaType::QDate)
        date = value.toDate();
    else if (value.metaType().id() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (!value.isNull())
        data::TryStrToDate(value.toString().trimmed(), &date);
    // Without a usable date the limit becomes 6 January 2010, so a data file changed after that
    // counts as newer.
    return date.isValid() ? date : QDate(2010, 1, 1);
}

} // namespace

QString KesaSyncNotice()
{
    return QStringLiteral("Kesa-Daten sind nicht aktuell! - Das Synchronisationsprogramm wird gestartet!");
}

bool CheckKesaSync(const QVariant& LastSync, const QString& ConfigName)
{
    try {
        const QDateTime limit = lastSyncDate(LastSync).startOfDay().addDays(5);
        const QString folder = QString::fromStdString(
            Registry::readString(RegistryRoot::CurrentUser, "SOFTWARE\\Kesa\\aladin", "ProgDir", "*"));
        // The default "*" marks a missing registry value; without a folder nothing is started.
        if (folder == QLatin1String("*")) return false;
        QString file = folder;
        if (!file.endsWith(QLatin1Char('/')) && !file.endsWith(QLatin1Char('\\'))) file += QLatin1Char('/');
        file += QStringLiteral("ala_WSRC.txt");
        const QFileInfo info(file);
        if (!info.exists() || info.lastModified() <= limit) return false;
        return StartKesaSync(ConfigName);
    } catch (...) {
        return false;
    }
}

bool StartKesaSync(const QString& ConfigName)
{
    return StartCompanionProgram(QStringLiteral("Spiegora.exe"), ConfigName);
}
