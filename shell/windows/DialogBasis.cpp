/*
 * Builds the dialog's content panel and button row and closes it through either button. Each
 * button sets the modal result first and then calls close, since the inherited FormClose turns
 * that result into the close result.
 */
#include "shell/windows/DialogBasis.h"

#include "components/controls/ZPButton.h"
#include "foundation/errors/MessageDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TDLGBasis::TDLGBasis(QWidget* owner, const QString& name)
    : TFOBasis(owner, name), m_paButton(new QFrame(this)), m_paOben(new QFrame(this)),
      m_btnSpeichern(new TZPBitBtn(m_paButton)), m_btnEsc(new TZPBitBtn(m_paButton))
{
    SetFormStorageActive(true);
    m_paButton->setObjectName(QStringLiteral("PAButton"));
    m_paOben->setObjectName(QStringLiteral("PAOben"));
    m_btnSpeichern->setObjectName(QStringLiteral("BtnSpeichern"));
    m_btnSpeichern->SetKind(TZPBitBtnKind::bkOK);
    m_btnSpeichern->setText(QStringLiteral("OK"));
    m_btnSpeichern->SetDefault(true);
    m_btnEsc->setObjectName(QStringLiteral("BtnEsc"));
    m_btnEsc->SetKind(TZPBitBtnKind::bkCancel);
    m_btnEsc->setText(QStringLiteral("Abbruch"));
    for (TZPBitBtn* b : {m_btnSpeichern, m_btnEsc})
        b->setMinimumWidth(90);

    auto* buttons = new QHBoxLayout(m_paButton);
    buttons->addStretch(1);
    buttons->addWidget(m_btnSpeichern);
    buttons->addWidget(m_btnEsc);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_paOben, 1);
    layout->addWidget(m_paButton);

    // The lambda makes a virtual call, so a descendant's override of BtnSpeichernClick runs on the
    // click.
    connect(m_btnSpeichern, &QAbstractButton::clicked, this, [this] { BtnSpeichernClick(); });
    // The window is no platform dialog: the cancel button closes it with Cancel itself.
    connect(m_btnEsc, &QAbstractButton::clicked, this, [this] {
        SetModalResult(mrCancel);
        close();
    });
}

void TDLGBasis::BtnSpeichernClick()
{
    m_btnSpeichern->setFocus();
    // Has to precede close: with no modal result set, the inherited FormClose reports mrCancel.
    SetModalResult(mrOk);
    close();
}

void TDLGBasis::FormKeyPress(QChar) {}

void TDLGBasis::FormClose(TCloseAction& Action)
{
    TFOBasis::FormClose(Action);
    // Set after the inherited call, so Hide stands whatever action that call chose.
    Action = TCloseAction::Hide;
}

void TDLGBasis::keyPressEvent(QKeyEvent* event)
{
    TFOBasis::keyPressEvent(event);
    // Keys without text, such as the function keys, stop here; for the others only the first
    // character is passed on.
    if (!event->text().isEmpty()) FormKeyPress(event->text().at(0));
}
