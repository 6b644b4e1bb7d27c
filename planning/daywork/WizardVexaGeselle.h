#pragma once

#include "reports/modules/WizardFRObjekt.h"

// "Arbeitsliste laden": the object selection whose result becomes the recording window's list; it
// loads instead of printing and is hidden, not freed, when closed.
class TWIZVexaGeselle : public TWIZFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZVexaGeselle)

public:
    explicit TWIZVexaGeselle(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("WIZVexaGeselle"));
    ~TWIZVexaGeselle() override;

    void AfterConstruction() override;
    void BtnErstellenClick() override;
    void FormClose(TCloseAction& Action) override;
};
