#pragma once
// The pages of the test reports of 2015 and 2016 and of the regional test report: the test report with
// the fuel type and its consumption, the reference gas that decides which gas columns are measured, the
// O2 reference, the year of the next test and up to three defects from the active catalogue.
#include "inspections/forms/FrameFormularPruefbericht.h"

class TDMFormularPB2015;

class TFRFormularPB2015 : public TFRFormularPruefbericht
{
    Q_OBJECT

public:
    explicit TFRFormularPB2015(QWidget* owner, const QString& PageTemplate = QString(),
                               const QString& name = QStringLiteral("FRFormularPB2015"));
    ~TFRFormularPB2015() override;

    TZPDataSource* SRMangel = nullptr;
    TZPDataSource* SRMangelInhalt = nullptr;

    void BindDataSources() override;
    void AddControlProp(TZPControlProp* Prop) override;
    void ControlChanged(QObject* Sender) override;
    void ValidateControl(TZPControlProp* Prop) override;
    void EDObjektNrExit(QObject* Sender) override;

    // Moves the consumption to the box of the fuel type and sets the fuel kind of the type.
    virtual void SetBrennstofftyp(const QString& Code);
    // Shows the gas edits of the reference gas ("CO2" or "O2").
    virtual void SetReferenzgas(const QVariant& Value);
    // The title of the typed catalogue number beside its defect box.
    void EDMangelNr1Exit(QObject* Sender);

    // The fuel kind of a fuel type: "F", "G", "Ö" or "?"; empty for a code the page does not offer.
    static QString BrennstoffartVon(const QString& Code);

protected:
    TDMFormularPB2015* Module2015() const;
    void SetGasVisible(bool CO2, bool O2);
    // Outside pen view: the year of the next test from the test date and the appliance's interval.
    void ProposeNaechstesJahr();

private:
    bool m_mangelExitsBound = false;
};

// The page of 2016: with the dust content; its FAV boxes recompute the full load only.
class TFRFormularPB2016 : public TFRFormularPB2015
{
    Q_OBJECT

public:
    explicit TFRFormularPB2016(QWidget* owner, const QString& name = QStringLiteral("FRFormularPB2016"));

    void ValidateControl(TZPControlProp* Prop) override;
    void SetReferenzgas(const QVariant& Value) override;
};

// The regional page: full load only.
class TFRFormularPBOOE : public TFRFormularPB2015
{
    Q_OBJECT

public:
    explicit TFRFormularPBOOE(QWidget* owner, const QString& name = QStringLiteral("FRFormularPBOOE"));

    void SetReferenzgas(const QVariant& Value) override;
};
