#pragma once

#include "shell/windows/FrameBasis.h"

#include <QList>

class TZPDBIndexEdit;
class TZPDataSource;
class TZPMaskSource;

// The planned days, sweep days and additional-work letters of the twelve months of the current
// service row: "Plandatum:" on PLANTAG and "Kehrdatum:" on KEHRTAG (one "ddmm" field a month,
// "+"-separated), "Zusatzarbeit:" on ZUSATZINFO (one upper-case letter a month at its position). A
// month takes input while the row's schedule KEHRUNG holds a sweep there. Days are checked against
// the year 2000, so that 29 February is always a day.
class TFRLeistungTermine : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRLeistungTermine(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("FRLeistungTermine"));
    ~TFRLeistungTermine() override;

    // SRLeistung on the service data set when the frame's module is the property-year module.
    void BindDataSources() override;
    // Opens the months of the current row's schedule.
    void KehrungChanged();

    TZPDataSource* SRLeistung = nullptr;
    TZPMaskSource* MSPlantag = nullptr;
    TZPMaskSource* MSKehrtag = nullptr;
    TZPMaskSource* MSZusatz = nullptr;
    TZPDBIndexEdit* DBPlan(int Monat) const { return m_plan.at(Monat - 1); }
    TZPDBIndexEdit* DBKehr(int Monat) const { return m_kehr.at(Monat - 1); }
    TZPDBIndexEdit* DBVers(int Monat) const { return m_vers.at(Monat - 1); }

private:
    QList<TZPDBIndexEdit*> m_plan;
    QList<TZPDBIndexEdit*> m_kehr;
    QList<TZPDBIndexEdit*> m_vers;
};
