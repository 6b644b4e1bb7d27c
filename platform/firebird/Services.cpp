#include "platform/firebird/Services.h"

#include "FbInternal.h"
#include "platform/firebird/Database.h"

#include <ibase.h>

#include <optional>

using namespace Firebird;

namespace fb {

using detail::call;

namespace {

struct Connection
{
    IService* svc = nullptr;
    ~Connection()
    {
        if (svc) {
            try {
                call([&](ThrowStatusWrapper* st) { svc->detach(st); });
            } catch (const Error&) {
                svc->release();
            }
        }
    }
};

void attach(Connection& c, const QString& server, const QString& user, const QString& password)
{
    const QByteArray name =
        (server.isEmpty() ? QStringLiteral("service_mgr") : server + QStringLiteral(":service_mgr")).toUtf8();
    call([&](ThrowStatusWrapper* st) {
        IXpbBuilder* spb = detail::util()->getXpbBuilder(st, IXpbBuilder::SPB_ATTACH, nullptr, 0);
        try {
            spb->insertString(st, isc_spb_user_name, user.toUtf8().constData());
            if (!password.isEmpty()) spb->insertString(st, isc_spb_password, password.toUtf8().constData());
            IProvider* prov = detail::master()->getDispatcher();
            c.svc = prov->attachServiceManager(st, name.constData(), spb->getBufferLength(st),
                                               spb->getBuffer(st));
            prov->release();
        } catch (...) {
            spb->dispose();
            throw;
        }
        spb->dispose();
    });
}

// What one answer of a running service said.
enum class Answer
{
    Line,       // a line of output (handed on)
    Waiting,    // nothing yet: the service still runs
    WantsInput, // the service waits for input (gbak asks for the next volume of a backup)
    Ended       // the service has ended: its files are closed and its attachments gone
};

// Asks the service for its next line; with endInput set, first answers its wish for input with the end
// of input, which makes the service fail instead of waiting.
Answer nextLine(ThrowStatusWrapper* st, Connection& c, bool endInput, const Services::LineCallback& lines)
{
    const unsigned char endOfInput[] = {isc_info_svc_line, 0, 0};
    const unsigned char receive[] = {isc_info_svc_line, isc_info_svc_stdin};
    std::vector<unsigned char> out(32000); // lengths in the answer are 16-bit
    c.svc->query(st, endInput ? sizeof endOfInput : 0, endInput ? endOfInput : nullptr, sizeof receive,
                 receive, static_cast<unsigned>(out.size()), out.data());
    const unsigned char* p = out.data();
    const unsigned char* const end = out.data() + out.size();
    int length = -1;
    bool notReady = false;
    int inputWanted = 0;
    while (p < end && *p != isc_info_end) {
        const unsigned char tag = *p++;
        if (tag == isc_info_svc_line && p + 2 <= end) {
            length = isc_portable_integer(p, 2);
            p += 2;
            if (p + length > end)
                throw Error(QStringLiteral("Die Antwort des Dienstes passt nicht in den Puffer."));
            if (length > 0 && lines) lines(QString::fromUtf8(reinterpret_cast<const char*>(p), length));
            p += length;
        } else if (tag == isc_info_svc_stdin && p + 4 <= end) {
            inputWanted = isc_portable_integer(p, 4);
            p += 4;
        } else if (tag == isc_info_data_not_ready || tag == isc_info_svc_timeout) {
            notReady = true;
        } else if (tag == isc_info_truncated) {
            throw Error(QStringLiteral("Die Antwort des Dienstes passt nicht in den Puffer."));
        } else {
            break;
        }
    }
    if (inputWanted > 0) return Answer::WantsInput;
    if (length > 0) return Answer::Line;
    // An empty line ends the output only without the note that more is to come.
    return length == 0 && !notReady ? Answer::Ended : Answer::Waiting;
}

// Starts an action and reads its output line by line until the service has ended. The engine reports a
// failure of the service as soon as it occurs, while the service still closes its files and lets go of
// the database: the failure is raised only after the end, so a caller never finds the work half done.
void run(Connection& c, const std::function<void(ThrowStatusWrapper*, IXpbBuilder*)>& fill,
         const Services::LineCallback& lines)
{
    std::optional<Error> failure;
    try {
        call([&](ThrowStatusWrapper* st) {
            IXpbBuilder* spb = detail::util()->getXpbBuilder(st, IXpbBuilder::SPB_START, nullptr, 0);
            try {
                fill(st, spb);
                c.svc->start(st, spb->getBufferLength(st), spb->getBuffer(st));
            } catch (...) {
                spb->dispose();
                throw;
            }
            spb->dispose();
        });
    } catch (const Error& e) {
        failure = e;
    }
    bool endInput = false;
    bool lastFailed = false;
    for (;;) {
        try {
            const Answer answer =
                call([&](ThrowStatusWrapper* st) { return nextLine(st, c, endInput, lines); });
            lastFailed = false;
            if (answer == Answer::Ended) break;
            endInput = answer == Answer::WantsInput;
        } catch (const Error& e) {
            if (!failure) failure = e;
            // The engine hands a service's failure over once; failing again, the handle itself is broken.
            if (lastFailed) break;
            lastFailed = true;
            endInput = false;
        }
    }
    if (failure) throw *failure;
}

void splitName(const QString& database, QString& server, QString& path)
{
    if (Database::isLocalName(database)) {
        server.clear();
        path = database;
        return;
    }
    const int colon = database.indexOf(QLatin1Char(':'));
    server = database.left(colon);
    path = database.mid(colon + 1);
}

} // namespace

Services::Services(const ConnectionParams& params) : m_user(params.user), m_password(params.password)
{
    splitName(params.database, m_server, m_path);
    if (m_server.isEmpty()) UseLockFolderFor(m_path);
}

void Services::backup(const QString& backupFile, const LineCallback& verbose)
{
    Connection c;
    attach(c, m_server, m_user, m_password);
    run(
        c,
        [&](ThrowStatusWrapper* st, IXpbBuilder* spb) {
            spb->insertTag(st, isc_action_svc_backup);
            spb->insertString(st, isc_spb_dbname, m_path.toUtf8().constData());
            spb->insertString(st, isc_spb_bkp_file, backupFile.toUtf8().constData());
            if (m_noGarbageCollection) spb->insertInt(st, isc_spb_options, isc_spb_bkp_no_garbage_collect);
            if (!m_skipData.isEmpty())
                spb->insertString(st, isc_spb_bkp_skip_data, m_skipData.toUtf8().constData());
            if (m_verbose) spb->insertTag(st, isc_spb_verbose);
        },
        verbose);
}

void Services::restore(const QString& backupFile, bool replace, const LineCallback& verbose, int pageSize)
{
    Connection c;
    attach(c, m_server, m_user, m_password);
    run(
        c,
        [&](ThrowStatusWrapper* st, IXpbBuilder* spb) {
            spb->insertTag(st, isc_action_svc_restore);
            spb->insertString(st, isc_spb_bkp_file, backupFile.toUtf8().constData());
            spb->insertString(st, isc_spb_dbname, m_path.toUtf8().constData());
            spb->insertInt(st, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
            if (pageSize > 0) spb->insertInt(st, isc_spb_res_page_size, pageSize);
            if (m_verbose) spb->insertTag(st, isc_spb_verbose);
        },
        verbose);
}

void Services::validate(const LineCallback& lines)
{
    Connection c;
    attach(c, m_server, m_user, m_password);
    run(
        c,
        [&](ThrowStatusWrapper* st, IXpbBuilder* spb) {
            spb->insertTag(st, isc_action_svc_validate);
            spb->insertString(st, isc_spb_dbname, m_path.toUtf8().constData());
        },
        lines);
}

void Services::setForcedWrites(bool on)
{
    Connection c;
    attach(c, m_server, m_user, m_password);
    run(c,
        [&](ThrowStatusWrapper* st, IXpbBuilder* spb) {
            spb->insertTag(st, isc_action_svc_properties);
            spb->insertString(st, isc_spb_dbname, m_path.toUtf8().constData());
            const unsigned char mode = on ? isc_spb_prp_wm_sync : isc_spb_prp_wm_async;
            spb->insertBytes(st, isc_spb_prp_write_mode, &mode, 1);
        },
        {});
}

Services::DatabaseInfo Services::databaseInfo()
{
    Connection c;
    attach(c, m_server, m_user, m_password);
    return call([&](ThrowStatusWrapper* st) {
        DatabaseInfo info;
        const unsigned char receive[] = {isc_info_svc_svr_db_info};
        std::vector<unsigned char> out(65000); // lengths in the answer are 16-bit
        c.svc->query(st, 0, nullptr, sizeof receive, receive, static_cast<unsigned>(out.size()), out.data());
        const unsigned char* p = out.data();
        const unsigned char* const end = out.data() + out.size();
        if (*p++ != isc_info_svc_svr_db_info) return info;
        while (p < end && *p != isc_info_flag_end && *p != isc_info_end) {
            const unsigned char tag = *p++;
            if (tag == isc_spb_num_att && p + 4 <= end) {
                info.attachments = isc_portable_integer(p, 4);
                p += 4;
            } else if (tag == isc_spb_num_db && p + 4 <= end) {
                info.databases = isc_portable_integer(p, 4);
                p += 4;
            } else if (tag == isc_spb_dbname && p + 2 <= end) {
                const int len = isc_portable_integer(p, 2);
                p += 2;
                if (p + len > end) break;
                info.names << QString::fromUtf8(reinterpret_cast<const char*>(p), len);
                p += len;
            } else {
                break;
            }
        }
        return info;
    });
}

int Services::attachmentCount()
{
    return databaseInfo().attachments;
}

} // namespace fb
