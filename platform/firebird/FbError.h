#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

namespace fb {

// A failure reported by the database client or server, with what the error translation of the
// data modules needs: the SQL code, the GDS codes and the names the server put into its message.
class Error : public std::runtime_error
{
public:
    struct Details
    {
        QString message;          // the server's text, lines joined with "\n"
        int sqlCode = 0;          // e.g. -803, -530, -836, -913
        QList<qint64> gdsCodes;   // every isc_arg_gds code of the status vector, in order
        QString constraintName;   // violated constraint, when the server names one
        QString indexName;        // unique index of a duplicate, when the server names one
        QString exceptionName;    // database exception raised in PSQL
        QString exceptionMessage; // its message text
        int osError = 0;          // the operating system's error number (errno) of a failed file step
    };

    explicit Error(Details details);
    explicit Error(const QString& programMessage); // a client-side misuse, sql code 0

    const QString& message() const { return m_d.message; }
    int sqlCode() const { return m_d.sqlCode; }
    const QList<qint64>& gdsCodes() const { return m_d.gdsCodes; }
    bool hasGds(qint64 code) const { return m_d.gdsCodes.contains(code); }
    const QString& constraintName() const { return m_d.constraintName; }
    const QString& indexName() const { return m_d.indexName; }
    const QString& exceptionName() const { return m_d.exceptionName; }
    const QString& exceptionMessage() const { return m_d.exceptionMessage; }
    int osError() const { return m_d.osError; }

    // The one place where failures are classified, by the engine's status codes: the connection is gone
    // (network error, lost or shut-down attachment, a handle of a connection that no longer exists);
    // another transaction holds the record (deadlock, lock or update conflict, or a record changed away
    // under the statement, which the engine reports as missing).
    bool isConnectionLost() const;
    bool isLockConflict() const;
    // Why an attachment was refused: user or password; the file held by another engine instance; a
    // file that is no database or is damaged (too short, wrong format, consistency check).
    bool isLoginRefused() const;
    bool isDatabaseInUse() const;
    bool isDamagedDatabase() const;
    // The database file (or its folder) does not exist: an attachment that fails only because there is
    // nothing to attach to yet.
    bool isMissingFile() const;

private:
    Details m_d;
};

} // namespace fb
