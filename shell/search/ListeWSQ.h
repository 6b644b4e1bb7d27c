#pragma once

#include "shell/windows/ListeBasisSQL.h"

// The list window of a dataset definition where the windows stay with the program: the main window
// here is no multi-document frame, so this is a tool window of its own, shown when created, that
// minimises instead of closing (only its owner frees it).
class TLIWSQ : public TLIBasisSQL
{
    Q_OBJECT

public:
    explicit TLIWSQ(QWidget* owner = nullptr, const QString& name = QStringLiteral("LIWSQ"));

protected:
    void closeEvent(QCloseEvent* event) override;
};
