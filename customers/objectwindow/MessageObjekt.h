#pragma once

#include "shell/windows/MessageVater.h"

class QLineEdit;
class QPlainTextEdit;
class TZPBitBtn;

// "Partei als Objekt abspeichern": asks the property number under which a party becomes a property of
// its own. The caller reads EDObjekt after OK.
class TMSParteiAlsObjekt : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSParteiAlsObjekt)

public:
    explicit TMSParteiAlsObjekt(QWidget* parent = nullptr);
    ~TMSParteiAlsObjekt() override;

    QLineEdit* EDObjekt = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
};

// "Besitzerwechsel druchführen": asks the customer number under which the previous owner is archived.
// The caller reads EDKennung after OK.
class TMSBesitzerwechsel : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSBesitzerwechsel)

public:
    explicit TMSBesitzerwechsel(QWidget* parent = nullptr);
    ~TMSBesitzerwechsel() override;

    QLineEdit* EDKennung = nullptr;
    QPlainTextEdit* Memo = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnCancel = nullptr;
};
