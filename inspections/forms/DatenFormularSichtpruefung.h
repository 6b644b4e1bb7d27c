#pragma once
// The module of the visual inspection form: the defect form recording the inspection of one heating
// appliance of the property. The appliance is found by its designation through an appliance module of
// its own, created when it is new, edited from the page, and it is what the defects point to.
#include "inspections/forms/DatenFormularMaengel.h"

#include <QString>
#include <QVariant>

class TDMAnlagePruefbericht;

class TDMFormularSichtpruefung : public TDMFormularMaengel
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularSichtpruefung)

public:
    explicit TDMFormularSichtpruefung(QObject* owner = nullptr);
    ~TDMFormularSichtpruefung() override;

    // The appliances of the form's property (master TAObjekt), written in the form's transaction.
    TDMAnlagePruefbericht* Anlage = nullptr;
    // The designation named an existing appliance of the property.
    bool KesselFound = false;
    // The fuel kind last set.
    QString Brennstoffart;

    void PostEdits() override;
    void CancelEdits() override;
    int GetFormularKind() override { return 3; }
    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void BeginGroup(TZPControlProp* Prop) override;
    // An empty designation stops the store: an appliance without one cannot be filed.
    void BeforeStore() override;
    // [property, party number, designation, date] or [property, designation, date].
    void SelectRecord(const QVariant& Value) override;
    void InitFormularRec(TRecFormular& Rec) override;
    void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                     bool& Done, bool& Again) override;
    void GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                      bool& Done, bool& Again) override;
    bool FindInspection(const QVariant& Objekt, const QVariant& ParteiID, const QVariant& Datum,
                        const QVariant& ReferenzID) override;

    // New virtual operations, in slot order.
    // The page's controls after this tab order are reloaded when the fuel kind of a new appliance changes.
    virtual int GetFuelReloadTabOrder() { return 0; }

    void ApplyBrennstoffart(const QString& Art);
    // The date of three page fields read as trimmed integers (empty is 0): day 0 or a part that is no
    // number or a day that does not exist gives Null. With TodayForUnreadable a part that is no number
    // takes today's.
    QVariant PenDateParts(const QString& Tag, const QString& Monat, const QString& Jahr,
                          bool TodayForUnreadable) const;

protected:
    // The appliance row the store writes, current and in edit; false without one.
    bool kesselBereit();
    void setKesselReferenz();
    QVariant m_kesselID;
    bool m_kesselNeu = false;
};
