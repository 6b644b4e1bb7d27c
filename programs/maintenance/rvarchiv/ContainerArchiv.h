#pragma once

#include "shell/app/TCTInit.h"

#include <QPointer>

class TFOArchiv;

// The archive program's container: the common start (formats, the lock "RuvexaUpdate" during the
// module phase, messages, error handling, connection and login); with the connection up, the window.
class TCTArchiv : public TCTBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TCTArchiv)

public:
    explicit TCTArchiv(QObject* owner = nullptr,
                       const QStringList& arguments = QCoreApplication::arguments());

    void CreateForms() override;
    TFOArchiv* Window() const { return m_window.data(); }

private:
    QPointer<TFOArchiv> m_window;
};
