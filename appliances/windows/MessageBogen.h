#pragma once

#include "shell/windows/MessageVater.h"

class QLabel;
class QLineEdit;

// The bends of a connector as the fixed appliance form stores them in VB_BOGEN: count "*" angle pairs
// joined by " + ", optionally followed by " , " and a remark.
// The display with one more bend: placed before the first "," (the remark stays last).
QString BogenMitBogen(const QString& Anzeige, const QString& Anzahl, const QString& Winkel);
// The display with the text appended after the remark separator (" , " when there is no "," yet).
QString BogenMitText(const QString& Anzeige, const QString& Text);

// "Verbindungsstück - Bögen eingeben": builds the bends text; the caller reads Anzeige() afterwards.
class TMSBogen : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSBogen)

public:
    explicit TMSBogen(QWidget* parent = nullptr);
    ~TMSBogen() override;

    QString Anzeige() const;

    QLineEdit* EDAnzahl() const { return m_edAnzahl; }
    QLineEdit* EDWinkel() const { return m_edWinkel; }
    QLineEdit* EDText() const { return m_edText; }
    QLabel* LblAnzeige() const { return m_lblAnzeige; }
    TZPBitBtn* BtnBogen() const { return m_btnBogen; }
    TZPBitBtn* BtnText() const { return m_btnText; }
    TZPBitBtn* BtnLoeschen() const { return m_btnLoeschen; }
    TZPBitBtn* BtnSchliessen() const { return m_btnSchliessen; }

private:
    QLineEdit* m_edAnzahl;
    QLineEdit* m_edWinkel;
    QLineEdit* m_edText;
    QLabel* m_lblAnzeige;
    TZPBitBtn* m_btnBogen;
    TZPBitBtn* m_btnText;
    TZPBitBtn* m_btnLoeschen;
    TZPBitBtn* m_btnSchliessen;
};
