/*
 * Replaces the program's databases by backup files the user names. A click on "Starten" checks the
 * file names, asks for consent, closes the connections and then makes a safety copy and restores,
 * first for the main database and, if that went well, for the findings database. Both runs share
 * one backup module, whose output lines go to the memo while it works. The consent also fixes the
 * window's close result, which FormClose later hands to the base class.
 */
#include "admin/FormDBRestore.h"

#include "admin/DatenBackupRestore.h"
#include "admin/FormDBBackup.h"
#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPFilenameEdit.h"
#include "documents/modules/DatenDBBlob.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/errors/MessageDlg.h"
#include "shell/core/ApplicationPaths.h"
#include "shell/interfaces/WindowFactory.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace {

const char* const kRestoreInstructions[] = {
    "ACHTUNG !!!!",
    "=============",
    "",
    "Mit diesem Schritt wird die aktuelle Datenbank gelöscht und aus einer zuvor erstellten Sicherung "
    "wieder hergestellt.",
    "",
    "Vorgangsweise:",
    "============",
    "1) Schließen Sie Ruvexa auf allen anderen Computern",
    "2) Geben Sie die Sicherungsdatei, sowie die Datei für die Befundsicherung hier an.",
    "    Die Sicherungsdatei beginnt in der Regel mit \"Ruvexa_.....\",",
    "    die Befundsicherung beginnt mit \"Blobdata_....\"",
    "3) Klicken Sie auf \"Starten\".",
};

// Saves the database into the temporary folder and restores the file over it. A safety copy that
// cannot be made ends the run unless the user wants to go on without one.
bool saveAndRestore(QWidget* window, TDMBackupRestore& module, const QString& database, const QString& file,
                    const QString& question, QString& error)
{
    // The safety copy needs its folder to exist. mkpath also creates missing parent folders and is
    // harmless when the folder is already there.
    const QString temp = GetAppPath(apTemp);
    QDir().mkpath(temp);
    const QString safety = TFODBRestore::SafetyFileName(temp, database, QDateTime::currentDateTime());
    // From here ok means "may go on": first because the copy was made, otherwise because the user
    // answered yes to going on without it.
    bool ok = module.Backup(database, safety);
    window->raise();
    window->activateWindow();
    if (!ok) ok = MessageDlg(question, TMsgDlgType::Warning, mbYes | mbNo | mbCancel) == mrYes;
    // Declining leaves error empty, since the module's restore never ran; the caller still treats
    // the run as failed.
    if (!ok) return false;
    ok = module.Restore(database, file, true);
    // The message is read at once, because the caller uses the same module again for the next
    // database.
    if (!ok) error = module.LastError();
    return ok;
}

} // namespace

