#include "reports/engine/MessageSerienbriefVorhanden.h"

#include "components/controls/ZPButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

TMSSerienbriefVorhanden::TMSSerienbriefVorhanden(QWidget* parent) : TMSDialog(parent)
{
    setObjectName(QStringLiteral("MSSerienbriefVorhanden"));
    setWindowTitle(QStringLiteral("Serienbrief schon vorhanden"));
    m_lblText1 =
        new QLabel(QStringLiteral("Es wurde heute schon ein Serienbrief mit diesem Namen gespeichert."), this);
    m_lblText1->setObjectName(QStringLiteral("LblText1"));
    m_lblText2 = new QLabel(QStringLiteral("Soll der bisherige Serienbrief überschrieben werden?"), this);
    m_lblText2->setObjectName(QStringLiteral("LblText2"));
    ContentLayout()->addWidget(m_lblText1);
    ContentLayout()->addWidget(m_lblText2);
    ContentLayout()->addStretch(1);

    // The inherited OK button has no place here: the two answers replace it.
    BtnOK()->hide();
    ButtonRow()->removeWidget(BtnOK());
    m_btnNeu = AddButton("BtnNeu", QStringLiteral("Neu erstellen"), TZPBitBtnKind::bkYes);
    m_btnNeu->setToolTip(QStringLiteral("Es wird ein weiterer Serienbrief mit diesem Namen gespeichert"));
    m_btnUeberschreiben = AddButton("BtnUeberschreiben", QStringLiteral("Überschreiben"), TZPBitBtnKind::bkRetry);
    m_btnUeberschreiben->setToolTip(QStringLiteral("Der bisherige Serienbrief wird überschrieben"));
    BtnCancel()->setToolTip(QStringLiteral("Abbruch"));
    ButtonRow()->insertWidget(0, m_btnNeu);
    ButtonRow()->insertWidget(1, m_btnUeberschreiben);
    setFixedSize(sizeHint());
}

TMSSerienbriefVorhanden::~TMSSerienbriefVorhanden() = default;
