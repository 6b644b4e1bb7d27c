#pragma once

#include "shell/windows/DialogBasis.h"

#include <QDate>

class TZPDateEdit;

// "Auswahl Datum": a period from "Von Datum:" to "Bis Datum:"; its caller reads both.
class TDLGDatum : public TDLGBasis
{
    Q_OBJECT

public:
    explicit TDLGDatum(QWidget* owner = nullptr);
    ~TDLGDatum() override;

    TZPDateEdit* EDVonDatum = nullptr;
    TZPDateEdit* EDBisDatum = nullptr;
};
