#pragma once

#include "shell/windows/FormBasis.h"

// The plain base window of every wizard: a data window whose placement is stored under "WIZBasis\".
class TWIZBasis : public TFOBasis
{
    Q_OBJECT
    Q_DISABLE_COPY(TWIZBasis)

public:
    explicit TWIZBasis(QWidget* owner = nullptr, const QString& name = QStringLiteral("WIZBasis"));
    ~TWIZBasis() override;
};
