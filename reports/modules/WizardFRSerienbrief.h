#pragma once

#include "reports/modules/WizardFRObjekt.h"

class TFRGridSerienbrief;

// "Serienbriefe erstellen": the object selection whose list feeds serial letters. It brings its own
// sweep-list module; the list opens with the serial-letter panel, and "Serienbrief Erstellen" moves on
// to the next page.
class TWIZFRSerienbriefe : public TWIZFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRSerienbriefe)

public:
    explicit TWIZFRSerienbriefe(QWidget* owner = nullptr,
                                const QString& name = QStringLiteral("WIZFRSerienbriefe"));
    ~TWIZFRSerienbriefe() override;

    // "Serienbrief Erstellen": on to the next page, as "Weiter" does.
    TZPBitBtn* BtnSerienbriefErstellen = nullptr;

    void AfterConstruction() override;
    // "Serienbrief Erstellen" only where there is a next page.
    void PMPageEnter(QWidget* Page) override;

    TFRGridSerienbrief* SerienbriefGrid() const;
};

// Registers the wizard with the window factory (menu "Serienbriefe").
void RegisterSerienbriefWizard();
void UnregisterSerienbriefWizard();
