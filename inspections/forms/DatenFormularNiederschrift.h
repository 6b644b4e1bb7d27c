#pragma once
// The minutes of a fire inspection: the defect form recording a fire inspection with its start, end,
// text and remark, and the object type of the property or of the inspected party.
#include "inspections/forms/DatenFormularMaengel.h"

class TDMFormularNiederschrift : public TDMFormularMaengel
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularNiederschrift)

public:
    explicit TDMFormularNiederschrift(QObject* owner = nullptr);
    ~TDMFormularNiederschrift() override;

    // The pick lists of kinds 18 (object types), 11 (inspection texts) and 46.
    TZPDataSet* TAEingabe = nullptr;
    TZPDataSource* SREingabe = nullptr;

    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void InitFormularRec(TRecFormular& Rec) override;
    void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                     bool& Done, bool& Again) override;
    void GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                      bool& Done, bool& Again) override;

    // The object-type text of the inspected party, else of the property.
    QString ObjektTyp();
    // The text of an object-type code of the pick list, empty for an unlisted one; and back.
    QString ObjektTypText(const QString& Kennung);
    QString ObjektTypKennung(const QString& Text);

private:
    bool hasPartei();
};
