/*
 * Declares a small frame whose three bound edits share one public data source, through which the
 * row is supplied.
 */
#pragma once

#include "shell/windows/FrameBasis.h"

class TZPDBEdit;
class TZPDataSource;

// "Stiege/Geschoss/Tür" of a party row (SRPartei).
class TFRWohnung : public TFRBasis
{
    Q_OBJECT

public:
    explicit TFRWohnung(QWidget* owner = nullptr);
    ~TFRWohnung() override;

    TZPDataSource* SRPartei = nullptr;
    TZPDBEdit* EDStiege = nullptr;
    TZPDBEdit* EDGeschoss = nullptr;
    TZPDBEdit* EDWgsNr = nullptr;
};
