/*
 * Keeps two records per workstation in the main database: the update packages it has not done yet
 * and its open program runs. AfterConstruction first counts the packages and then registers a run,
 * and the destructor closes that run again. m_runId carries the state between the two: 0 means
 * that no run is open, and CloseRun then does nothing. Without a database the bookkeeping methods
 * return early. Database errors while registering or closing a run are handled here, while
 * MarkInstalled and CountRuns let them reach the caller.
 */
#include "admin/DatenCheckUpdatesBasis.h"

#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QCoreApplication>
#include <QVector>
#include <cerrno>
#include <signal.h>

TDMCheckUpdatesBasis::TDMCheckUpdatesBasis(QObject* owner) : QObject(owner)
{
    if (TDMDBConnect* connection = TDMDBConnect::Global()) {
        m_main = &connection->DB();
        m_station = connection->GetStationName();
        // Makes RegisterRun close and reopen the global connection; a database handed in through
        // the other constructor is left open.
        m_global = true;
    }
}

TDMCheckUpdatesBasis::TDMCheckUpdatesBasis(fb::Database* main, const QString& station, QObject* owner)
    : QObject(owner), m_main(main), m_station(station)
{
}

TDMCheckUpdatesBasis::~TDMCheckUpdatesBasis()
{
    // CloseRun swallows its exceptions, which must not leave a destructor.
    CloseRun();
}

void TDMCheckUpdatesBasis::AfterConstruction()
{
    LoadPending();
    RegisterRun();
}

