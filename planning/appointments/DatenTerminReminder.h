#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QPointer>

class TFOTerminChangeReminder;
class TZPTimer;
class TZPTransaction;

// The appointment reminder: every five minutes it reads the appointments whose reminder time has come
// (by the server's clock, up to one day after their start and at most 15 days ahead) and shows each in
// the reminder window, announced by two beeps. The timer rests while a window is open, so checks never
// overlap, and starts again after every check, also after a failed one.
class TDMTerminReminder : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMTerminReminder)

public:
    explicit TDMTerminReminder(QObject* owner = nullptr);
    ~TDMTerminReminder() override;

    TZPTransaction* Trans = nullptr;
    TZPTimer* ZPTimer = nullptr;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    void GetNewNummer(QVariant& Nummer) override;

    // The check the timer runs.
    void ZPTimerTimer();
    // The reminder window, made on first use and kept for the module's life.
    TFOTerminChangeReminder* GetReminderForm();
    TFOTerminChangeReminder* ReminderForm() const { return m_form; }

private:
    void erinnern();

    QPointer<TFOTerminChangeReminder> m_form;
};

void RegisterTDMTerminReminder();
