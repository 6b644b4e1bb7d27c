#pragma once

#include "customers/objectwindow/ObjektAktionenSeams.h"
#include "documents/modules/DatenBlobBasis.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class TZPMemTab;

// The select of a property's findings with the party's name and flat and the form type's name, up to
// its WHERE clause.
QString BefundListSelect();

// The findings of an object (table BEFUND), newest first: documents written from templates, imported
// files, pen pages, serial letters and notes. Beside the list the module keeps the value lists the
// findings assistant offers for template fields, the assistant's working record per object, and asks
// the mobile devices to send a finding again.
class TDMBefund : public TDMBlobBasis, public IBefundModule, public IBefundDateien
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBefund)
    // The template source, a library below this one, sets the finding kind by name.
    Q_PROPERTY(QString BefundArt MEMBER BefundArt)

public:
    explicit TDMBefund(QObject* owner = nullptr);
    ~TDMBefund() override;

    // "SELECT * FROM BEFUNDFELD ORDER BY ID": the template field names the value lists belong to.
    TZPDataSet* TABefundFeld = nullptr;
    // The assistant's working record: Datum, Objekt, Name, Stringfeld, Art, one row per object.
    TZPMemTab* TABefund = nullptr;
    // The finding a copy is made from.
    TZPDataSet* TACloneMaster = nullptr;
    // "SELECT MAX(ID) FROM BefundFeld"
    TZPQuery* SPMaxID = nullptr;

    // The kind of finding the current template files under.
    QString BefundArt;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetDataSetLocation(data::DataSet* DataSet, QString& WindowKind, QString& PageName) override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    // The values offered for a template field ("table.field"); remembers the field as the current list.
    void LoadFieldValues(QStringList& List, const QString& FieldName);
    // The trimmed, lower-cased "table.field" (the field alone without a table) the lists are kept under.
    static QString FieldKey(const QString& FieldName);
    // The list type of a field that has a value list (a fixed one or a BEFUNDFELD row), else -1.
    int ChoiceFieldType(const QString& FieldName);
    // Appends Value to the current list when it may be extended and does not hold it yet.
    void AddFieldValue(QStringList& List, const QString& Value);
    // Deletes Value from the current list's source.
    void DeleteFieldValue(const QString& Value);
    void TAEingabeBeforePost(data::DataSet& DataSet);
    void TABefundFeldAfterInsert(data::DataSet& DataSet);

    // The current list: field name, list type, whether it may be extended.
    QString CurrentFieldName() const { return m_feldName; }
    int CurrentListType() const { return m_listTyp; }
    bool CurrentListExtendable() const { return m_erweiterbar; }

    void OpenBefund();
    // Produces the temporary document of a new finding and, with StoreNow, files it.
    void CreateBefund(const QString& TemplateFile, QIODevice* ControlStream, QString& FileName,
                      const QVariant& ReferenzID, bool ShowIt, bool StoreNow);
    void CopyBefund(const QVariant& SourceID, const QVariant& ArchivID) override;
    // Writes the object's findings of kind Art (all when empty) into its document folder; that folder.
    QString ExportToObjektDir(const QString& Art);
    // Writes the current finding into the object's document folder; the file written.
    QString ExportCurrent();
    void RequestFromDevice();
    void ShowNotiz();

    void InitMergeRecord();
    void TABefundAfterOpen(data::DataSet& DataSet);
    void TABefundArtChange(data::Field& Sender);
    void TAMasterPreparePost(data::DataSet& DataSet);

    // What writes the assistant's mail-merge data next to a new document (the assistant window sets it).
    static void SetDataFileWriter(std::function<void(const QString& FileName)> Writer);

    // IBefundModule
    IBlobdata* GetBlobdata() override { return this; }
    // IBefundDateien
    void EditBefund() override { OpenBefund(); }
    QString BefundAlsDatei() override { return ExportCurrent(); }
    QString BefundeAlsDateien(const QString& Art) override { return ExportToObjektDir(Art); }
    void RequestBefund() override { RequestFromDevice(); }

private:
    QString befundeDir() const;
    QString objektDir(const QString& Objekt, const QString& SubDir);
    // The latest finding's STRINGFELD of that object and kind.
    QString latestStringfeld(const QString& Objekt, const QString& Art);
    // The BEFUNDFELD row of a field name, made when missing.
    int befundFeldID(const QString& Key);
    int maxBefundFeldID();

    QString m_feldName;
    int m_listTyp = 0;
    bool m_erweiterbar = false;
    enum class Quelle
    {
        Keine,
        Fix,
        Eingabe
    } m_quelle = Quelle::Keine;
};

// Registers "TDMBefund" in the module registry.
void RegisterTDMBefund();
