#pragma once

#include "shell/windows/MessageVater.h"

class QLabel;
class TZPEdit;

// "Befund speichern": asks for the name under which a finding is filed; the caller reads EDName
// after OK.
class TMSSpeichern : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSSpeichern)

public:
    explicit TMSSpeichern(QWidget* parent = nullptr);
    ~TMSSpeichern() override;

    TZPEdit* EDName() const { return m_edName; }
    QLabel* LblText() const { return m_lblText; }
    TZPBitBtn* BtnOK() const { return m_btnOK; }
    TZPBitBtn* BtnCancel() const { return m_btnCancel; }

private:
    TZPEdit* m_edName;
    QLabel* m_lblText;
    TZPBitBtn* m_btnOK;
    TZPBitBtn* m_btnCancel;
};
