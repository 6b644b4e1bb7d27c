#pragma once

#include "shell/windows/MessageVater.h"

class QHBoxLayout;
class QLabel;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;
class TZPBitBtn;

// "Termine fixieren": fix the planned appointments (so that later transfers leave them alone) or release
// them. The radio group RBFixieren offers "Termine fixieren" (preselected) and "Fixierung aufheben".
class TMSTermineFixieren : public TMSVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTermineFixieren)

public:
    explicit TMSTermineFixieren(QWidget* parent = nullptr);
    ~TMSTermineFixieren() override;

    // True for "Termine fixieren".
    bool Fixieren() const;

    QRadioButton* RBFixieren = nullptr;
    QRadioButton* RBAufheben = nullptr;
    TZPBitBtn* BtnOK = nullptr;
    TZPBitBtn* BtnAbbruch = nullptr;

protected:
    // Where the subclasses put their own lines, above the choice.
    QVBoxLayout* Inhalt() const { return m_inhalt; }

private:
    QVBoxLayout* m_inhalt = nullptr;
};

// The whole year's appointments, fixed up to a month (UDMOnat, 1..12, preset 12).
class TMSTermineFixierenDatum : public TMSTermineFixieren
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTermineFixierenDatum)

public:
    explicit TMSTermineFixierenDatum(QWidget* parent = nullptr);
    ~TMSTermineFixierenDatum() override;

    int Monat() const;

    QSpinBox* UDMOnat = nullptr;
};

// The current route's appointments.
class TMSTermineFixierenRoute : public TMSTermineFixieren
{
    Q_OBJECT
    Q_DISABLE_COPY(TMSTermineFixierenRoute)

public:
    explicit TMSTermineFixierenRoute(QWidget* parent = nullptr);
    ~TMSTermineFixierenRoute() override;

    QLabel* LblText = nullptr;
};
