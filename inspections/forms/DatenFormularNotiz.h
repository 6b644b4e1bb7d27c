#pragma once
// The module of the pen note form: a squared sheet written with the digital pen is filed as a document
// of its property. Storing writes no field values into business tables; it creates or updates the row
// that points to the pen page: a sketch (OLE) for form types above 10, else a finding (BEFUND).
#include "inspections/forms/DatenFormularBasis.h"

#include <QVariant>

class TZPQuery;

class TDMFormularNotiz : public TDMFormularBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularNotiz)

public:
    explicit TDMFormularNotiz(QObject* owner = nullptr);
    ~TDMFormularNotiz() override;

    TZPDataSet* TAMitarbeiter = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSet* TAOle = nullptr;
    TZPDataSet* TABefund = nullptr;
    TZPQuery* SPGetFormulartyp = nullptr;

    int GetFormularKind() override { return 3; }
    void GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    // The property is required; a pen page whose date could not be read is not filed (its row would
    // carry no date and no year).
    void BeforeStore() override;
    // [kind, property number, document key]: the key is looked for among the sketches, then the findings.
    void OpenData(const QVariant& Params) override;
    void AfterStore() override;
    // The property number: found or not (LocateObjekt).
    void SelectRecord(const QVariant& Value) override;

    // New virtual operations, in slot order.
    // Any failure while reading the page gives Null.
    virtual void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                             QVariant& Value, bool& Done, bool& Again);
    virtual void GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                              QVariant& Value, bool& Done, bool& Again);

    // An empty code is false.
    bool LocateMitarbeiter(const QString& Code);
    // A form type is a sketch type only as an integer above 10.
    static bool IsSkizzenTyp(const QString& Formulartyp);
    // The key of the document row the last store wrote.
    QVariant DokumentID() const { return m_dokumentID; }

private:
    QVariant controlValue(const char* DataSetName, const char* FieldName) const;
    // Opens the data set on the rows of the current property.
    void openDokumente(TZPDataSet* DataSet);
    QString befundName(const QVariant& Formulartyp);

    QVariant m_dokumentID;
};
