#pragma once

#include "appliances/wizards/WizardObjekteAuswahlKesselPreise.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class TFRTermintyp;
class TFRZeitraum;
class TZPRadioBox;

// "Tagesliste": the selection of the day and work lists. The user names an employee, a period, a firm,
// the kinds and status of appointments and an e-mail condition; the report module lists the
// appointments of those days with their objects and parties. Of the object selection it keeps only its
// own page and the list page: the other pages carry the tag 1 and are skipped, and none of their
// conditions is set.
class TWIZTagesliste : public TWIZObjekteAuswahlKesselPreise
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZTagesliste)

public:
    explicit TWIZTagesliste(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZTagesliste"));
    ~TWIZTagesliste() override;

    TTabSheet* TSTermin = nullptr;
    QLabel* StaticText13 = nullptr;
    QLabel* Label6 = nullptr;
    TZPLookupEdit* EDGeselle = nullptr;
    QLabel* Label14 = nullptr;
    QLabel* Label5 = nullptr;
    TZPEdit* EDTitel = nullptr;
    TZPRadioBox* RGListentyp1 = nullptr;
    TFRZeitraum* FRZeitraum = nullptr;
    QGroupBox* GBTermintyp = nullptr;
    TFRTermintyp* FRTermintypTag = nullptr;
    QCheckBox* CBTerminEmail = nullptr;

    void AfterConstruction() override;
    // One employee and one day: the callers' day-list print.
    void PresetSelection(const QString& Employee, const QDate& Date) override;
    void GetCaptionText(QString& Text) override;
    void SetReportParams() override;
    void BuildFilter() override;
    virtual void PMPageLeave(QWidget* Page);

protected:
    // The selection values of the run (done-state, period, employee's name) and the year of the from
    // date to the report module.
    void SetSelectionValues();

private:
    // The rows of employee, firm and title.
    QGridLayout* m_felder = nullptr;
};

// Registers the wizard with the report catalogue ("TWIZTagesliste", wizard types 500, 510 and 513).
void RegisterTageslisteWizard();
