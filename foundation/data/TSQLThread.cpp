#include "foundation/data/TSQLThread.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Transaction.h"

namespace {
TSQLThread::ModuleFactory g_taskFactory;
TSQLLoadThread::ModuleFactory g_loadFactory;
} // namespace

// --- task modules

TBackgroundTaskModule::TBackgroundTaskModule(QObject* owner)
    : QObject(owner), m_db(std::make_unique<fb::Database>())
{
    m_transaction = std::make_unique<fb::Transaction>(*m_db);
    // Read here: the worker must not look at the main connection while it runs.
    if (TDMDBConnect* global = TDMDBConnect::Global()) {
        // the name as the main connection resolved it, and its user's login
        m_login = std::make_unique<fb::ConnectionParams>(global->DB().params());
    } else {
        m_login = std::make_unique<fb::ConnectionParams>();
        m_login->user = GetOwnerUser();
        m_login->password = GetOwnerPassword();
    }
}

TBackgroundTaskModule::~TBackgroundTaskModule()
{
    try {
        Disconnect();
    } catch (...) {
        // the connection goes with the module in any case
    }
}

bool TBackgroundTaskModule::Connect()
{
    try {
        if (m_db->isAttached()) return true;
        fb::ConnectionParams params = *m_login;
        if (!m_databaseName.isEmpty()) params.database = m_databaseName;
        if (params.database.isEmpty()) return false;
        m_db->setParams(params);
        m_db->attach();
        return true;
    } catch (...) {
        return false; // by contract: a failed connect is only "false"
    }
}

void TBackgroundTaskModule::Disconnect()
{
    if (m_transaction->isActive()) m_transaction->rollback();
    if (m_db->isAttached()) m_db->detach();
}

void TBlobLoadModule::LoadBlobs(TObjArrayList<TBlobRecord>& Records)
{
    if (!Connect()) return;
    for (int i = 0; i < Records.Size(); ++i) {
        if (TBlobRecord* record = Records.GetObject(i)) LoadBlob(*record);
        if (Cancelled()) break;
    }
}

// --- threads

void TSQLThread::SetModuleFactory(ModuleFactory factory)
{
    g_taskFactory = std::move(factory);
}

TSQLThread::TSQLThread(bool CreateSuspended, const QStringList& Statements) : m_statements(Statements)
{
    setObjectName(QStringLiteral("SQLThread"));
    if (g_taskFactory) m_module = g_taskFactory();
    if (!CreateSuspended) start();
}

std::unique_ptr<TSQLThread> TSQLThread::CreateText(bool CreateSuspended, const QString& Text)
{
    return std::make_unique<TSQLThread>(CreateSuspended, QStringList{Text});
}

TSQLThread::~TSQLThread()
{
    wait();
    m_module.reset();
}

void TSQLThread::run()
{
    try {
        if (m_module) m_module->RunTasks(m_statements);
    } catch (...) {
        // the thread simply ends; what the tasks wrote is their result
    }
    try {
        if (m_module) m_module->Disconnect();
    } catch (...) {
        // the module's destructor tries again
    }
}

void TSQLLoadThread::SetModuleFactory(ModuleFactory factory)
{
    g_loadFactory = std::move(factory);
}

TSQLLoadThread::TSQLLoadThread(bool CreateSuspended, TObjArrayList<TBlobRecord>& Records) : m_records(Records)
{
    setObjectName(QStringLiteral("SQLLoadThread"));
    if (g_loadFactory) m_module = g_loadFactory();
    if (!CreateSuspended) start();
}

TSQLLoadThread::~TSQLLoadThread()
{
    Cancel();
    wait();
    m_module.reset();
}

void TSQLLoadThread::Cancel()
{
    if (m_module) m_module->Cancel();
}

void TSQLLoadThread::run()
{
    try {
        if (m_module) m_module->LoadBlobs(m_records);
    } catch (...) {
        // the thread simply ends; records left empty were not loaded
    }
    try {
        if (m_module) m_module->Disconnect();
    } catch (...) {
        // the module's destructor tries again
    }
}
