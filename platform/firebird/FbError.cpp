#include "platform/firebird/FbError.h"

#include "FbInternal.h"

#include <ibase.h>
#include <iberror.h>

#include <cerrno>
#include <cstring>

namespace fb {

Error::Error(Details details) : std::runtime_error(details.message.toStdString()), m_d(std::move(details)) {}

Error::Error(const QString& programMessage) : Error(Details{programMessage, 0, {}, {}, {}, {}, {}, 0}) {}

bool Error::isConnectionLost() const
{
    static const qint64 lost[] = {isc_network_error,      isc_net_read_err, isc_net_write_err,
                                  isc_lost_db_connection, isc_conn_lost,    isc_shutdown,
                                  isc_att_shutdown,       isc_bad_db_handle};
    // By the engine's status codes, not by SQL code -902, which also stands for damaged files, I/O errors
    // and other internal errors that leave the connection as it is.
    for (qint64 code : lost)
        if (hasGds(code)) return true;
    return false;
}

bool Error::isLoginRefused() const
{
    return hasGds(isc_login);
}

bool Error::isDatabaseInUse() const
{
    return hasGds(isc_already_opened);
}

bool Error::isDamagedDatabase() const
{
    return hasGds(isc_bad_db_format) || hasGds(isc_io_read_err) || hasGds(isc_bug_check);
}

bool Error::isMissingFile() const
{
    return hasGds(isc_io_error) && osError() == ENOENT;
}

bool Error::isLockConflict() const
{
    // SQL codes -913 and -901 also stand for errors that are no conflict (-901 for most failed statements).
    // A statement whose record another transaction changed away under it now and then reports the lost
    // race as "no current record for fetch operation": the same retry mends it.
    return hasGds(isc_deadlock) || hasGds(isc_lock_conflict) || hasGds(isc_update_conflict) ||
           hasGds(isc_no_cur_rec);
}

namespace detail {

Error makeError(const Firebird::IStatus* status)
{
    return makeError(status->getErrors());
}

Error makeError(const ISC_STATUS* vector)
{
    Error::Details d;
    // The server's text, line by line, as isql shows it.
    {
        const ISC_STATUS* pv = vector;
        char buf[1024];
        QStringList lines;
        while (fb_interpret(buf, sizeof buf, &pv) > 0)
            lines << QString::fromUtf8(buf);
        d.message = lines.join(QLatin1Char('\n'));
    }
    d.sqlCode = isc_sqlcode(vector);

    // Walk the vector: remember each code with the string arguments that follow it.
    qint64 current = 0;
    QStringList args;
    bool raisedException = false;
    auto flush = [&]() {
        if (!current) return;
        switch (current) {
        case isc_unique_key_violation: // constraint, table
        case isc_foreign_key:
        case isc_check_constraint:
        case isc_not_valid:
            if (!args.isEmpty() && d.constraintName.isEmpty()) d.constraintName = args.first();
            break;
        case isc_no_dup: // unique index
            if (!args.isEmpty() && d.indexName.isEmpty()) d.indexName = args.first();
            break;
        case isc_random:
            // A database exception reports its number, then its name, then its message text.
            if (raisedException && !args.isEmpty()) {
                if (d.exceptionName.isEmpty())
                    d.exceptionName = args.first();
                else if (d.exceptionMessage.isEmpty())
                    d.exceptionMessage = args.first();
            }
            break;
        default:
            break;
        }
    };
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        switch (kind) {
        case isc_arg_gds:
            flush();
            current = *p++;
            args.clear();
            if (current == isc_except || current == isc_except2) raisedException = true;
            d.gdsCodes << current;
            break;
        case isc_arg_interpreted: {
            // A server sends the operating system's error as its text; "file not found" is told apart
            // (the server's text in the C locale, or in the client's own language on this machine).
            const QString text = QString::fromUtf8(reinterpret_cast<const char*>(*p++));
            if (!d.osError && (text == QLatin1String("No such file or directory") ||
                               text == QString::fromLocal8Bit(std::strerror(ENOENT))))
                d.osError = ENOENT;
            args << text;
            break;
        }
        case isc_arg_string:
        case isc_arg_sql_state:
            args << QString::fromUtf8(reinterpret_cast<const char*>(*p++));
            break;
        case isc_arg_cstring: {
            const auto len = static_cast<qsizetype>(*p++);
            args << QString::fromUtf8(reinterpret_cast<const char*>(*p++), len);
            break;
        }
        case isc_arg_number:
            args << QString::number(*p++);
            break;
        case isc_arg_unix:
            if (!d.osError) d.osError = static_cast<int>(*p);
            ++p;
            break;
        default:
            ++p;
            break;
        }
    }
    flush();
    return Error(std::move(d));
}

} // namespace detail
} // namespace fb
