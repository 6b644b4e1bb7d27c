#pragma once

#include "foundation/modules/TDMFIBVater.h"

#include <QString>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;
class TZPTransaction;

// Turns the current findings database into an archive file: the archive row in ARCHIVDB, every
// document row without an archive number stamped with the new one, the database file moved into the
// archive folder, and an empty findings database with the users' roles in its place. The row and the
// stamps are committed only together with a moved file.
class TDMArchiv : public TDMFIBVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMArchiv)

public:
    explicit TDMArchiv(QObject* owner = nullptr);
    ~TDMArchiv() override;

    // The whole run; true when the findings database was archived.
    bool Archive(const QString& folder);

    // The findings database string (program ini key BLOBDATA) and the folder of the empty findings
    // databases (the application folder); the constructor takes the configuration's.
    QString FindingsDatabase;
    QString ApplicationFolder;
    QString ArchiveFolder() const { return m_folder; }
    int ArchiveNumber() const { return m_number; }

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAMaster = nullptr;
    TZPDataSource* SRMaster = nullptr;
    TZPDataSet* TAUser = nullptr;
    TZPQuery* SPBefund = nullptr;
    TZPQuery* SPReports = nullptr;
    TZPQuery* SPOLE = nullptr;
    TZPQuery* SPTermine = nullptr;
    TZPQuery* SPEmission = nullptr;

private:
    bool createArchiveRow();
    bool stampRows();
    bool grantRoles();

    QString m_folder;
    int m_number = 0;
};
