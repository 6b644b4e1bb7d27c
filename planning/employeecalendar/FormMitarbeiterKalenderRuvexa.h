#pragma once

#include "planning/employeecalendar/FormMitarbeiterKalender.h"

// The employee calendar of the main program: its module bills special work, and "Tagesliste drucken" starts
// the day-list report of the selected employee and day.
class TFOMitarbeiterkalenderRuvexa : public TFOMitarbeiterkalender
{
    Q_OBJECT

public:
    explicit TFOMitarbeiterkalenderRuvexa(QWidget* owner = nullptr);

    TWindowModule* CreateDataModule() override;
    void DruckeTagesliste() override;

    // The employee code and the day the print is preset with: the selected cell's day (the month
    // calendar's without one) and the code of its column's employee, Null when there is none or the day
    // is not after 1.1.2000.
    QVariant DruckMitarbeiter() const;
    QDate DruckDatum() const;
};

// Registers "TFOMitarbeiterkalenderRuvexa" with the window factory.
void RegisterMitarbeiterkalenderRuvexaWindow();
