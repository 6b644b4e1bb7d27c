#pragma once

#include "shell/wizards/WizzardObjekteAuswahl.h"

class TDMFRTermin;

// "Kehrkalender": the object selection of the sweep calendar. Its list shows the days of the year typed
// on the range page; the firm, the employee and the object range (with their negations) become the
// calendar's conditions. The calendar is printed, never created, from every page.
class TWIZFRKehrkalender : public TWIZObjekteAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRKehrkalender)

public:
    explicit TWIZFRKehrkalender(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZFRKehrkalender"));
    ~TWIZFRKehrkalender() override;

    void DataModuleChanged() override;
    void BuildFilter() override;
    void PMPageEnter(QWidget* Page) override;
    virtual void PMPageLeave(QWidget* Page);

private:
    TDMFRTermin* kalender() const;
    void buttonsFuerKalender();
};
