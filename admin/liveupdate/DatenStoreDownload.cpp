/*
 * Puts a downloaded package file, together with the proof it was checked by, into the UPDATES
 * table as one row. SetConnection comes first and only records where to connect; the first
 * StoreFile attaches, and later calls reuse that attachment. Each file is stored in a transaction
 * of its own, so one failure leaves earlier packages untouched. Errors derived from std::exception
 * do not reach the caller, who sees just true or false.
 */
#include "admin/liveupdate/DatenStoreDownload.h"

#include "platform/firebird/Database.h"
#include "platform/firebird/Statement.h"
#include "platform/firebird/Transaction.h"

#include <QFile>
#include <QVariant>

TDMStoreDownload::TDMStoreDownload(QObject* owner) : QObject(owner), m_db(std::make_unique<fb::Database>()) {}

TDMStoreDownload::~TDMStoreDownload() = default;

// An open attachment is dropped, so the next StoreFile attaches with the new data. Parameters that
// no line names keep their present value, and lines with an unknown name are ignored.
void TDMStoreDownload::SetConnection(const QString& DatabaseName, const QStringList& Params)
{
    if (m_db->isAttached()) m_db->detach();
    fb::ConnectionParams params = m_db->params();
    params.database = DatabaseName;
    for (const QString& line : Params) {
        // Only the first "=" separates, so a value may contain more of them: "password=a=b" gives
        // "a=b". The name is trimmed and compared in lower case, the value is taken exactly as it
        // stands. A line without "=" counts as a name with an empty value.
        const int eq = line.indexOf(QLatin1Char('='));
        const QString name = line.left(eq).trimmed().toLower();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        if (name == QLatin1String("user_name"))
            params.user = value;
        else if (name == QLatin1String("password"))
            params.password = value;
        else if (name == QLatin1String("sql_role_name"))
            params.role = value;
        else if (name == QLatin1String("lc_ctype"))
            params.charset = value;
    }
    m_db->setParams(params);
}

bool TDMStoreDownload::StoreFile(int Nr, const QString& Version, const QString& FileName,
                                 const TUpdateProof& Proof)
{
    bool stored = false;
    try {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("package file unreadable");
        // The whole package is held in memory, since it goes into the row as one parameter.
        const QByteArray data = file.readAll();
        file.close();
        if (!m_db->isAttached()) m_db->attach();
        fb::Transaction tr(*m_db);
        try {
            // Numbers below 20 keep their older rows, and the new package is added beside them.
            // Deleting and inserting share one transaction: if the insert fails, the rollback
            // brings the older packages back.
            if (Nr >= 20) {
                // Older packages of a program are replaced, one row at a time, oldest first.
                fb::Statement rows(*m_db, tr);
                rows.prepare(QStringLiteral("SELECT ID FROM UPDATES WHERE NR=:NR ORDER BY NR, ID"));
                rows.setParam(QStringLiteral("NR"), Nr);
                rows.execute();
                // The IDs are collected before the first deletion, so the query is read to its end
                // before its table changes.
                QList<int> ids;
                while (rows.fetch())
                    ids << rows.value(0).toInt();
                fb::Statement del(*m_db, tr);
                del.prepare(QStringLiteral("DELETE FROM UPDATES WHERE ID=:ID"));
                for (int id : std::as_const(ids)) {
                    del.setParam(QStringLiteral("ID"), id);
                    del.execute();
                }
            }
            fb::Statement insert(*m_db, tr);
            insert.prepare(
                QStringLiteral("INSERT INTO UPDATES (NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, "
                               "PRUEFNAME, PRUEFINDEX, INDEXLISTE, INDEXSIGNATUR) VALUES (:NR, "
                               ":VERSION, :DATEN, :PRUEFLISTE, :SIGNATUR, :PRUEFNAME, :PRUEFINDEX, "
                               ":INDEXLISTE, :INDEXSIGNATUR)"));
            insert.setParam(QStringLiteral("NR"), Nr);
            insert.setParam(QStringLiteral("VERSION"), Version.isEmpty() ? QVariant() : QVariant(Version));
            insert.setParam(QStringLiteral("DATEN"), data);
            insert.setParam(QStringLiteral("PRUEFLISTE"), Proof.List);
            insert.setParam(QStringLiteral("SIGNATUR"), Proof.Signature);
            insert.setParam(QStringLiteral("PRUEFNAME"), Proof.Name);
            insert.setParam(QStringLiteral("PRUEFINDEX"), Proof.Index);
            // A proof without an index list or index signature is stored as NULL in these columns,
            // not as an empty value.
            const auto orNull = [](const QByteArray& bytes) {
                return bytes.isEmpty() ? QVariant() : QVariant(bytes);
            };
            insert.setParam(QStringLiteral("INDEXLISTE"), orNull(Proof.IndexList));
            insert.setParam(QStringLiteral("INDEXSIGNATUR"), orNull(Proof.IndexSignature));
            insert.execute();
            tr.commit();
            stored = true;
        } catch (...) {
            // A failing commit also lands here. The rollback is made only while the transaction is
            // still active, then the error goes on to the outer handler.
            if (tr.isActive()) tr.rollback();
            throw;
        }
    } catch (const std::exception&) {
        // The package is simply not stored: the next run fetches it again.
        stored = false;
    }
    // Runs after success and failure alike, because the handler above does not leave the function.
    QFile::remove(FileName);
    return stored;
}
