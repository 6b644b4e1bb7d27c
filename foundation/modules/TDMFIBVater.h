#pragma once

#include "foundation/data/ZPTransaction.h"
#include "foundation/modules/TDMBasis.h"

#include <QPointer>
#include <utility>

class TZPQuery;

// A data module bound to the program's database: it binds every data set, query and transaction it
// owns to the global connection, works in a main, a read and a third transaction, and draws new record
// keys from the procedure Get_ID.
//
// Construction has two steps, as the data modules need their components before they can bind them:
// the constructors create the components (data sets, statements, transactions, nested modules) as
// children and give the module its transactions (SetTransaction, SetReadTransaction); then
// AfterConstruction binds everything to the global connection, links the data sets to the module and
// starts the transactions the module owns. CreateDataModule<T>(...) does both; a module made otherwise
// must call AfterConstruction itself before use.
//
//   class TDMKunde : public TDMModuleVater {
//   public:
//       explicit TDMKunde(QObject* owner) : TDMModuleVater(owner) {
//           setObjectName("DMKunde");
//           Trans = new TZPTransaction(this);          // on the global connection
//           TAMaster = new TZPDataSet(this); TAMaster->setObjectName("TAMaster"); ...
//           BindErrorEvents(TAMaster); BindStateChange(TAMaster);
//           SetTransaction(Trans);
//       }
//   };
//   auto* dm = CreateDataModule<TDMKunde>(window);
class TDMFIBVater : public TSRCBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFIBVater)

public:
    explicit TDMFIBVater(QObject* owner = nullptr);
    // Commits the read, the main and the third transaction, each only when this module owns it and it
    // is active.
    ~TDMFIBVater() override;

    // BindDatabase, LinkDataSets, then the read and the main transaction are started when this module
    // owns them. Runs once; further calls do nothing.
    virtual void AfterConstruction();
    bool Constructed() const { return m_constructed; }

    // "EXECUTE PROCEDURE Get_ID"
    TZPQuery* SPGetID = nullptr;

    // Stores the main transaction, gives it to SPGetID, registers the module with it and applies it.
    void SetTransaction(TZPTransaction* Transaction);
    void SetReadTransaction(TZPTransaction* Transaction);
    // The third transaction: committed by Commit, rolled back by Rollback, checked by UpdatesPending.
    void SetThirdTransaction(TZPTransaction* Transaction);
    TZPTransaction* Transaction() const { return m_transaction.data(); }
    TZPTransaction* ReadTransaction() const { return m_readTransaction.data(); }
    TZPTransaction* ThirdTransaction() const { return m_thirdTransaction.data(); }

    // The next record key from Get_ID.
    int NewID();
    // The third transaction's updates-pending flag or, when that is not set, the main transaction's.
    bool UpdatesPending() const;
    // True: marks the main transaction pending and sends MSG_MODIFIED 1 when that is new; false: sends
    // MSG_MODIFIED 0 (the flag itself is cleared only when the transaction ends). Nothing without a main
    // transaction or without the program's bus.
    void SetModified(bool Value);

    virtual void NotifyModified(bool Value);
    // Every owned Firebird data set gets the module as its module and DataSetOpenError as its open-error
    // handler.
    virtual void LinkDataSets();
    // With a global connection: every owned data set and query gets it as its database.
    virtual void BindDatabase();
    // An open error from the database goes to the error handler; a missing permission (-551) is
    // swallowed (the data set stays closed), every other error is raised again.
    virtual void DataSetOpenError(data::DataSet& DataSet, const std::exception& Error,
                                  data::DataAction& Action);
    // Every owned data set and query not bound to the read transaction gets the transaction; every owned
    // module gets SetTransaction with it. Descendants add data sets that live elsewhere.
    virtual void ApplyTransaction(TZPTransaction* Transaction);
    // The same for the read transaction, sparing what is bound to the main transaction.
    virtual void ApplyReadTransaction(TZPTransaction* Transaction);

private:
    bool m_constructed = false;
    QPointer<TZPTransaction> m_transaction;
    QPointer<TZPTransaction> m_readTransaction;
    QPointer<TZPTransaction> m_thirdTransaction;
};

// Creates a data module and runs its AfterConstruction; a module whose construction fails is freed.
template <class T, class... Args> T* CreateDataModule(Args&&... args)
{
    T* module = new T(std::forward<Args>(args)...);
    try {
        module->AfterConstruction();
    } catch (...) {
        delete module;
        throw;
    }
    return module;
}

// The component of that name (without regard to case) among the module's own children or, when it has
// none, the first found by the same search in each owned data module, in creation order; nullptr when
// none.
QObject* FindModuleComponent(QObject* Module, const QString& Name);
