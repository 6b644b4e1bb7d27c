#pragma once

#include "shell/interfaces/WizardParts.h"

#include <QFrame>
#include <QList>
#include <QString>
#include <functional>

class QCheckBox;

// Twelve three-state month boxes: ticked a month that must hold a sweep, unticked one that must not,
// grey one that does not matter. The value is the 12-character month text ("T", "F", "_" from
// January); "____________" restricts nothing.
class TFRMonate : public QFrame, public IMonateFrame
{
    Q_OBJECT

public:
    explicit TFRMonate(QWidget* parent = nullptr);

    QWidget* FrameWidget() override { return this; }
    QString GetMonatsString() override;
    // At least 12 characters: month n is ticked for "T", else unticked (grey is not restored); a
    // shorter text changes nothing.
    void SetMonatsString(const QString& Text);
    // The first ticked month 1..12, 0 when none.
    int GetFirstMonat() const;
    // The only ticked month, 0 when none or several are ticked.
    int GetSingleMonat() const;
    // Unticks that month and every later one; one change report when any box changed.
    void ClearMonateAb(int Monat);

    // CB1 .. CB12
    QCheckBox* Monat(int Nummer) const { return m_monate.at(Nummer - 1); }
    QCheckBox* CBA = nullptr;

    // Once per change, also when the all-box set every month.
    std::function<void(QObject* Sender)> OnChange;

signals:
    void Changed();

private:
    void changed();

    QList<QCheckBox*> m_monate;
    bool m_verteilen = false;
};

// Registers the frame as "TFRMonate" for the selection wizards.
void RegisterMonateFrame();
