#pragma once

#include "shell/windows/MessageDialog.h"

class QLabel;

// "Serienbrief schon vorhanden": a letter of that name was filed today; file a further one ("Neu
// erstellen", Yes), write over it ("Überschreiben", Retry) or cancel.
class TMSSerienbriefVorhanden : public TMSDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSSerienbriefVorhanden)

public:
    explicit TMSSerienbriefVorhanden(QWidget* parent = nullptr);
    ~TMSSerienbriefVorhanden() override;

    QLabel* LblText1() const { return m_lblText1; }
    QLabel* LblText2() const { return m_lblText2; }
    TZPBitBtn* BtnNeu() const { return m_btnNeu; }
    TZPBitBtn* BtnUeberschreiben() const { return m_btnUeberschreiben; }

private:
    QLabel* m_lblText1;
    QLabel* m_lblText2;
    TZPBitBtn* m_btnNeu;
    TZPBitBtn* m_btnUeberschreiben;
};
