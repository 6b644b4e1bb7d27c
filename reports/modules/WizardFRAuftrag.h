#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

#include <QDate>
#include <functional>

class QGroupBox;
class TDMFRAuftrag;
class TZPComboBox;
class TZPDateEdit;
class TZPEdit;

// "Aufträge": the work orders of the selected properties by billing state, done date, employee, revenue
// group, kind and billing month; "Erstellen" bills every listed order.
class TWIZAuftrag : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZAuftrag)

public:
    explicit TWIZAuftrag(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZAuftrag"));
    ~TWIZAuftrag() override;

    TTabSheet* TSAuftraege = nullptr;
    QGroupBox* GBAFilter = nullptr;
    QCheckBox* CBAVerrechnet = nullptr;
    QCheckBox* CBAErledigt = nullptr;
    QCheckBox* CBABar = nullptr;
    QCheckBox* CBAStorniert = nullptr;
    QCheckBox* CBAExtra = nullptr;
    TZPComboBox* CBAArt = nullptr;
    QCheckBox* CBAXErtragsgruppe = nullptr;
    TZPLookupEdit* CBAErtragsgruppe = nullptr;
    QCheckBox* CBAErtragNicht = nullptr;
    TZPLookupEdit* EDAMitarbeiter = nullptr;
    QCheckBox* CBAMitarbeiterNicht = nullptr;
    QCheckBox* CBAVonDatum = nullptr;
    TZPDateEdit* EDAVonDatum = nullptr;
    QCheckBox* CBABisDatum = nullptr;
    TZPDateEdit* EDABisDatum = nullptr;
    TZPEdit* EDBisMon = nullptr;
    QSpinBox* UpDownBisMon = nullptr;
    QFrame* PARechPara = nullptr;
    TZPDateEdit* EDRech1 = nullptr;
    TZPDateEdit* EDFaellig1 = nullptr;
    TZPEdit* EDRK1 = nullptr;
    QSpinBox* UDRK1 = nullptr;
    TZPDataSource* SRErtragsgruppe = nullptr;

    // The dates, the billing month of the quarter and the due date.
    void AfterConstruction() override;
    void BuildFilter() override;
    virtual void BuildAuftragFilter();
    // The appointment condition of the range page joined to the order's appointment (planned, open, not
    // done) or to its done record (done, finished, sweep attempts, refusals).
    void MapFilterText(const QString& Text, QString& Result) override;

    void BtnErstellenClick() override;
    virtual void CBAVonDatumClick();
    virtual void EDAVonDatumExit();
    virtual void EDRech1Exit();

    // The report module when it is an order module.
    TDMFRAuftrag* AuftragModul() const;
    // The last month of the quarter of a month: 3, 6, 9 or 12.
    static int QuartalsEnde(int Monat);
    // Today as the presets see it; tests put in their own day.
    static std::function<QDate()>& Heute();

protected:
    // A number edit with its up-down buttons kept in step.
    static void Koppeln(TZPEdit* Edit, QSpinBox* UpDown);
    static int Zahl(const TZPEdit* Edit);
};
