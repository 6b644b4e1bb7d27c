#pragma once

#include "shell/windows/FormBasis.h"

class QPushButton;
class TFRInputEvidenz;

// "Eingabe Sonderarbeit": the input frame of one task in a window of its own; OK keeps the changes,
// Cancel discards them.
class TFOInpEvidenz : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOInpEvidenz(QWidget* owner = nullptr, const QString& name = QStringLiteral("FOInpEvidenz"));
    ~TFOInpEvidenz() override;

    void BtnOKClick();
    void BtnCancelClick();

    TFRInputEvidenz* FRInputEvidenz1 = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;
};
