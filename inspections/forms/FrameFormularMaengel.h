#pragma once
// The pages of the defect form and of the fire inspection forms built on it: the property, party, day
// and employee of the inspection, five defect rows a sheet with their catalogue numbers, running
// numbers and deadlines, and the sheet number with its buttons.
#include "inspections/forms/FrameFormularBasis.h"

#include <functional>

class TDMFormularMaengel;
class TZPDataSource;

class TFRFormularMaengel : public TFRFormularBasis
{
    Q_OBJECT

public:
    explicit TFRFormularMaengel(QWidget* owner, const QString& PageTemplate,
                                const QString& name = QStringLiteral("FRFormularMaengel"));
    ~TFRFormularMaengel() override;

    TZPDataSource* SRObjekt = nullptr;
    TZPDataSource* SRMangel = nullptr;
    TZPDataSource* SRMangelInhalt = nullptr;
    TZPDataSource* SRMitarbeiter = nullptr;
    TZPDataSource* SRWohnung = nullptr;
    TZPDataSource* SRTermin = nullptr;

    void BindDataSources() override;
    void AddControlProp(TZPControlProp* Prop) override;
    void ValidateControl(TZPControlProp* Prop) override;
    // Selects the record of the header's property, party and day; in pen view reloads the page.
    void AfterShow() override;

    // handlers
    void EDObjektNrExit(QObject* Sender);
    void EDMitarbeiterExit(QObject* Sender);
    void EDDatumEnter(QObject* Sender);
    void EDMangelNr1Exit(QObject* Sender);
    void BtnNextClick(QObject* Sender);
    void EDBlattNrExit(QObject* Sender);

protected:
    TDMFormularMaengel* Module() const;
    QWidget* Control(const QString& Name) const;
    TZPDataSource* NewSource(const char* Name);
    // Shows the values of one data set again, also in controls already loaded.
    void ReloadDataSet(const QString& Name);
    // Adds a handler after what the control list does on the control's exit.
    void OnExit(const QString& Name, const std::function<void(QObject*)>& Handler);
    // A valid control clears its message.
    static void SetValid(TZPControlProp* Prop, bool Valid, const QString& Error);

private:
    bool m_exitsBound = false;
};
