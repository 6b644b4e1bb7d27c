#pragma once
// The page of the pen note form: the squared sheet with its header boxes for the property, the form type
// and the employee.
#include "inspections/forms/FrameFormularBasis.h"

class TDMFormularNotiz;
class TZPDataSource;

class TFRFormularNotiz : public TFRFormularBasis
{
    Q_OBJECT

public:
    explicit TFRFormularNotiz(QWidget* owner, const QString& name = QStringLiteral("FRFormularNotiz"));
    ~TFRFormularNotiz() override;

    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;

    void BindDataSources() override;
    void ValidateControl(TZPControlProp* Prop) override;

    // handlers
    void EDObjektNrExit(QObject* Sender);
    void EDMitarbeiterExit(QObject* Sender);

private:
    TDMFormularNotiz* Module() const;
    QWidget* Control(const char* Name) const;

    bool m_exitsBound = false;
};
