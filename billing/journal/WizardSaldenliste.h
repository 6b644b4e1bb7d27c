#pragma once

#include "shell/wizards/WizardKundenAuswahl.h"

class QCheckBox;
class TZPDateEdit;

// "Saldenliste": the customer selection with the key date of the balances and whether an invoice counts only
// once it is due.
class TWIZSaldenliste : public TWIZKundenAuswahl
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZSaldenliste)

public:
    explicit TWIZSaldenliste(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("WIZSaldenliste"));
    ~TWIZSaldenliste() override;

    TZPDateEdit* EDStichtag = nullptr;
    QCheckBox* CBFaellig = nullptr;

    // The customer conditions; both dates of the selection become the key date, and run parameter 1003 says
    // "J" or "N" for the due date.
    void BuildFilter() override;
};

// Registers "TWIZSaldenliste" for the report rows.
void RegisterSaldenlisteWizard();
