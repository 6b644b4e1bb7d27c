#pragma once

#include "customers/objects/ObjektEingabeSeams.h"
#include "foundation/master/DatenMaster.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class QIODevice;
class TDMBlobdataWordRuvexa;
class TZPFilter;
class TZPQuery;

// The number the last template run drew for its finding (the templates' new-number command); Null until
// a template draws one. Filing a finding writes it into NR. Main thread only.
QVariant LastFindingNumber();
void SetLastFindingNumber(const QVariant& Number);

// The records an object owns as documents (findings, sketches): each row's content lives in the document
// store under the row's ID (or, with a form type, under REFERENZID). The module gives every object a
// folder below the findings folder, prepares the temporary file of a new document, asks for the name a
// new finding is filed under and keeps the store in step with inserts and deletes. Store writes stay in
// the module's transaction: the owner's save commits them together with the rows.
class TDMBlobBasis : public TDMMaster, public IBlobdata
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBlobBasis)

public:
    explicit TDMBlobBasis(QObject* owner = nullptr);
    ~TDMBlobBasis() override;

    TZPFilter* FLTEingabe = nullptr;
    // The fixed pick lists (types 4 to 10) of table Eingabe.
    TZPDataSet* TAFix = nullptr;
    // "SELECT ID FROM Objekt WHERE Nummer=:Objekt"
    TZPQuery* SPGetObjektID = nullptr;
    // Notes the folder an object's documents went to.
    TZPQuery* SPCreateSubDir = nullptr;

    // The temporary document of a new finding: folder and name without extension, the extension, the
    // name offered for filing (set by a template's store command), the ID reserved for the next new
    // record, whether that reservation still waits for its insert, and whether an ID was drawn for it.
    QString TempBaseName;
    QString TempExtension;
    QString DefaultName;
    QVariant ReservedID;
    bool ReservedIDPending = false;
    bool TempIDDrawn = false;

    // The module's document store, made on first use on the module's transactions.
    TDMBlobdataWordRuvexa* GetBlobdata();
    // The document folder of an object below BaseDir (created when missing), with a trailing separator.
    void GetObjektDir(const QString& BaseDir, const QString& Objekt, QString& Dir, const QString& SubDir);
    // BaseDir + Name (+ SubDir), each created when missing; a folder that cannot be created raises
    // nothing.
    static void MakeObjektDir(const QString& BaseDir, const QString& Name, QString& Dir,
                              const QString& SubDir);
    // Fetches the current record's content into the object's folder below the findings folder; FileName is
    // that file, empty when the store could not deliver it.
    void GetDocumentFile(QString& FileName);
    // The temporary base name, "_", the reserved ID and the extension.
    QString GetTempFileName() const;
    // Points the temporary document at the object's folder and the template's name.
    void PrepareTempFile(const QString& TemplateFile);
    // Files the prepared temporary document as a new finding, or over the one of the same name filed
    // today when the user agrees; Cancel in the name dialog changes nothing.
    void SaveAsFinding(const QString& Art, QIODevice* ControlStream, const QVariant& ReferenzID, bool ShowIt);
    // Edits the current record, sets DATEINAME (where the set has it) to the store's current file and
    // posts.
    void UpdateDateiname();
    // Appends and posts a record of that name.
    bool AddDocument(const QString& Name);
    void OpenMaster();
    // The object number the master set is read for.
    QVariant MasterObjekt() const;

    // IBlobdata: the file becomes the content of the current record.
    void SaveFileToBlob(const QString& FileName) override;
    void GetWordServer() override;
    QString GetWordVersion() override;
    void SetExtension(const QString& Extension) override;
    void OpenDocument(const QString& Directory, const QString& Objekt, QObject* Target, const QVariant& Kind,
                      const QVariant& FileName, const QVariant& ArchivID, int ID) override;

    void GetNewNummer(QVariant& Nummer) override;
    void ApplyReadTransaction(TZPTransaction* Transaction) override;
    // Also the store's, which saves an open word-processor document.
    void PrepareClose() override;

    virtual void TAMasterAfterInsert(data::DataSet& DataSet);
    virtual void TAMasterBeforeDelete(data::DataSet& DataSet);

protected:
    // The document ID and kind under which the current record's content lies in the store.
    void ContentKey(int& ID, QVariant& Kind, QVariant& ArchivID) const;
    // Asks for the filing name until it is free today or may be overwritten; false on Cancel.
    virtual bool AskFindingName(QString& Name);

private:
    QString objektID(const QString& Objekt);
    QPointer<TDMBlobdataWordRuvexa> m_blobdata;
};
