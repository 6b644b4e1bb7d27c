/*
 * Keeps the update packages and the workstations that installed them in two linked data sets, and
 * moves package files between disk and the DATEN field. A file to be loaded is read whole, then
 * findProof looks for the signed list that covers it, and only then is the current row edited and
 * posted together with its proof. The workstation rows follow the current package through
 * SRMaster. Both data sets run on the module's one transaction, so ApplyTransaction has to pass
 * any change to both.
 */
#include "admin/updates/DatenUpdateLaden.h"

#include "admin/liveupdate/LiveUpdateClass.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/ERuVexaError.h"
#include "platform/data/Field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// An unreadable file gives the same empty bytes as an empty one. LoadFile therefore opens the
// package itself, where a read failure must be reported.
QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A package copied from the update server comes with the signed hash list of its base folder: the
// first folder upwards whose "SHA256SUMS" and "SHA256SUMS.sig" prove the data gives the proof, with that
// folder's "UpdInf.txt", which binds the package to the number and version it is installed as (checked
// where it is installed, once both are typed in).
bool findProof(const QString& fileName, const QByteArray& data, TUpdateProof& proof)
{
    // The path is made absolute so that the climb can go up to the root, whatever the current
    // directory is.
    const QString file = QFileInfo(fileName).absoluteFilePath();
    const QByteArray key = TLiveUpdateClass::UpdateKey();
    for (QDir folder = QFileInfo(file).absoluteDir();;) {
        const QString list = folder.filePath(QStringLiteral("SHA256SUMS"));
        if (QFileInfo::exists(list)) {
            // The name is relative to the folder of the list: for a list in /srv/base and the file
            // /srv/base/sub/a.zip it is "sub/a.zip". Each folder tried overwrites proof, so its
            // content counts only when the function returns true.
            proof = {fileBytes(list), fileBytes(list + QStringLiteral(".sig")), folder.relativeFilePath(file),
                     fileBytes(folder.filePath(QString::fromLatin1(kUpdateIndexName)))};
            // A list that does not prove the data does not end the search; a folder further up may
            // still do so.
            if (UpdateContentProven(data, proof, key)) return true;
        }
        // cdUp fails at the root, which ends the loop.
        if (!folder.cdUp()) break;
    }
    return false;
}

} // namespace

TDMUpdateLaden::TDMUpdateLaden(QObject* owner) : TDMVaterMaster(owner)
{
    setObjectName(QStringLiteral("DMUpdateLaden"));
    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));

    // The columns here recur in the insert, update and refresh statements. A column added to only
    // some of them would not be saved, or would be missing after a refresh.
    TAMaster->SetSelectSQL(QStringLiteral("SELECT ID, NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, "
                                          "PRUEFINDEX, INDEXLISTE, INDEXSIGNATUR FROM UPDATES ORDER BY ID "
                                          "DESC"));
    TAMaster->SetInsertSQL(QStringLiteral(
        "INSERT INTO UPDATES (ID, NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, PRUEFINDEX, "
        "INDEXLISTE, "
        "INDEXSIGNATUR) VALUES (:ID, :NR, :VERSION, :DATEN, :PRUEFLISTE, :SIGNATUR, :PRUEFNAME, :PRUEFINDEX, "
        ":INDEXLISTE, :INDEXSIGNATUR)"));
    // The row is found by the ID it had before the edit.
    TAMaster->SetUpdateSQL(QStringLiteral(
        "UPDATE UPDATES SET NR = :NR, VERSION = :VERSION, DATEN = :DATEN, PRUEFLISTE = :PRUEFLISTE, "
        "SIGNATUR = :SIGNATUR, PRUEFNAME = :PRUEFNAME, PRUEFINDEX = :PRUEFINDEX, "
        "INDEXLISTE = :INDEXLISTE, INDEXSIGNATUR = :INDEXSIGNATUR WHERE ID = :OLD_ID"));
    TAMaster->SetDeleteSQL(QStringLiteral("DELETE FROM UPDATES WHERE ID = :OLD_ID"));
    TAMaster->SetRefreshSQL(QStringLiteral("SELECT ID, NR, VERSION, DATEN, PRUEFLISTE, SIGNATUR, PRUEFNAME, "
                                           "PRUEFINDEX, INDEXLISTE, INDEXSIGNATUR FROM UPDATES WHERE ID = "
                                           ":ID"));
    TAMaster->KeyFromGenerator();
    BindErrorEvents(TAMaster);
    BindStateChange(TAMaster);

    TAAnwender = new TZPDataSet(this);
    TAAnwender->setObjectName(QStringLiteral("TAAnwender"));
    TAAnwender->SetSelectSQL(
        QStringLiteral("SELECT ID, NAME FROM ANWENDER_UPDATES WHERE ID = :ID ORDER BY NAME"));
    TAAnwender->SetInsertSQL(QStringLiteral("INSERT INTO ANWENDER_UPDATES (ID, NAME) VALUES (:ID, :NAME)"));
    // ID and NAME together identify a row, so a rename needs both names: changing "PC1" to "PC2"
    // for ID 7 sets NAME to "PC2" where ID is 7 and NAME is still "PC1".
    TAAnwender->SetUpdateSQL(
        QStringLiteral("UPDATE ANWENDER_UPDATES SET NAME = :NAME WHERE ID = :OLD_ID AND NAME = :OLD_NAME"));
    TAAnwender->SetDeleteSQL(
        QStringLiteral("DELETE FROM ANWENDER_UPDATES WHERE ID = :OLD_ID AND NAME = :OLD_NAME"));
    // The master's current row supplies :ID, so the list shows the workstations of the selected
    // package.
    TAAnwender->SetDataSource(SRMaster);
    BindErrorEvents(TAAnwender);
    BindStateChange(TAAnwender);
    SRAnwender = new TZPDataSource(this);
    SRAnwender->setObjectName(QStringLiteral("SRAnwender"));
    SRAnwender->SetDataSet(TAAnwender);

    // Set last, when both data sets exist, because ApplyTransaction passes over a pointer that is
    // still null.
    SetTransaction(Transaction);
}

