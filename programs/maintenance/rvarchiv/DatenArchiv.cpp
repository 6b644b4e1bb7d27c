/*
 * Archives the findings database in one run started by Archive. createArchiveRow determines the
 * next number and inserts the archive row, stampRows writes that number into the document rows,
 * and only then is the file moved and the transaction committed; a step that reports failure
 * before that leads to a rollback of row and stamps. After the commit an empty findings database
 * is put in the old place and grantRoles gives the users their roles there. The steps share
 * Transaction, m_folder and m_number, so their order is fixed.
 */
#include "programs/maintenance/rvarchiv/DatenArchiv.h"

#include "admin/DatenBackupRestore.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/NamedComponents.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/system/FileRoutines.h"
#include "foundation/system/ServiceAccount.h"
#include "platform/data/Field.h"
#include "platform/firebird/Database.h"
#include "platform/firebird/FbError.h"
#include "programs/maintenance/rvarchiv/ArchivFiles.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Tied to its scope, so the cursor override is undone on every way out, including the early return
// in Archive.
struct WaitCursor
{
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// GRANT takes its names unquoted: only plain identifiers may reach it.
bool IsPlainIdentifier(const QString& name)
{
    // One letter plus at most 30 further characters, 31 in total; an empty name does not match.
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,30}$"));
    return rule.match(name).hasMatch();
}

} // namespace

TDMArchiv::TDMArchiv(QObject* owner) : TDMFIBVater(owner)
{
    setObjectName(QStringLiteral("DMArchiv"));
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    // Descending order puts the highest number first, which createArchiveRow relies on.
    TAMaster = NamedDataSet(
        this, "TAMaster",
        QStringLiteral("SELECT ID, SERVER, PFAD, DATUM FROM ARCHIVDB WHERE ID>0 ORDER BY ID DESC"));
    TAMaster->SetInsertSQL(
        QStringLiteral("INSERT INTO ARCHIVDB (ID, SERVER, PFAD) VALUES (:ID, :SERVER, :PFAD)"));
    // ID is missing from the SET list, so an edit can change the place and date of an archive but
    // not the number the stamped rows refer to.
    TAMaster->SetUpdateSQL(
        QStringLiteral("UPDATE ARCHIVDB SET SERVER=:SERVER, PFAD=:PFAD, DATUM=:DATUM WHERE ID=:OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM ARCHIVDB WHERE ID=:OLD_ID"));
    SRMaster = NamedSource(this, "SRMaster", TAMaster);
    TAUser = NamedDataSet(this, "TAUser", QStringLiteral("SELECT NAME, ROLLE FROM DBUSER"));
    SPBefund = NamedQuery(
        this, "SPBefund",
        QStringLiteral("UPDATE Befund \nSet ArchivID=:ArchivID \nWHERE ArchivID IS NULL OR ArchivID=0"));
    SPReports = NamedQuery(
        this, "SPReports",
        QStringLiteral(
            "UPDATE Reports_Printed \nSet ArchivID=:ArchivID \nWHERE ArchivID IS NULL  OR ArchivID=0"));
    SPOLE = NamedQuery(
        this, "SPOLE",
        QStringLiteral("UPDATE OLE\nSet ArchivID=:ArchivID \nWHERE ArchivID IS NULL  OR ArchivID=0"));
    // Unlike the three queries above, this one and the next leave rows without a PDFID unstamped.
    SPTermine = NamedQuery(
        this, "SPTermine",
        QStringLiteral("UPDATE Termin\nSet ArchivID=:ArchivID \nWHERE (ArchivID IS NULL OR ArchivID=0) "
                       "AND PDFID IS NOT NULL"));
    SPEmission =
        NamedQuery(this, "SPEmission",
                   QStringLiteral("UPDATE Emission\nSet ArchivID=:ArchivID \nWHERE (ArchivID IS NULL  OR "
                                  "ArchivID=0) AND PDFID IS NOT NULL"));
    SetTransaction(Transaction);
    FindingsDatabase = GetProgramSettingStr(QStringLiteral("BLOBDATA"));
}

TDMArchiv::~TDMArchiv() = default;

bool TDMArchiv::createArchiveRow()
{
    try {
        QString server, port, path;
        SplitDatabaseName(FindingsDatabase, server, port, path);
        if (!Transaction->InTransaction()) Transaction->StartTransaction();
        TAMaster->Close();
        TAMaster->Open();
        TAMaster->First();
        // With 7 as the highest number the new one is 8; an empty table starts at 1.
        m_number = TAMaster->Eof() ? 1 : TAMaster->FieldByName(QStringLiteral("ID"))->AsInteger() + 1;
        TAMaster->Insert();
        TAMaster->FieldByName(QStringLiteral("ID"))->SetAsInteger(m_number);
        // A port is kept as part of the server text, "host/3050" for host and 3050.
        TAMaster->FieldByName(QStringLiteral("SERVER"))
            ->SetAsString(port.isEmpty() ? server : server + u'/' + port);
        TAMaster->FieldByName(QStringLiteral("PFAD"))
            ->SetAsString(ArchiveFileName(m_folder, m_number, FindingsDatabase));
        TAMaster->Post();
        return true;
    } catch (const std::exception&) {
        // Drops the half-entered row so that the set is not left in insert state; the rollback
        // follows in Archive.
        if (TAMaster->Active()) TAMaster->Cancel();
        MessageDlg(QStringLiteral("Fehler beim Erzeugen der Archivreferenztabelle"), TMsgDlgType::Error,
                   mbOK);
        return false;
    }
}

