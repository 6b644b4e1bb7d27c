#pragma once

#include "planning/daywork/WizardTagesliste.h"

class TZPDataSource;
class TZPFilter;

// The selection of the day lists by day: the days, employees and appointment types of the period
// (the module's TADatum) are filtered here; the module lists each day's appointments under them.
class TWIZTageslisteDatum : public TWIZTagesliste
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZTageslisteDatum)

public:
    explicit TWIZTageslisteDatum(QWidget* owner = nullptr,
                                 const QString& name = QStringLiteral("WIZTageslisteDatum"));
    ~TWIZTageslisteDatum() override;

    TZPDataSource* SRDatum = nullptr;
    TZPFilter* FLTDatum = nullptr;

    void DataModuleChanged() override;
    void BuildFilter() override;
    void OpenSelection() override;

    // The source of the days for the done-state (0 to 6 of the appointment frame): the view of done
    // appointments for 1, 4, 5 and 6, else that of the appointments; the select text switched to it.
    static QString SwitchDoneView(const QString& Select, int ErledigtTyp);
};
