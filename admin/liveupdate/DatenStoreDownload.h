#pragma once

#include "admin/liveupdate/UpdateLists.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace fb {
class Database;
} // namespace fb

// Writes downloaded update packages into UPDATES, on a database connection of its own so that its
// commits never touch the main connection's transactions.
class TDMStoreDownload : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMStoreDownload)

public:
    explicit TDMStoreDownload(QObject* owner = nullptr);
    ~TDMStoreDownload() override;

    fb::Database& DB() const { return *m_db; }
    // The database name and the parameters of the main connection ("user_name=", "password=",
    // "sql_role_name=", "lc_ctype=").
    void SetConnection(const QString& DatabaseName, const QStringList& Params);

    // Stores the file as a new row of the component (for 20 and above after deleting the older rows of
    // that number), with the proof it was verified by: whoever installs or runs it checks it again.
    // True when the row was committed; a failure is rolled back and answers false. The file is deleted
    // in every case.
    bool StoreFile(int Nr, const QString& Version, const QString& FileName, const TUpdateProof& Proof);

private:
    std::unique_ptr<fb::Database> m_db;
};
