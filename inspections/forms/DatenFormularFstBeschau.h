#pragma once
// The module of the Burgenland fireplace inspection form: the visual inspection form with the fuel text
// of the picked fuel, a remark list and the period the risk class sets.
#include "inspections/forms/DatenFormularSichtpruefung.h"

#include <memory>

class TStringFields;

class TDMFormularFstBeschau : public TDMFormularSichtpruefung
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFormularFstBeschau)

public:
    explicit TDMFormularFstBeschau(QObject* owner = nullptr);
    ~TDMFormularFstBeschau() override;

    // The remark of the inspection as named values.
    TStringFields& Bemerkung() { return *m_bemerkung; }

    void SetFieldValue(QWidget* Control, const QString& DataSetName, const QString& FieldName,
                       QVariant& Value, bool& Done, bool& Again) override;
    // "Termin.Text" comes back from the remark list in UTEXT it was stored into.
    void GetDataValue(QWidget* Control, const QString& DataSetName, const QString& FieldName, QVariant& Value,
                      bool& Done, bool& Again) override;
    void InitFormularRec(TRecFormular& Rec) override;
    int GetFuelReloadTabOrder() override { return 22; }

    // "G" 144, "M" 108, "H" 60 months; any other class leaves the period.
    void SetRisikoklasse(const QString& Klasse);

private:
    std::unique_ptr<TStringFields> m_bemerkung;
};
