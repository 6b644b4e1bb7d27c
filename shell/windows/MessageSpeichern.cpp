/*
 * Builds the fixed-size form that asks for one name: an explanatory text, a labelled edit and the
 * buttons. It does not check the name itself, so the caller has to deal with an empty one.
 */
#include "shell/windows/MessageSpeichern.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPEditComponents.h"

#include <QGridLayout>
#include <QLabel>

TMSSpeichern::TMSSpeichern(QWidget* parent) : TMSVater(parent), m_edName(new TZPEdit(this))
{
    setObjectName(QStringLiteral("MSSpeichern"));
    setWindowTitle(QStringLiteral("Befund speichern"));
    m_edName->setObjectName(QStringLiteral("EDName"));
    m_lblText = new QLabel(
        QStringLiteral("Bitte geben Sie den Namen ein, unter dem der Befund abgelegt werden soll."), this);
    m_lblText->setObjectName(QStringLiteral("LblText"));
    // Wrapping lets the long sentence run over several lines within the fixed width set below.
    m_lblText->setWordWrap(true);
    auto* lblName = new QLabel(QStringLiteral("Name:"), this);
    lblName->setBuddy(m_edName);
    m_btnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    m_btnCancel = AddButton("BtnCancel", QStringLiteral("Abbruch"), TZPBitBtnKind::bkCancel);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_lblText, 0, 0, 1, 4);
    grid->addWidget(lblName, 1, 0);
    grid->addWidget(m_edName, 1, 1, 1, 3);
    grid->addWidget(m_btnOK, 2, 2);
    grid->addWidget(m_btnCancel, 2, 3);
    // The stretch in column 1 widens the edit and pushes both buttons to the right.
    grid->setColumnStretch(1, 1);
    setFixedSize(372, 105);
}

TMSSpeichern::~TMSSpeichern() = default;
