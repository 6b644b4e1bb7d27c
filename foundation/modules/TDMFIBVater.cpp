/*
 * Gives a data module its database, its transactions and its error handling, and passes them down
 * to nested modules. The transaction setters store the pointer and let the Apply methods bind the
 * owned data sets and queries; AfterConstruction later sets the global database, links the data
 * sets and starts owned transactions. From then on a failed open runs through DataSetOpenError to
 * the global error handler. Destruction commits what the module owns and still has open.
 */
#include "foundation/modules/TDMFIBVater.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageIds.h"
#include "foundation/errors/ProgramMessages.h"
#include "platform/firebird/FbError.h"

namespace {

// A data set or query without a database takes its transaction's, as a module created before the
// connection (the error handler) gets its database only with the connection's transaction.
template <class T> void bind(T* component, TZPTransaction* transaction)
{
    component->SetTransaction(transaction);
    // A database that is already set stays, so only components without one take it from the
    // transaction. A null transaction just detaches the component.
    if (transaction && !component->Database()) component->SetDatabase(&transaction->database());
}

// Ownership means being the direct parent. A transaction lent by another module therefore fails
// this test and is neither started nor committed here; null gives false.
bool ownedBy(const QObject* component, const QObject* module)
{
    return component && component->parent() == module;
}

} // namespace

TDMFIBVater::TDMFIBVater(QObject* owner) : TSRCBasis(owner)
{
    SPGetID = new TZPQuery(this);
    SPGetID->setObjectName(QStringLiteral("SPGetID"));
    SPGetID->SetSQL(QStringLiteral("EXECUTE PROCEDURE Get_ID"));
}

TDMFIBVater::~TDMFIBVater()
{
    DisarmOwnEvents();
    for (TZPTransaction* t : {ReadTransaction(), Transaction(), ThirdTransaction()}) {
        // One transaction may serve in two roles: after the first commit it is no longer active,
        // so the second pass skips it.
        if (!ownedBy(t, this) || !t->Active()) continue;
        try {
            t->Commit();
        } catch (const std::exception& e) {
            // Nobody can be asked any more: the program log says which changes were lost, and the
            // transaction is rolled back here instead of being left to the server.
            const QString text =
                QStringLiteral("Änderungen von \"%1\" konnten beim Schließen nicht gespeichert werden: %2")
                    .arg(objectName(), QString::fromUtf8(e.what()));
            if (IErrorHandler* handler = GlobalErrorHandler())
                handler->SetError(QString(), text);
            else
                qWarning("%s", qUtf8Printable(text));
            try {
                t->Rollback();
            } catch (const std::exception&) {
                // a lost connection rolls back on the server
            }
        }
    }
}

void TDMFIBVater::AfterConstruction()
{
    if (m_constructed) return;
    // The flag is set before the work, so a call made from within the binding steps returns at
    // once.
    m_constructed = true;
    BindDatabase();
    LinkDataSets();
    for (TZPTransaction* t : {ReadTransaction(), Transaction()})
        if (ownedBy(t, this) && !t->Active()) t->StartTransaction();
}

void TDMFIBVater::SetTransaction(TZPTransaction* Transaction)
{
    m_transaction = Transaction;
    // SPGetID is bound directly because ApplyTransaction can be overridden and spares statements
    // on the read transaction; NewID would otherwise run in the wrong one.
    bind(SPGetID, Transaction);
    if (Transaction) Transaction->RegisterModule(this);
    ApplyTransaction(Transaction);
}

void TDMFIBVater::SetReadTransaction(TZPTransaction* Transaction)
{
    m_readTransaction = Transaction;
    ApplyReadTransaction(Transaction);
}

void TDMFIBVater::SetThirdTransaction(TZPTransaction* Transaction)
{
    m_thirdTransaction = Transaction;
}

