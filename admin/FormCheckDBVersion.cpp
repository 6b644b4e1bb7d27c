/*
 * Runs an SQL script against a named database over a connection of the dialog's own and reports
 * whether it went through without counted errors. The constructor ties database, transaction and
 * script frame together, but path and password come with ExecuteUpdateScript, which takes argument
 * checks, in-use check, backup, script and log files in that order. The connection is attached
 * just for the script, so the in-use check and the backup run while it is detached. The frame is
 * kept between runs and holds the errors and log lines from which the result and the log files are
 * made.
 */
#include "admin/FormCheckDBVersion.h"

#include "admin/DatenBackupRestore.h"
#include "admin/FrameSQLSkript.h"
#include "components/edits/ZPDBMemo.h"
#include "foundation/data/ZPFIBScript.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/Transaction.h"
#include "shell/core/ApplicationPaths.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

// Restores the cursor at every exit of a run.
struct UpdateBusyCursor
{
    UpdateBusyCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~UpdateBusyCursor()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::restoreOverrideCursor();
    }
};

bool saveUpdateLog(const QString& fileName, const QStringList& lines)
{
    // QSaveFile writes beside the target and puts the file in place at commit(), so a failed write
    // yields false and leaves no half-written log.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QString text = lines.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    file.write(text.toUtf8());
    return file.commit();
}

// The run has happened by now; a folder that cannot be told must not turn it into a failure.
QString updateLogFolder()
{
    try {
        const QString folder = GetAppPath(apTemp);
        if (!folder.isEmpty())
            return folder;
    } catch (const std::exception&) {
    }
    return QDir::tempPath() + QLatin1Char('/');
}

QString programIniName()
{
    try {
        return GetIniFileName();
    } catch (const std::exception&) {
        return QString();
    }
}

// Lines holding nothing but white space count as no lines: {"", "  "} joins to two blanks, trims
// to nothing and gives true, so no log file is written for it.
bool isBlank(const QStringList& lines)
{
    return lines.join(QString()).trimmed().isEmpty();
}

} // namespace

