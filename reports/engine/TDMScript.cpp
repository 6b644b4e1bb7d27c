#include "reports/engine/TDMScript.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/texts/DocumentTexts.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"
#include "reports/engine/TDMFastScript.h"

#include <QIODevice>

namespace {

const char* const kSelectScript =
    "SELECT ID, TYP, DATA, ORIGINAL FROM SCRIPT WHERE Typ=:Typ ORDER BY Original DESC";

fb::Database& globalDatabase()
{
    TDMDBConnect* connection = TDMDBConnect::Global();
    if (!connection) throw ERuVexaError(QStringLiteral("Keine Datenbankverbindung vorhanden"));
    return connection->DB();
}

void rollbackQuietly(fb::Transaction& tr)
{
    try {
        if (tr.isActive()) tr.rollback();
    } catch (...) {
        // the original error is the one that counts
    }
}

} // namespace

TDMScript::TDMScript(QObject* owner) : TDMScript(globalDatabase(), owner) {}

TDMScript::TDMScript(fb::Database& database, QObject* owner)
    : QObject(owner), m_db(&database), m_trans(std::make_unique<fb::Transaction>(database))
{
    setObjectName(QStringLiteral("DMScript"));
    if (!ScriptStore()) SetScriptStore(this);
}

TDMScript::~TDMScript()
{
    for (const QMetaObject::Connection& c : std::as_const(m_watched))
        disconnect(c);
    if (ScriptStore() == this) SetScriptStore(nullptr);
    try {
        if (m_trans->isActive()) m_trans->commit();
    } catch (...) {
        rollbackQuietly(*m_trans);
    }
}

QByteArray TDMScript::readData(int Number, bool* found)
{
    fb::Statement st(*m_db, *m_trans);
    st.prepare(QString::fromLatin1(kSelectScript));
    st.setParam(QStringLiteral("Typ"), Number);
    st.execute();
    QByteArray data;
    *found = st.fetch();
    if (*found) {
        const QVariant v = st.value(2);
        data = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    }
    st.close();
    m_trans->commitRetaining();
    return data;
}

QString TDMScript::GetScriptText(int Number)
{
    bool found = false;
    return TDMFastScript::DecodeScriptBytes(readData(Number, &found));
}

void TDMScript::GetScriptStream(int Number, QIODevice& Stream)
{
    bool found = false;
    const QByteArray data = readData(Number, &found);
    if (!Stream.isOpen()) Stream.open(QIODevice::ReadWrite);
    Stream.seek(0);
    Stream.write(data);
    Stream.seek(0);
}

void TDMScript::SetScriptText(int Number, const QString& Text)
{
    try {
        QVariant id;
        {
            fb::Statement st(*m_db, *m_trans);
            st.prepare(QStringLiteral(
                "SELECT FIRST 1 ID FROM SCRIPT WHERE TYP = :TYP AND ORIGINAL = 'N' ORDER BY ID"));
            st.setParam(QStringLiteral("TYP"), Number);
            st.execute();
            if (st.fetch()) id = st.value(0);
            st.close();
        }
        fb::Statement st(*m_db, *m_trans);
        if (id.isValid()) {
            st.prepare(
                QStringLiteral("UPDATE SCRIPT SET TYP = :TYP, DATA = :DATA, ORIGINAL = 'N' WHERE ID = :ID"));
            st.setParam(QStringLiteral("ID"), id);
        } else {
            st.prepare(QStringLiteral("INSERT INTO SCRIPT (TYP, DATA, ORIGINAL) VALUES (:TYP, :DATA, 'N')"));
        }
        st.setParam(QStringLiteral("TYP"), Number);
        st.setParam(QStringLiteral("DATA"), Text.toUtf8());
        st.execute();
        m_trans->commitRetaining();
    } catch (const fb::Error& e) {
        rollbackQuietly(*m_trans);
        if (IErrorHandler* handler = GlobalErrorHandler())
            handler->HandleError(e, this);
        else
            throw;
    }
}

int TDMScript::NameNumber(const QString& Name) const
{
    const qsizetype i = m_names.indexOf(Name);
    return i < 0 ? 0 : -int(i + 1);
}

int TDMScript::CachedModuleCount() const
{
    int count = 0;
    for (const QPointer<TDMFastScript>& m : m_cache)
        if (m) ++count;
    return count;
}

TDMFastScript* TDMScript::cached(QObject* Owner, int Number) const
{
    return m_cache.value(CacheKey{Owner, Number}).data();
}

std::shared_ptr<TSharedScriptProgram> TDMScript::sharedProgram(int Number)
{
    std::shared_ptr<TSharedScriptProgram> shared = m_programs.value(Number).lock();
    if (!shared) {
        shared = std::make_shared<TSharedScriptProgram>();
        m_programs.insert(Number, shared);
    }
    return shared;
}

