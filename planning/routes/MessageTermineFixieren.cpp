/*
 * Builds the small dialogs that ask whether appointments are to be fixed or released. The base
 * constructor lays out an empty content layout, the radio group and the button row from top to
 * bottom. A derived constructor runs after it and puts its own lines into that content layout, so
 * they appear above the choice although they are added last. The code here only collects the
 * answer; it is read through Fixieren and, in the month variant, Monat.
 */
#include "planning/routes/MessageTermineFixieren.h"

#include "components/controls/ZPButton.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TMSTermineFixieren::TMSTermineFixieren(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSTermineFixieren"));
    setWindowTitle(QStringLiteral("Termine fixieren"));
    auto* layout = new QVBoxLayout(this);
    m_inhalt = new QVBoxLayout;
    layout->addLayout(m_inhalt);
    auto* gruppe = new QGroupBox(this);
    gruppe->setObjectName(QStringLiteral("RBFixieren"));
    auto* wahl = new QVBoxLayout(gruppe);
    // Both radio buttons share the group box as parent, so Qt lets only one of them be checked at
    // a time and Fixieren needs to ask just this one.
    RBFixieren = new QRadioButton(QStringLiteral("Termine fixieren"), gruppe);
    RBFixieren->setObjectName(QStringLiteral("RBFixierenJa"));
    RBFixieren->setChecked(true);
    RBAufheben = new QRadioButton(QStringLiteral("Fixierung aufheben"), gruppe);
    RBAufheben->setObjectName(QStringLiteral("RBFixierenNein"));
    wahl->addWidget(RBFixieren);
    wahl->addWidget(RBAufheben);
    layout->addWidget(gruppe);
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    BtnAbbruch = AddButton("BtnAbbruch", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnOK);
    knoepfe->addWidget(BtnAbbruch);
    layout->addLayout(knoepfe);
}

TMSTermineFixieren::~TMSTermineFixieren() = default;

bool TMSTermineFixieren::Fixieren() const
{
    return RBFixieren->isChecked();
}

TMSTermineFixierenDatum::TMSTermineFixierenDatum(QWidget* parent) : TMSTermineFixieren(parent)
{
    setObjectName(QStringLiteral("MSTermineFixierenDatum"));
    auto* zeile = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Fixierung bis Monat:"), this);
    UDMOnat = new QSpinBox(this);
    UDMOnat->setObjectName(QStringLiteral("UDMOnat"));
    // The spin box holds typed input to this range too, so Monat returns 1 to 12.
    UDMOnat->setRange(1, 12);
    UDMOnat->setValue(12);
    label->setBuddy(UDMOnat);
    zeile->addWidget(label);
    zeile->addWidget(UDMOnat);
    zeile->addStretch(1);
    Inhalt()->addLayout(zeile);
}

TMSTermineFixierenDatum::~TMSTermineFixierenDatum() = default;

int TMSTermineFixierenDatum::Monat() const
{
    return UDMOnat->value();
}

TMSTermineFixierenRoute::TMSTermineFixierenRoute(QWidget* parent) : TMSTermineFixieren(parent)
{
    setObjectName(QStringLiteral("MSTermineFixierenRoute"));
    LblText = new QLabel(
        QStringLiteral("Termine für die aktuelle Route werden fixiert, bzw. Fixierung wird aufgehoben."),
        this);
    LblText->setObjectName(QStringLiteral("LblText"));
    // Without wrapping, the long sentence would set the minimum width of the whole dialog.
    LblText->setWordWrap(true);
    Inhalt()->addWidget(LblText);
}

TMSTermineFixierenRoute::~TMSTermineFixierenRoute() = default;
