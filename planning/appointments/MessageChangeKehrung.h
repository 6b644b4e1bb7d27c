#pragma once

#include "customers/worklist/FormObjektListeSeams.h"
#include "shell/windows/MessageDialog.h"

#include <QList>

class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class TFRMonate;

// "Monatskehrungen global ändern": which sweeps the work list removes from every chosen service (the
// first, second or third number of the sweeps of the year), or which months it sets anew. Removing two
// or three sweeps needs different numbers.
class TMSChangeKehrung : public TMSDialog, public IWerteDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSChangeKehrung)

public:
    explicit TMSChangeKehrung(QWidget* parent = nullptr);
    ~TMSChangeKehrung() override;

    // 0 remove one sweep, 1 remove two, 2 remove three, 3 set new sweep months.
    int GetModus() const;
    void SetModus(int Modus);
    // The number of the sweep to remove, two or three numbers joined by "," ("2,5"), or in mode 3 the
    // month text.
    QString GetKehrungWert() const;
    // In mode 3 the month text; otherwise up to three numbers separated by ","; a part that is no
    // number is ignored.
    void SetKehrungWert(const QString& Wert);

    // OK while removing two or three sweeps with equal numbers is refused with a message.
    void done(int Result) override;

    // IWerteDialog: in [kind, value], out [kind, value, keep count]; kind 0 sets months anew, 1 to 3
    // remove that many sweeps.
    bool Execute(QVariantList& Werte) override;

    QList<QRadioButton*> RBModus;
    QList<QSpinBox*> EDKehrung;
    TFRMonate* FRMonate = nullptr;
    QCheckBox* CBAnzahl = nullptr;

private:
    void modusGewaehlt();

    QList<QWidget*> m_zeilen;
    QLabel* m_lbMonate = nullptr;
};

// "Messintervall ändern auf" n "Monate" for the work list's measurement interval.
class TMSChangeIntervall : public TMSDialog, public IWerteDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSChangeIntervall)

public:
    explicit TMSChangeIntervall(QWidget* parent = nullptr);
    ~TMSChangeIntervall() override;

    // Out [months].
    bool Execute(QVariantList& Werte) override;

    QSpinBox* EDMonate = nullptr;
};

// Registers "TMSChangeKehrung" and "TMSChangeIntervall" for the work list.
void RegisterWerteDialoge();
