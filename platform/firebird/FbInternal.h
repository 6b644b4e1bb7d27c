#pragma once

// Shared between the sources of this folder only: the client API stays out of public headers.

#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Transaction.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace fb::detail {

Firebird::IMaster* master();
Firebird::IUtil* util();

Error makeError(const Firebird::IStatus* status);
Error makeError(const ISC_STATUS* vector);

// Runs a client call with a throwing status and turns its failure into fb::Error.
template <typename F> auto call(F&& f)
{
    Firebird::ThrowStatusWrapper status(master()->getStatus());
    struct Dispose
    {
        Firebird::ThrowStatusWrapper& s;
        ~Dispose() { s.dispose(); }
    } dispose{status};
    try {
        return f(&status);
    } catch (const Firebird::FbException& e) {
        throw makeError(e.getStatus());
    }
}

QByteArray toServer(const QString& text); // connection character set is UTF8

} // namespace fb::detail

struct fb::Database::Impl
{
    ConnectionParams params;
    Firebird::IAttachment* att = nullptr;
    Firebird::IProvider* provider = nullptr;
    // Counts the attachments this object has made: a statement prepared under an earlier one
    // prepares again before it runs.
    quint64 generation = 0;
    std::thread::id attachedIn; // the thread that made the attachment

    // The savepoint statements of this attachment, prepared on first use: a write guarded by a
    // savepoint runs two of them, and preparing each anew costs the engine as much as running it.
    std::vector<std::pair<QByteArray, Firebird::IStatement*>> savepointStatements;
    // Lets go of them before the attachment ends (of only the handles when the connection is lost).
    void freeSavepointStatements();

    std::mutex mutex;                      // guards the two lists
    std::vector<Transaction*> transactions; // made on this database and still alive
    std::vector<Transaction*> suspended;    // ended by suspend(), started again by the next attach
};

struct fb::Transaction::Impl
{
    Database* db = nullptr;
    bool registered = false; // listed in the database's transactions
    Options options;
    Firebird::ITransaction* tra = nullptr;
    std::vector<TransactionListener*> listeners;
    void notifyEnding(Transaction& t)
    {
        const std::vector<TransactionListener*> copy = listeners;
        for (TransactionListener* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) l->transactionEnding(t);
    }
};
