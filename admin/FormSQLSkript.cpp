/*
 * Gives the master role a window to pick a script file and run it through the update machinery of
 * the base class, with messages in the script frame's error memo. While a script runs, the cancel
 * button takes the place of the start button. The unit also registers the administration windows
 * and modules with their factories.
 */
#include "admin/FormSQLSkript.h"

#include "admin/DatenCheckBackup.h"
#include "admin/DatenCheckDBUpdate.h"
#include "admin/DatenJahreswechsel.h"
#include "admin/DatenTasks.h"
#include "admin/FormDBBackup.h"
#include "admin/FormDBRestore.h"
#include "admin/FormTestdatenbank.h"
#include "admin/FrameSQLSkript.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPFilenameEdit.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPFIBScript.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/app/TCTInit.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QTime>

TFOSQLSkript::TFOSQLSkript(QWidget* owner) : TFOCheckDBVersion(owner)
{
    setObjectName(QStringLiteral("FOSQLSkript"));
    setWindowTitle(QStringLiteral("SQL-Skript ausführen"));
    // Closing deletes the window, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* row = new QHBoxLayout(m_content);
    row->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(QStringLiteral("SQL-Skript:"), m_content);
    m_edit = new TZPFilenameEdit(m_content);
    m_edit->setObjectName(QStringLiteral("EDSQLSkript"));
    m_edit->SetDefaultExt(QStringLiteral("*.sql"));
    m_edit->SetFilter(QStringLiteral("SQL-Skript (*.sql)|*.sql"));
    const QString sqlFolder = GetAppPath(apSQL);
    m_edit->SetInitialDir(sqlFolder);
    // The field starts with the folder alone; the user still has to add or pick the file.
    m_edit->SetFileName(sqlFolder);
    m_execute = new TZPBitBtn(m_content);
    m_execute->setObjectName(QStringLiteral("BtnExecute"));
    m_execute->setText(QStringLiteral("Ausführen"));
    m_execute->SetDefault(true);
    m_cancel = new TZPBitBtn(m_content);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->setText(QStringLiteral("Abbruch"));
    // Hidden until a script runs; BtnExecuteClick swaps the two buttons.
    m_cancel->hide();
    row->addWidget(m_label);
    row->addWidget(m_edit, 1);
    row->addWidget(m_execute);
    row->addWidget(m_cancel);
    m_content->show();

    connect(m_execute, &QPushButton::clicked, this, [this] { BtnExecuteClick(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
}

TFOSQLSkript::~TFOSQLSkript() = default;

void TFOSQLSkript::BtnExecuteClick()
{
    m_execute->hide();
    m_cancel->show();
    // Swaps the buttons back when the method is left, also by an exception, so the window cannot
    // get stuck without its start button.
    struct Restore
    {
        TFOSQLSkript* w;
        ~Restore()
        {
            w->m_cancel->hide();
            w->m_execute->show();
        }
    } restore{this};

    TZPMemo* memo = FRSkript()->MemoError();
    const QLocale german(QLocale::German, QLocale::Austria);
    memo->appendPlainText(QStringLiteral("Startzeit: ") + german.toString(QTime::currentTime(), QLocale::LongFormat));
    QString fileName = m_edit->FileName();
    // Takes off one pair of equal quotes, as found around a pasted path: 'a.sql' has 7 characters,
    // and mid(1, 5) gives a.sql. The length test keeps a lone quote, which both starts and ends
    // the text, from counting as a pair.
    if (fileName.size() >= 2 && (fileName.startsWith(QLatin1Char('\'')) || fileName.startsWith(QLatin1Char('"'))) &&
        fileName.endsWith(fileName.at(0)))
        fileName = fileName.mid(1, fileName.size() - 2);
    // The user runs the script knowingly: no backup, and others may be working.
    if (ExecuteUpdateScript(GetProgramSettingStr(QStringLiteral("DATENBANK")), QStringLiteral("NoSave"), true, fileName))
        memo->appendPlainText(QStringLiteral("Skript ohne Fehler beendet !"));
    else
        MessageDlg(QStringLiteral("Fehler aufgetreten !"), TMsgDlgType::Warning);
    // Written after success and failure alike. After a failure it follows the message box, so the
    // time includes the wait for the user.
    memo->appendPlainText(QStringLiteral("Beendet um: ") + german.toString(QTime::currentTime(), QLocale::LongFormat));
}

// Passes the cancel request to the running script and leaves the buttons alone; they change back
// when BtnExecuteClick returns.
void TFOSQLSkript::BtnCancelClick()
{
    FRSkript()->ZPScript()->Cancel();
}

// The role is checked here and not in the constructor, which is why the window factory goes
// through this function. The comparison ignores case, and callers must cope with nullptr.
QWidget* TFOSQLSkript::CreateForCurrentUser(QWidget* owner)
{
    // The window runs any statement as the database owner, so only the master may open it.
    if (GetRoleName().compare(QLatin1String("ROLLE_MEISTER"), Qt::CaseInsensitive) != 0) {
        MessageDlg(QStringLiteral("Der User hat keine Berechtigung diese Aktion auszuführen"), TMsgDlgType::Error);
        return nullptr;
    }
    return new TFOSQLSkript(owner);
}

// Has to run before a window or module of this area is requested by its class name.
void RegisterAdminClasses()
{
    RegisterWindowClass(QStringLiteral("TFOSQLSkript"),
                        [](QWidget* owner) { return TFOSQLSkript::CreateForCurrentUser(owner); });
    RegisterStartupClass(QStringLiteral("TDMCheckDBUpdate"), [](QObject* owner) { return new TDMCheckDBUpdate(owner); });
    RegisterDatabaseTaskClasses();
    RegisterJahreswechselModule();
    RegisterDBBackupWindow();
    RegisterDBRestoreWindow();
    RegisterTestdatenbankWindow();
    RegisterCheckBackupModule();
}
