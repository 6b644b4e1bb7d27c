#pragma once
// The shared page of the visual inspection forms (never shown by itself): the defect form's header and
// rows with the appliance of the inspection, chosen by its designation.
#include "inspections/forms/FrameFormularMaengel.h"

class TDMFormularSichtpruefung;

class TFRFormularSichtpruefung : public TFRFormularMaengel
{
    Q_OBJECT

public:
    explicit TFRFormularSichtpruefung(QWidget* owner, const QString& PageTemplate,
                                      const QString& name = QStringLiteral("FRFormularSichtpruefung"));
    ~TFRFormularSichtpruefung() override;

    TZPDataSource* SRKessel = nullptr;

    void BindDataSources() override;
    void AddControlProp(TZPControlProp* Prop) override;
    void ValidateControl(TZPControlProp* Prop) override;
    // Chooses the appliance the page names; in pen view reloads the page.
    void AfterShow() override;

    // handlers
    // On leaving the appliance field: the inspection of the property, party and day and the appliance.
    virtual void EDObjektNrExit(QObject* Sender);

protected:
    TDMFormularSichtpruefung* SichtModule() const;
    QVariant Shown(const char* Name) const;

private:
    bool m_kesselExitBound = false;
};
