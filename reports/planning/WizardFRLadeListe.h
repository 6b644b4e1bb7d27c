#pragma once

#include "reports/modules/WizardFRObjekt.h"

// The object selection of the route assignment window: the window keeps one for its whole life and
// loads its list from it, so it neither previews nor prints, and closing it only hides it.
class TWIZFRLadeListe : public TWIZFRObjekt
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZFRLadeListe)

public:
    explicit TWIZFRLadeListe(QWidget* owner = nullptr,
                             const QString& name = QStringLiteral("WIZFRLadeListe"));
    ~TWIZFRLadeListe() override;

    void FormClose(TCloseAction& Action) override;
};
