#pragma once

#include "foundation/master/DatenVaterMaster.h"

class TZPTransaction;

// The module of "Updates verwalten": the packages of UPDATES (TAMaster, newest first) and the
// workstations that have installed the current one (TAAnwender). Everything stays in the module's own
// transaction until the window saves.
class TDMUpdateLaden : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMUpdateLaden)

public:
    explicit TDMUpdateLaden(QObject* owner = nullptr);
    ~TDMUpdateLaden() override;

    TZPTransaction* Transaction = nullptr;
    TZPDataSet* TAAnwender = nullptr;
    TZPDataSource* SRAnwender = nullptr;

    // Loads the file into DATEN of the current package and posts it; raises ERuVexaError with a German
    // text when there is no package or the file cannot be read (nothing changes then).
    void LoadFile(const QString& FileName);
    // Writes DATEN of the current package to the file (through a temporary file, so that a failure
    // leaves an existing file whole); raises ERuVexaError with a German text on failure.
    void SaveFile(const QString& FileName);

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
};
