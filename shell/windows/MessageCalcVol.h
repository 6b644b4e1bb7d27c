#pragma once

#include "shell/windows/MessageVater.h"

class QLabel;
class TZPFloatEdit;

// "Raumgröße berechnen": length × width (the area), times height (the volume). Leaving length or
// width computes the area, leaving the height the volume; each is kept and shown. OK computes the area
// and, when a height is typed, the volume again.
class TMSCalcVol : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSCalcVol)

public:
    explicit TMSCalcVol(QWidget* parent = nullptr);
    ~TMSCalcVol() override;

    void EDLaengeExit();
    void EDHoeheExit();

    double Area() const { return m_area; }
    double Volume() const { return m_volume; }

    // The cross-section form: no height, " cm" on length and width, result "Querschnitt: ".
    void SetQuerschnitt();

    TZPFloatEdit* EDLaenge() const { return m_edLaenge; }
    TZPFloatEdit* EDBreite() const { return m_edBreite; }
    TZPFloatEdit* EDHoehe() const { return m_edHoehe; }
    QLabel* LblHoehe() const { return m_lblHoehe; }
    QLabel* LblRes() const { return m_lblRes; }
    QLabel* LblVol() const { return m_lblVol; }
    TZPBitBtn* BtnOk() const { return m_btnOk; }

private:
    TZPFloatEdit* m_edLaenge;
    TZPFloatEdit* m_edBreite;
    TZPFloatEdit* m_edHoehe;
    QLabel* m_lblLaenge;
    QLabel* m_lblBreite;
    QLabel* m_lblHoehe;
    QLabel* m_lblRes;
    QLabel* m_lblVol;
    TZPBitBtn* m_btnOk;
    double m_area = 0;
    double m_volume = 0;
};

// Shows the calculator and returns the room volume it kept (0 when no height was typed), whatever
// button closed it.
double CalcRaumvolumen();
// Shows the calculator as cross-section form and returns the area it kept.
double CalcQuerschnitt();
