#pragma once

#include "shell/windows/MessageDialog.h"

class QLineEdit;
class TZPMaskEdit;

// "Name eingeben": a new mobile device's name, its password for the database and its connection
// number (four groups of four characters, shown in capitals).
class TFOMobileName : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TFOMobileName)

public:
    explicit TFOMobileName(QWidget* parent = nullptr);
    ~TFOMobileName() override;

    QLineEdit* EDUser() const { return m_user; }
    QLineEdit* EDPasswort() const { return m_passwort; }
    TZPMaskEdit* EDDeviceId() const { return m_deviceId; }
    // The connection number without its blanks.
    QString DeviceId() const;

private:
    QLineEdit* m_user;
    QLineEdit* m_passwort;
    TZPMaskEdit* m_deviceId;
};
