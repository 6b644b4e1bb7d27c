#pragma once

#include "shell/interfaces/IScriptStore.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

namespace fb {
class Database;
class Transaction;
} // namespace fb

class TDMFastScript;
struct TSharedScriptProgram;

// The program's script store on table SCRIPT. Modules are handed out per owner: each owner gets a
// module of its own (its objects, its globals) and loses it with its destruction, while the text of a
// number or name is compiled once as long as any owner still holds a module of it.
class TDMScript : public QObject, public IScriptStore
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMScript)

public:
    // Works on the global connection; ERuVexaError when there is none.
    explicit TDMScript(QObject* owner = nullptr);
    explicit TDMScript(fb::Database& database, QObject* owner = nullptr);
    ~TDMScript() override;

    IScriptModule* GetScriptModuleByName(QObject* Owner, const QString& Name,
                                         TScriptRegisterEvent OnRegister) override;
    IScriptModule* GetScriptModule(QObject* Owner, int Number, TScriptRegisterEvent OnRegister) override;
    QString GetScriptText(int Number) override;
    void SetScriptText(int Number, const QString& Text) override;
    void GetScriptStream(int Number, QIODevice& Stream) override;

    // The cache number of a file name, 0 while the name is not known.
    int NameNumber(const QString& Name) const;
    int CachedModuleCount() const;

private:
    struct CacheKey
    {
        const QObject* owner;
        int number;
        bool operator<(const CacheKey& o) const
        {
            return owner != o.owner ? std::less<const QObject*>()(owner, o.owner) : number < o.number;
        }
    };

    QByteArray readData(int Number, bool* found);
    TDMFastScript* cached(QObject* Owner, int Number) const;
    void remember(QObject* Owner, int Number, TDMFastScript* Module);
    void ownerDestroyed(QObject* Owner);
    std::shared_ptr<TSharedScriptProgram> sharedProgram(int Number);

    fb::Database* m_db = nullptr;
    std::unique_ptr<fb::Transaction> m_trans;
    QStringList m_names; // position i holds the name of cache number -(i + 1)
    QMap<CacheKey, QPointer<TDMFastScript>> m_cache;
    QHash<int, std::weak_ptr<TSharedScriptProgram>> m_programs;
    QHash<const QObject*, QMetaObject::Connection> m_watched;
};

// Appends command lines to the per-user command rows of table SCRIPT (TYP 20 + the user's id range),
// through which the synchronisation of the mobile users is asked to send data again.
class TDMPalviScript : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPalviScript)

public:
    explicit TDMPalviScript(QObject* owner = nullptr);
    explicit TDMPalviScript(fb::Database& database, QObject* owner = nullptr);
    ~TDMPalviScript() override;

    // For the user whose id range is that of Id, or with AllUsers for every active user with an id
    // range and every user of type 2; false when anything failed (nothing is then committed).
    bool AppendCommand(qint64 Id, const QString& Text, bool AllUsers);

private:
    fb::Database* m_db = nullptr;
    std::unique_ptr<fb::Transaction> m_trans;
};
