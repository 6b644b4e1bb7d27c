#pragma once

#include "shell/windows/FormBasisBemerkung.h"

// Base of the master-data mask windows: a remark window that is freed when it is closed.
class TFOMaskeBasis : public TFOBasisBemerkung
{
    Q_OBJECT

public:
    explicit TFOMaskeBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOMaskeBasis"));

    void FormClose(TCloseAction& Action) override;
};