bool TDMCheckUpdatesBasis::ProcessRuns(qint64 pid)
{
    // To kill, 0 means the caller's own process group and -1 every process it may signal, so such
    // ids would wrongly look alive.
    if (pid <= 0)
        return false;
    // EPERM: the process exists under another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void TDMCheckUpdatesBasis::reportError(const fb::Error& e)
{
    if (IErrorHandler* handler = GlobalErrorHandler())
        handler->HandleError(e, this);
}

void TDMCheckUpdatesBasis::LoadPending()
{
    if (!m_main)
        return;
    try {
        fb::Transaction tr(*m_main);
        fb::Statement st(*m_main, tr);
        st.prepare(QStringLiteral("SELECT COUNT(*) FROM UPDATES U WHERE NOT EXISTS (SELECT * FROM ANWENDER_UPDATES AU "
                                  "WHERE AU.ID=U.ID AND AU.Name=:Anwender)"));
        st.setParam(QStringLiteral("Anwender"), m_station);
        st.execute();
        // Counts the packages without a row for this station in ANWENDER_UPDATES: with 5 packages,
        // 3 of them marked, the result is 2.
        m_pending = st.fetch() ? st.value(0).toInt() : 0;
        st.close();
        tr.commit();
        // The transaction is already committed here, so the subclass's hook does not run inside
        // it.
        if (m_pending > 0)
            CheckPending();
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Datenbank enthält keine oder fehlerhafte Updateinformationen"), TMsgDlgType::Error);
    }
}

void TDMCheckUpdatesBasis::MarkInstalled(int ID)
{
    if (!m_main)
        return;
    fb::Transaction tr(*m_main);
    fb::Statement st(*m_main, tr);
    st.prepare(QStringLiteral("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (:ID, :NAME)"));
    st.setParam(QStringLiteral("ID"), ID);
    st.setParam(QStringLiteral("NAME"), m_station);
    st.execute();
    tr.commit();
}

// Counts rows, not processes: a run that ended without CloseRun is included until closeStaleRuns
// has closed its row.
int TDMCheckUpdatesBasis::CountRuns()
{
    if (!m_main)
        return 0;
    fb::Transaction tr(*m_main);
    fb::Statement st(*m_main, tr);
    st.prepare(QStringLiteral("SELECT COUNT(*) FROM ANWENDER_AKTIV WHERE NAME=:Anwender AND OFFTIME IS NULL"));
    st.setParam(QStringLiteral("Anwender"), m_station);
    st.execute();
    const int count = st.fetch() ? st.value(0).toInt() : 0;
    st.close();
    tr.commit();
    return count;
}

void TDMCheckUpdatesBasis::closeStaleRuns()
{
    fb::Transaction tr(*m_main);
    fb::Statement list(*m_main, tr);
    list.prepare(QStringLiteral("SELECT ID, PROZESS FROM ANWENDER_AKTIV WHERE OFFTIME IS NULL AND NAME=:COMPUTER"));
    list.setParam(QStringLiteral("COMPUTER"), m_station);
    list.execute();
    QVector<int> ended;
    // A PROZESS value that reads as 0 counts as ended, because ProcessRuns refuses it.
    while (list.fetch())
        if (!ProcessRuns(list.value(1).toLongLong()))
            ended << list.value(0).toInt();
    // The list has been read to its end before the first row of the same table is changed.
    fb::Statement close(*m_main, tr);
    // TERMINATED='J' sets these runs apart from those ended by CloseRun, which leaves the column
    // alone.
    close.prepare(QStringLiteral("UPDATE ANWENDER_AKTIV SET OFFTIME='NOW', TERMINATED='J' WHERE ID=:ID"));
    for (int id : std::as_const(ended)) {
        close.setParam(QStringLiteral("ID"), id);
        close.execute();
    }
    tr.commit();
}

int TDMCheckUpdatesBasis::startSession()
{
    fb::Transaction tr(*m_main);
    fb::Statement st(*m_main, tr);
    st.prepare(QStringLiteral("EXECUTE PROCEDURE StarteSitzung(:COMPUTER, :PROZESSID)"));
    st.setParam(QStringLiteral("COMPUTER"), m_station);
    st.setParam(QStringLiteral("PROZESSID"), QCoreApplication::applicationPid());
    st.execute();
    // The new run's id is an output value of the procedure, read after execute without a fetch.
    const int id = st.value(0).toInt();
    tr.commit();
    return id;
}

void TDMCheckUpdatesBasis::RegisterRun()
{
    if (!m_main)
        return;
    try {
        // A failure here is only reported; the new run is still opened below.
        closeStaleRuns();
    } catch (const fb::Error& e) {
        reportError(e);
    }
    if (m_global) {
        // A failed close (a transaction that would not commit) still leaves the connection closed:
        // it is opened again in any case.
        TDMDBConnect* connection = TDMDBConnect::Global();
        try {
            connection->CloseDatabase();
        } catch (const fb::Error& e) {
            reportError(e);
        }
    }
    try {
        if (m_global)
            TDMDBConnect::Global()->OpenDatabase();
        try {
            m_runId = startSession();
        } catch (const fb::Error& e) {
            // -803 is Firebird's code for a duplicate key. Other errors go on to the outer
            // handler, and m_runId keeps its value.
            if (e.sqlCode() != -803)
                throw;
            // A key already taken: clear only this workstation's closed runs and those whose process
            // has ended (never another station's, nor a running database update), then try once more.
            closeStaleRuns();
            {
                fb::Transaction tr(*m_main);
                fb::Statement del(*m_main, tr);
                del.prepare(QStringLiteral("DELETE FROM ANWENDER_AKTIV WHERE NAME=:COMPUTER AND OFFTIME IS NOT NULL"));
                del.setParam(QStringLiteral("COMPUTER"), m_station);
                del.execute();
                tr.commit();
            }
            // If this fails too, the outer handler reports the new error and there is no third
            // attempt; if it succeeds, the first error is still reported.
            m_runId = startSession();
            reportError(e);
        }
    } catch (const fb::Error& e) {
        reportError(e);
    }
}

void TDMCheckUpdatesBasis::CloseRun()
{
    if (!m_main || m_runId == 0)
        return;
    try {
        fb::Transaction tr(*m_main);
        fb::Statement st(*m_main, tr);
        st.prepare(QStringLiteral("UPDATE ANWENDER_AKTIV SET OFFTIME='NOW' WHERE ID=:ID"));
        st.setParam(QStringLiteral("ID"), m_runId);
        st.execute();
        tr.commit();
    } catch (const std::exception&) {
    }
    // Cleared even when the update failed, so a later call, such as the destructor's, does not try
    // again.
    m_runId = 0;
}