TFOCheckDBVersion::TFOCheckDBVersion(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FOCheckDBVersion"));
    setWindowTitle(QStringLiteral("Überprüfung der aktuellen Datenbank"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("PanelTop"));
    m_content->hide();
    layout->addWidget(m_content);
    m_frame = new TFRSQLSkript(this);
    layout->addWidget(m_frame, 1);
    resize(640, 480);

    fb::ConnectionParams params;
    params.user = GetOwnerUser();
    params.dialect = 1;
    m_db = std::make_unique<fb::Database>(params);
    m_transaction = std::make_unique<fb::Transaction>(*m_db, fb::TransactionOptions::readCommitted(true));
    m_frame->SetTransaction(m_transaction.get());
    m_backup = new TDMBackupRestore(this);
}

// The frame is a child widget and is deleted by the QWidget base after the members are gone, so it
// must give up its pointer to the transaction first. The transaction refers to the database and
// therefore goes before the detach.
TFOCheckDBVersion::~TFOCheckDBVersion()
{
    m_frame->SetTransaction(nullptr);
    m_transaction.reset();
    if (m_db->isAttached())
        m_db->detach();
}

QString TFOCheckDBVersion::BackupFailedQuestion()
{
    return QStringLiteral("Backup konnte nicht durchgeführt werden\r\nKontrollieren Sie den Eintrag in der Datei ") +
           QLatin1Char('"') + programIniName() + QLatin1Char('"') + QStringLiteral("\r\n") +
           QStringLiteral("SICHERUNG=.... ") + QStringLiteral("\r\n") +
           QStringLiteral("ob der Sicherungspfad tatsächlich existiert.") + QStringLiteral("\r\n") +
           QStringLiteral("Soll das Update trotzdem durchgeführt werden ?") + QStringLiteral("\r\n") +
           QStringLiteral("(Es wird empfohlen, vorher eine Sicherung anzulegen!)");
}

bool TFOCheckDBVersion::ExecuteUpdateScript(const QString& DatabaseName, const QString& BackupName,
                                            bool SkipInUseCheck, const QString& FileName)
{
    if (DatabaseName.isEmpty()) {
        MessageDlg(QStringLiteral("Keine Datenbank angegeben"), TMsgDlgType::Error);
        return false;
    }
    if (FileName.isEmpty()) {
        MessageDlg(QStringLiteral("Die SQL-Datei zum Durchführen der Datenbankänderung wurde nicht gefunden."),
                   TMsgDlgType::Error);
        return false;
    }
    if (!QFileInfo::exists(FileName)) {
        MessageDlg(QStringLiteral("Die SQL-Datei zum Durchführen der Datenbankänderung wurde nicht gefunden.\n\r\n\rDatei: ") +
                       FileName,
                   TMsgDlgType::Error);
        return false;
    }

    try {
        UpdateBusyCursor busy;
        // The result is read from the frame's error count, so errors of an earlier run must not be
        // left in it.
        m_frame->ResetErrors();

        // UTF8 like every other connection of the program: the scripts carry texts such as "€" that a
        // Latin-1 connection could not hand to the WIN1252 columns.
        fb::ConnectionParams params = m_db->params();
        params.database = DatabaseName;
        params.user = GetOwnerUser();
        params.password = GetOwnerPassword();
        params.charset = QStringLiteral("UTF8");
        params.dialect = 1;
        // New parameters apply to the next attach; a connection still open would go on working on
        // the former database.
        if (m_db->isAttached())
            m_db->detach();
        m_db->setParams(params);

        if (!SkipInUseCheck && m_backup->IsDatabaseInUse(DatabaseName)) {
            MessageDlg(QStringLiteral("Update kann nicht durchgeführt werden !\r\n\r\nDie Datenbank wird gerade "
                                      "verwendet. Schließen Sie Ruvexa und Berigo auf ALLEN Computern!"),
                       TMsgDlgType::Warning);
            return false;
        }

        // The comparison is exact and case-sensitive; any other text, even an empty one, is taken
        // as a backup name.
        if (BackupName != QLatin1String("NoSave")) {
            m_frame->MemoComment()->appendPlainText(QStringLiteral("Datenbank wird auf ") + BackupName +
                                                    QStringLiteral(" gesichert !"));
            m_frame->MemoComment()->repaint();
            if (!m_backup->Backup(DatabaseName, BackupName)) {
                // A failed backup does not end the run by itself: the script still runs unless the
                // answer is mrNo.
                if (MessageDlg(BackupFailedQuestion(), TMsgDlgType::Warning, mbYes | mbNo) == mrNo)
                    return false;
            }
        }

        m_frame->ZPScript()->SkipStatements = false;
        try {
            m_db->attach();
            m_frame->ZPScript()->ExecuteFile(FileName);
        } catch (...) {
            // Detach here, then let the outer handler show the message; this path skips the commit
            // and the log files.
            if (m_db->isAttached())
                m_db->detach();
            throw;
        }
        // The script may have ended the transaction itself. Whatever is still open has to be
        // committed before the detach takes the connection away.
        if (m_transaction->isActive())
            m_transaction->commit();
        if (m_db->isAttached())
            m_db->detach();

        // Fixed before the logs are written: a log that cannot be saved does not change the
        // result.
        const bool result = m_frame->ErrorCount() == 0;

        // Becomes 14 digits, day first: a time of 14:07:09 ends the stamp with 140709. Both log
        // files share it, so the pair of a run can be matched.
        QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        stamp.remove(QLatin1Char('.')).remove(QLatin1Char(':')).remove(QLatin1Char(' '));
        const QString temp = updateLogFolder();
        if (!isBlank(m_frame->ErrorList()))
            saveUpdateLog(temp + QStringLiteral("Ruvexa_Update_") + stamp + QStringLiteral(".log"),
                          m_frame->ErrorList());
        if (!isBlank(m_frame->LogList()))
            saveUpdateLog(temp + QStringLiteral("Ruvexa_Update_Log_") + stamp + QStringLiteral(".log"),
                          m_frame->LogList());
        return result;
    } catch (const std::exception& e) {
        MessageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error);
        return false;
    }
}