// Builds the window in code: the file rows and the start button on top, the memo below with the
// remaining height. The memo first shows the instructions and later the log of a run.
TFODBRestore::TFODBRestore(QWidget* owner, const QString& name) : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Datenbankrestore (Sicherung wieder einspielen)"));
    auto* main = new QVBoxLayout(this);
    auto* files = new QGridLayout;
    LblDatei = new QLabel(QStringLiteral("Sicherungsdatei"), this);
    LblDatei->setObjectName(QStringLiteral("LblDatei"));
    Label1 = new QLabel(QStringLiteral("Befunde:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    const QString filter =
        QStringLiteral("Retourdaten (*.dat)|*.dat|Bankeinzüge (*.bez)|*.bez|Alle Dateien (*.*)|*.*");
    auto fileEdit = [this, &filter](const char* objectName) {
        auto* edit = new TZPFilenameEdit(this);
        edit->setObjectName(QLatin1String(objectName));
        edit->SetFilter(filter);
        // The filter has three pairs of label and pattern, so index 3, counted from one,
        // preselects "Alle Dateien (*.*)". The .bak files named by SafetyFileName match neither of
        // the first two patterns.
        edit->SetFilterIndex(3);
        return edit;
    };
    EDFilename = fileEdit("EDFilename");
    EDFileBlobdata = fileEdit("EDFileBlobdata");
    ZPBitBtn1 = new TZPBitBtn(this);
    ZPBitBtn1->setObjectName(QStringLiteral("ZPBitBtn1"));
    ZPBitBtn1->SetKind(TZPBitBtnKind::bkOK);
    // The click starts the restore and must not close the window, which still has to show the log.
    // The modal result and the caption follow SetKind so that the kind cannot overwrite them.
    ZPBitBtn1->SetModalResult(mrNone);
    ZPBitBtn1->setText(QStringLiteral("Starten"));
    files->addWidget(LblDatei, 0, 0);
    files->addWidget(EDFilename, 0, 1);
    files->addWidget(ZPBitBtn1, 0, 2);
    files->addWidget(Label1, 1, 0);
    files->addWidget(EDFileBlobdata, 1, 1);
    files->setColumnStretch(1, 1);
    main->addLayout(files);

    Memo1 = new TZPMemo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    main->addWidget(Memo1, 1);
    showInstructions();

    connect(ZPBitBtn1, &QAbstractButton::clicked, this, [this] { ZPBitBtn1Click(); });
    resize(760, 440);
}

TFODBRestore::~TFODBRestore() = default;

void TFODBRestore::showInstructions()
{
    for (const char* line : kRestoreInstructions)
        Memo1->appendPlainText(QString::fromUtf8(line));
}

// Removing the separators makes the time stamp usable in a file name, as Windows allows no colon
// there: a time of 14:07:09 becomes 140709, behind the eight digits of the date. The stamp ends at
// seconds, so two calls for one database within the same second give the same name.
QString TFODBRestore::SafetyFileName(const QString& TempFolder, const QString& Database, const QDateTime& Now)
{
    QString stamp = Now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    stamp.remove(u'.').remove(u':').remove(u' ');
    return QDir(TempFolder)
        .filePath(TFODBBackup::DatabaseFileName(Database) + stamp + QStringLiteral(".bak"));
}

void TFODBRestore::showEvent(QShowEvent* event)
{
    TFOBasisMain::showEvent(event);
    FormShow();
}

// Sets the result back to cancel when the window is shown, so that an OK from an earlier run is
// not reported again.
void TFODBRestore::FormShow()
{
    m_closeResult = mrCancel;
}

// m_closeResult is still 0 if the window was never shown; such a close counts as cancel.
void TFODBRestore::FormClose(TCloseAction& Action)
{
    // The base hands the modal result on as the window's result: set it first.
    SetModalResult(m_closeResult != 0 ? m_closeResult : mrCancel);
    TFOBasisMain::FormClose(Action);
}

// Called from within the module's backup and restore calls, while the click handler is still
// running. The direct repaint shows the line at once instead of after the run.
void TFODBRestore::RestoreProgress(quint8, const QString& Line)
{
    Memo1->appendPlainText(Line);
    Memo1->repaint();
}

// Everything that can be refused is checked before the consent, and up to that point nothing but
// the memo has changed. After the consent the connections close and the databases are replaced.
void TFODBRestore::ZPBitBtn1Click()
{
    Memo1->clear();
    const QString mainFile = EDFilename->FileName().trimmed();
    const QString blobFile = EDFileBlobdata->FileName().trimmed();
    if (mainFile.isEmpty() && blobFile.isEmpty()) {
        MessageDlg(QStringLiteral("Keine Sicherungsdatei angegeben !"), TMsgDlgType::Error, mbOK);
        return;
    }
    // One of the two fields may be empty and is then skipped. isFile also turns down a folder, and
    // a wrong second name stops the run before the first database is touched.
    for (const QString& file : {mainFile, blobFile}) {
        if (!file.isEmpty() && !QFileInfo(file).isFile()) {
            MessageDlg(QStringLiteral("Sicherungsdatei ") + file + QStringLiteral(" nicht gefunden."),
                       TMsgDlgType::Error, mbOK);
            return;
        }
    }
    if (MessageDlg(QStringLiteral("ACHTUNG:\r\nMit diesem Vorgang wird ihre aktuelle Datenbank gelöscht und "
                                  "\r\ndurch die Sicherung ersetzt.\r\nWollen Sie weitermachen ?"),
                   TMsgDlgType::Warning, mbOK | mbCancel) != mrOk)
        return;

    // Set before the first connection closes: from here on the result stays OK even if a copy or
    // restore fails.
    m_closeResult = mrOk;
    TDMDBConnect* connection = TDMDBConnect::Global();
    // The name is taken before CloseDatabase, since both the safety copy and the restore need it
    // afterwards.
    const QString mainDatabase = connection ? connection->DatabaseName() : QString();
    // A database is restored only while nothing is attached to it. The findings database is attached by
    // the program's own findings connection and, through the document store's procedures, by the main
    // connection: both close before its restore too.
    if (connection) connection->CloseDatabase();
    if (!blobFile.isEmpty() && DMDBBlob) DMDBBlob->CloseDatabase();

    // The module lives for this click only, so its callback, which holds the window's pointer,
    // cannot outlast the run.
    const std::unique_ptr<TDMBackupRestore> module(new TDMBackupRestore(this));
    module->OnProgress = [this](quint8 kind, const QString& line) { RestoreProgress(kind, line); };
    // Starts as true so that a run with just a findings file passes the test before the second
    // restore.
    bool ok = true;
    QString error;
    if (!mainFile.isEmpty())
        ok = saveAndRestore(this, *module, mainDatabase, mainFile,
                            QStringLiteral("Aktuelle Datenbank kann nicht gesichert werden!\r\nSoll die "
                                           "Wiederherstellung trotzdem durchgeführt werden ?"),
                            error);
    // If the main restore failed or was declined, the findings database keeps its content, even
    // though a file was given for it. Its name comes from the program settings, not from the main
    // connection.
    if (ok && !blobFile.isEmpty())
        ok = saveAndRestore(
            this, *module, GetProgramSettingStr(QStringLiteral("BLOBDATA")), blobFile,
            QStringLiteral("Aktuelle Befund-Datenbank kann nicht gesichert werden!\r\nSoll die "
                           "Wiederherstellung trotzdem durchgeführt werden ?"),
            error);
    raise();
    activateWindow();
    if (ok) {
        MessageDlg(QStringLiteral("Restore wurde erfolgreich durchgeführt."), TMsgDlgType::Information, mbOK);
        if (connection) connection->Connect();
        return;
    }
    Memo1->appendPlainText(error);
    MessageDlg(QStringLiteral("Fehler beim Restore!"), TMsgDlgType::Error, mbOK);
}

void RegisterDBRestoreWindow()
{
    RegisterWindowClass(QStringLiteral("TFODBRestore"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFODBRestore>(owner); });
}
