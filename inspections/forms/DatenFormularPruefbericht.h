#pragma once
// The module of the test report form: it reads and writes the appliance and the measurement of the
// form's object through an appliance module of its own, fills a new appliance and measurement from the
// templates of their fuel kind, and takes the values of a digital-pen page.
#include "inspections/forms/DatenFormularBasis.h"

#include <QString>
#include <QVariant>

class TDMAnlagePruefbericht;

class TDMFormularPruefbericht : public TDMFormularBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularPruefbericht)

public:
    explicit TDMFormularPruefbericht(QObject* owner = nullptr);
    ~TDMFormularPruefbericht() override;

    TDMAnlagePruefbericht* Anlage = nullptr;
    bool KesselFound = false;
    bool EmissionFound = false;
    bool EmissionInvalid = false;
    QString Brennstoffart;
    QVariant LastPruefer;
    QVariant LastMessgeraet;

    void CancelEdits() override;
    void PostEdits() override;
    int GetFormularKind() override { return 1; }
    void GetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void GetDefaultValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                         QVariant& Value) override;
    void BeforeStore() override;
    void OpenData(const QVariant& Params) override;
    void AfterStore() override;
    bool LocateObjekt(const QString& Nummer) override;
    // [object number, party running number, appliance designation, appliance number, date]
    void SelectRecord(const QVariant& Value) override;

    // New virtual operations, in slot order.
    virtual int GetReloadTabOrder() { return 12; }
    // A page field that is not written reads as Null; a pen date that forms no date raises
    // ERuVexaError naming the page field.
    virtual void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                             QVariant& Value, bool& Done);
    virtual void GetDBValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                            QVariant& Value);
    // Measuring devices are looked up by number instead of name.
    virtual bool MessgeraetByNumber() { return false; }

    void LocateKessel(const QVariant& Bezeichnung, const QVariant& Anlagennummer);
    void LocateEmission(const QVariant& Feuerstaette, const QVariant& Datum);
    void LocateEmissionByID(const QVariant& ID);
    void LocateWohnung(const QVariant& LfdNr);
    bool LocatePruefer(const QVariant& Bezeichnung);
    void ChangeBrennstoffart(const QString& Code);

    // The pen's date of three page fields: day 0 is no date.
    QVariant PenDate(const QString& Tag, const QString& Monat, const QString& Jahr) const;
    static QVariant PenDateOf(const TDigmaPenData* Page, const QString& Tag, const QString& Monat,
                              const QString& Jahr);
    // The page fields of the dates the form takes from the pen: day, month, year.
    static QList<QStringList> PenDateFields();

protected:
    // A page field of the pen, Null when not written; a box is ticked when its value is "true".
    QVariant penValue(const QString& Name) const;
    bool penTicked(const QString& Name) const;

private:
    QVariant controlValue(const char* DataSetName, const char* FieldName) const;
    void storeEmission(const QString& FieldName, const QVariant& Value);

    QVariant m_emissionID; // the measurement found before the store moved the appliance
};