void TDMScript::remember(QObject* Owner, int Number, TDMFastScript* Module)
{
    // the module keeps the shared compile alive; the store only points at it
    Module->SetSharedProgram(sharedProgram(Number));
    m_cache.insert(CacheKey{Owner, Number}, Module);
    if (Owner && !m_watched.contains(Owner))
        m_watched.insert(
            Owner, connect(Owner, &QObject::destroyed, this, [this, Owner]() { ownerDestroyed(Owner); }));
}

void TDMScript::ownerDestroyed(QObject* Owner)
{
    m_watched.remove(Owner);
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        if (it.key().owner == Owner)
            it = m_cache.erase(it);
        else
            ++it;
    }
    // names stay known while another owner still holds a module of them
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const int number = -int(i + 1);
        if (m_names.at(i).isEmpty()) continue;
        bool held = false;
        for (auto it = m_cache.cbegin(); it != m_cache.cend() && !held; ++it)
            held = it.key().number == number && it.value();
        if (!held) {
            m_names[i].clear();
            m_programs.remove(number);
        }
    }
}

IScriptModule* TDMScript::GetScriptModule(QObject* Owner, int Number, TScriptRegisterEvent OnRegister)
{
    if (TDMFastScript* module = cached(Owner, Number)) return module;
    bool found = false;
    readData(Number, &found);
    if (!found) return nullptr;
    TDMFastScript* module = TDMFastScript::CreateFromTable(Owner, std::move(OnRegister), Number);
    remember(Owner, Number, module);
    module->Compile();
    return module;
}

IScriptModule* TDMScript::GetScriptModuleByName(QObject* Owner, const QString& Name,
                                                TScriptRegisterEvent OnRegister)
{
    int number = NameNumber(Name);
    if (number != 0) {
        if (TDMFastScript* module = cached(Owner, number)) return module;
    } else {
        // a freed slot is taken again, so the numbers stay small over a long run
        qsizetype slot = m_names.indexOf(QString());
        if (slot < 0) {
            m_names << Name;
            slot = m_names.size() - 1;
        } else {
            m_names[slot] = Name;
        }
        number = -int(slot + 1);
    }
    TDMFastScript* module = TDMFastScript::CreateFromFile(Owner, std::move(OnRegister), Name);
    remember(Owner, number, module);
    module->Compile();
    return module;
}

TDMPalviScript::TDMPalviScript(QObject* owner) : TDMPalviScript(globalDatabase(), owner) {}

TDMPalviScript::TDMPalviScript(fb::Database& database, QObject* owner)
    : QObject(owner), m_db(&database), m_trans(std::make_unique<fb::Transaction>(database))
{
    setObjectName(QStringLiteral("DMPalviScript"));
}

TDMPalviScript::~TDMPalviScript() = default;

bool TDMPalviScript::AppendCommand(qint64 Id, const QString& Text, bool AllUsers)
{
    try {
        QList<int> ranges;
        {
            fb::Statement users(*m_db, *m_trans);
            users.prepare(QStringLiteral(
                "SELECT NAME, IDRANGE FROM ANWENDER WHERE (IDRange>0 AND Aktiv='J') OR Typ=2"));
            users.execute();
            const int wanted = GetIdRange(Id);
            while (users.fetch()) {
                const int range = users.value(1).toInt();
                if (AllUsers || range == wanted) ranges << range;
            }
        }
        for (const int range : std::as_const(ranges)) {
            const int typ = range + 20;
            QVariant id;
            QString old;
            {
                fb::Statement st(*m_db, *m_trans);
                st.prepare(QStringLiteral("SELECT FIRST 1 ID, DATA FROM SCRIPT WHERE TYP = :TYP AND TYP >= "
                                          "20 AND TYP <= 60 ORDER BY ID"));
                st.setParam(QStringLiteral("TYP"), typ);
                st.execute();
                if (st.fetch()) {
                    id = st.value(0);
                    old = TDMFastScript::DecodeScriptBytes(st.value(1).toByteArray());
                }
                st.close();
            }
            const QString data = (old + QStringLiteral("\r\n") + Text).trimmed();
            fb::Statement st(*m_db, *m_trans);
            if (id.isValid()) {
                st.prepare(QStringLiteral("UPDATE SCRIPT SET TYP = :TYP, DATA = :DATA WHERE ID = :ID"));
                st.setParam(QStringLiteral("ID"), id);
            } else {
                st.prepare(QStringLiteral("INSERT INTO SCRIPT (TYP, DATA) VALUES (:TYP, :DATA)"));
            }
            st.setParam(QStringLiteral("TYP"), typ);
            st.setParam(QStringLiteral("DATA"), data.toUtf8());
            st.execute();
        }
        m_trans->commit();
        return true;
    } catch (...) {
        rollbackQuietly(*m_trans);
        return false;
    }
}
