#pragma once

#include "shell/search/FormSucheRV.h"

class QCheckBox;
class QLineEdit;

// "Rechnungssuche": the person search for good in its invoice mode, with an amount range and the switches
// "Nur offene " and "Nur übernomm."; OK returns the chosen invoice's number text (RENR).
class TFOSucheRechnung : public TFOSucheRV
{
    Q_OBJECT

public:
    explicit TFOSucheRechnung(QWidget* owner = nullptr);

    QLineEdit* EDBetragVon = nullptr;
    QLineEdit* EDBetragBis = nullptr;
    QCheckBox* CBNurOffene = nullptr;
    QCheckBox* CBNurUebernommen = nullptr;

    // Always the invoice list of this window, whose result is RENR.
    void ApplyMode() override;
    // One text condition at most: name, else street, else postcode, else place, else those of the base
    // search; then the amount range and the two switches.
    void SetSearchConditions() override;

    // A typed amount as the filter writes it: two decimals with a point; empty for no or no valid amount.
    static QString BetragText(const QString& Eingabe);
};
