#pragma once

#include "interfaces/DatenCSVImportBasis.h"

// The import of a defect catalogue from a ";"-separated file, into a new catalogue or into an existing
// one. Entries are matched by their number within the catalogue, so that a new edition of a catalogue
// updates its entries instead of adding them twice.
class TDMCSVImportMangel : public TDMCSVImportBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMCSVImportMangel)

public:
    explicit TDMCSVImportMangel(QObject* owner = nullptr);
    ~TDMCSVImportMangel() override;

    TZPDataSet* TAKatalog = nullptr;
    TZPDataSource* SRKatalog = nullptr;

    // Creates the catalogue named Name (Neu) or finds it, and makes it the import's target; false with
    // the message when a new name is taken or an existing one is missing.
    bool PrepareKatalog(bool Neu, const QString& Name);

    QStringList ImportFields() override;
    QString ImportKeyField() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;

private:
    void TAMasterPreparePost(data::DataSet& DataSet);
};
