#pragma once

#include "customers/objects/PoolListFile.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/master/DatenVaterMaster.h"

#include <QStringList>
#include <functional>

class TZPDataSource;
class TZPTransaction;

// The object pools: named, stored lists of properties. TAMaster is the pool list (POOL, ordered by
// name); TAObjekte the entries of the current pool joined with their property, in the pool's stored
// order. The record keys step through the entries. The module works in a transaction of its own and
// answers MSG_ADD_TO_POOL for its current pool.
class TDMPool : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPool)

public:
    static constexpr int StandardPool = 100;

    explicit TDMPool(QObject* owner = nullptr);
    ~TDMPool() override;

    TZPTransaction* Trans = nullptr;
    TZPDataSet* TAObjekte = nullptr;
    TZPDataSource* SRObjekte = nullptr;
    // The properties of an invoice number (RENR) and of a customer (KUNDE), both as OBJEKT.
    TZPDataSet* QRRechnung = nullptr;
    TZPDataSet* QRKunde = nullptr;

    // Fired with the entry order whenever it is switched.
    std::function<void(const TOrderStringList& Order)> OnOrderChange;

    void GetNewNummer(QVariant& Nummer) override;
    data::DataSet* GetMasterDataSet() override;
    void PostEdits() override;
    // Both keep the position of the pool list.
    void Save() override;
    void Undo() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // Opens the pool list and the entries of its current pool.
    void OpenPools();
    // The pool with exactly that name becomes current; a new one is appended and posted when none has it.
    void SelectPool(const QString& Name);
    QVariant CurrentPoolID() const;

    void FillFromDataSet(data::DataSet* DataSet, const QString& KeyField);
    void FillFromList(const QStringList& Lines, const QString& KeyField);
    // Asks whether a pool with entries is emptied first; true when the filling checks for duplicates.
    // Cancel keeps the entries and fills without the check (the key drops the duplicates).
    bool AskClearPool();
    void SaveToListFile(const QString& FileName);
    void LoadFromListFile(const QString& FileName);
    void Renumber(int Step);
    // Adds the property to the current pool; an empty number only warns.
    void AddObjekt(const QVariant& Objekt);
    // The standard pool refuses; any other pool row is deleted.
    void DeletePool();
    // Sets the entry order from a stored ORDERSTRING (unknown field names are dropped) and reopens once.
    void SetOrderString(const QString& OrderString);
    // A column title's click: the field is added ascending or its direction flipped; stored (posted).
    void ToggleOrderField(const QString& Field);
    // Clears the entry order and the pool's ORDERSTRING (posted).
    void ClearOrder();
    // Writes the current entry order into the pool's ORDERSTRING (posted).
    void StoreOrder();
    const TOrderStringList& Order() const;
    // "FIELD,FIELD DESC".
    QString OrderString() const;
    // The entry list's field names the order may use.
    static QStringList OrderFields();

protected:
    void RaiseUniqueError(data::DataSet& DataSet, int ConstraintNumber, data::DataAction& Action) override;

private:
    void AddFromDataSet(data::DataSet* DataSet, const QString& KeyField, bool Check);
    void addFromQuery(TZPDataSet* Query, const QString& Param, const QVariant& Value, bool Check);
    bool appendEntry(const QString& Objekt, const QVariant& SortNr, bool Check);
    bool handleAddError(const QString& Message);
    void poolChanged();
    void applyOrder();

    // The error question of a filling: after Yes it is not asked again, after No the walk stops.
    bool m_askErrors = true;
    bool m_stop = false;
    bool m_single = false;
    QVariant m_shownPool;
    TOrderStringList m_order;
};