bool TDMArchiv::stampRows()
{
    try {
        // m_number must already come from createArchiveRow. Only rows with no number or 0 match,
        // so documents of earlier archives keep theirs.
        for (TZPQuery* query : {SPBefund, SPReports, SPOLE, SPTermine, SPEmission}) {
            query->Close();
            query->ParamByName(QStringLiteral("ArchivID")).SetAsInteger(m_number);
            query->ExecQuery();
            query->Close();
        }
        return true;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Eintragen der ArchivID"), TMsgDlgType::Error, mbOK);
        return false;
    }
}

namespace {

bool isSystemRole(const QString& role)
{
    // Case-insensitive because unquoted SQL names are folded to upper case, so rolle_technik in
    // the table means the same role.
    for (const char* own : {"ROLLE_MEISTER", "ROLLE_LAPTOP", "ROLLE_GESELLE", "ROLLE_TECHNIK", "ROLLE_SYNC"})
        if (role.compare(QLatin1String(own), Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace

bool TDMArchiv::grantRoles()
{
    bool allGranted = true;
    try {
        fb::ConnectionParams params;
        params.database = TDMBackupRestore::ConnectionName(FindingsDatabase);
        params.user = GetOwnerUser();
        params.password = GetOwnerPassword();
        params.dialect = 1;
        // GRANT has to run inside the findings database itself, hence a separate attachment as
        // owner; the user list is read through the module's transaction.
        fb::Database BlobDB(params);
        BlobDB.attach();
        if (!Transaction->InTransaction()) Transaction->StartTransaction();
        TAUser->Close();
        TAUser->Open();
        for (TAUser->First(); !TAUser->Eof(); TAUser->Next()) {
            const QString role = TAUser->FieldByName(QStringLiteral("ROLLE"))->AsString().trimmed();
            const QString name = TAUser->FieldByName(QStringLiteral("NAME"))->AsString().trimmed();
            // The login list is only a list: what is granted here are this system's own roles, to named
            // users, never the server's administration role and never to everybody.
            if (!IsPlainIdentifier(role) || !IsPlainIdentifier(name) || !isSystemRole(role) ||
                name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0) {
                // A refused row only turns the result to false and the loop goes on, while an
                // exception from a GRANT ends it and leaves the remaining users without a role.
                allGranted = false;
                continue;
            }
            BlobDB.executeImmediate(QStringLiteral("GRANT ") + role + QStringLiteral(" TO ") + name);
        }
        TAUser->Close();
        BlobDB.detach();
    } catch (const std::exception&) {
        allGranted = false;
    }
    return allGranted;
}

bool TDMArchiv::Archive(const QString& folder)
{
    WaitCursor cursor;
    m_folder = folder;
    QString server, port, path;
    SplitDatabaseName(FindingsDatabase, server, port, path);
    bool done = false;
    // The file move cannot be rolled back, so it comes after the database changes and directly
    // before the commit.
    if (createArchiveRow()) {
        const QString archive = ArchiveFileName(folder, m_number, FindingsDatabase);
        if (stampRows()) {
            // Linux moves a file that another program holds open, which would then write into the
            // archive: a findings database in use is not moved.
            TDMBackupRestore backup;
            const bool inUse = backup.IsDatabaseInUse(FindingsDatabase);
            if (inUse || !MoveDatabaseFile(path, archive)) {
                MessageDlg(QStringLiteral("Fehler beim Verschieben der Befunddatenbank"), TMsgDlgType::Error,
                           mbOK);
            } else {
                try {
                    Transaction->Commit();
                    done = true;
                } catch (const fb::Error& e) {
                    // Never stamped rows without their archive, nor an archive without its rows.
                    MoveDatabaseFile(archive, path);
                    MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
                }
            }
        }
    }
    if (!done) {
        // Undoes row and stamps together. Reopening shows the list without the discarded row;
        // m_number still holds the number that was tried.
        if (Transaction->InTransaction()) Transaction->Rollback();
        TAMaster->Close();
        TAMaster->Open();
        return false;
    }
    MessageDlg(QStringLiteral("Die Befunddatenbank wurde erfolgreich archiviert."), TMsgDlgType::Information,
               mbOK);

    // ApplicationFolder must end with a separator, as the name is simply appended. The ending
    // follows the same ".FB3" test as the archive name.
    const QString empty = ApplicationFolder + (FindingsDatabase.contains(QStringLiteral(".FB3"))
                                                   ? QStringLiteral("Blobdata.fb3")
                                                   : QStringLiteral("Blobdata.fdb"));
    if (!QFileInfo::exists(path)) {
        // Opened embedded, the file answers to anyone as its owner: the new findings database is its
        // owner's only, whatever mode the program folder's empty one has. It appears under its name
        // only once complete and closed to others.
        const QString temp = path + QStringLiteral(".neu");
        QFile::remove(temp);
        if (!QFile::copy(empty, temp) ||
            !QFile::setPermissions(temp, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            !QFile::rename(temp, path))
            QFile::remove(temp);
    }
    // The archive is committed by now, so neither a missing new database nor a missing role
    // changes the result; they are only reported.
    if (!QFileInfo::exists(path)) {
        MessageDlg(QStringLiteral("Die neue Befunddatenbank konnte nicht angelegt werden!"),
                   TMsgDlgType::Error, mbOK);
    } else if (!grantRoles()) {
        MessageDlg(QStringLiteral("ACHTUNG: Es konnten nicht alle User freigeschaltet werden !"),
                   TMsgDlgType::Warning, mbOK);
    }
    // The commit ended the earlier transaction; grantRoles may have started a new one, but not
    // when it was skipped or failed early.
    if (!Transaction->InTransaction()) Transaction->StartTransaction();
    TAMaster->Close();
    TAMaster->Open();
    return true;
}
