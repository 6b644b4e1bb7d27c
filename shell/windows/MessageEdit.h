#pragma once

#include "shell/windows/MessageVater.h"

#include <functional>

class QLabel;
class TZPEdit;
class TZPFloatEdit;

namespace data {
class Field;
}

// "Eingabe": one value typed for one field; driven by EditFieldValue.
class TMSEdit : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSEdit)

public:
    explicit TMSEdit(QWidget* parent = nullptr);
    ~TMSEdit() override;

    QLabel* LblName() const { return m_lblName; }
    TZPEdit* EDKennung() const { return m_edKennung; }
    TZPFloatEdit* EDZahl() const { return m_edZahl; }
    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* ZPBitBtn1() const { return m_btnCancel; }

private:
    QLabel* m_lblName;
    TZPEdit* m_edKennung;
    TZPFloatEdit* m_edZahl;
    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_btnCancel;
};

// Lets the user type a new value for the field: a number edit for integer (no decimals), float and
// currency fields (two decimals), else a text edit holding the field's text and limited to its
// display width. True when OK was pressed and the value was stored in the field (the data set is put
// into edit state first). A value the field refuses cancels the data set's changes, shows the field's
// constraint message (or the error's own) and answers false. Cancel cancels the data set's pending
// changes, also those made before the dialog opened. A null field answers false at once.
bool EditFieldValue(data::Field* Field);

// "Eingabe" with a label and a text edit: true and the typed text on OK, false on cancel. Tests and
// programs without windows replace the dialog (nullptr restores it).
bool InputQueryText(const QString& Label, QString& Value);
void SetInputQueryFunction(std::function<bool(const QString& Label, QString& Value)> function);