void TDMFIBVater::ApplyTransaction(TZPTransaction* Transaction)
{
    // Without a read transaction nothing is spared, and all owned data sets and queries move to
    // the main one. The order of the setters matters: after SetTransaction(A),
    // SetReadTransaction(B) leaves everything that is bound to A where it is.
    fb::Transaction* read = ReadTransaction();
    for (fb::FibDataSet* ds : OwnedComponents<fb::FibDataSet>(this))
        if (!read || ds->Transaction() != read) bind(ds, Transaction);
    for (fb::FibQuery* q : OwnedComponents<fb::FibQuery>(this))
        if (!read || q->Transaction() != read) bind(q, Transaction);
    for (TDMFIBVater* module : OwnedComponents<TDMFIBVater>(this))
        module->SetTransaction(Transaction);
}

void TDMFIBVater::ApplyReadTransaction(TZPTransaction* Transaction)
{
    fb::Transaction* main = this->Transaction();
    for (fb::FibDataSet* ds : OwnedComponents<fb::FibDataSet>(this))
        if (!main || ds->Transaction() != main) bind(ds, Transaction);
    for (fb::FibQuery* q : OwnedComponents<fb::FibQuery>(this))
        if (!main || q->Transaction() != main) bind(q, Transaction);
    for (TDMFIBVater* module : OwnedComponents<TDMFIBVater>(this))
        module->SetReadTransaction(Transaction);
}

void TDMFIBVater::BindDatabase()
{
    TDMDBConnect* connection = TDMDBConnect::Global();
    // Without a connection the components stay as they are; bind can still give them a database
    // once a transaction arrives.
    if (!connection) return;
    fb::Database* db = &connection->DB();
    for (fb::FibDataSet* ds : OwnedComponents<fb::FibDataSet>(this))
        ds->SetDatabase(db);
    for (fb::FibQuery* q : OwnedComponents<fb::FibQuery>(this))
        q->SetDatabase(db);
}

void TDMFIBVater::LinkDataSets()
{
    for (TZPDataSet* ds : OwnedComponents<TZPDataSet>(this)) {
        ds->SetModule(this);
        ds->OnOpenError = [this](data::DataSet& dataSet, const std::exception& error,
                                 data::DataAction& action) { DataSetOpenError(dataSet, error, action); };
    }
}

void TDMFIBVater::DataSetOpenError(data::DataSet& DataSet, const std::exception& Error,
                                   data::DataAction& Action)
{
    const auto* fbError = dynamic_cast<const fb::Error*>(&Error);
    // An error that is not from Firebird leaves Action as the caller set it and is not logged
    // here.
    if (!fbError) return;
    int sqlCode = fbError->sqlCode();
    if (IErrorHandler* handler = GlobalErrorHandler()) {
        handler->HandleError(*fbError, &DataSet);
        // HandleError must run first, as it refreshes the code that GetSQLCode returns.
        sqlCode = handler->GetSQLCode();
    }
    Action = sqlCode == -551 ? data::DataAction::Abort : data::DataAction::Fail;
}

int TDMFIBVater::NewID()
{
    SPGetID->ExecQuery();
    const int id = SPGetID->Fields(0).AsInteger();
    SPGetID->Close();
    return id;
}

bool TDMFIBVater::UpdatesPending() const
{
    if (ThirdTransaction() && ThirdTransaction()->UpdatesPending()) return true;
    return Transaction() && Transaction()->UpdatesPending();
}

void TDMFIBVater::SetModified(bool Value)
{
    TZPTransaction* transaction = Transaction();
    if (!transaction || !ProgramMessageHandler()) return;
    if (Value) {
        if (transaction->MarkUpdatesPending()) SendProgramMessage(MSG_MODIFIED, 1, this);
    } else {
        SendProgramMessage(MSG_MODIFIED, 0, this);
    }
}

void TDMFIBVater::NotifyModified(bool) {}

QObject* FindModuleComponent(QObject* Module, const QString& Name)
{
    if (!Module) return nullptr;
    const QObjectList& children = Module->children();
    // All direct children are compared before any nested module is entered, so an own component
    // hides one of the same name further down. Children that are no data modules are not searched
    // inside.
    for (QObject* child : children)
        if (child->objectName().compare(Name, Qt::CaseInsensitive) == 0) return child;
    for (QObject* child : children) {
        if (!qobject_cast<TDMBasis*>(child)) continue;
        if (QObject* found = FindModuleComponent(child, Name)) return found;
    }
    return nullptr;
}
