#pragma once

#include "shell/windows/MessageVater.h"

#include <QDate>

class QHBoxLayout;
class QLabel;
class TZPBitBtn;
class TZPDateEdit;

// "Abbuchungsdatum eingeben": one date under a question its caller may replace ("Bitte geben sie das
// Behebungsdatum ein:"). OK confirms; Escape cancels.
class TMSDatum : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSDatum)

public:
    explicit TMSDatum(QWidget* parent = nullptr);
    ~TMSDatum() override;

    QDate Datum() const;
    void SetDatum(const QDate& Datum);

    QLabel* LBText = nullptr;
    TZPDateEdit* EDDatum = nullptr;
    TZPBitBtn* BtnOK = nullptr;

protected:
    QHBoxLayout* Knoepfe() const { return m_knoepfe; }

private:
    QHBoxLayout* m_knoepfe = nullptr;
};

// "Datum Dialog": the day from which another employee takes over, with OK and "Abbruch".
class TMSDatumDialog : public TMSDatum
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSDatumDialog)

public:
    explicit TMSDatumDialog(QWidget* parent = nullptr);
    ~TMSDatumDialog() override;

    TZPBitBtn* BtnAbbruch = nullptr;
};
