#pragma once
// The regional fire inspection form: the defect form recording a fire inspection with its start, end,
// text and remark, the risk class of the property (which sets the period until the next inspection)
// and its billing kind.
#include "inspections/forms/DatenFormularMaengel.h"

class TDMFormularFeuerbeschau : public TDMFormularMaengel
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularFeuerbeschau)

public:
    explicit TDMFormularFeuerbeschau(QObject* owner = nullptr);
    ~TDMFormularFeuerbeschau() override;

    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    void InitFormularRec(TRecFormular& Rec) override;
    void GetPenValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                     bool& Done, bool& Again) override;
    void GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                      bool& Done, bool& Again) override;

    // "G" 180, "M" 108, "H" 36 months; any other class leaves the period.
    void SetRisikoklasse(const QString& Klasse);
};