TDMUpdateLaden::~TDMUpdateLaden() = default;

void TDMUpdateLaden::ApplyTransaction(TZPTransaction* Trans)
{
    TDMVaterMaster::ApplyTransaction(Trans);
    for (TZPDataSet* ds : {TAMaster, TAAnwender})
        if (ds) ds->SetTransaction(Trans);
}

void TDMUpdateLaden::GetNewNummer(QVariant& Nummer)
{
    // No number is proposed for a new package; it stays null until one is entered.
    Nummer = QVariant();
}

void TDMUpdateLaden::LoadFile(const QString& FileName)
{
    // The file goes into an existing row, so one must be current before anything is read.
    if (!TAMaster->Active() || TAMaster->IsEmpty())
        throw ERuVexaError(QStringLiteral("Bitte legen Sie zuerst ein neues Update an."));
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ERuVexaError(QStringLiteral("Die Datei konnte nicht gelesen werden:\r\n") + FileName);
    const QByteArray data = file.readAll();
    // readAll returns what it got before an error, so without this test a file cut short would go
    // on as if it were complete.
    if (file.error() != QFileDevice::NoError)
        throw ERuVexaError(QStringLiteral("Die Datei konnte nicht gelesen werden:\r\n") + FileName);
    TUpdateProof proof;
    // The proof is sought before Edit, so a refused file leaves the row untouched.
    if (!findProof(FileName, data, proof))
        throw ERuVexaError(
            QStringLiteral("Die Datei ist beschädigt oder nicht signiert:\r\n") + FileName +
            QStringLiteral("\r\nEin Update wird mit der Prüfliste \"SHA256SUMS\", ihrer Signatur "
                           "\"SHA256SUMS.sig\" und der Updateliste \"UpdInf.txt\" aus seinem Ordner des "
                           "Update-Servers geladen."));
    TAMaster->Edit();
    try {
        auto* daten = dynamic_cast<data::BlobField*>(TAMaster->FieldByName(QStringLiteral("DATEN")));
        auto* list = dynamic_cast<data::BlobField*>(TAMaster->FieldByName(QStringLiteral("PRUEFLISTE")));
        auto* signature = dynamic_cast<data::BlobField*>(TAMaster->FieldByName(QStringLiteral("SIGNATUR")));
        auto* index = dynamic_cast<data::BlobField*>(TAMaster->FieldByName(QStringLiteral("PRUEFINDEX")));
        // A cast gives null for a missing field as well as for one that is not a blob. All four
        // are checked before the first is written.
        if (!daten || !list || !signature || !index)
            throw ERuVexaError(QStringLiteral("Das Feld DATEN kann keine Datei aufnehmen."));
        daten->SetAsBytes(data);
        list->SetAsBytes(proof.List);
        signature->SetAsBytes(proof.Signature);
        index->SetAsBytes(proof.Index);
        // The index lies beside the list that proves the file: a list of another folder does not apply.
        TAMaster->FieldByName(QStringLiteral("INDEXLISTE"))->Clear();
        TAMaster->FieldByName(QStringLiteral("INDEXSIGNATUR"))->Clear();
        TAMaster->FieldByName(QStringLiteral("PRUEFNAME"))->SetAsString(proof.Name);
        TAMaster->Post();
    } catch (...) {
        // Cancel drops the fields set so far, so that data and proof are not left half replaced;
        // the window shows the rethrown error.
        TAMaster->Cancel();
        throw;
    }
}

void TDMUpdateLaden::SaveFile(const QString& FileName)
{
    if (!TAMaster->Active() || TAMaster->IsEmpty())
        throw ERuVexaError(QStringLiteral("Es ist kein Update ausgewählt."));
    // A field that is missing or not a blob is written as an empty file.
    const auto* daten = dynamic_cast<const data::BlobField*>(TAMaster->FieldByName(QStringLiteral("DATEN")));
    const QByteArray data = daten ? daten->AsBytes() : QByteArray();
    QSaveFile file(FileName);
    // The order matters: commit, which puts the new file in place of the target, is reached only
    // after every byte was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw ERuVexaError(QStringLiteral("Die Datei konnte nicht gespeichert werden:\r\n") + FileName);
}
