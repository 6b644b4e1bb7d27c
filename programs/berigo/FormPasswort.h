#pragma once

#include "shell/windows/MessageDialog.h"

class QLineEdit;

// "Paßwort-Dialog": asks the password of a protected template; the typed text is never shown.
class TFOPasswort : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOPasswort)

public:
    explicit TFOPasswort(QWidget* parent = nullptr);
    ~TFOPasswort() override;

    QLineEdit* Passwort() const { return m_passwort; }

private:
    QLineEdit* m_passwort;
};
