#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {

struct ConnectionParams;

// Backup, restore and validation through the server's service manager. For a local file the
// embedded engine serves; for "host:path" names the server's service manager does.
class Services
{
public:
    using LineCallback = std::function<void(const QString& line)>;

    // The server (and credentials) are taken from the params' database name.
    explicit Services(const ConnectionParams& params);

    // Options of the next backups and restores: verbose output (on by default), the backup without
    // garbage collection (gbak's "-g") and the tables whose data a backup leaves out (a SIMILAR TO
    // pattern, gbak's "-skip_data"; empty for none).
    void setVerbose(bool on) { m_verbose = on; }
    void setNoGarbageCollection(bool on) { m_noGarbageCollection = on; }
    void setSkipData(const QString& pattern) { m_skipData = pattern; }

    void backup(const QString& backupFile, const LineCallback& verbose = {});
    void restore(const QString& backupFile, bool replace, const LineCallback& verbose = {}, int pageSize = 0);
    // Validates the database; every line the engine reports goes to the callback.
    void validate(const LineCallback& lines = {});
    // Forced writes on (every page write reaches the disk before a commit returns) or off.
    void setForcedWrites(bool on);
    // What the serving engine has open: attachments, databases and the databases' file names.
    struct DatabaseInfo
    {
        int attachments = 0;
        int databases = 0;
        QStringList names;
    };
    DatabaseInfo databaseInfo();
    // Number of attachments the serving engine has open.
    int attachmentCount();

private:
    QString m_user, m_password, m_server, m_path;
    bool m_verbose = true;
    bool m_noGarbageCollection = false;
    QString m_skipData;
};

} // namespace fb
