#include "platform/firebird/Services.h"

#include "FbInternal.h"

#include <ibase.h>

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

// Starts an action and reads its output line by line until the service reports its end.
void run(Connection& c, const std::function<void(ThrowStatusWrapper*, IXpbBuilder*)>& fill,
         const Services::LineCallback& lines)
{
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
        const unsigned char receive[] = {isc_info_svc_line};
        std::vector<unsigned char> out(32000); // lengths in the answer are 16-bit
        for (;;) {
            c.svc->query(st, 0, nullptr, sizeof receive, receive, static_cast<unsigned>(out.size()),
                         out.data());
            const unsigned char* p = out.data();
            bool finished = false;
            bool progress = false;
            while (*p != isc_info_end && p < out.data() + out.size()) {
                const unsigned char tag = *p++;
                if (tag == isc_info_svc_line) {
                    const int len = isc_portable_integer(p, 2);
                    p += 2;
                    if (len == 0) {
                        finished = true;
                        break;
                    }
                    progress = true;
                    if (lines) lines(QString::fromUtf8(reinterpret_cast<const char*>(p), len));
                    p += len;
                } else if (tag == isc_info_truncated && !progress) {
                    throw Error(QStringLiteral("Die Antwort des Dienstes passt nicht in den Puffer."));
                } else if (tag == isc_info_truncated || tag == isc_info_data_not_ready ||
                           tag == isc_info_svc_timeout) {
                    progress = true;
                    break;
                } else {
                    finished = true;
                    break;
                }
            }
            if (finished || (!progress && *out.data() == isc_info_end)) break;
        }
    });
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
