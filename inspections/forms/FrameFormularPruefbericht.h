#pragma once
// The page of the test report: the appliance and its measurement on paper. While the user types, it
// finds the object, appliance and measurement the page names, checks the numbers, and computes the
// limits and the flue-gas loss of a load stage, marking values beyond their limits in red.
#include "inspections/forms/FrameFormularBasis.h"

class TDMFormularPruefbericht;
class TZPDataSource;

class TFRFormularPruefbericht : public TFRFormularBasis
{
    Q_OBJECT

public:
    explicit TFRFormularPruefbericht(QWidget* owner, const QString& PageTemplate,
                                     const QString& name = QStringLiteral("FRFormularPruefbericht"));
    ~TFRFormularPruefbericht() override;

    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRPruefer = nullptr;
    TZPDataSource* SRKessel = nullptr;
    TZPDataSource* SREmission = nullptr;
    TZPDataSource* SRWohnung = nullptr;
    TZPDataSource* SREingabe = nullptr;
    TZPDataSource* SRBRennstoff = nullptr;
    TZPDataSource* SRMessgeraet = nullptr;

    // The measurement is taken on CO2 (the default) or on O2.
    bool CO2Basis = true;

    void BindDataSources() override;
    void AfterShow() override;
    void ControlChanged(QObject* Sender) override;
    void ValidateControl(TZPControlProp* Prop) override;

    virtual void EDObjektNrExit(QObject* Sender);
    void EDPrueferChange();
    void EDMessgeraetChange();
    void CalcEmission(bool FullLoad);

    // The limits as the page shows them, from the calculator's ppm.
    static QString COGrenzText(double COGrenz);
    static QString NOxGrenzText(double NOxGrenz);
    static QString RussGrenzText(int RussGrenz);
    static QString HanText(double hAN);

protected:
    // A data source of the page, opened by the module's data set, not by binding.
    TZPDataSource* NewSource(const char* Name);
    TDMFormularPruefbericht* Module() const;
    QWidget* Control(const char* Name) const;
    // [object number, party running number, designation, appliance number, date]
    QVariant RecordParams() const;
    // Marks the prop valid or with the error; the error list follows when the page is shown.
    static void SetValid(TZPControlProp* Prop, bool Valid, const QString& Error);

private:
    bool m_exitsBound = false;
};

// The page of the test report window, the form of 2013.
class TFRFormularPB2013 : public TFRFormularPruefbericht
{
    Q_OBJECT

public:
    explicit TFRFormularPB2013(QWidget* owner, const QString& name = QStringLiteral("FRFormularPB2013"));

    void ValidateControl(TZPControlProp* Prop) override;
};
