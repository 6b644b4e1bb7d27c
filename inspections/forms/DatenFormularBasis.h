#pragma once
// The data module of a paper form: it knows the form's records and answers, name by name, for the
// values the page's bound controls show and store.
#include "foundation/errors/ERuVexaError.h"
#include "foundation/modules/TDMModuleVater.h"

#include <QVariant>

#include <functional>

class QWidget;
class TDigmaPenData;
class TZPControlList;
class TZPControlProp;
class TZPDataSet;
class TZPDataSource;
class TZPTransaction;

namespace data {
class Field;
}

struct TDigiRec
{
    QString Nummer;
    QVariant ID;
    int Status = 0;
};

// What a form records: the kind of completion it writes, its name and period, and the table code its
// defects point to.
struct TRecFormular
{
    int Termintyp = 0;
    QString Bezeichnung;
    int Periode = 0;
    int Tabelle = 0;
};

class EFormularError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

class TDMFormularBasis : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularBasis)

public:
    explicit TDMFormularBasis(QObject* owner = nullptr);
    ~TDMFormularBasis() override;

    TZPTransaction* Transaction = nullptr;
    TZPDataSource* MSMaster = nullptr;
    TZPDataSet* TAObjekt = nullptr;
    TZPDataSource* SRObjekt = nullptr;
    TZPDataSet* TAPruefer = nullptr;

    TZPControlList* ControlList() const { return m_controlList; }
    TDigmaPenData* PenData() const { return m_penData; }
    bool PenMode = false;
    QVariant PenPdfID;
    QVariant PenPageDate;
    QString ErrorText;
    std::function<void(const TDigiRec& Rec)> OnStored;

    // New virtual operations, in slot order.
    virtual int GetFormularKind() = 0;
    virtual void GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                               QVariant& Value, bool& Done, bool& Again);
    // '' and dates on or before 1 January 1950 (the empty date of the paper forms) become Null.
    virtual void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                               QVariant& Value, bool& Done, bool& Again);
    virtual void AfterLoad(TZPControlList* List);
    virtual void BeginGroup(TZPControlProp* Prop);
    virtual void EndGroup(int Group);
    virtual void GetDefaultValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                                 QVariant& Value);
    virtual void BeforeStore();
    virtual void OpenData(const QVariant& Params) = 0;
    virtual void AfterStore() = 0;
    virtual bool LocateObjekt(const QString& Nummer);
    virtual void SelectRecord(const QVariant& Value) = 0;

    void BindControlList(TZPControlList* List);
    void RequestData();
    // Writes the page into the module's transaction, inside the savepoint "Formular"; never commits.
    // A failure is shown, rolled back to the savepoint and answered with false.
    bool Store(TZPControlList* List);
    void SetPenData(TDigmaPenData* Page);
    static bool FieldToVariant(data::Field* Field, QVariant& Value);
    QString GetPrueferName(const QString& Bezeichnung, const QString& Mitarbeiter);

    void ZPSoruceMessage(TZPMessage& Mess) override;

private:
    TZPControlList* m_controlList = nullptr;
    TDigmaPenData* m_penData = nullptr;
};
