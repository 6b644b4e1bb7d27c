#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>
#include <QVariant>

class TZPTransaction;
class TZPDataSet;
namespace data {
class DataSet;
}

// The product catalogue of one product kind: the makers (TAMaster) and the types of the current maker
// (TAType), both read through the module's own read transaction and narrowed by the search texts of
// the picker on the client. Descendants say which tables and copy a product into a flue or appliance.
class TDMBasisKesa : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisKesa)

public:
    TDMBasisKesa(const QString& MakerSQL, const QString& TypeSQL, QObject* owner = nullptr);

    TZPTransaction* ReadTrans = nullptr;
    TZPDataSet* TAType = nullptr;

    // Inherited steps, then the catalogue's synchronisation check (its errors are ignored).
    void AfterConstruction() override;
    // True when the check started the synchronisation program.
    bool SyncStarted() const { return m_syncStarted; }

    void ResetFilters();
    void SetHerstellerFilter(const QString& Text);
    void SetTypFilter(const QString& Text);
    const QString& HerstellerFilter() const { return m_herstellerFilter; }
    const QString& TypFilter() const { return m_typFilter; }

    // The type's designation, or its detail text (DATA, empty for types without one); empty when maker
    // or type is not found. Both filters are cleared first.
    QString GetTypBezeichnung(const QVariant& HerstellerId, const QVariant& TypId);
    QString GetTypData(const QVariant& HerstellerId, const QVariant& TypId);

    // Puts the record into edit, copies the current product into it and posts.
    void ApplyProduct(data::DataSet* Record);
    // Copies the current maker and type into the record, which is in edit.
    virtual void CopyProduct(data::DataSet* Record) = 0;

    void GetNewNummer(QVariant&) override {}

protected:
    // The option giving the last synchronisation and the configuration name; a seam for the check.
    virtual bool RunSyncCheck();

private:
    QString typField(const QVariant& HerstellerId, const QVariant& TypId, const QString& Field);

    QString m_herstellerFilter;
    QString m_typFilter;
    bool m_syncStarted = false;
};

// Sets the column Name of Record to Value (an unknown column raises).
void KesaSetField(data::DataSet* Record, const QString& Name, const QVariant& Value);
