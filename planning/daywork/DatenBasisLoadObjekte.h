#pragma once

#include "platform/data/DataSet.h"
#include "reports/modules/DatenFRKehrliste.h"
#include "shell/interfaces/ILoadObjekteModule.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <functional>

class TCSVHandler;
class TZPAsciiWriter;
class TZPDataSet;
class TZPDataSource;
class TZPMemoryData;

// The objects of a day (or of an object list) worked through without touching the database: each
// object with its sweep-book services and its tasks is copied into three memory tables, a descendant
// records work on them, and a save writes every changed object back through the descendant's SaveObjekt.
// The tables go to and come from an exchange file set (".vx1" objects, ".vx2" services, ".vx3" tasks),
// so that a list prepared in the office is worked on another installation and brought back.
class TDMBasisLoadObjekte : public TDMFRKehrliste, public ILoadObjekteModule
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisLoadObjekte)

public:
    explicit TDMBasisLoadObjekte(QObject* owner = nullptr);
    ~TDMBasisLoadObjekte() override;

    TZPMemoryData* MAObjekt = nullptr;
    TZPMemoryData* MALeistung = nullptr;
    TZPMemoryData* MAEvidenz = nullptr;
    TZPDataSet* TALockLeistung = nullptr;
    TZPDataSet* TALoadAdditional = nullptr;
    TCSVHandler* CSVHandler = nullptr;
    TZPAsciiWriter* ZPAsciiWriter = nullptr;
    TZPDataSource* SRWriter = nullptr;

    QString Mitarbeiter;
    QDateTime Datum;
    bool SaveMode = false;
    int GekehrtFilter = -1;
    QString ExternDatei;
    int ListenNr = 0;
    bool ExternGeladen = false;
    bool Abbruch = false;
    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnObjektScrolled;
    // Progress of a long load: position and count; answering false cancels between objects.
    std::function<bool(int Position, int Count)> OnLoadProgress;

    void AfterConstruction() override;
    void ApplyTransaction(TZPTransaction* Transaction) override;
    void OpenAll() override;
    void Save() override;
    void Undo() override;
    data::DataSet* GetMasterDataSet() override;
    data::DataSet* GetMainDataSet() override;
    void Reload() override;

    // --- new virtual operations, in slot order
    virtual void AddMemoryFields(TZPMemoryData* Table);
    void SetMitarbeiter(const QString& Code) override;
    virtual void LoadLeistungen();
    virtual void LoadEvidenzen();
    // Empty here: descendants hook the change events of their memory fields.
    virtual void HookFieldEvents();
    virtual bool AddObjekt(data::DataSet& Source);
    virtual void AddLeistung();
    virtual void AddEvidenz();
    // Empty here.
    virtual void AfterLoadObjekt();
    // Writes the current object of MAObjekt to the database.
    virtual void SaveObjekt() = 0;
    void DoChanged() override;
    bool PrepareTagesliste(bool MitTerminen) override;
    void SaveExtern(const QString& FileName) override;

    void LoadTagesliste(const QString& Mitarbeiter, const QDate& Datum) override;
    void LoadObjekte(bool Additional);
    // "Lädt das aktuelle Objekt in die Bearbeitungsliste"
    void LoadAktuellesObjekt() override;
    void LoadExtern(const QString& FileName) override;
    void SaveObjekte();
    bool CheckSaved();
    bool LockLeistungen();
    void DeleteObjekt();
    void SetGekehrtFilter(bool Active, int Value) override;
    void SetDatum(const QDateTime& Day) override { Datum = Day; }
    void SetAbbruch(bool Flag) override { Abbruch = Flag; }

    // ILoadObjekteModule: the tables and flags above for the loading windows.
    data::DataSet* ObjektTable() override;
    data::DataSet* LeistungTable() override;
    data::DataSet* EvidenzTable() override;
    data::DataSet* MitarbeiterListe() override;
    data::DataSet* MasterQuery() override;
    void SetOnChange(std::function<void(QObject* Sender)> Handler) override { OnChange = std::move(Handler); }
    void SetOnObjektScrolled(std::function<void(QObject* Sender)> Handler) override
    {
        OnObjektScrolled = std::move(Handler);
    }
    bool GetAbbruch() const override { return Abbruch; }
    bool IsExternGeladen() const override { return ExternGeladen; }
    int GetListenNr() const override { return ListenNr; }
    void MarkClientEintraege();
    void SetKontaktParams();
    // The month flags KZ1..KZ12 of the service table (descendants bind them).
    void KZChange(data::Field& Sender);
    void KZValidate(data::Field& Sender);

    void MAObjektAfterScroll();
    void MAObjektFilterRecord(data::DataSet& DataSet, bool& Accept);
    void MALeistungFilterRecord(data::DataSet& DataSet, bool& Accept);
    void MAEvidenzFilterRecord(data::DataSet& DataSet, bool& Accept);

    // The three tables built anew, empty, from their sources.
    void PrepareMemoryTables();
    // The base of an exchange file set: the name without the extension of its last component.
    static QString ExternBasis(const QString& FileName);
    // The fields of the master that a loaded object leaves empty.
    static const QStringList& NichtKopierteFelder();
    // The text of a field's value in the exchange files, and back; false when the field cannot take it.
    static QString ExternText(const data::Field& Field);
    static bool SetExternText(data::Field& Field, const QString& Text);
    // Reads an exchange file's bytes into a new table of those fields; raises ERuVexaError naming the
    // file (Name), the line and the field of a value that does not fit.
    static void ReadExternBytes(const QByteArray& Bytes, const QString& Name, const QList<data::FieldDef>& Defs,
                                TZPMemoryData& Result);
    // True when a load ran to its end (false after a cancel between objects).
    bool LoadComplete() const { return m_loadComplete; }

protected:
    // Adds a memory field to a table's definitions unless it has one of that name.
    static void AddMemoryField(TZPMemoryData* Table, const char* Name, data::FieldType Type, int Size = 0);
    // Reads one exchange file into a new table of the structure of Target; raises ERuVexaError with
    // the file, line and field of a value that does not fit.
    void ReadExternTable(const QString& FileName, const QList<data::FieldDef>& Defs, TZPMemoryData& Result);
    void WriteExternTable(const QString& FileName, TZPMemoryData* Table);

    static void setStructure(TZPMemoryData* Table, const QList<data::FieldDef>& Defs);

private:
    static QList<data::FieldDef> sourceDefinitions(data::DataSet* Source);
    void buildMemoryTable(TZPMemoryData* Table, data::DataSet* Source);
    void copyRecord(data::DataSet& From, data::DataSet& To, bool SkipNotCopied);
    // The three tables' controls held and the object table's scroll handler off during a load, and back.
    void tablesHeld();
    void tablesBack();
    void restoreAfterLoad();
    static QString objektSchluessel(const QVariant& Objekt, const QVariant& Partei);
    bool objektInListe(const QVariant& Objekt, const QVariant& Partei);
    QSet<QString> m_schluessel;
    int m_schluesselAnzahl = -1;
    bool m_loadComplete = true;
    bool m_istServer = true;
};
